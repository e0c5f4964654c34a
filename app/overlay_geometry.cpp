/*
 * Answers by asking the UI system and the renderer afresh on each call, giving nullopt or a zero
 * size when one is missing.
 */
#include "app/overlay_geometry.h"

#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace flail {

std::optional<Zn::OverlayGeometry::Bounds> UiOverlayGeometry::bounds(GameObject* rect) {
  UiSystem* ui = UiSystem::of(engine_);
  if (!ui || !rect) return std::nullopt;
  std::optional<UiNode> node = ui->nodeOf(rect);
  if (!node || !node->canvas) return std::nullopt;
  Bounds b;
  b.rect = {node->canvasRect.min.x, node->canvasRect.min.y, node->canvasRect.max.x, node->canvasRect.max.y};
  // The window starts at the origin, so the canvas size doubles as its maximum corner.
  b.window = {0, 0, node->canvasSize.x, node->canvasSize.y};
  return b;
}

Vec2 UiOverlayGeometry::screenSize() {
  if (RenderSystem* rs = RenderSystem::of(engine_)) return rs->screenSize();
  return {0, 0};
}

}  // namespace flail

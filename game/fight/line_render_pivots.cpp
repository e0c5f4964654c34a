#include "game/fight/line_render_pivots.h"

#include "engine/render/components.h"

namespace flail {

void lineRenderPivots::Update() {
  auto* line = getComponent<LineRenderer>();
  if (!line) return;
  // The points are world positions, whatever the renderer's own setting says.
  line->useWorldSpace = true;
  if (GameObject* o = a.get()) {
    Vec3 p = o->transform().position();
    line->setPosition(0, {p.x, p.y});
  }
  if (GameObject* o = b.get()) {
    Vec3 p = o->transform().position();
    line->setPosition(1, {p.x, p.y});
  }
}

void lineRenderPivots::reflect(TypeBuilder<lineRenderPivots>& t) {
  t.field("a", &lineRenderPivots::a).field("b", &lineRenderPivots::b);
}

}  // namespace flail

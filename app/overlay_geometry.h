#pragma once
// The advert bridge measures native-advert rectangles against the screen-space overlay; this is
// where that overlay is: the UI's canvases.
#include "engine/core/engine.h"
#include "game/bridge/ad_manager.h"

namespace flail {

class UiOverlayGeometry : public Zn::OverlayGeometry {
 public:
  explicit UiOverlayGeometry(Engine& engine) : engine_(engine) {}
  // The rectangle and its root canvas, in canvas units with y up.
  std::optional<Bounds> bounds(GameObject* rect) override;
  Vec2 screenSize() override;

 private:
  Engine& engine_;
};

}  // namespace flail

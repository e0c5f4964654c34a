#pragma once
// Draws a line between two objects: every frame the object's LineRenderer gets point 0 at `a`
// and point 1 at `b` (world positions). Limbs are drawn this way. When an end goes (a dead
// fighter's body is removed while its limbs fall loose), that end stays where it was on this
// object, so the limb tumbles as a whole instead of stretching back to where the body died.
#include <cstdint>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/render/components.h"

namespace flail {

class lineRenderPivots : public Component {
 public:
  Ref<GameObject> a;
  Ref<GameObject> b;

  void Update() override;
  static void reflect(TypeBuilder<lineRenderPivots>& t);

 private:
  struct End {
    bool seen = false;     // the end existed once; `world` is where it last was
    bool held = false;     // the end is gone; `local` is its place on this object
    uint64_t stamp = ~uint64_t(0);  // the pose stamp `world` was read at
    Vec2 world, local;
  };
  // Where one end is this frame when that may differ from the point drawn last frame; none when
  // it stays (or the end was never seen).
  std::optional<Vec2> follow(End& end, GameObject* o);
  End endA_, endB_;
  Ref<LineRenderer> line_;
};

}  // namespace flail

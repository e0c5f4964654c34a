#pragma once
// Keeps a body point glued to a pivot object: every frame the object moves to the pivot's world
// position (a position set by code teleports the point's physics body, keeping its velocity).
// A point its joint already holds within kHeld of the pivot (the head on its neck, nearly every
// frame) is left where it is: a teleport makes the physics look for the body's contacts again,
// and a thousandth of a unit is a twentieth of a pixel on the fight screen.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class bodyPointFix : public Component {
 public:
  Ref<GameObject> pivot;
  static constexpr float kHeld = 0.001f;

  void Update() override;
  static void reflect(TypeBuilder<bodyPointFix>& t);
};

}  // namespace flail

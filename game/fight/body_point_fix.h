#pragma once
// Keeps a body point glued to a pivot object: every frame the object moves to the pivot's world
// position (a position set by code teleports the point's physics body, keeping its velocity).
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class bodyPointFix : public Component {
 public:
  Ref<GameObject> pivot;

  void Update() override;
  static void reflect(TypeBuilder<bodyPointFix>& t);
};

}  // namespace flail

#pragma once
// Draws a line between two objects: every frame the object's LineRenderer gets point 0 at `a`
// and point 1 at `b` (world positions). Limbs are drawn this way. A missing end leaves its point
// where it was.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class lineRenderPivots : public Component {
 public:
  Ref<GameObject> a;
  Ref<GameObject> b;

  void Update() override;
  static void reflect(TypeBuilder<lineRenderPivots>& t);
};

}  // namespace flail

#pragma once
// The second lesson's arrow over a weapon to pick up: it follows the weapon, and once someone has
// picked the weapon up (its distance joint is enabled) it moves the lesson on (step 7 of the main
// camera's TUTORIAL2) and removes itself.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class weaponArrow : public Component {
 public:
  static constexpr int kPickedUpStep = 7;

  Ref<GameObject> weapon;  // the weapon it points at

  void Update() override;

  static void reflect(TypeBuilder<weaponArrow>& t);
};

}  // namespace flail

#pragma once
// The second lesson's arrow over a weapon to pick up: it follows the weapon, and once someone has
// picked the weapon up (its distance joint is enabled) it tells the lesson ("WeaponPicked" to the
// main camera, where TUTORIAL2 sits) and removes itself.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class weaponArrow : public Component {
 public:
  Ref<GameObject> weapon;  // the weapon it points at

  void Update() override;

  static void reflect(TypeBuilder<weaponArrow>& t);
};

}  // namespace flail

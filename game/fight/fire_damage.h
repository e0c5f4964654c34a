#pragma once
// Burning, on a fighter's root (added by a hit of a fire weapon with `dmg` set to the weapon's fire
// damage). Every 2 seconds it deals `dmg` through the fighter's Stats with stun factor 0 (which
// sets the stun to 0) and halves `dmg`; it goes after 10 seconds. A burn of 20 thus deals 20,
// 10, 5 and 2.5.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class fireDamage : public Component {
 public:
  static constexpr float kTickInterval = 2.0f;
  static constexpr float kLifetime = 10.0f;

  float timer = 0;  // seconds since the last tick
  float dmg = 0;    // damage of the next tick

  void Update() override;

  static void reflect(TypeBuilder<fireDamage>& t);

 private:
  float age_ = 0;  // scaled seconds since the burn began (the component goes at 10)
};

}  // namespace flail

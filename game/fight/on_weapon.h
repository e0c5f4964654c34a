#pragma once
// The pickup of a free weapon. At start a weapon whose distance joint is disabled is tagged
// "WeaponFree"; one that starts attached is tagged "Weapon" and this component goes (the weapon
// is already held). When a part tagged "Hero" of a fighter without a weapon touches the weapon
// and the weapon has no last holder, the fighter's main body takes it: "SetWeapon" to the body,
// the joint connected to the body and enabled, and this component goes. The fighter controller
// adds it back when the weapon is dropped. The tag is left alone at a pickup.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

struct Collision2D;

// Puts a weapon into the hand of a fighter's main body, the way touching it does: the weapon
// moves to the body, the body gets "SetWeapon", the weapon's distance joint is connected to the
// body and enabled, the weapon's holder is set and its pickup goes. False (with an error logged)
// when the weapon has no DistanceJoint2D to hang from; the other steps are done all the same.
bool grabWeapon(Engine& engine, GameObject* body, GameObject* weapon);

class OnWeapon : public Component {
 public:
  void Start() override;
  void OnCollisionEnter2D(const Collision2D& c) override;

  static void reflect(TypeBuilder<OnWeapon>&) {}

 private:
  bool taken_ = false;
};

}  // namespace flail

#pragma once
// AdditionalStats: added at run time to the equipped weapon that weaponRespawn spawned. In the
// copy's first frame with time running it applies the player's upgrades to the weapon and
// removes itself:
//   WeaponMain.critDamage += 0.15 x "critDamage", lifeSteal += "lifeSteal",
//   fireDamage += 3 x "f<id>" (the item's fire level),
// then the item record's fields 3 to 8 (damage, crit chance, stun, disarm, drag with its floor,
// mass; see game/profile/inventory_format.h).
// The weapon adds its auras one second after it starts, so they see these values.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "game/profile/inventory_format.h"

namespace flail {

class Rigidbody2D;
class WeaponMain;

namespace inventory {
// Applies fields 3 to 8 of `r` to a spawned weapon: damage, crit chance, stun / 100, disarm,
// then the body's drag (floored) and mass + weight / 10. `body` may be null (stats only).
void applyRecordStats(const ItemRecord& r, WeaponMain& weapon, Rigidbody2D* body);
}  // namespace inventory

class AdditionalStats : public Component {
 public:
  static constexpr float kCritPerLevel = 0.15f;
  static constexpr int kFirePerLevel = 3;

  std::string weapon;  // the equipped item id, then its record
  float timer = 0;     // frame time counted; the upgrades go in once it is above 0

  void Update() override;
  // Character upgrades and the fire level, then WeaponStats, then removes this component.
  void StartSet();
  // Applies fields 3 to 8 of the record in `weapon` to the weapon and its body.
  void WeaponStats();

  static void reflect(TypeBuilder<AdditionalStats>& t);

 private:
  bool applied_ = false;
};

}  // namespace flail

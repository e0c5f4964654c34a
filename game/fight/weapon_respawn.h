#pragma once
// weaponRespawn: a spawn point in a fight scene that puts the player's equipped weapon into the
// fight. At start it reads the equipped item ("weapon") and its record, copies the catalogue's
// template of the record's weapon number to this point (the copy lies free, to be picked up by
// touch), adds AdditionalStats to the copy so the item's upgrades reach it, and removes itself.
//
// A profile without an equipped item (a fight started before the hub ever ran) spawns nothing
// and says so in a warning; a record that cannot be read or names no catalogue weapon is an
// error that spawns nothing.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class weaponRespawn : public Component {
 public:
  Ref<GameObject> weaponCollector;  // "_WeaponCollector", found at start
  std::string weapon;               // the equipped item's record, read at start

  void Start() override;
  // Copies the weapon of `weapon` here with an AdditionalStats and removes this spawner.
  void SetWeapon();

  // The spawned copy of the last SetWeapon, or none (tests and the drive protocol).
  GameObject* spawned() const { return spawned_.get(); }

  static void reflect(TypeBuilder<weaponRespawn>& t);

 private:
  Ref<GameObject> spawned_;
};

}  // namespace flail

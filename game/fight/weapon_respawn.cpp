/*
 * Resolves the equipped item in two steps and spawns its weapon: the profile gives an item id, and
 * the id gives a record holding the weapon number. Start fills weaponCollector and weapon, and
 * SetWeapon works from those two fields alone, so both must be set before it is called by message.
 * Whatever the outcome, the component removes itself.
 */
#include "game/fight/weapon_respawn.h"

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/fight/additional_stats.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/weapon_collector.h"

namespace flail {

void weaponRespawn::reflect(TypeBuilder<weaponRespawn>& t) {
  t.FLAIL_FIELD(weaponCollector);
  t.FLAIL_FIELD(weapon);
  t.FLAIL_MESSAGE(SetWeapon);
  t.needsObject(WeaponCollector::kObjectName);
}

void weaponRespawn::Start() {
  Engine& e = engine();
  weaponCollector = e.find(WeaponCollector::kObjectName);
  Prefs* prefs = e.service<Prefs>();
  const std::string id = prefs ? prefs->getString(keys::kWeapon) : std::string();
  if (id.empty()) {
    // The hub equips the first item on the very first start; a fight entered before that has none.
    log::warn("weaponRespawn on \"" + gameObject().path() + "\": no item equipped (key \"" + keys::kWeapon +
              "\" is empty), no weapon spawned");
    e.destroy(this);
    return;
  }
  // prefs cannot be null here, because a missing service leaves id empty and has already returned
  // above.
  weapon = prefs->getString(keys::itemRecord(id));
  if (weapon.empty()) {
    log::error("weaponRespawn on \"" + gameObject().path() + "\": the equipped item \"" + id +
               "\" has no record in the profile, no weapon spawned");
    e.destroy(this);
    return;
  }
  SetWeapon();
}

void weaponRespawn::SetWeapon() {
  Engine& e = engine();
  const std::string where = "weaponRespawn on \"" + gameObject().path() + "\": ";
  std::string error;
  std::optional<inventory::ItemRecord> record = inventory::parseRecord(weapon, &error);
  GameObject* collector = weaponCollector.get();
  WeaponCollector* catalogue = collector ? collector->getComponent<WeaponCollector>() : nullptr;
  // The record is tested first because the later branches read its weapon number. They form one
  // chain, so only the first problem is logged.
  if (!record) {
    log::error(where + "the equipped item's record \"" + weapon + "\" cannot be read (" + error +
               "), no weapon spawned");
  } else if (!catalogue) {
    log::error(where + "no weapon catalogue (no \"" + WeaponCollector::kObjectName +
               "\" with a WeaponCollector), no weapon spawned");
  } else if (GameObject* original = catalogue->weaponTemplate(record->weaponNumber); !original) {
    // Numbers count from 0, so a catalogue of 12 weapons is reported as 0 to 11.
    log::error(where + "the equipped record \"" + weapon + "\" names weapon " +
               std::to_string(record->weaponNumber) + ", the catalogue has weapons 0 to " +
               std::to_string(catalogue->count() - 1) + ", no weapon spawned");
  } else {
    GameObject* copy = e.instantiate(original, transform().position(), transform().rotation());
    copy->addComponent<AdditionalStats>();
    spawned_ = copy;
  }
  // Shared by the failure branches and the successful one, so a failed spawn is not tried again.
  e.destroy(this);
}

}  // namespace flail

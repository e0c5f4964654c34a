/*
 * Adds the player's saved upgrades to a spawned weapon once, then removes the component. Update
 * waits for a frame in which time passes and calls StartSet, which reads the profile, raises the
 * WeaponMain values and hands over to WeaponStats through the weapon field. WeaponStats parses the
 * item's record from that field, and applyRecordStats adds its numbers to the weapon and, if there
 * is one, its body.
 */
#include "game/fight/additional_stats.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/prefs.h"
#include "game/fight/weapon_main.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"

namespace flail {

void AdditionalStats::reflect(TypeBuilder<AdditionalStats>& t) {
  t.FLAIL_FIELD(weapon);
  t.FLAIL_FIELD(timer);
  t.FLAIL_MESSAGE(StartSet);
  t.FLAIL_MESSAGE(WeaponStats);
}

void AdditionalStats::Update() {
  timer += engine().time().deltaTime;
  if (timer > 0) StartSet();
}

void AdditionalStats::StartSet() {
  if (applied_) return;  // once only, even when invoked by name as well
  applied_ = true;
  Engine& e = engine();
  Prefs* prefs = e.service<Prefs>();
  WeaponMain* wm = getComponent<WeaponMain>();
  if (!prefs || !wm) {
    log::error("AdditionalStats on \"" + gameObject().path() + "\": " +
               (wm ? "no profile" : "the object has no WeaponMain") + ", no upgrades applied");
    e.destroy(this);
    return;
  }
  const std::string id = prefs->getString(keys::kWeapon);
  weapon = id;
  wm->critDamage += kCritPerLevel * float(prefs->getInt(keys::kCritDamage));
  wm->lifeSteal += float(prefs->getInt(keys::kLifeSteal));
  wm->fireDamage += float(int64_t(kFirePerLevel) * prefs->getInt(keys::fireUpgrades(id)));  // a saved level near 2^31 must not wrap
  // The field changes from item id to item record here, because WeaponStats parses whatever it
  // holds; the fire level above needed the id.
  weapon = prefs->getString(keys::itemRecord(id));
  WeaponStats();
  e.destroy(this);
}

void AdditionalStats::WeaponStats() {
  WeaponMain* wm = getComponent<WeaponMain>();
  if (!wm) return;
  std::string error;
  std::optional<inventory::ItemRecord> r = inventory::parseRecord(weapon, &error);
  // An unreadable record costs only the item's own upgrades; those StartSet added before this call
  // stay.
  if (!r) {
    log::error("AdditionalStats on \"" + gameObject().path() + "\": the equipped item's record \"" + weapon +
               "\" cannot be read (" + error + "), its upgrades are not applied");
    return;
  }
  inventory::applyRecordStats(*r, *wm, getComponent<Rigidbody2D>());
}

namespace inventory {

void applyRecordStats(const ItemRecord& r, WeaponMain& weapon, Rigidbody2D* body) {
  weapon.damage += float(r.damage);
  weapon.chanceCrit += float(r.critChance);
  weapon.stunCoeficient += float(r.stun) / 100.0f;
  weapon.chanceDisarm += float(r.disarm);
  if (!body) return;
  body->linearDrag = upgradedDrag(body->linearDrag, r.flight);
  // A weight of 5 adds 0.5 to the mass, and a negative one cannot take it below kMinMass.
  body->mass = std::max(body->mass + float(r.weight) / 10.0f, kMinMass);
}

}  // namespace inventory
}  // namespace flail

/*
 * Works out which weapons are still on offer and answers lookups by weapon number. Both saved
 * lists pass through one filter that keeps the catalogue entries they do not name. The results are
 * snapshots: they change when canBuyWeapon or canBuyWeapon_0 runs, not when the saved text does,
 * and the reflected properties expose the numbers held in them.
 */
#include "game/profile/weapon_collector.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"

namespace flail {

std::vector<canBuyWeaps> WeaponCollector::refreshWeapon(const std::string& _str) const {
  std::string bad;
  std::vector<int> named = inventory::parseWeaponNumbers(_str, &bad);
  if (!bad.empty()) log::errorf("WeaponCollector \"{}\": refreshWeapon: {}", gameObject().path(), bad);
  std::vector<canBuyWeaps> out;
  // Walking the catalogue, not the saved list, keeps the result ascending and gives a weapon at
  // most one entry. With four priced weapons and "0,2" saved, 1 and 3 come out; a number beyond
  // the catalogue matches nothing.
  for (int i = 0; i < count(); ++i) {
    if (std::find(named.begin(), named.end(), i) != named.end()) continue;
    if (size_t(i) >= weaponPrice.size()) {
      log::errorf("WeaponCollector \"{}\": weapon {} has no price (weaponPrice has {} entries); it is not offered",
                  gameObject().path(), i, weaponPrice.size());
      continue;
    }
    out.push_back({i, Weapons[size_t(i)], weaponPrice[size_t(i)]});
  }
  return out;
}

void WeaponCollector::canBuyWeapon() {
  Prefs* prefs = engine().service<Prefs>();
  cur_weapon = refreshWeapon(prefs ? prefs->getString(keys::kCurWeapon) : std::string());
}

void WeaponCollector::canBuyWeapon_0() {
  Prefs* prefs = engine().service<Prefs>();
  m_Weapons = refreshWeapon(prefs ? prefs->getString(keys::kHasWearps) : std::string());
}

GameObject* WeaponCollector::weaponTemplate(int n) const {
  if (n < 0 || n >= count()) return nullptr;
  return Weapons[size_t(n)].get();
}

SpriteRef WeaponCollector::icon(int n) const {
  // Each step hands a missing part on as nullptr, so a bad number, a template without the child
  // and a child without a SpriteRenderer all end in the empty sprite.
  GameObject* t = weaponTemplate(n);
  GameObject* pic = t ? t->child("weap2") : nullptr;
  auto* sr = pic ? pic->getComponent<SpriteRenderer>() : nullptr;
  return sr ? sr->sprite : SpriteRef{};
}

WeaponCollector* WeaponCollector::find(Engine& engine) {
  GameObject* o = engine.find(kObjectName);
  return o ? o->getComponent<WeaponCollector>() : nullptr;
}

void WeaponCollector::Awake() {
  if (weaponPrice.size() != Weapons.size())
    log::errorf("WeaponCollector \"{}\": {} weapons but {} prices in weaponPrice; the lists must be equally long",
                gameObject().path(), Weapons.size(), weaponPrice.size());
  // An unset item still counts in count(), so refreshWeapon lists it when it has a price.
  for (size_t i = 0; i < Weapons.size(); ++i)
    if (!Weapons[i]) log::errorf("WeaponCollector \"{}\": Weapons item {} is not set", gameObject().path(), i);
}

std::vector<int> WeaponCollector::notOwnedNow() const {
  std::vector<int> ids;
  for (const canBuyWeaps& w : m_Weapons) ids.push_back(w.id);
  return ids;
}

std::vector<int> WeaponCollector::notOwnedToday() const {
  std::vector<int> ids;
  for (const canBuyWeaps& w : cur_weapon) ids.push_back(w.id);
  return ids;
}

void WeaponCollector::reflect(TypeBuilder<WeaponCollector>& t) {
  t.FLAIL_FIELD(Weapons);
  t.FLAIL_FIELD(weaponPrice);
  t.property("m_Weapons", &WeaponCollector::notOwnedNow);
  t.property("cur_weapon", &WeaponCollector::notOwnedToday);
  t.FLAIL_MESSAGE(canBuyWeapon);
  t.FLAIL_MESSAGE(canBuyWeapon_0);
}

}  // namespace flail

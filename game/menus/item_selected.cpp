/*
 * Fills the characteristics panel for one inventory item. SetSelected reads the item's saved
 * record, finds the catalogue template of its weapon number, and writes base value plus upgrade
 * into each child text it knows by name, with `figure` doing the formatting. An empty id only
 * parks the panel out of view. The template's WeaponMain and Rigidbody2D are read, not changed, so
 * the sums exist only in the texts.
 */
#include "game/menus/item_selected.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/fight/weapon_main.h"
#include "game/menus/hub_layout.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/profile/weapon_collector.h"
#include "game/scene/scene_util.h"

namespace flail {

std::string itemSelected::figure(float v, int decimals) {
  // printf's fixed notation, as std::to_chars writes it (the web build's library has no float to_chars)
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 6), double(v));
  if (n <= 0 || n >= int(sizeof buf)) return std::to_string(v);
  std::string s(buf, size_t(n));
  // Zeros are stripped only behind a decimal point; without this test "100" written with 0
  // decimals would shrink to "1". With 2 decimals "12.50" becomes "12.5", and "10.00" loses its
  // zeros and then the point.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A small negative such as -0.001 prints as "-0.00" and is stripped to "-0", so the sign is
  // dropped here.
  return s == "-0" ? "0" : s;
}

void itemSelected::SetSelected(const std::string& ss) {
  if (ss.empty()) {
    transform().setLocalPosition(hub::kCharacteristicsHidden);
    return;
  }
  Engine& e = engine();
  Prefs& p = profile::store(e);
  if (GameObject* del = e.find("b_delete")) {
    // The equipped item must not be deleted. Besides turning grey, the button loses its "Button"
    // tag, and Menu::pressAt passes over a pressed object without a tag it knows.
    const bool equipped = ss == p.getString(keys::kWeapon);
    if (auto* r = del->getComponent<SpriteRenderer>()) r->color = equipped ? Color{0.5f, 0.5f, 0.5f, 1} : Color{1, 0, 0, 1};
    del->setTag(equipped ? "Untagged" : "Button");
  }
  transform().setLocalPosition(Vec3{0, 0, 0});
  std::string why;
  std::optional<inventory::ItemRecord> r = inventory::readRecord(p, ss, &why);
  if (!r) {
    log::error("itemSelected: item \"" + ss + "\" cannot be shown: " + why);
    return;
  }
  WeaponCollector* catalogue = WeaponCollector::find(e);
  GameObject* tpl = catalogue ? catalogue->weaponTemplate(r->weaponNumber) : nullptr;
  WeaponMain* w = tpl ? tpl->getComponent<WeaponMain>() : nullptr;
  if (!w) {
    log::error("itemSelected: item \"" + ss + "\" is weapon " + std::to_string(r->weaponNumber) +
               (catalogue ? ", which the catalogue does not have" : ", and there is no weapon catalogue"));
    return;
  }
  const Rigidbody2D* body = tpl->getComponent<Rigidbody2D>();
  const float drag = body ? body->linearDrag : 0.0f;
  const float mass = body ? body->mass : 0.0f;
  // Each fire upgrade is worth 3 points. The upgrade part is summed in integers and the weapon's
  // own part in floats: two upgrades give 6 + 3 + 1 = 10, while F = 10 gives 10 + 5 + 2.5 = 17.5,
  // so "t_fireDmg" reads "27.5".
  const int fire = 3 * p.getInt(keys::fireUpgrades(ss));
  const float F = w->fireDamage;
  // Children are matched by name, so their order is free and one with another name keeps its text.
  // Stun is saved in hundredths: a base of 1.2 and a saved 15 show "x 1.35".
  for (GameObject* child : gameObject().children()) {
    const std::string& n = child->name();
    std::string text;
    if (n == "t_weapName") text = w->weaponName;
    else if (n == "t_weaponLevel") text = std::to_string(r->level);
    else if (n == "t_dmg") text = figure(w->damage + float(r->damage));
    else if (n == "t_crit") text = figure(w->chanceCrit + float(r->critChance)) + "%";
    else if (n == "t_stun") text = "x " + figure(w->stunCoeficient + float(r->stun) / 100.0f, 2);
    else if (n == "t_disarm") text = figure(w->chanceDisarm + float(r->disarm)) + "%";
    else if (n == "t_fly") text = figure(inventory::upgradedDrag(drag, r->flight), 3);
    else if (n == "t_weight") text = figure(float(r->weight) + 10 * mass);
    else if (n == "t_fireDmg") text = figure(F + F / 2 + F / 4 + float(fire + fire / 2 + fire / 4));
    else if (n == "t_lifeSteal") text = figure(w->lifeSteal) + "%";
    else continue;
    setText(child, text);
  }
}

void itemSelected::reflect(TypeBuilder<itemSelected>& t) {
  t.FLAIL_MESSAGE(SetSelected);
  t.needsObject("b_delete");
  t.needsObject(WeaponCollector::kObjectName);
}

}  // namespace flail

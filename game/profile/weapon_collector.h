#pragma once
// WeaponCollector: the weapon catalogue, one instance on the scene object "_WeaponCollector".
// A weapon kind is its weapon number, the index into `Weapons`; `weaponPrice` holds the shop price
// in gems under the same index. Every weapon template has a direct child "weap2" (its icon), a
// WeaponMain (its base stats) and a Rigidbody2D (drag shown as its flight, mass as its weight).
//
// The shop works from two lists of catalogue entries not owned: `m_Weapons` (now, from
// "HasWearps") and `cur_weapon` (at the day's first shop opening, from "cur_weapon"). Both are in
// ascending weapon number.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

// One catalogue entry on offer: the weapon number, its template and its price.
struct canBuyWeaps {
  int id = 0;
  TemplateRef weapon;
  int _value = 0;
};

class WeaponCollector : public Component {
 public:
  static constexpr const char* kObjectName = "_WeaponCollector";

  // ---- set in content ----
  std::vector<TemplateRef> Weapons;  // index = weapon number
  std::vector<int> weaponPrice;      // gems, same index; as long as Weapons

  // ---- run time ----
  std::vector<canBuyWeaps> m_Weapons;   // not owned now
  std::vector<canBuyWeaps> cur_weapon;  // not owned at the day's first shop opening

  // An entry for every weapon number that the ","-separated list `_str` does not name, ascending.
  // Empty pieces are skipped; a piece that is not a whole number is reported and names nothing.
  // A weapon without a price is reported and left out (it is not given away for nothing).
  std::vector<canBuyWeaps> refreshWeapon(const std::string& _str) const;
  // cur_weapon := refreshWeapon of the saved "cur_weapon".
  void canBuyWeapon();
  // m_Weapons := refreshWeapon of the saved "HasWearps".
  void canBuyWeapon_0();

  // ---- lookups for the catalogue's readers ----
  int count() const { return int(Weapons.size()); }
  // The template of weapon number n, or nullptr when there is none.
  GameObject* weaponTemplate(int n) const;
  // The picture of weapon number n: the sprite of the template's direct child "weap2"; empty when
  // the weapon or its icon is missing.
  SpriteRef icon(int n) const;

  // The catalogue of the scene ("_WeaponCollector"), or nullptr.
  static WeaponCollector* find(Engine& engine);

  // Checks the catalogue once it is loaded: prices as long as the weapons, every entry set.
  void Awake() override;

  // The weapon numbers of the two lists (what the drive protocol shows of them).
  std::vector<int> notOwnedNow() const;
  std::vector<int> notOwnedToday() const;

  static void reflect(TypeBuilder<WeaponCollector>& t);
};

}  // namespace flail

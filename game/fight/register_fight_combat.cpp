/*
 * Enters the health and weapon components in the type registry under their exact class names,
 * lower-case initials included. "hpBar" here is the widget component, while Stats reflects a field
 * of that name for the bar object.
 */
#include "game/fight/register_fight_combat.h"

#include "game/fight/arrow_enemy.h"
#include "game/fight/dmg_text_effect.h"
#include "game/fight/fire_damage.h"
#include "game/fight/hp_bar.h"
#include "game/fight/on_weapon.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_arrow.h"
#include "game/fight/weapon_main.h"

namespace flail {

void registerFightCombatComponents(TypeRegistry& types) {
  types.add<Stats>("Stats");
  types.add<hpBar>("hpBar");
  types.add<dmgTextEffect>("dmgTextEffect");
  types.add<fireDamage>("fireDamage");
  types.add<WeaponMain>("WeaponMain");
  types.add<OnWeapon>("OnWeapon");
  types.add<weaponArrow>("weaponArrow");
  types.add<arrowEnemy>("arrowEnemy");
}

}  // namespace flail

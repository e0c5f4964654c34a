/*
 * Enters the fight's health and weapon components in the type registry passed in by the caller. A
 * component class added to this group needs its header above and its own line here.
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
  types.FLAIL_TYPE(Stats);
  types.FLAIL_TYPE(hpBar);
  types.FLAIL_TYPE(dmgTextEffect);
  types.FLAIL_TYPE(fireDamage);
  types.FLAIL_TYPE(WeaponMain);
  types.FLAIL_TYPE(OnWeapon);
  types.FLAIL_TYPE(weaponArrow);
  types.FLAIL_TYPE(arrowEnemy);
}

}  // namespace flail

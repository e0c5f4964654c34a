#pragma once
#include "engine/core/reflect.h"

namespace flail {

// Health and weapons of the fight: Stats, hpBar, dmgTextEffect, fireDamage, WeaponMain,
// OnWeapon, weaponArrow, arrowEnemy.
void registerFightCombatComponents(TypeRegistry& types);

}  // namespace flail

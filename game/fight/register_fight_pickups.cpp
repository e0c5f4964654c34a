/*
 * Registers the weapon pickup components, once per registry.
 */
#include "game/fight/register_fight_pickups.h"

#include "game/fight/additional_stats.h"
#include "game/fight/reward_weapon_in_game.h"
#include "game/fight/weapon_respawn.h"
#include "game/fight/weapon_uifiller.h"

namespace flail {

void registerFightPickupsComponents(TypeRegistry& types) {
  // weaponRespawn stands for the whole group: if it is known, an earlier call has run.
  if (types.find("weaponRespawn")) return;
  types.FLAIL_TYPE(weaponRespawn);
  types.FLAIL_TYPE(AdditionalStats);
  types.FLAIL_TYPE(rewardWeaponInGame);
  types.FLAIL_TYPE(weaponUifiller);
}

}  // namespace flail

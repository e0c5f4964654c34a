/*
 * Registers the pickup component types, once per registry.
 */
#include "game/fight/register_fight_pickups.h"

#include "game/fight/additional_stats.h"
#include "game/fight/reward_weapon_in_game.h"
#include "game/fight/weapon_respawn.h"
#include "game/fight/weapon_uifiller.h"

namespace flail {

void registerFightPickupsComponents(TypeRegistry& types) {
  // weaponRespawn is the first type added, so finding it means an earlier call has already run.
  if (types.find("weaponRespawn")) return;
  types.add<weaponRespawn>("weaponRespawn");
  types.add<AdditionalStats>("AdditionalStats");
  types.add<rewardWeaponInGame>("rewardWeaponInGame");
  types.add<weaponUifiller>("weaponUifiller");
}

}  // namespace flail

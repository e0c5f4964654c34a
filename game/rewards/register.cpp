/*
 * Adds nine reward components to the type registry, each under a string equal to its class name; a
 * new reward component needs its own line here to be registered along with the others.
 */
#include "game/rewards/register.h"

#include "game/rewards/achievements.h"
#include "game/rewards/chests.h"
#include "game/rewards/daily_reward.h"
#include "game/rewards/spin.h"

namespace flail {

void registerRewardsComponents(TypeRegistry& types) {
  types.add<dailyReward>("dailyReward");
  types.add<weeklyReward>("weeklyReward");
  types.add<dailyRewardOnButton>("dailyRewardOnButton");
  types.add<Spin>("Spin");
  types.add<ChestAnimOpen>("ChestAnimOpen");
  types.add<ChestAnimScrollInGame>("ChestAnimScrollInGame");
  types.add<NewWeaponBonus>("NewWeaponBonus");
  types.add<NewWeaponBonusScroll>("NewWeaponBonusScroll");
  types.add<buttonAchivements>("buttonAchivements");
}

}  // namespace flail

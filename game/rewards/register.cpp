/*
 * Adds the reward components to the type registry under their class names; a new reward component
 * needs its own line here before the registry knows it.
 */
#include "game/rewards/register.h"

#include "game/rewards/achievements.h"
#include "game/rewards/chests.h"
#include "game/rewards/daily_reward.h"
#include "game/rewards/spin.h"

namespace flail {

void registerRewardsComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(dailyReward);
  types.FLAIL_TYPE(weeklyReward);
  types.FLAIL_TYPE(dailyRewardOnButton);
  types.FLAIL_TYPE(Spin);
  types.FLAIL_TYPE(ChestAnimOpen);
  types.FLAIL_TYPE(ChestAnimScrollInGame);
  types.FLAIL_TYPE(NewWeaponBonus);
  types.FLAIL_TYPE(NewWeaponBonusScroll);
  types.FLAIL_TYPE(buttonAchivements);
}

}  // namespace flail

/*
 * Adds the three bot rosters and the three wave components to the type registry passed in; the
 * steps the rosters share are free functions and so have no entry here.
 */
#include "game/opponents/register_opponents_waves.h"

#include "game/opponents/set_bot_params.h"
#include "game/opponents/set_bot_story_mode.h"
#include "game/opponents/set_bot_survival.h"
#include "game/opponents/story_spawn_enemy.h"
#include "game/opponents/survival_respawn.h"
#include "game/opponents/trigger_action.h"

namespace flail {

void registerOpponentsWavesComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(SetBotParams);
  types.FLAIL_TYPE(SetBotStoryMode);
  types.FLAIL_TYPE(SetBotSurvival);
  types.FLAIL_TYPE(StorySpawnEnemy);
  types.FLAIL_TYPE(survivalRespawn);
  types.FLAIL_TYPE(triggerAction);
}

}  // namespace flail

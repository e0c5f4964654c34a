/*
 * Adds the roster and wave components to the type registry passed in. Each string repeats its
 * class name letter for letter, so survivalRespawn and triggerAction keep a lower-case first
 * letter while the others start with a capital.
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
  types.add<SetBotParams>("SetBotParams");
  types.add<SetBotStoryMode>("SetBotStoryMode");
  types.add<SetBotSurvival>("SetBotSurvival");
  types.add<StorySpawnEnemy>("StorySpawnEnemy");
  types.add<survivalRespawn>("survivalRespawn");
  types.add<triggerAction>("triggerAction");
}

}  // namespace flail

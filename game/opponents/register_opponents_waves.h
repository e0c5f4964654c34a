#pragma once
// Opponents: the bot rosters (SetBotParams, SetBotStoryMode, SetBotSurvival) and the waves that
// bring bots into story and survival fights (StorySpawnEnemy, survivalRespawn, triggerAction).
#include "engine/core/reflect.h"

namespace flail {

void registerOpponentsWavesComponents(TypeRegistry& types);

}  // namespace flail

#pragma once
// What the match controller asks of the rest of the game: adverts through SdkController, the
// rewarded video through "ADS", the fight state in the channel UI object, the end screen's
// reward panel and the player's health. Kept in one place so the button table reads as actions.
#include <string>

#include "engine/core/engine.h"
#include "game/services/game_type.h"

namespace flail::matchsvc {

// The fight state: the `gameType` of the persistent channel UI object "SDKUseUI". A scene
// started on its own (no channel UI yet) keeps the state for this engine instead, so pause,
// end screens and "b_exit" still agree with each other.
GameTypeEnum fightState(Engine& engine);
void setFightState(Engine& engine, GameTypeEnum state);

void openAd(const std::string& position);   // SdkController.creatAd
void nativeAd(bool open);                   // SdkController.creatYsAD
void moreGames();                           // SdkController.onMoreBtn

// SetResource(false) on the reward panel "GetResourcesPlayMode": credits the payout drawn for
// the fight once.
void creditEndReward(Engine& engine);

// Stats.DoDamage(d, stunCoef) on the player's fighter "HERO".
void damageHero(Engine& engine, float d, float stunCoef);

}  // namespace flail::matchsvc

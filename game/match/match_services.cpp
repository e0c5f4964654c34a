/*
 * Passes the match's requests on to adverts, the reward panel, the player's fighter and the fight
 * state. The state lives in the channel UI object when there is one, otherwise in a
 * LocalFightState service on the engine. Reader and writer choose between the two anew on each
 * call, so a state written locally is not carried over if the UI object appears later.
 */
#include "game/match/match_services.h"

#include <memory>

#include "engine/core/log.h"
#include "game/fight/stats.h"
#include "game/profile/get_resources.h"
#include "game/services/sdk_controller.h"
#include "game/services/sdk_use_ui.h"

namespace flail::matchsvc {

namespace {

// The fight state of a scene that runs without the channel UI object.
struct LocalFightState {
  GameTypeEnum state = GameTypeEnum::None;
};

// Creates the service on first use, so a state read before it is written is GameTypeEnum::None.
LocalFightState& localState(Engine& engine) {
  if (auto* s = engine.service<LocalFightState>()) return *s;
  auto s = std::make_shared<LocalFightState>();
  engine.setService<LocalFightState>(s);
  return *s;
}

}  // namespace

GameTypeEnum fightState(Engine& engine) {
  if (SDKUseUI* ui = ChannelUiInstance(engine)) return ui->gameType;
  return localState(engine).state;
}

void setFightState(Engine& engine, GameTypeEnum state) {
  if (SDKUseUI* ui = ChannelUiInstance(engine))
    ui->gameType = state;
  else
    localState(engine).state = state;
}

void openAd(const std::string& position) { SdkController::creatAd(position); }
void nativeAd(bool open) { SdkController::creatYsAD(open); }
void moreGames() { SdkController::onMoreBtn(); }

void creditEndReward(Engine& engine) {
  GameObject* panel = engine.find("GetResourcesPlayMode");
  if (!panel) {
    log::error("no reward panel \"GetResourcesPlayMode\" to credit in scene \"" + engine.sceneName() + "\"");
    return;
  }
  GetResources* res = panel->getComponent<GetResources>();
  if (!res) {
    log::error("the reward panel \"" + panel->path() + "\" has no GetResources");
    return;
  }
  res->SetResource(false);
}

void damageHero(Engine& engine, float d, float stunCoef) {
  GameObject* hero = engine.find("HERO");
  // A missing object and a missing Stats component both end in the one error below, and no damage
  // is dealt.
  Stats* stats = hero ? hero->getComponent<Stats>() : nullptr;
  if (!stats) {
    log::error("no fighter \"HERO\" with Stats in scene \"" + engine.sceneName() + "\"");
    return;
  }
  stats->DoDamage(d, stunCoef);
}

}  // namespace flail::matchsvc

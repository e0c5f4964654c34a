/*
 * Forwards the match controller's requests to adverts, the reward panel and the player's fighter,
 * looking scene objects up by name on each call. The fight state lives in the channel UI's
 * reflected gameType field; when that UI or field is absent, a fallback kept per engine holds it.
 * Reading and writing pick between the two by the same test, so they agree as long as the UI's
 * presence does not change.
 */
#include "game/match/match_services.h"

#include <memory>

#include "engine/core/log.h"
#include "game/fight/stats.h"
#include "game/profile/get_resources.h"
#include "game/services/sdk_controller.h"

namespace flail::matchsvc {

namespace {

// The fight state of a scene that runs without the channel UI object.
struct LocalFightState {
  GameTypeEnum state = GameTypeEnum::None;
};

// Created on first use and kept as an engine service, so each engine has its own state, starting
// at None.
LocalFightState& localState(Engine& engine) {
  if (auto* s = engine.service<LocalFightState>()) return *s;
  auto s = std::make_shared<LocalFightState>();
  engine.setService<LocalFightState>(s);
  return *s;
}

// Reads and writes `gameType` of the channel UI component by its reflected field, so this
// file needs nothing of the channel UI but its name.
const FieldInfo* gameTypeField(Component* ui) {
  if (!ui) return nullptr;
  const FieldInfo* f = ui->type().field("gameType");
  if (!f) log::error("the channel UI on \"" + ui->gameObject().path() + "\" has no field gameType");
  return f;
}

// FieldInfo::set takes a resolver for object references; gameType is written as a plain integer,
// so this one resolves nothing.
class NoRefs : public RefResolver {
 public:
  GameObject* object(const std::string&) override { return nullptr; }
  GameObject* templateRoot(const std::string&) override { return nullptr; }
};

}  // namespace

GameTypeEnum fightState(Engine& engine) {
  Component* ui = ChannelUiInstance(engine);
  // gameTypeField returns null for a null ui, so ui can be dereferenced inside this branch.
  if (const FieldInfo* f = gameTypeField(ui)) {
    json v = f->get(*ui);
    if (v.is_number_integer()) return GameTypeEnum(v.get<int>());
    // The field may also read as an enum name, which is matched against the names the field itself
    // declares.
    if (v.is_string()) {
      for (auto& [name, value] : f->enumValues)
        if (name == v.get<std::string>()) return GameTypeEnum(value);
    }
    log::error("the channel UI's gameType reads " + v.dump() + ", not a fight state");
    // Does not fall back to the local state: setFightState leaves that copy untouched while the
    // field exists, so it could be stale.
    return GameTypeEnum::None;
  }
  return localState(engine).state;
}

void setFightState(Engine& engine, GameTypeEnum state) {
  Component* ui = ChannelUiInstance(engine);
  if (const FieldInfo* f = gameTypeField(ui)) {
    NoRefs none;
    f->set(*ui, json(int(state)), none);
    return;
  }
  localState(engine).state = state;
}

void openAd(const std::string& position) { SdkController::creatAd(position); }
void nativeAd(bool open) { SdkController::creatYsAD(open); }
void moreGames() { SdkController::onMoreBtn(); }

void rewardedVideo(Engine& engine, const std::string& adPosition, const std::string& rewardParam) {
  // The position is stored before the message goes out, and stays stored even when "ADS" is
  // missing.
  SdkController::VideoParm(adPosition);
  GameObject* ads = engine.find("ADS");
  if (!ads) {
    log::error("rewarded video \"" + rewardParam + "\" at \"" + adPosition + "\": there is no \"ADS\" in scene \"" +
               engine.sceneName() + "\"");
    return;
  }
  engine.sendMessage(ads, "ShowRewarded", rewardParam);
}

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
  Stats* stats = hero ? hero->getComponent<Stats>() : nullptr;
  if (!stats) {
    log::error("no fighter \"HERO\" with Stats in scene \"" + engine.sceneName() + "\"");
    return;
  }
  stats->DoDamage(d, stunCoef);
}

}  // namespace flail::matchsvc

// The end of a fight: the victory and defeat sequences of the match controller. They record the
// result of the mode, put the end screen in front of the camera and let its reward panel
// ("GetResourcesPlayMode") draw the payout; nothing is credited until a claim button is pressed.
#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/match/main_config.h"
#include "game/match/mode_keys.h"
#include "game/match/victory_dialog.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/scene/scene_util.h"
#include "game/services/ads_go.h"
#include "game/services/event_contrl.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

// Copies an end screen template to the main camera, attached at local (0, 0, 0), named `name`.
GameObject* showEndScreen(Engine& e, GameObject* original, float rotation, const std::string& name) {
  if (!original) {
    log::error("_MainConfig: scene \"" + e.sceneName() + "\" sets no end screen for \"" + name + "\"");
    return nullptr;
  }
  GameObject* cam = mainCameraObject(e);
  Vec3 at = cam ? cam->transform().position() : Vec3{};
  GameObject* copy = e.instantiate(original, at, rotation, nullptr);
  pinToMainCamera(e, copy, "_MainConfig", "\"" + name + "\"");
  copy->setName(name);
  return copy;
}

// The reward panel of an end screen; an error line when the screen has none.
GameObject* rewardPanel(GameObject* screen) {
  GameObject* panel = findIn(screen, "GetResourcesPlayMode");
  if (screen && !panel) log::error("_MainConfig: end screen \"" + screen->path() + "\" has no \"GetResourcesPlayMode\"");
  return panel;
}

// The end screen an in-scene new-weapon or scroll dialog names.
GameObject* dialogEndScreen(Engine& e, GameObject* dialog) {
  const VictoryDialog* d = dialog->getComponent<VictoryDialog>();
  if (!d) {
    log::error("_MainConfig: dialog \"" + dialog->path() +
               "\" is not a victory dialog (NewWeaponBonus or NewWeaponBonusScroll)");
    return nullptr;
  }
  const std::string& name = d->endScreen().name;
  return name.empty() ? nullptr : e.templateRoot(name);
}

}  // namespace

void MainConfig::Victory() {
  if (versusMode) return versusRoundWon(0);
  Engine& e = engine();
  Prefs& p = profile::store(e);
  gameEnd = true;
  p.setInt(keys::kLastWin, 1);
  if (GameObject* c = e.find("Canvas")) c->setActive(false);

  GameObject* shown = victoryMainPrefab.get();
  GameObject* screen = nullptr;
  if (shown && shown->name() == "Dialog") {
    shown->setActive(true);
    screen = showEndScreen(e, dialogEndScreen(e, shown), shown->transform().rotation(), "victoryMainPrefab");
    tempWin = screen;
  } else {
    screen = showEndScreen(e, shown, shown ? shown->transform().localRotation() : 0, "victoryMainPrefab");
  }

  if (StoryMode) {
    std::string level = profile::storyLevelText(p);
    std::optional<int> n = profile::parseDecimal(level);
    if (!n) {
      log::error("_MainConfig: saved \"StoryLevel\" is not a number: \"" + level + "\"; the level is not advanced");
    } else {
      std::string next = std::to_string(*n + 1);
      p.setString(keys::kStoryLevel, next);
      if (GameObject* panel = rewardPanel(screen)) e.sendMessage(panel, "StoryModeRes");
      if (next == "11") {
        if (GameObject* notice = findOrReport("t_onlineUnlocked"))
          if (!notice->addComponent("textOnlineUnlocked"))
            log::error("_MainConfig: the online notice textOnlineUnlocked is not registered");
        p.setInt(keys::kShowOnline, 1);
      }
    }
  }
  if (multiplayerMode) {
    // Saturating sums: the profile may hold anything (a replay brings its own).
    const int wins = profile::addInt(p, keys::kWins, 1);
    const int rank = profile::addInt(p, keys::kRank, e.random().range(9, 22));
    EventContrl::Event("self_online", {{"score", std::to_string(rank)}});
    EventContrl::Event("self_online", {{"victory", std::to_string(wins)}});
    if (GameObject* panel = rewardPanel(screen)) e.sendMessage(panel, "MultiplayerModeRes", 1);
    if (int coef = p.getInt(keys::kWinCoef); coef <= 14) p.setInt(keys::kWinCoef, coef + 1);
  }

  // A new-weapon dialog, and a scroll dialog while its video can be shown, keep the end screen
  // hidden until their buttons show it again.
  if (GameObject* w = tempWin.get(); w && rewarded::ready(rewarded::Video::Scroll)) w->setActive(false);
  if (const VictoryDialog* d = shown ? shown->getComponent<VictoryDialog>() : nullptr; d && d->holdsEndScreen())
    if (GameObject* w = tempWin.get()) w->setActive(false);
}

void MainConfig::Defeat() {
  if (versusMode) return versusRoundWon(1);
  Engine& e = engine();
  Prefs& p = profile::store(e);
  p.setInt(keys::kLastWin, 0);
  gameEnd = true;
  if (GameObject* c = findOrReport("Canvas")) c->setActive(false);

  GameObject* tpl = defeatMainPrefab.get();
  GameObject* screen = showEndScreen(e, tpl, tpl ? tpl->transform().localRotation() : 0, "defeatMainPrefab");
  // A fight of no mode (the training room) pays nothing and its screen has no reward panel.
  const bool pays = StoryMode || multiplayerMode || survival;
  GameObject* panel = screen && pays ? rewardPanel(screen) : nullptr;

  if (StoryMode && panel) e.sendMessage(panel, "StoryModeResDefeat");
  if (multiplayerMode) {
    const int lose = profile::addInt(p, keys::kLose, 1);
    EventContrl::Event("self_online", {{"losses", std::to_string(lose)}});
    if (panel) e.sendMessage(panel, "MultiplayerModeRes", 2);
    if (int coef = p.getInt(keys::kWinCoef); coef > 0) p.setInt(keys::kWinCoef, coef - 1);
  }
  if (survival) {
    if (panel) e.sendMessage(panel, "SurvivalModeRes", deathNum);
    if (p.getInt(keys::kSurvDeath) < deathNum) p.setInt(keys::kSurvDeath, deathNum);
  }
}

}  // namespace flail

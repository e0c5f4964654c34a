// Two players on one device: the rounds of a versus match. A round ends when a fighter falls
// (the first player's fall reaches Defeat, the second's counts toward deathForWin and reaches
// Victory); the arena restarts by loading the scene again, and the score lives in the engine's
// VersusScore across those loads. Nothing is written to the profile.
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "game/match/main_config.h"
#include "game/presentation/scene_text.h"

namespace flail {

namespace {

VersusScore& scoreOf(Engine& e) {
  if (VersusScore* s = e.service<VersusScore>()) return *s;
  e.setService(std::make_shared<VersusScore>());
  return *e.service<VersusScore>();
}

}  // namespace

void MainConfig::versusStart() {
  Engine& e = engine();
  VersusScore& s = scoreOf(e);
  // A new match unless this load is the next round of the match in this very scene.
  if (!s.nextRound || s.scene != e.sceneName()) s = VersusScore{e.sceneName()};
  s.nextRound = false;
  if (roundsToWin < 1) {
    log::error("_MainConfig: scene \"" + e.sceneName() + "\" sets roundsToWin " + std::to_string(roundsToWin) +
               "; a versus match is played to 1 round");
    roundsToWin = 1;
  }
  if (players.size() != 2)
    log::error("_MainConfig: versus scene \"" + e.sceneName() + "\" lists " + std::to_string(players.size()) +
               " fighters in players, not 2");
  if (GameObject* w = winnerText.get()) w->setActive(false);
  showVersusScore();
}

void MainConfig::showVersusScore() {
  const VersusScore& s = scoreOf(engine());
  if (scoreText && !setText(scoreText.get(), std::to_string(s.wins[0]) + " : " + std::to_string(s.wins[1])))
    log::error("_MainConfig: scoreText \"" + scoreText->path() + "\" has no TextMesh or UiText");
}

void MainConfig::versusRoundWon(int side) {
  if (gameEnd || side < 0 || side > 1) return;
  gameEnd = true;
  versusWinner_ = side;
  VersusScore& s = scoreOf(engine());
  s.wins[side] += 1;
  showVersusScore();
  versusOver_ = s.wins[side] >= roundsToWin;
  versusPause_ = versusOver_ ? kWinnerPause : kRoundPause;
  if (!versusOver_) return;
  if (GameObject* c = engine().find("Canvas")) c->setActive(false);
  if (GameObject* w = winnerText.get()) {
    w->setActive(true);
    setText(w, side == 0 ? "玩家1 获胜!" : "玩家2 获胜!");
  }
}

void MainConfig::versusUpdate() {
  if (versusPause_ <= 0) return;
  versusPause_ -= engine().time().unscaledDeltaTime;
  if (versusPause_ > 0) return;
  versusPause_ = 0;
  Engine& e = engine();
  VersusScore& s = scoreOf(e);
  if (versusOver_) {
    s = VersusScore{};
    exitGame();
    return;
  }
  s.nextRound = true;
  e.loadScene(e.sceneName());
}

}  // namespace flail

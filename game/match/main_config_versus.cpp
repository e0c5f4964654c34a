// Two players on one device: the rounds of a versus match. A round ends when a fighter falls
// (the first player's fall reaches Defeat, the second's counts toward deathForWin and reaches
// Victory); the arena restarts by loading the scene again. The score is kept in the profile
// across those loads ("versusScore"), as everything else a fight starts from, so a replay of a
// round begins from the score it was played at. No standing is written.
#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/match/main_config.h"
#include "game/profile/keys.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace {

// "SCENE;WINS1;WINS2;NEXT" (NEXT 1: the scene is loading again for the next round).
VersusScore loadScore(Engine& e) {
  const Prefs* p = e.service<Prefs>();
  const std::string saved = p ? p->getString(keys::kVersusScore) : "";
  if (saved.empty()) return {};
  VersusScore s;
  size_t a = saved.find(';');
  size_t b = a == std::string::npos ? a : saved.find(';', a + 1);
  size_t c = b == std::string::npos ? b : saved.find(';', b + 1);
  int next = 0;
  auto number = [&](size_t from, size_t to, int& out) {
    const char* first = saved.data() + from;
    const char* last = saved.data() + (to == std::string::npos ? saved.size() : to);
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && out >= 0;
  };
  if (c == std::string::npos || !number(a + 1, b, s.wins[0]) || !number(b + 1, c, s.wins[1]) ||
      !number(c + 1, std::string::npos, next) || next > 1) {
    log::warn(std::string("_MainConfig: the profile's \"") + keys::kVersusScore + "\" holds \"" + saved +
              "\", not SCENE;WINS;WINS;0|1; the versus match starts at 0 : 0");
    return {};
  }
  s.scene = saved.substr(0, a);
  s.nextRound = next == 1;
  return s;
}

void saveScore(Engine& e, const VersusScore& s) {
  if (Prefs* p = e.service<Prefs>())
    p->setString(keys::kVersusScore, s.scene + ";" + std::to_string(s.wins[0]) + ";" + std::to_string(s.wins[1]) +
                                         ";" + (s.nextRound ? "1" : "0"));
}

}  // namespace

void MainConfig::versusStart() {
  Engine& e = engine();
  VersusScore s = loadScore(e);
  // A new match unless this load is the next round of the match in this very scene.
  if (!s.nextRound || s.scene != e.sceneName()) s = VersusScore{e.sceneName()};
  s.nextRound = false;
  saveScore(e, s);
  if (roundsToWin < 1) {
    log::error("_MainConfig: scene \"" + e.sceneName() + "\" sets roundsToWin " + std::to_string(roundsToWin) +
               "; a versus match is played to 1 round");
    roundsToWin = 1;
  }
  if (players.size() != 2)
    log::error("_MainConfig: versus scene \"" + e.sceneName() + "\" lists " + std::to_string(players.size()) +
               " fighters in players, not 2");
  if (GameObject* w = winnerText.get()) w->setActive(false);
  showVersusScore(s);
}

void MainConfig::showVersusScore(const VersusScore& s) {
  if (scoreText && !setText(scoreText.get(), std::to_string(s.wins[0]) + " : " + std::to_string(s.wins[1])))
    log::error("_MainConfig: scoreText \"" + scoreText->path() + "\" has no TextMesh or UiText");
}

void MainConfig::versusRoundWon(int side) {
  if (gameEnd || side < 0 || side > 1) return;
  gameEnd = true;
  versusWinner_ = side;
  VersusScore s = loadScore(engine());
  s.wins[side] += 1;
  saveScore(engine(), s);
  showVersusScore(s);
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
  VersusScore s = loadScore(e);
  if (versusOver_) {
    saveScore(e, VersusScore{e.sceneName()});
    exitGame();
    return;
  }
  s.nextRound = true;
  saveScore(e, s);
  e.loadScene(e.sceneName());
}

}  // namespace flail

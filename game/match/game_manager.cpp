/*
 * Counts play time in a double, resuming from the stored whole seconds. Awake lets one enabled
 * keeper persist and throws std::logic_error without Prefs; Update takes over outside writes, adds
 * the frame, saves when due and refreshes the float mirrors.
 */
#include "game/match/game_manager.h"

#include "engine/core/log.h"
#include "engine/store/prefs.h"

namespace flail {

void GameManager::Awake() {
  Engine& e = engine();
  for (GameManager* other : e.findObjectsOfType<GameManager>()) {
    if (other != this && other->enabled()) {
      log::info("GameManager: a keeper already runs on \"" + other->gameObject().path() + "\"; the one on \"" +
                gameObject().path() + "\" stays off");
      setEnabled(false);
      return;
    }
  }
  e.dontDestroyOnLoad(&gameObject());
  Prefs* p = e.service<Prefs>();
  if (!p) throw std::logic_error("GameManager needs the profile (Prefs service)");
  played_ = savedAt_ = double(p->getInt(kSavedKey));
  bigGameTimer = bigGameTimerTemp = float(played_);
}

void GameManager::Update() {
  // Unscaled: play time runs on while the game is paused.
  if (bigGameTimer != float(played_)) played_ = bigGameTimer;
  // A mirror that differs from the rounded double was written from outside and wins; an equal one
  // is ignored, so the double keeps its finer digits.
  if (bigGameTimerTemp != float(savedAt_)) savedAt_ = bigGameTimerTemp;
  played_ += engine().time().unscaledDeltaTime;
  if (played_ > savedAt_ + kSaveEvery) {
    savedAt_ = played_;
    if (Prefs* p = engine().service<Prefs>()) p->setInt(kSavedKey, int(played_));  // whole seconds
  }
  bigGameTimer = float(played_);
  bigGameTimerTemp = float(savedAt_);
}

void GameManager::reflect(TypeBuilder<GameManager>& t) {
  t.FLAIL_FIELD(bigGameTimer);
  t.FLAIL_FIELD(bigGameTimerTemp);
  t.FLAIL_FIELD(rateItDelay);
}

}  // namespace flail

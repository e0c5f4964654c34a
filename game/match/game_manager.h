#pragma once
// The play-time keeper: counts every second the game runs, paused or not, and saves the whole
// seconds to "bigTimer" every 10 seconds. Its object survives scene loads. A second keeper (a
// scene holding one loaded again) switches itself off, so time is never counted twice.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class GameManager : public Component {
 public:
  float bigGameTimer = 0;      // seconds of play counted so far
  float bigGameTimerTemp = 0;  // the value at the last save
  int rateItDelay = 0;         // carried without use

  static constexpr const char* kSavedKey = "bigTimer";
  static constexpr float kSaveEvery = 10.0f;

  void Awake() override;
  void Update() override;

  static void reflect(TypeBuilder<GameManager>& t);

 private:
  // The count itself is kept in double: a float stops taking 1/60-second steps after a few
  // days of total play. The float fields mirror it (a value written into them is taken over).
  double played_ = 0;
  double savedAt_ = 0;
};

}  // namespace flail

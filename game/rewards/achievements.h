#pragma once
// buttonAchivements: one of the twelve achievement buttons of the hub ("ach1".."ach12"). An
// achievement unlocks by itself when the hub opens and its condition holds (story progress for
// the first six, the best survival run for the others); one tap collects its gold and gems.
//
// Saved state under `pref`: 0 locked, 1 unlocked and not collected, 2 collected; it only goes
// forward. At creation the button renames its object "b_achi" (the hub dispatches taps on that
// name, only while the object is tagged "Button") and shows its state.
#include <array>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

namespace achievements {

enum class Measure { StoryLevel, SurvivalBest };

struct Row {
  const char* key;
  Measure measure;
  int above;  // unlocks when the measure is above this
  int gold, gems;
};

inline constexpr std::array<Row, 12> kTable{{
    {"ach1", Measure::StoryLevel, 20, 5000, 20},
    {"ach2", Measure::StoryLevel, 35, 10000, 30},
    {"ach3", Measure::StoryLevel, 50, 20000, 40},
    {"ach4", Measure::StoryLevel, 65, 34000, 55},
    {"ach5", Measure::StoryLevel, 80, 50000, 75},
    {"ach6", Measure::StoryLevel, 100, 100000, 100},
    {"ach7", Measure::SurvivalBest, 4, 3000, 10},
    {"ach8", Measure::SurvivalBest, 9, 6000, 15},
    {"ach9", Measure::SurvivalBest, 14, 10000, 20},
    {"ach10", Measure::SurvivalBest, 19, 15000, 30},
    {"ach11", Measure::SurvivalBest, 24, 30000, 50},
    {"ach12", Measure::SurvivalBest, 34, 50000, 70},
}};

const Row* find(const std::string& key);

}  // namespace achievements

class buttonAchivements : public Component {
 public:
  enum State { Locked = 0, Waiting = 1, Collected = 2 };

  std::string pref;          // "ach1".."ach12"
  Ref<GameObject> locks;     // the lock picture, while locked
  Ref<GameObject> buttn;     // the button's picture, tinted by state
  Ref<GameObject> img_reward;  // the reward picture, until collected

  void Awake() override;
  // Collects the reward of an unlocked achievement (nothing otherwise).
  void GetAchiv();

  static void reflect(TypeBuilder<buttonAchivements>& t);

 private:
  void showCollected();
  void showUnlocked();
  std::string who() const;
};

}  // namespace flail

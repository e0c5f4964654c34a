#pragma once
// The free rewards of the hub that come once a day. Days are compared by the day of the month of
// the local clock only (1..31): a claim on the 3rd also blocks the 3rd of the next month when
// nothing was claimed in between.
//
// dailyReward: on the daily panel (with its GetResources). At creation it shows the day's bundle
// the first time the hub opens on a day ("dailyRew5" holds the day it last did) and removes the
// panel on later openings.
//
// weeklyReward: the ten-square calendar "WeekReward" ("d1".."d10", the marker "daySelecter", the
// button "b_getRewards"). It advances one square per day on which the hub opens ("weekDay4" the
// day it last advanced, "dayNum2" the square, 10 wraps to 1); squares 5 and 10 pay a chest, the
// others the daily bundle on a copy of the `dailyReward` template ("DailyReward(Clone)").
//
// dailyRewardOnButton: a shop button ("b_shopItem") that grants a chest once a day after a
// rewarded video (its key `prefsName` holds the day of the last claim and is also the video's
// reward parameter), or any number of times for `priceGems` gems. The video dispatcher reaches
// it by moving it off its resting place (the nudge); it moves back and grants.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class dailyReward : public Component {
 public:
  void Awake() override;
  static void reflect(TypeBuilder<dailyReward>&) {}
};

class weeklyReward : public Component {
 public:
  static constexpr int kSquares = 10;

  TemplateRef dailyReward;  // the daily reward panel (carries a GetResources)
  TemplateRef ChestOpen;    // the chest of squares 5 and 10 (carries a ChestAnimOpen)
  int day = 0;              // the current square, 1..10

  void Start() override;
  void Update() override;
  // Squares below `day` yellow, square `day` green, "daySelecter" onto it.
  void ColorPlaneDay();
  // Pays today's square: a chest of type -105 / -110 on squares 5 / 10, else the daily bundle.
  void GetRewards();

  static void reflect(TypeBuilder<weeklyReward>& t);
  // Paid today's square, or found the day served at start (it is going then).
  bool served() const { return served_; }

 private:
  bool served_ = false;  // removed itself at start (already advanced today)
};

class dailyRewardOnButton : public Component {
 public:
  std::string prefsName;  // saved day of the last claim; also the video's reward parameter
  TemplateRef ChestOpen;  // may be empty
  int chestType = 0;      // handed to the chest; 0 = no chest
  int chestAmount = 0;
  int priceGems = 0;      // above 0: bought with gems instead of a video
  Ref<GameObject> textPrice;  // run time: the child "t_priceWeap"
  int curDay = 0;             // run time: today's day of the month (0 on priced buttons)
  Vec3 startedPosLocal;       // run time: the local position at creation

  void Awake() override;
  void Start() override;
  void Update() override;
  // The hub's answer to a tap on the button.
  void ButtonPress();
  // Stores the claim, spawns the chest, then runs the start step again.
  void GetReward();

  static void reflect(TypeBuilder<dailyRewardOnButton>& t);

 private:
  // Priced: shows the price. Video: removes the button when it was claimed today.
  void startStep();
  std::string who() const;
  // A priced button keeps its own colour while the gems cover the price and is grey otherwise
  // (still pressable: the press names the missing gems).
  void showAffordable();
  Color ownColour_{1, 1, 1, 1};
};

}  // namespace flail

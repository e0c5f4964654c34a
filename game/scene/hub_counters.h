#pragma once
// The screen that shows the player's gold and gem totals and changes them (the hub's Menu on the
// object "Menu"). A reward panel that credited the profile calls SetGoldGem(0, 0) on it so the
// counters show the new totals; other screens add signed amounts through it.
//
// Menu derives from this next to Component; callers reach it through hubCounters and
// payThroughHub (scene_util.h), which say what is missing when there is no hub.
namespace flail {

class GoldGemCounters {
 public:
  virtual ~GoldGemCounters() = default;
  // Adds the signed amounts to "gold" and "gem" and refreshes the counters.
  virtual void SetGoldGem(int gold, int gem) = 0;
};

}  // namespace flail

#pragma once
// What the fight asks of its match controller (MainConfig on "_MainConfig", in game/match, which
// sits above the fight): the fighter list, whether this is a story fight, an opponent taken
// apart, the player's defeat.
//
// MainConfig derives from this next to Component; the fight finds it on "_MainConfig" with
// getComponent<FightReferee>() (combat::matchController in stats_support.h).
#include <vector>

#include "engine/core/engine.h"

namespace flail {

class FightReferee {
 public:
  virtual ~FightReferee() = default;
  // The main body ("_BodyMain") of every fighter; entry 0 is the player's.
  virtual const std::vector<Ref<GameObject>>& fighters() const = 0;
  // A story level (the revive offer and the weapon offer are made only there).
  virtual bool storyFight() const = 0;
  // An opponent was taken apart: one more toward the victory.
  virtual void opponentDown() = 0;
  // The player's fighter died and did not come back: the defeat sequence.
  virtual void Defeat() = 0;
};

}  // namespace flail

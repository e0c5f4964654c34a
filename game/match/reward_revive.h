#pragma once
// rewardRevive: the revive offer on the scene object "reviveHero", with the buttons
// "b_receiveRevive" (watch a video to get up at full health) and "b_notNeedRevive" (die). The
// buttons themselves are handled by the match controller's button table.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class rewardRevive : public Component {
 public:
  // Shows the offer: attached to the main camera at local (0, 0, 0), the fight frozen (time
  // scale 0) and the pause button "ButtonPause" removed for the rest of the fight.
  void DoScript();

  static void reflect(TypeBuilder<rewardRevive>& t);
};

void registerMatchEndComponents(TypeRegistry& types);

}  // namespace flail

#pragma once
// dialogTexts: a text panel of a level. While it is shown it pauses the fight; a tap accepted
// once it has been shown for 0.6 s (its timer starts at -0.1 and must pass 0.5) resumes the
// fight, hides the panel and shows the next object of its chain; a panel with `finishStage` wins
// the level when it is tapped away. The time shown stays counted if the panel is hidden and shown
// again. An `alwaysOn` panel neither pauses nor waits. While the weapon offer of a story fight's
// start is open the panel waits under it: its time is not counted and it takes no tap.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class dialogTexts : public Component {
 public:
  Ref<GameObject> nextObject;  // shown when the panel is tapped away; may be empty
  bool falseActive = false;    // hidden at start (an earlier link shows it)
  bool alwaysOn = false;       // a permanent panel
  bool finishStage = false;    // tapping it away wins the level
  float timer = -0.1f;         // unscaled seconds shown

  static constexpr float kAcceptAfter = 0.5f;

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<dialogTexts>& t);
};

}  // namespace flail

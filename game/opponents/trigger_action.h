#pragma once
// triggerAction: one link of a level's scripted chain. An invisible trigger area that, when a
// fighter part tagged "Hero" enters it, hides and removes itself and shows `nextObject` (an
// opponent group, a dialog, a marker). It may start hidden (an earlier link shows it) and may
// travel with `positionObject`. Each area fires once; other tags do nothing.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class triggerAction : public Component {
 public:
  Ref<GameObject> nextObject;      // shown when the area is entered; may be empty
  bool falseActive = false;        // hide the area at start
  Ref<GameObject> positionObject;  // the area travels with it; may be empty

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  static void reflect(TypeBuilder<triggerAction>& t);

 private:
  bool fired_ = false;  // removal is deferred: a second entry in the same step does nothing
};

}  // namespace flail

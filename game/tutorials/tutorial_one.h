#pragma once
// tutorialOne: waits until none of `items` lies right of the line x = posX, then shows
// `nextObject` and removes its own object and `destObject`. Items that are gone count as left of
// the line, so an empty list fires in the first frame.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class tutorialOne : public Component {
 public:
  Ref<GameObject> nextObject;  // shown once the items are past the line
  Ref<GameObject> destObject;  // removed then (a barrier, a hint)
  std::vector<Ref<GameObject>> items;
  float posX = 0;

  void Update() override;
  static void reflect(TypeBuilder<tutorialOne>& t);

 private:
  bool fired_ = false;  // the removal takes effect at the end of the frame
};

}  // namespace flail

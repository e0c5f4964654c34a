/*
 * A one-shot gate polled every frame: one item still beyond the line ends the check early, and a
 * latch keeps the swap of scene objects from running twice.
 */
#include "game/tutorials/tutorial_one.h"

#include "game/tutorials/lesson_support.h"

namespace flail {

void tutorialOne::reflect(TypeBuilder<tutorialOne>& t) {
  t.FLAIL_FIELD(nextObject)
      .FLAIL_FIELD(destObject)
      .FLAIL_FIELD(items)
      .FLAIL_FIELD(posX);
}

void tutorialOne::Update() {
  if (fired_) return;
  for (const Ref<GameObject>& item : items)
    if (GameObject* o = item.get(); o && o->transform().position().x > posX) return;
  fired_ = true;
  Engine& e = engine();
  lesson::show(nextObject.get(), true);
  e.destroy(&gameObject());
  if (GameObject* d = destObject.get()) e.destroy(d);
}

}  // namespace flail

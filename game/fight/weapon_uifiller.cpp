/*
 * Does all its work once in Start, creating the copies in a loop and tinting the first kind of
 * image component found on each.
 */
#include "game/fight/weapon_uifiller.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"

namespace flail {

void weaponUifiller::reflect(TypeBuilder<weaponUifiller>& t) {
  t.FLAIL_FIELD(prefab);
  t.FLAIL_FIELD(numberToCreate);
}

void weaponUifiller::Start() {
  Engine& e = engine();
  GameObject* original = prefab.get();
  if (!original) {
    // A missing prefab is an error only when copies were asked for; a count of 0 or less stays
    // silent.
    if (numberToCreate > 0)
      log::error("weaponUifiller on \"" + gameObject().path() + "\": no prefab set, nothing created");
    return;
  }
  for (int i = 0; i < numberToCreate; ++i) {
    GameObject* copy = e.instantiate(original, &gameObject());
    Color c = e.random().colorHSV(0, 1, 0, 1, 0, 1);
    // Overwrites whatever alpha came with the random colour.
    c.a = 1;
    if (auto* image = copy->getComponent<UiImage>())
      image->color = c;
    else if (auto* sprite = copy->getComponent<SpriteRenderer>())
      sprite->color = c;
    else
      log::warn("weaponUifiller on \"" + gameObject().path() + "\": prefab \"" + prefab.name +
                "\" has no UiImage or SpriteRenderer to colour");
  }
}

}  // namespace flail

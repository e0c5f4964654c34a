/*
 * Finds, tints and enables the objects the spending pages work with, passing over a missing object
 * or sprite so that callers can hand on a lookup's result unchecked.
 */
#include "game/menus/spending_ui.h"

#include "engine/render/components.h"
#include "game/scene/scene_util.h"
#include "game/services/sdk_use_ui.h"

namespace flail::spending {

GameObject* findNear(const Component& self, std::string_view name) {
  if (GameObject* o = findIn(&self.gameObject(), name)) return o;
  return self.engine().find(name);
}

bool tint(GameObject* obj, Color color) {
  auto* sprite = obj ? obj->getComponent<SpriteRenderer>() : nullptr;
  if (!sprite) return false;
  sprite->color = color;
  return true;
}

// The tag is set even without a sprite to tint, because pages act on the tag.
void setPriced(GameObject* button, bool enabled) {
  if (!button) return;
  tint(button, enabled ? kEnabledTint : kDisabledTint);
  button->setTag(enabled ? kButtonTag : kNoClickTag);
}


GameObject* pressedObject(Engine& engine) {
  return screenPressed(engine) ? objectUnderPointer(engine) : nullptr;
}

}  // namespace flail::spending

/*
 * Reads and writes an object's text through one lookup order, TextMesh before UiText. Both
 * functions must keep that order, or textOf could return something other than what setText wrote
 * on an object carrying both.
 */
#include "game/presentation/scene_text.h"

#include "engine/core/object.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"

namespace flail {

bool setText(GameObject* obj, const std::string& text) {
  if (!obj) return false;
  if (auto* mesh = obj->getComponent<TextMesh>()) {
    mesh->text = text;
    return true;
  }
  if (auto* label = obj->getComponent<UiText>()) {
    label->text = text;
    return true;
  }
  return false;
}

std::string textOf(const GameObject* obj) {
  if (!obj) return "";
  if (auto* mesh = obj->getComponent<TextMesh>()) return mesh->text;
  if (auto* label = obj->getComponent<UiText>()) return label->text;
  return "";
}

}  // namespace flail

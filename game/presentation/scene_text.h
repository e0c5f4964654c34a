#pragma once
// Texts of scene objects: a world-space TextMesh or an overlay label, whichever the object carries.
#include <string>

namespace flail {

class GameObject;

// Writes the text; false when the object is null or carries neither.
bool setText(GameObject* obj, const std::string& text);
// The text shown, or "" when the object is null or carries neither.
std::string textOf(const GameObject* obj);

}  // namespace flail

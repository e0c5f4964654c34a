#pragma once
// Screen-space UI: canvases, rectangles, images, labels, buttons, toggles, text fields and the
// on-screen joystick (components.h), run by UiSystem (ui_system.h).
#include "engine/core/reflect.h"
#include "engine/ui/components.h"
#include "engine/ui/ui_system.h"

namespace flail {

// Registers "Canvas", "UiRect", "UiImage", "UiText", "InputField", "Toggle", "Button" and
// "Joystick".
void registerUiComponents(TypeRegistry& types);

// Whether the pointer is over a screen-space control (false when there is no UI).
bool isPointerOverUi(Engine& engine);

}  // namespace flail

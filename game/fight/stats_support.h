#pragma once
// Small lookups shared by the fight's health and weapon components.
#include <string>

#include "engine/core/engine.h"

namespace flail {

class FightReferee;
class TextMesh;

namespace combat {

inline constexpr const char* kMainConfig = "_MainConfig";

// The match controller on "_MainConfig"; nullptr (and an error line) when the scene has none.
FightReferee* matchController(Engine& engine);
// The player's main body: entry 0 of the match controller's fighter list, or nullptr.
GameObject* playerBody(Engine& engine);
// Shakes the main camera by `strength` ("ShakeCamera" to the main camera's object).
void shakeCamera(Engine& engine, float strength);
// Whether the rewarded video at the advert position can be shown now.
bool adReady(Engine& engine, const std::string& position);
// The text of a floating number: the TextMesh on the object or, failing that, below it.
TextMesh* textOf(GameObject* obj);

}  // namespace combat
}  // namespace flail

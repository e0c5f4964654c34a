#pragma once
// What the hub's spending pages (skins, the shop's offers, upgrades, crafting) share beyond the
// scene helpers (game/scene/scene_util.h): finding their own objects, tints, enabling and
// disabling priced buttons, the press under the pointer and tips.
//
// A priced button is enabled (green, tag "Button") or disabled (grey, tag "But_NoClick"); the hub
// answers a press on a disabled one with a tip naming what is missing. The pages keep their
// buttons' tags in step with the balances every frame, and every action that charges checks the
// balance again when it runs, so an action reached some other way (an operation invoked by name)
// still refuses and leaves the profile as it was.
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace flail {

namespace spending {

inline constexpr Color kEnabledTint{0, 1, 0, 1};
inline constexpr Color kDisabledTint{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color kShortText{1, 0.25f, 0.25f, 1};  // a cost the player cannot pay
inline constexpr Color kEnoughText{0.3f, 1, 0.3f, 1};   // a cost the player can pay
inline constexpr Color kWhite{1, 1, 1, 1};

inline constexpr const char* kButtonTag = "Button";
inline constexpr const char* kNoClickTag = "But_NoClick";
inline constexpr const char* kClickSound = "s_click";
// An upgrade's or a craft's effect is removed this long after it was spawned.
inline constexpr float kEffectSeconds = 1.5f;

// `name` under `self`'s own object first (a popup's or a page's own parts), then anywhere in the
// scene; nullptr when absent.
GameObject* findNear(const Component& self, std::string_view name);

// The colour of the object's SpriteRenderer; false when it has none.
bool tint(GameObject* obj, Color color);
// Enabled: tinted green and tagged "Button"; disabled: grey and "But_NoClick".
void setPriced(GameObject* button, bool enabled);


// The object whose collider is under the primary pointer, when the pointer went down in this
// frame; nullptr otherwise.
GameObject* pressedObject(Engine& engine);

}  // namespace spending
}  // namespace flail

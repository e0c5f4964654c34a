#pragma once
// The small jobs every screen of the game does on its scene, each written once: the object under
// the pointer, an object in a subtree, a marker onto its target, the main camera and what is
// shown on it, a label's text,
// the hub's gold and gem counters, a named sound and a screen's table of buttons with the pulse a
// pressed button gives.
//
// Two more live where their facts do: the profile is profile::store (game/profile/profile.h),
// and whether anybody took a message is what Engine::sendMessage answers.
//
// This folder is the lowest of the game's: it includes only the engine and its own headers, so
// every other folder may use it.
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace flail {

class AudioSource;
class GoldGemCounters;

// ---- under the pointer ----

// The object of the collider at a screen point: of the enabled colliders of active objects there,
// the one nearest the camera (lowest depth z; between equals, the one made last). Nullptr when
// none is there, or the scene has no renderer or no physics.
GameObject* objectAt(Engine& engine, Vec2 screen);
// The same at the primary pointer's position.
GameObject* objectUnderPointer(Engine& engine);

// ---- finding ----

// The first object named `name` in the tree under `root` (root included, depth first, inactive
// ones too), or nullptr.
GameObject* findIn(GameObject* root, std::string_view name);

// ---- markers ----

// Moves `marker` (a selection frame, a tab's highlight) onto `target` in the plane, keeping the
// marker's own depth; nothing when either is null.
void moveMarkerOnto(GameObject* marker, const GameObject* target);

// ---- the main camera ----

// The object of the main camera: the first active, enabled Camera on an object tagged
// "MainCamera" (RenderSystem::mainCamera). Nullptr when there is none.
GameObject* mainCameraObject(Engine& engine);
// Shows `obj` in front of the view: makes it a child of the main camera's object at its centre
// (local position 0, 0, 0). Without a main camera `obj` stays where it is, and an error reads
// "<who>: no main camera (tagged "MainCamera") to show <what> on"; false then (and for a null obj).
bool pinToMainCamera(Engine& engine, GameObject* obj, std::string_view who, std::string_view what);

// ---- texts ----

// The text of the TextMesh (world space) or else the UiText (screen space) on `obj`; false when
// the object is null or carries neither.
bool setText(GameObject* obj, const std::string& text);
// The same, and the text's colour.
bool setText(GameObject* obj, const std::string& text, Color color);
bool setTextColor(GameObject* obj, Color color);
// The text shown, or "" when the object is null or carries neither.
std::string textOf(const GameObject* obj);

// ---- the hub's counters ----

// The name of the hub's object, which carries its gold and gem counters.
inline constexpr const char* kHubObject = "Menu";

// The gold and gem counters on "Menu", or nullptr after a warning that starts with `who` and
// says whether the object or its counters are missing.
GoldGemCounters* hubCounters(Engine& engine, std::string_view who);
// Adds the signed amounts through the hub, which saves them and refreshes its counters; false
// (warned as above, nothing changed) when there is no hub.
bool payThroughHub(Engine& engine, int gold, int gem, std::string_view who);

// ---- sounds ----

// The AudioSource of the scene object `name` (a screen's named sounds: "s_click", ...), or
// nullptr after a warning that starts with `who`; the screen goes on silently.
AudioSource* namedSound(Engine& engine, std::string_view name, std::string_view who);
// Plays it; false when it is missing.
bool playSound(Engine& engine, std::string_view name, std::string_view who);

// ---- a screen's table of buttons ----

// One row of a screen's button table: the action of a press on the button of that name.
template <typename Screen>
struct ButtonRow {
  const char* name;
  void (*action)(Screen&, GameObject* button);
};

// Runs, in table order, every row named as `button`. A row may rename or remove the button: the
// names are compared with the one it had when pressed, and once it is gone no further row runs.
// Returns the button while it still exists, nullptr once it is gone.
template <typename Screen, typename Rows>
GameObject* runButtonRows(Screen& screen, GameObject* button, const Rows& rows) {
  if (!button) return nullptr;
  Ref<GameObject> keep(button);
  const std::string name = button->name();
  for (const auto& row : rows) {
    if (name != row.name) continue;
    GameObject* b = keep.get();
    if (!b) break;
    row.action(screen, b);
  }
  return keep.get();
}

// Gives a pressed button its pulse (the effect ButtonClickEffect), once however often it is
// pressed; a warning starting with `who` when that effect is not registered.
void addPressPulse(GameObject* button, std::string_view who);

}  // namespace flail

#pragma once
// What the lessons share: the scene's named sounds, showing and hiding objects, removing an
// object found by name and the primary pointer (the main camera is scene_util's).
#include <string>

#include "engine/core/engine.h"

namespace flail::lesson {

// The names of the sounds the lessons play; each is a scene object with an AudioSource.
inline constexpr const char* kDialogSound = "s_dialog";       // a text is shown
inline constexpr const char* kClickSound = "s_click";         // a tap is accepted
inline constexpr const char* kAmbientSound = "s_ambient";     // the background, until the fighting
inline constexpr const char* kAggressiveSound = "s_agressive";  // the fighting music

// Plays (or stops) the AudioSource of the scene object `name`; a missing one is reported as a
// warning naming the asker, and the lesson goes on silently.
void play(Engine& e, const std::string& name, const Component& asker);
void stop(Engine& e, const std::string& name, const Component& asker);
// Plays the AudioSource on `o` itself.
void playOn(GameObject* o, const Component& asker);

// Shows or hides an object that may be unset.
void show(GameObject* o, bool shown);

// Finds the active object `name` and hides it; reports a missing one and answers nullptr.
GameObject* findAndHide(Engine& e, const std::string& name, const Component& asker);
// Finds the active object `name`; reports a missing one.
GameObject* findOrWarn(Engine& e, const std::string& name, const Component& asker);
// Removes the object `name` (deferred to the end of the frame) when it exists.
void removeNamed(Engine& e, const std::string& name, const Component& asker);

// A primary press this frame / the primary pointer held now.
bool pressed(Engine& e);
bool held(Engine& e);

// Moves `o` toward `to` by linear interpolation with the factor k (clamped to 0..1).
void moveToward(GameObject* o, Vec3 to, float k);

}  // namespace flail::lesson

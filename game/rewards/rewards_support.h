#pragma once
// What the reward screens share beyond the scene helpers (game/scene/scene_util.h): today's day of
// the month, the main camera, copying a template in front of it, tints and messages by name.
#include <string>

#include "engine/core/engine.h"

namespace flail {

namespace rewards {

// The day of the month of the device's local clock (1..31): every once-a-day reward compares
// only this with a saved day number.
int today(Engine& engine);

// The world position of the main camera, (0, 0, 0) when there is none.
Vec3 cameraPosition(Engine& engine);

// A copy of `original` at the main camera's position with the template's own rotation; nullptr
// (with an error naming `who` and `field`) when the template is not set.
GameObject* spawnAtCamera(Engine& engine, GameObject* original, const std::string& who, const char* field);

// The sprite colour of `obj` (the first SpriteRenderer on it); warns when it has none.
void tint(GameObject* obj, Color c, const std::string& who);
// Sends `message` to the object named `object`; a warning naming `who` when there is no such
// object or nothing on it takes the message.
void sendTo(Engine& engine, const char* object, const char* message, const std::string& who,
            const MessageArg& arg = {});

// What the hub still owes or is paying out now, which leaving the hub would lose: the day's bundle
// or a calendar square on screen and not yet claimed (both marked taken when they showed), a
// chest on screen, a spin of the wheel and its prize. "" when nothing is under way.
std::string underWay(Engine& engine);

}  // namespace rewards
}  // namespace flail

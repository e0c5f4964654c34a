#pragma once
// What the reward screens share: today's day of the month, the hub's counters, the main camera,
// copying a template in front of it, tints and labels.
#include <string>

#include "engine/core/engine.h"

namespace flail {

class GoldGemCounters;
class Prefs;

namespace rewards {

// The day of the month of the device's local clock (1..31): every once-a-day reward compares
// only this with a saved day number.
int today(Engine& engine);

// The profile of the engine (a game without one is a setup fault: throws FatalError).
Prefs& prefs(Engine& engine);

// The hub's gold and gem counters on "Menu", or nullptr (with a warning naming `who`) when the
// scene has no hub.
GoldGemCounters* hub(Engine& engine, const std::string& who);
// SetGoldGem(gold, gem) of the hub; false (warned) when there is none, nothing paid then.
bool payThroughHub(Engine& engine, int gold, int gem, const std::string& who);

// The world position of the main camera, (0, 0, 0) when there is none.
Vec3 cameraPosition(Engine& engine);
// The main camera's object, or nullptr.
GameObject* cameraObject(Engine& engine);

// A copy of `original` at the main camera's position with the template's own rotation; nullptr
// (with an error naming `who` and `field`) when the template is not set.
GameObject* spawnAtCamera(Engine& engine, GameObject* original, const std::string& who, const char* field);

// The sprite colour of `obj` (the first SpriteRenderer on it); warns when it has none.
void tint(GameObject* obj, Color c, const std::string& who);
// Writes a TextMesh or UiText label; false when the object has neither.
bool setLabel(GameObject* obj, const std::string& text);

// Sends `message` to the object named `object` when it exists (a warning naming `who`
// otherwise).
void sendTo(Engine& engine, const char* object, const char* message, const std::string& who,
            const MessageArg& arg = {});

// What the hub still owes or is paying out now, which leaving the hub would lose: the day's bundle
// or a calendar square on screen and not yet claimed (both marked taken when they showed), a
// chest on screen, a spin of the wheel and its prize. "" when nothing is under way.
std::string underWay(Engine& engine);

}  // namespace rewards
}  // namespace flail

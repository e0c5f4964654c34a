#pragma once
// Small helpers around the player's profile (the engine's key-value store, see keys.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flail {

class Engine;
class Prefs;

namespace profile {

// The profile store of the engine. A game without one is a setup fault: throws FatalError.
Prefs& store(Engine& engine);

// A saved decimal integer such as "StoryLevel": the whole text must be an optional "-" and
// digits within 32 bits ("17" -> 17); none for "", " 3", "1a", "+2" or a number beyond 32 bits.
std::optional<int32_t> parseDecimal(std::string_view text);

// The saved "StoryLevel" text. A profile that never stored one (a fight started before the menu's
// first start ever ran) is on level "1", the level a first start writes; whatever is stored,
// even "", is returned as it stands for the caller to parse.
std::string storyLevelText(const Prefs& prefs);
// That text as a number (parseDecimal); none when what is stored is not one.
std::optional<int32_t> storyLevel(const Prefs& prefs);

// A 64-bit sum brought back into the 32-bit range of a saved integer (saturating, so a huge sum
// never wraps round to a negative balance).
int32_t clampToInt32(int64_t value);

// Adds `delta` to the integer under `key` (saturating at the 32-bit limits) and returns the sum.
int32_t addInt(Prefs& prefs, const std::string& key, int64_t delta);

}  // namespace profile
}  // namespace flail

/*
 * Gives the game checked access to its profile store and the number handling around it. The story
 * level passes from stored text through parseDecimal, and integer balances change through addInt,
 * which clamps before it writes.
 */
#include "game/profile/profile.h"

#include <charconv>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/store/prefs.h"
#include "game/profile/keys.h"

namespace flail::profile {

Prefs& store(Engine& engine) {
  Prefs* p = engine.service<Prefs>();
  if (!p) throw FatalError("the game has no profile store (no Prefs service on the engine)");
  return *p;
}

std::optional<int32_t> parseDecimal(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string storyLevelText(const Prefs& prefs) {
  // hasKey is needed because getString gives "" both for an absent key and for a stored empty
  // text.
  if (!prefs.hasKey(keys::kStoryLevel)) return "1";
  return prefs.getString(keys::kStoryLevel);
}

std::optional<int32_t> storyLevel(const Prefs& prefs) { return parseDecimal(storyLevelText(prefs)); }

int32_t clampToInt32(int64_t value) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  return int32_t(value < lo ? lo : (value > hi ? hi : value));
}

int32_t addInt(Prefs& prefs, const std::string& key, int64_t delta) {
  // The sum is taken in 64 bits, so 2147483647 plus 1 reaches the clamp as 2147483648 and is
  // stored as 2147483647.
  int32_t sum = clampToInt32(int64_t(prefs.getInt(key)) + delta);
  prefs.setInt(key, sum);
  return sum;
}

}  // namespace flail::profile

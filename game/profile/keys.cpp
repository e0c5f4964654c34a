/*
 * Builds the names of the profile's keys and expands the macro lists of the header into one table
 * that can be searched at run time. The table is filled on first use and then stays fixed; allKeys
 * and find both read it. firstStartRange stands apart and only takes a range text to pieces.
 */
#include "game/profile/keys.h"

#include <charconv>
#include <deque>
#include <vector>

namespace flail::keys {

std::string itemRecord(int itemId) { return std::to_string(itemId); }
std::string itemRecord(std::string_view itemId) { return std::string(itemId); }
std::string fireUpgrades(int itemId) { return "f" + std::to_string(itemId); }
std::string fireUpgrades(std::string_view itemId) { return "f" + std::string(itemId); }
std::string skinOwned(int skinIndex) { return "s" + std::to_string(skinIndex); }

// Defines one function per series, so weaponShop(3) gives "weaponShop3". n is not checked against
// the series' count.
#define FLAIL_PROFILE_KEY_SERIES_DEF(function, countConstant, prefix, count, type, meaning) \
  std::string function(int n) { return prefix + std::to_string(n); }
FLAIL_PROFILE_KEY_SERIES(FLAIL_PROFILE_KEY_SERIES_DEF)
#undef FLAIL_PROFILE_KEY_SERIES_DEF

namespace {

// The rows of the table, the numbered keys spelled out; built once.
struct Table {
  // The rows hold string_views, and a short string keeps its characters inside the object itself,
  // so moving the strings would leave the views dangling.
  std::deque<std::string> seriesNames;  // the storage of the numbered keys (a deque never moves them)
  std::vector<KeyInfo> rows;

  Table() {
#define FLAIL_PROFILE_KEY_ROW(constant, key, type, first, meaning) rows.push_back({key, KeyType::type, first, meaning});
    FLAIL_PROFILE_KEYS(FLAIL_PROFILE_KEY_ROW)
#undef FLAIL_PROFILE_KEY_ROW
#define FLAIL_PROFILE_KEY_SERIES_ROWS(function, countConstant, prefix, count, type, meaning) \
  for (int n = 1; n <= count; ++n) rows.push_back({seriesNames.emplace_back(function(n)), KeyType::type, "", meaning});
    FLAIL_PROFILE_KEY_SERIES(FLAIL_PROFILE_KEY_SERIES_ROWS)
#undef FLAIL_PROFILE_KEY_SERIES_ROWS
  }
};

// Returned by reference because a copy's rows would still view the names held by the original.
const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

std::span<const KeyInfo> allKeys() { return table().rows; }

// Matches the whole key. Keys built from an item or skin id, such as "s0", are not rows and give
// nullptr.
const KeyInfo* find(std::string_view key) {
  for (const KeyInfo& k : table().rows)
    if (k.key == key) return &k;
  return nullptr;
}

std::optional<FirstStartRange> firstStartRange(std::string_view first) {
  const size_t dots = first.find("..");
  const size_t digits = first.find_first_of("0123456789");
  // Needs ".." with a digit somewhere before it, so a plain "2000" gives none.
  if (dots == std::string_view::npos || digits == std::string_view::npos || digits > dots) return std::nullopt;
  auto number = [](std::string_view text) -> std::optional<int> {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
  };
  // "玩家 3111..9877" splits at its first digit into the prefix "玩家 " with its space, low 3111 and
  // high 9877. A prefix therefore cannot contain a digit.
  std::optional<int> low = number(first.substr(digits, dots - digits)), high = number(first.substr(dots + 2));
  if (!low || !high || *low > *high) return std::nullopt;
  // The prefix is a view into the argument, whose text must outlive the result.
  return FirstStartRange{first.substr(0, digits), *low, *high};
}

}  // namespace flail::keys

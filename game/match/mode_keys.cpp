#include "game/match/mode_keys.h"

#include <charconv>

#include "engine/core/random.h"

namespace flail::scenes {

std::optional<int> parseStoryLevel(const std::string& text) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first == last) return std::nullopt;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

std::optional<std::string> storySceneFor(const std::string& storyLevel, Random& random) {
  std::optional<int> level = parseStoryLevel(storyLevel);
  if (!level) return std::nullopt;
  if (*level < kFirstLateLevel) return storyLevel;
  return std::to_string(random.range(kFirstLateLevel, kLastLateLevel + 1));
}

std::string survivalScene(int digit) { return std::to_string(digit) + "Survival"; }

std::string multiplayerScene(int digit, const std::string& multiplayerMode) {
  return std::to_string(digit) + multiplayerMode;
}

}  // namespace flail::scenes

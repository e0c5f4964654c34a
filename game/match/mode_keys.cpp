/*
 * Builds the names of fight scenes from the saved story level, or from a digit and a mode suffix.
 */
#include "game/match/mode_keys.h"

#include "engine/core/random.h"
#include "game/profile/profile.h"

namespace flail::scenes {

std::optional<std::string> storySceneFor(const std::string& storyLevel, Random& random, int lastLate) {
  std::optional<int> level = profile::parseDecimal(storyLevel);
  if (!level) return std::nullopt;
  if (*level < kFirstLateLevel) return storyLevel;
  // The upper bound is exclusive: with lastLate 22 this is range(18, 23), which gives "18" to
  // "22".
  return std::to_string(random.range(kFirstLateLevel, lastLate + 1));
}

std::string survivalScene(int digit) { return std::to_string(digit) + "Survival"; }

std::string multiplayerScene(int digit, const std::string& multiplayerMode) {
  return std::to_string(digit) + multiplayerMode;
}

std::string versusScene(int digit) { return std::to_string(digit) + "Versus"; }

}  // namespace flail::scenes

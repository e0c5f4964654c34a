#pragma once
// The saved keys that tell which kind of fight is played, and the scene names of the fight flow.
// The keys themselves are named once, in game/profile/keys.h; the names below are that table's
// entries under the match's own spelling.
//
//   keys::kStoryLevel      string: the current story level as decimal text ("1" at first start);
//                          while below 18 it is also the name of the next story scene
//   keys::kGameModes       int: 1 = the last fight came from the story/survival/training play
//                          button, 2 = from the multiplayer button
//   keys::kMultiplayerMode string: keys::kMultiplayer1v1, kMultiplayer5 or kMultiplayer5nw
#include <optional>
#include <string>

#include "game/profile/keys.h"

namespace flail {

class Random;

namespace modekeys {

inline constexpr const char* kStoryLevel = keys::kStoryLevel;
inline constexpr const char* kGameModes = keys::kGameModes;
inline constexpr const char* kMultiplayerMode = keys::kMultiplayerMode;

inline constexpr int kGameModesPlay = 1;
inline constexpr int kGameModesMultiplayer = 2;

inline constexpr const char* kMultiplayer1v1 = keys::kMultiplayer1v1;
inline constexpr const char* kMultiplayer5 = keys::kMultiplayer5;
inline constexpr const char* kMultiplayer5NoWeapons = keys::kMultiplayer5nw;

}  // namespace modekeys

namespace scenes {

inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kTrainingRoom = "TrainingRoom";
// The story levels are the scenes "1" ... kStoryLevels (tools/genscenes/story.py writes one for
// each row of its LEVELS and reads these three numbers: the late levels carry the scroll dialog).
inline constexpr int kStoryLevels = 24;
// From this story level on the story scene is drawn among the late levels: kFirstLateLevel ..
// kLastLateLevel for the hub's story arrows and the end screen's next level.
inline constexpr int kFirstLateLevel = 18;
inline constexpr int kLastLateLevel = 22;
// The hub's play button, when it opens, draws the late level among all of them.
inline constexpr int kLastOpeningLevel = kStoryLevels;
// The scene the hidden code "clipcapture" loads: a staged fight for recording footage.
inline constexpr const char* kRecordingScene = "ClipCapture";

// The story scene to load for the saved level: the level's own text while it is below
// kFirstLateLevel, else a scene drawn uniformly from kFirstLateLevel to `lastLate`. None when the text is not a number.
std::optional<std::string> storySceneFor(const std::string& storyLevel, Random& random,
                                         int lastLate = kLastLateLevel);

// "3Survival" for digit 3; "2multiplayer5" for digit 2 and "multiplayer5".
std::string survivalScene(int digit);
std::string multiplayerScene(int digit, const std::string& multiplayerMode);
// "3Versus" for digit 3: two players on one device in that arena (game/match/arenas.h).
std::string versusScene(int digit);

}  // namespace scenes
}  // namespace flail

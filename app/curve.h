#pragma once
// `flail curve`: the story campaign's difficulty curve, measured with a scripted player.
//
// Every story level is played many times, headless, from a fresh profile that holds the weapon a
// player would have equipped by then (kEquippedByLevel) and the level as "StoryLevel". The
// player's fighter is steered by a bot brain of one fixed difficulty (the "skill"), for every
// level the same; story panels and lesson prompts are tapped away as soon as they accept a tap,
// the first lesson's goal is walked to, the second lesson's weapon is dropped and the new one
// taken. A fight counts as won when the level's victory runs, lost when the player's fighter
// falls (the rewarded revive is not taken), and as a timeout when neither happens in the time
// limit. The player wears the skin that half of the gold won by then buys (skins add health;
// the opponents' story roster dresses them in skins 1 and up); --no-skin measures without. Fights run on a pool of threads, one Game each; fight i of a level always has the
// same seed, so the table does not depend on the number of threads.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/match/mode_keys.h"

namespace flail {

struct CurveOptions {
  int fights = 40;          // per level
  int threads = 0;          // 0 = every core
  int skill = 8;            // the player's brain: difficulty 0..10
  float seconds = 150;      // game seconds before a fight is a timeout
  int first = 1, last = scenes::kStoryLevels;
  uint64_t seed = 1;
  std::string contentRoot;  // "" = the source tree's content/
  bool csv = false;
  bool skins = true;        // the player wears the skin the gold won by then buys (see skinFor)
};

struct CurveRow {
  int level = 0;
  int weapon = 0;        // catalogue number of the equipped weapon
  int skin = 0;          // the worn skin
  int opponents = 0;     // the level's deathForWin
  int fights = 0, wins = 0, losses = 0, timeouts = 0;
  double seconds = 0;    // mean game seconds of the won fights
  double winRate() const { return fights ? double(wins) / fights : 0; }
};

// The equipped weapon (catalogue number) a player holds from a level on: the first profile's
// weapon 1 (the flail: the level-5 and level-10 chests' weapons 3 and 6 hit less hard, so a player
// keeps it), then weapons of the in-fight offers (15 and up): 16 from level 14, 20 from level 20.
int equippedWeaponFor(int level);

class GameObject;
struct Vec2;
// Puts the whole fighter of `body` (every body of its ragdoll) where its main body is at `to`: a
// main body moved alone is pulled back by its joints.
void moveFighter(GameObject* body, Vec2 to);

std::vector<CurveRow> runCurve(const CurveOptions& o);
void printCurve(std::ostream& out, const CurveOptions& o, const std::vector<CurveRow>& rows);
int runCurveCommand(const CurveOptions& o, std::ostream& out, std::ostream& err);

}  // namespace flail

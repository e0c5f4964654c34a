#pragma once
// `flail sim`: bot-against-bot fights, headless, many at once.
//
// Every fight loads the scene (by default TrainingRoom: "HERO" against "Bot1"), gives the
// player's fighter a bot brain of its own (the scene's other brain is copied: pivot template,
// weapon throwing), sets both brains' difficulty, puts a weapon into both fighters' hands and
// steps the game at 0.02 s a frame until a fighter has fallen or the time limit is reached.
// After every frame it looks for fighters' and weapons' bodies outside the arena (the rectangle of
// the edge colliders under "Arena"); the report counts them and names the first ones.
// The plan's two sides take turns at the scene's two places (fight i: side i % 2 is "HERO").
//
// Fights are planned from the seed before any runs (fight i always gets the same levels, weapons
// and random seed), run on a pool of threads with one Game per thread, and gathered by index, so
// the results do not depend on the number of threads. The Games are built one after the other on
// the calling thread before the workers start: building one touches process-wide state (the text
// engine's font, the bridge settings, the type registry), stepping one touches only its own.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace flail {

struct SimOptions {
  int fights = 200;
  int threads = 0;            // 0 = every core
  float seconds = 60;         // game seconds of fighting before a fight counts as a draw
  int levelMin = 0, levelMax = 10;
  std::vector<std::string> weapons;  // empty = every template of templates/fight/weapons/
  std::string scene = "TrainingRoom";
  uint64_t seed = 1;
  std::string contentRoot;    // "" = the source tree's content/
  std::string chart;          // PNG file of the win-rate chart; "" = none
  bool csv = false;           // the tables as CSV rows
  bool singleCore = false;    // also run the fights on one thread and compare the throughput
};

// The two fighters of a fight, sides 0 and 1: one plays the scene's "HERO", the other its bot
// ("Bot1"), as `heroSide` says.
struct FightPlan {
  int index = 0;
  uint64_t seed = 0;  // the game's random seed for this fight
  int level[2] = {0, 0};
  std::string weapon[2];
  // Which side plays the scene's "HERO" (the other plays "Bot1"): the sides take turns, fight
  // by fight, because the two places are not alike (the arena's free weapons lie nearer one of
  // them, the swing turns the same way for both), and a side that always started on the same
  // place would carry that place's edge into its level's and weapon's win rates.
  int heroSide = 0;
};

// A fighter's or weapon's body found outside the arena (the first time, for each body).
struct Escape {
  std::string path;   // the body's object, "weaponSword" or "Bot1/_BodyMain"
  double time = 0;    // game seconds since the scene was loaded
  float x = 0, y = 0; // where it was
  bool cameBack = false;  // inside again when the fight ended (pressed deep into a wall, not lost)
};

struct FightResult {
  FightPlan plan;
  int winner = -1;           // 0 or 1; -1 = a draw (time limit, or both fell in one frame)
  double fightSeconds = 0;   // game seconds from the start of the fight to its end
  float hp[2] = {0, 0};      // health left (0 for a fallen fighter)
  std::vector<Escape> escapes;  // bodies that left the arena (checked every frame)
};

struct SimReport {
  SimOptions options;
  std::vector<FightResult> fights;  // in plan order
  int threads = 1;
  double wallSeconds = 0;
  // Same fights on one thread (only with options.singleCore).
  double singleWallSeconds = 0;
  int warnings = 0, errors = 0;     // log lines written during the fights

  double gameSeconds() const;       // fighting time simulated, all fights
  int escapes() const;              // bodies found outside their arena, all fights
  // Fights of 60 game seconds simulated per second of wall time.
  double throughput() const;
  double singleThroughput() const;
};

// One row of a summary table: a difficulty level, a weapon or a side.
struct SimRow {
  std::string key;
  int fights = 0, wins = 0, losses = 0, draws = 0;
  double winRate() const { return fights ? double(wins) / fights : 0; }
};

// Levels "A-B" or "A" (each 0..10) as the range the fights draw from; throws
// std::invalid_argument naming the bad part.
void parseLevels(const std::string& text, SimOptions& options);

// The weapon templates of the content folder (templates/fight/weapons/*.json), sorted.
std::vector<std::string> availableWeapons(const std::string& contentRoot);

// The fights of a run, drawn from options.seed: levels uniform over the range, weapons uniform
// over the list (which must not be empty).
std::vector<FightPlan> planFights(const SimOptions& options);

// Runs every fight; throws FatalError / ContentError on a bad scene or weapon.
SimReport runSim(SimOptions options);

// Summary rows: by level (fighter appearances at each level of the range), by weapon, by side.
std::vector<SimRow> rowsByLevel(const SimReport& r);
std::vector<SimRow> rowsByWeapon(const SimReport& r);
std::vector<SimRow> rowsBySide(const SimReport& r);

// The tables and the throughput as text (or as CSV rows with options.csv).
void printReport(const SimReport& r, std::ostream& out);
// Where the chart puts its panels (pixels): levels as upright bars on the left, weapons as rows
// of bars on the right, each bar the win rate with the draw rate stacked on it.
struct ChartLayout {
  int width = 1100, height = 560;
  float top = 90;
  float levelLeft = 60, levelRight = 560;
  float weaponLeft = 760, weaponRight = 1070;
};
ChartLayout chartLayout(size_t weapons);
// The win-rate chart: bars by level and by weapon. False with `error` set when it cannot be drawn
// or written.
bool writeChart(const SimReport& r, const std::string& file, std::string* error);

// `flail sim`: runs, prints, draws the chart when asked; the exit code.
int runSimCommand(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace flail

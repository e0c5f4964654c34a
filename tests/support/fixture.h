#pragma once
// A headless game for tests: every module installed, an in-memory profile, the clock set to a
// fixed date and one seed, so a test run is the same every time.
//
//   GameFixture f;                       // or GameFixture f({.seed = 7});
//   f.load("TrainingRoom");
//   f.frames(60);
//   EXPECT_EQ(f.prefs().getInt("gold"), 100);
#include <string>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/store/prefs.h"

namespace flail::test {

struct FixtureOptions {
  uint64_t seed = 1;
  std::string now = "2026-12-23T10:00:00";
  std::string contentRoot;  // "" = the game's content/
};

class GameFixture {
 public:
  explicit GameFixture(const FixtureOptions& o = {});
  Game& game() { return game_; }
  Engine& engine() { return game_.engine(); }
  Prefs& prefs() { return game_.prefs(); }
  Input& input() { return game_.input(); }
  // Loads a scene now (its first frame has not run).
  void load(const std::string& scene);
  // Runs n frames of dt seconds.
  void frames(int n, float dt = 1.0f / 60.0f);
  // The object at a "/"-separated path; fails the test when it is missing.
  GameObject* at(const std::string& path);

 private:
  static GameOptions optionsFor(const FixtureOptions& o);
  Game game_;
};

}  // namespace flail::test

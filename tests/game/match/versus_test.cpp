// Two players on one device, in the shipped scene "Versus": each fallen fighter gives the other
// the round, the arena restarts with the score kept, the first to three rounds is named and the
// hub follows; a match left early starts again at 0 : 0; nothing of the profile's standing moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "game/fight/controll.h"
#include "game/fight/stats.h"
#include "game/match/main_config.h"
#include "support/fixture.h"

namespace flail {
namespace {

constexpr float kDt = 0.02f;

class VersusTest : public ::testing::Test {
 protected:
  VersusTest() {
    // From the hub, as a player gets there (its first start writes the new profile).
    f.load("MainMenu");
    f.frames(2, kDt);
    f.load("Versus");
    f.frames(160, kDt);  // past the start countdown
  }
  MainConfig* mc() { return f.at("_MainConfig")->getComponent<MainConfig>(); }
  std::string textOf(const std::string& path) { return f.at(path)->getComponent<TextMesh>()->text; }
  std::string score() { return textOf("Main Camera/versusScore"); }
  void fell(const char* fighter) { f.at(fighter)->getComponent<Stats>()->DoDamage(1000, 0); }
  // The profile values a fight could change: the bot matches' standing and the fight counters.
  std::vector<int> standing() {
    std::vector<int> v;
    for (const char* k : {"wins", "lose", "rank", "winCoef", "lastWin", "numLvlPlayer", "gold", "gem"})
      v.push_back(f.prefs().getInt(k));
    return v;
  }
  test::GameFixture f;
};

TEST_F(VersusTest, TheSceneGivesEachPlayerItsOwnKeysStickAndDropButton) {
  struct Side { const char* fighter; const char* stick; int keySet; const char* drop; };
  for (const Side& s : {Side{"HERO", "Joystick", Joystick::kWasdKeys, "ButtonReleaseWeap"},
                        Side{"HERO2", "Joystick2", Joystick::kArrowKeys, "ButtonReleaseWeap2"}}) {
    SCOPED_TRACE(s.fighter);
    auto* c = f.at(std::string(s.fighter) + "/_BodyMain")->getComponent<Controll>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->bot);
    EXPECT_FALSE(c->profileStats) << "two friends fight as equals";
    EXPECT_EQ(c->joystickName, s.stick);
    ASSERT_TRUE(c->ButtonReleaseWeap) << "its drop button (hidden until it holds a weapon)";
    EXPECT_EQ(c->ButtonReleaseWeap->name(), s.drop);
    auto* stick = f.engine().find(s.stick)->getComponent<Joystick>();
    EXPECT_EQ(stick->keySet, s.keySet);
    EXPECT_TRUE(stick->shown()) << "shown once the fight starts";
  }
  // Each fighter answers its own keys only: the one steered runs that way on its steering mass,
  // the other is left coasting.
  struct Case { Key key; float first, second; };
  for (const Case& k : {Case{Key::D, 1, 0}, Case{Key::Left, 0, -1}}) {
    SCOPED_TRACE(int(k.key));
    f.input().setKey(k.key, true);
    f.frames(5, kDt);
    const float want[2] = {k.first, k.second};
    int i = 0;
    for (const char* body : {"HERO/_BodyMain", "HERO2/_BodyMain"}) {
      auto* c = f.at(body)->getComponent<Controll>();
      EXPECT_EQ(c->massLow, want[i] != 0 ? 1 : 0) << body;
      if (want[i] != 0) EXPECT_GT(f.at(body)->getComponent<Rigidbody2D>()->velocity().x * want[i], 3.0f) << body;
      ++i;
    }
    f.input().setKey(k.key, false);
    f.frames(30, kDt);
  }
}

TEST_F(VersusTest, TheFirstToThreeRoundsWinsAndTheStandingIsUnchanged) {
  struct Match { std::vector<const char*> falls; std::vector<std::string> scores; const char* winner; };
  const Match matches[] = {
      {{"HERO2", "HERO2", "HERO2"}, {"1 : 0", "2 : 0", "3 : 0"}, "玩家1 获胜!"},
      {{"HERO", "HERO2", "HERO", "HERO2", "HERO"}, {"0 : 1", "1 : 1", "1 : 2", "2 : 2", "2 : 3"}, "玩家2 获胜!"},
  };
  for (const Match& m : matches) {
    SCOPED_TRACE(m.winner);
    if (f.engine().sceneName() != "Versus") {
      f.load("Versus");  // from the hub the last match went back to
      f.frames(160, kDt);
    }
    const std::vector<int> before = standing();
    EXPECT_EQ(score(), "0 : 0");
    for (size_t i = 0; i < m.falls.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(f.engine().sceneName(), "Versus");
      fell(m.falls[i]);
      f.frames(1, kDt);
      EXPECT_TRUE(mc()->gameEnd);
      EXPECT_EQ(score(), m.scores[i]);
      const bool last = i + 1 == m.falls.size();
      EXPECT_EQ(f.at("Main Camera/versusWinner")->activeSelf(), last);
      if (last) EXPECT_EQ(textOf("Main Camera/versusWinner"), m.winner);
      EXPECT_EQ(f.engine().find("victoryMainPrefab"), nullptr) << "no end screen, no reward panel";
      EXPECT_EQ(f.engine().find("defeatMainPrefab"), nullptr);
      if (last) break;
      // The arena restarts: both fighters back at their places, the score kept.
      f.frames(int(MainConfig::kRoundPause / kDt) + 2, kDt);
      ASSERT_EQ(f.engine().sceneName(), "Versus");
      EXPECT_FALSE(mc()->gameEnd);
      EXPECT_NE(f.engine().find("HERO"), nullptr);
      EXPECT_NE(f.engine().find("HERO2"), nullptr);
      EXPECT_EQ(score(), m.scores[i]);
      f.frames(160, kDt);
    }
    f.frames(int(MainConfig::kWinnerPause / kDt) + 2, kDt);
    EXPECT_EQ(f.engine().sceneName(), "MainMenu");
    EXPECT_EQ(standing(), before);
  }
}

TEST_F(VersusTest, OneRoundPerFallAndANewMatchStartsAtNil) {
  // Both fall in one frame: the first fall takes the round, the second changes nothing.
  fell("HERO");
  fell("HERO2");
  f.frames(1, kDt);
  EXPECT_EQ(score(), "0 : 1");
  f.frames(int(MainConfig::kRoundPause / kDt) + 2, kDt);
  EXPECT_EQ(score(), "0 : 1");
  // Left through the pause menu mid-match, the next visit is a new match.
  mc()->exitGame();
  f.frames(2, kDt);
  ASSERT_EQ(f.engine().sceneName(), "MainMenu");
  f.load("Versus");
  f.frames(1, kDt);
  EXPECT_EQ(score(), "0 : 0");
  log::drain();
}

}  // namespace
}  // namespace flail

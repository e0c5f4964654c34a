// The play-time keeper: whole seconds saved to "bigTimer" every 10 seconds of unscaled time.
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "game/match/game_manager.h"
#include "support/fixture.h"

namespace flail::test {
namespace {

class GameManagerTest : public ::testing::Test {
 protected:
  GameFixture f;
  GameManager* keeper(const std::string& name = "GameManager") {
    GameObject* o = f.engine().createObject(name);
    return f.engine().addComponent<GameManager>(o);
  }
  int saved() { return f.prefs().getInt("bigTimer"); }
};

TEST_F(GameManagerTest, LoadsTheSavedTimeAndSurvivesSceneLoads) {
  f.prefs().setInt("bigTimer", 40);
  GameManager* gm = keeper();
  EXPECT_EQ(gm->bigGameTimer, 40);
  EXPECT_EQ(gm->bigGameTimerTemp, 40);
  EXPECT_TRUE(gm->gameObject().persistent());
}

// After 25 seconds of play the saved value has grown by 20 (two saves), in whole seconds.
TEST_F(GameManagerTest, SavesWholeSecondsEveryTenSeconds) {
  f.prefs().setInt("bigTimer", 5);
  keeper();
  struct Step {
    float seconds;  // played so far
    int saved;
  };
  float played = 0;
  for (Step s : {Step{9.9f, 5}, Step{10.2f, 15}, Step{19.9f, 15}, Step{20.2f, 25}, Step{25.0f, 25}, Step{30.3f, 35}}) {
    while (played < s.seconds - 1e-4f) {
      f.frames(1, 0.05f);
      played += 0.05f;
    }
    EXPECT_EQ(saved(), s.saved) << "after " << s.seconds << " s";
  }
}

TEST_F(GameManagerTest, CountsWhilePaused) {
  GameManager* gm = keeper();
  f.engine().time().timeScale = 0;
  f.frames(210, 0.05f);  // 10.5 s of real time
  EXPECT_NEAR(gm->bigGameTimer, 10.5f, 1e-3f);
  EXPECT_EQ(saved(), 10);
}

// A float counter stops taking 1/60-second steps after days of total play; the count does not.
TEST_F(GameManagerTest, KeepsCountingAfterWeeksOfPlay) {
  f.prefs().setInt("bigTimer", 600000);
  keeper();
  f.frames(60 * 21, 1.0f / 60.0f);  // 21 s
  EXPECT_EQ(saved(), 600020);
}

TEST_F(GameManagerTest, ASecondKeeperStaysOff) {
  f.prefs().setInt("bigTimer", 100);
  GameManager* first = keeper();
  GameManager* second = keeper("GameManager2");
  EXPECT_TRUE(first->enabled());
  EXPECT_FALSE(second->enabled());
  EXPECT_FALSE(second->gameObject().persistent());
  f.frames(220, 0.05f);  // 11 s
  EXPECT_EQ(saved(), 110) << "110.05 s saved as whole seconds";
  EXPECT_EQ(second->bigGameTimer, 0);
}

}  // namespace
}  // namespace flail::test

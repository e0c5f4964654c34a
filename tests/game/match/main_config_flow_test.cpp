// The match controller's wake, opening and frame steps: the waiting state, the start of the
// fight, the victory target, gap filling in the fighter list, the next story level and the
// survival kill count.
#include "main_config_fixture.h"

#include "game/match/mode_keys.h"

namespace flail::test {
namespace {

using MainConfigFlow = MatchScene;

// The wake runs inside addController, when the object is switched active with its flags already
// set, so the checks before the first frame see the wake alone.
TEST_F(MainConfigFlow, WakeHidesJoystickDisablesDropButtonAndCountsTheFight) {
  prefs().setInt("numLvlPlayer", 4);
  prefs().setInt("continue", 1);
  addFighters(2);
  addController();
  EXPECT_FALSE(joystick->getComponent<Joystick>()->shown());
  EXPECT_FALSE(release->getComponent<Button>()->interactable);
  EXPECT_EQ(mc->joy.get(), joystick);
  EXPECT_EQ(mc->Canvas.get(), canvas);
  EXPECT_EQ(prefs().getInt("numLvlPlayer"), 5);

  frames(1);
  EXPECT_EQ(prefs().getInt("continue"), 0);
  for (GameObject* b : bodies) EXPECT_FALSE(b->getComponent<Controll>()->startFight) << b->path();
}

// The count of fights entered is a profile value like any other: at the 32-bit limit it stays.
TEST_F(MainConfigFlow, TheFightCountAtTheLimitStaysThere) {
  prefs().setInt("numLvlPlayer", 2147483647);
  addFighters(2);
  addController();
  EXPECT_EQ(prefs().getInt("numLvlPlayer"), 2147483647);
}

TEST_F(MainConfigFlow, WakeToleratesMissingDropButton) {
  // SetUp makes this button for every test, so it has to go before addController, whose wake runs
  // at once.
  engine().destroy(release);
  frames(1);
  addFighters(2);
  addController();
  EXPECT_FALSE(mc->releaseButton);
  mc->startFight = true;
  frames(1);  // StartFight skips the absent button
  EXPECT_TRUE(bodies[1]->getComponent<Controll>()->startFight);
}

TEST_F(MainConfigFlow, StartFightShowsJoystickEnablesButtonAndStartsEveryFighter) {
  addFighters(3);
  addController();
  // Frames passing without the request flag must not start the fight by themselves.
  frames(5);
  EXPECT_FALSE(joystick->getComponent<Joystick>()->shown());

  // The flag is a request: the next frame step starts the fight and clears it. The test below
  // without a countdown reaches the same start through a message.
  mc->startFight = true;
  frames(1);
  EXPECT_FALSE(mc->startFight) << "cleared once the fight has started";
  EXPECT_TRUE(joystick->getComponent<Joystick>()->shown());
  EXPECT_TRUE(release->getComponent<Button>()->interactable);
  for (GameObject* b : bodies) EXPECT_TRUE(b->getComponent<Controll>()->startFight) << b->path();
}

// deathForWin from the fighter list: 0 in the scene means every opponent.
TEST_F(MainConfigFlow, DeathForWinFromTheFighterList) {
  struct Case {
    int fighters;
    int sceneValue;
    int expected;
  };
  // With a scene value of 0 the target is the fighters less the player: 4 gives 3 and 2 gives 1. A
  // value of 2 among 5 fighters is kept, and an empty list gives 0, not -1.
  for (Case c : {Case{4, 0, 3}, Case{2, 0, 1}, Case{5, 2, 2}, Case{1, 0, 0}, Case{0, 0, 0}}) {
    SCOPED_TRACE("fighters " + std::to_string(c.fighters) + ", scene value " + std::to_string(c.sceneValue));
    // addController copies every entry of bodies into the controller's list, so the last row's
    // destroyed bodies must not stay here.
    bodies.clear();
    addFighters(c.fighters);
    addController();
    // Set after the wake and before the first frame, so the target has to be worked out in the
    // frame step.
    mc->deathForWin = c.sceneValue;
    frames(1);
    EXPECT_EQ(mc->deathForWin, c.expected);
    EXPECT_FALSE(mc->gameEnd) << "no victory before anyone fell";
    engine().destroy(mcObject);
    // Each body hangs under a root of its own. Destroying only the body would leave a second
    // "HERO" in the next row's scene.
    for (GameObject* b : bodies) engine().destroy(&b->root());
    frames(1);
  }
}

TEST_F(MainConfigFlow, VictoryWhenTheCountReachesTheTarget) {
  addFighters(4);
  addController();
  frames(1);
  ASSERT_EQ(mc->deathForWin, 3);
  mc->deathNum = 2;
  frames(2);
  EXPECT_FALSE(mc->gameEnd);
  mc->deathNum = 3;
  frames(1);
  EXPECT_TRUE(mc->gameEnd);
  EXPECT_EQ(prefs().getInt("lastWin"), 1);
  EXPECT_FALSE(canvas->activeSelf()) << "the overlay goes with the victory";
}

TEST_F(MainConfigFlow, TwoOpponentsFallingInOneFrameStillWin) {
  addFighters(3);
  addController();
  frames(1);
  // Three fighters make the target 2. The count goes from 1 to 3 with no frame at 2, so a test for
  // equality would miss the victory.
  mc->deathNum = 1;
  frames(1);
  mc->deathNum = 3;  // past the target of 2
  frames(1);
  EXPECT_TRUE(mc->gameEnd);
}

TEST_F(MainConfigFlow, SceneWithOnlyThePlayerNeverWinsByCount) {
  addFighters(1);
  addController();
  // Here the target and the death count are both 0. The count has "reached" the target from the
  // start, and that must not pass for a victory.
  frames(10);
  EXPECT_FALSE(mc->gameEnd);
}

// Entries of destroyed bodies show the player's body from the next frame on; without the
// player's body the gaps stay empty.
TEST_F(MainConfigFlow, GapsInPlayersAreFilledWithThePlayersBody) {
  addFighters(4);
  addController();
  frames(1);
  // Two kinds of gap: this body goes while its root stays in the scene, the next one goes together
  // with its root. Both must be filled alike.
  engine().destroy(bodies[2]);
  engine().destroy(&bodies[3]->root());
  frames(1);
  ASSERT_EQ(mc->players.size(), 4u);
  EXPECT_EQ(mc->players[0].get(), bodies[0]);
  EXPECT_EQ(mc->players[1].get(), bodies[1]);
  EXPECT_EQ(mc->players[2].get(), bodies[0]);
  EXPECT_EQ(mc->players[3].get(), bodies[0]);
}

TEST_F(MainConfigFlow, GapsStayEmptyOnceThePlayerIsGone) {
  addFighters(3);
  addController();
  frames(1);
  // Entry 0 is the body used as the filler, so without it both gaps read as empty. The third
  // fighter keeps its index, as the list is not closed up.
  engine().destroy(bodies[0]);
  engine().destroy(bodies[1]);
  frames(2);
  EXPECT_FALSE(mc->players[0]);
  EXPECT_FALSE(mc->players[1]);
  EXPECT_EQ(mc->players[2].get(), bodies[2]);
}

TEST_F(MainConfigFlow, NoAdsAndContinueAtTheOpening) {
  struct Case {
    bool story, survival;
    std::string level;
    int noads;  // -1: untouched
  };
  // Story clears "noads" at level "3" but not at "4". Survival clears it at "1" and "2" but not at
  // "3". With neither flag, level "3" changes nothing.
  for (Case c : {Case{true, false, "3", 0}, Case{true, false, "4", -1}, Case{false, true, "2", 0},
                 Case{false, true, "1", 0}, Case{false, true, "3", -1}, Case{false, false, "3", -1}}) {
    SCOPED_TRACE("story " + std::to_string(c.story) + " survival " + std::to_string(c.survival) + " level " + c.level);
    // 7 is a marker: a row that expects no write can be told from one that writes 0.
    prefs().setInt("noads", 7);
    prefs().setString("StoryLevel", c.level);
    if (c.survival) {
      GameObject* t = engine().createObject("t_death");
      engine().addComponent<TextMesh>(t);
    }
    addController(c.story, false, c.survival);
    frames(1);
    EXPECT_EQ(prefs().getInt("noads"), c.noads < 0 ? 7 : c.noads);
    engine().destroy(mcObject);
    if (GameObject* t = engine().find("t_death")) engine().destroy(t);
    frames(1);
  }
}

// The start countdown of the scene: "3", "2", "1" on its text, then the fight begins; a paused
// scene holds it.
TEST_F(MainConfigFlow, StartCountdownShowsWholeSecondsThenStartsTheFight) {
  addFighters(2);
  GameObject* text = engine().createObject("countdown");
  auto* mesh = engine().addComponent<TextMesh>(text);
  addController();
  mc->startCountdown = 3;
  mc->countdownText = text;
  // The text is the time left rounded up: 2.9 s left shows "3", 1.9 s shows "2" and 0.9 s shows
  // "1".
  frames(1, 0.1f);
  EXPECT_EQ(mesh->text, "3");
  EXPECT_TRUE(text->activeSelf());
  frames(10, 0.1f);  // 1.1 s
  EXPECT_EQ(mesh->text, "2");
  EXPECT_FALSE(bodies[0]->getComponent<Controll>()->startFight);

  engine().time().timeScale = 0;  // a dialog paused the scene
  // Six seconds of unscaled time, twice the whole countdown, so a timer on real time would have
  // started the fight here.
  frames(60, 0.1f);
  EXPECT_EQ(mesh->text, "2");
  EXPECT_FALSE(bodies[0]->getComponent<Controll>()->startFight);
  engine().time().timeScale = 1;

  frames(10, 0.1f);  // 2.1 s
  EXPECT_EQ(mesh->text, "1");
  // This makes 29 frames, 2.9 s, still short of the end. The three frames after it reach 3.2 s,
  // which leaves room for rounding in the summed steps.
  frames(8, 0.1f);
  EXPECT_FALSE(bodies[0]->getComponent<Controll>()->startFight);
  frames(3, 0.1f);  // past 3 s
  EXPECT_TRUE(bodies[0]->getComponent<Controll>()->startFight);
  EXPECT_TRUE(bodies[1]->getComponent<Controll>()->startFight);
  EXPECT_TRUE(joystick->getComponent<Joystick>()->shown());
  EXPECT_FALSE(text->activeSelf());
  EXPECT_EQ(mc->countdownLeft(), 0);
}

TEST_F(MainConfigFlow, WithoutCountdownTheSceneSequenceStartsTheFight) {
  addFighters(2);
  GameObject* text = engine().createObject("countdown");
  engine().addComponent<TextMesh>(text);
  addController();
  mc->countdownText = text;
  frames(120);
  EXPECT_FALSE(bodies[0]->getComponent<Controll>()->startFight);
  // The text is hidden even when no countdown is set, so its scene text does not stay on view.
  EXPECT_FALSE(text->activeSelf());
  // The method is found by its name as a string, so a rename has to reach this call too. No frame
  // runs before the check: the fighters must start within the call.
  engine().sendMessage(mcObject, "StartFight");
  EXPECT_TRUE(bodies[1]->getComponent<Controll>()->startFight);
}

TEST_F(MainConfigFlow, SurvivalShowsTheKillCountEveryFrame) {
  GameObject* t = engine().createObject("t_death");
  auto* mesh = engine().addComponent<TextMesh>(t);
  mesh->text = "-";
  addFighters(2);
  addController(false, false, true);
  // A high target keeps the 12 kills below from ending the fight by count.
  mc->deathForWin = 100;
  frames(1);
  EXPECT_EQ(mesh->text, "0");
  mc->deathNum = 12;
  frames(1);
  EXPECT_EQ(mesh->text, "12");
}

TEST_F(MainConfigFlow, OtherScenesNeverTouchTheKillCount) {
  GameObject* t = engine().createObject("t_death");
  auto* mesh = engine().addComponent<TextMesh>(t);
  // The marker text must survive the changed death count, which shows that nothing wrote to it.
  mesh->text = "-";
  addFighters(2);
  addController(true);
  mc->deathNum = 1;
  frames(3);
  EXPECT_EQ(mesh->text, "-");
  EXPECT_FALSE(mc->t_death);
}

// "b_nextLevel" starts a 1.6-second countdown on scaled time, then loads the story scene.
TEST_F(MainConfigFlow, NextLevelLoadsTheStorySceneAfterTheDelay) {
  addFighters(2);
  addController(true);
  frames(1);
  // "17" is the last level that names its own scene. From "18" on the scene is drawn, and the
  // expected load could not be fixed.
  prefs().setString("StoryLevel", "17");
  // A value above 0 sets the timer running, and it counts up: 0.01 + 15 x 0.1 = 1.51 s is short of
  // 1.6 s, and one more frame makes 1.61 s.
  mc->timerNextLevel = 0.01f;
  frames(15, 0.1f);  // 1.51 s
  EXPECT_TRUE(scenes->loads.empty());
  frames(1, 0.1f);
  ASSERT_EQ(scenes->loads.size(), 1u);
  EXPECT_EQ(scenes->loads[0], "17");
}

TEST_F(MainConfigFlow, NextLevelPausedWaits) {
  addFighters(2);
  addController(true);
  frames(1);
  prefs().setString("StoryLevel", "2");
  mc->timerNextLevel = 0.01f;
  engine().time().timeScale = 0;
  // Ten seconds of unscaled time, far beyond the 1.6 s delay.
  frames(100, 0.1f);
  EXPECT_TRUE(scenes->loads.empty());
}

TEST(StoryScenes, LateLevelsDrawAmongEighteenToTwentyTwo) {
  Random random(5);
  std::set<std::string> seen;
  // The seed is fixed, so the result repeats from run to run. 400 draws are plenty to meet each of
  // the five scenes at least once.
  for (int i = 0; i < 400; ++i) {
    auto s = scenes::storySceneFor("18", random);
    ASSERT_TRUE(s);
    seen.insert(*s);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"18", "19", "20", "21", "22"}));
  EXPECT_EQ(scenes::storySceneFor("17", random), "17");
  EXPECT_EQ(scenes::storySceneFor("1", random), "1");
  // A level past the last scene number draws from the same five instead of asking for a scene
  // "40".
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(seen.count(*scenes::storySceneFor("40", random)));
  // The whole text has to be a number that fits: a trailing letter, a leading space or a value
  // beyond 32 bits gives no scene.
  for (const char* bad : {"", "x", "1a", " 3", "99999999999"}) EXPECT_FALSE(scenes::storySceneFor(bad, random)) << bad;
}

TEST_F(MainConfigFlow, NextLevelWithADamagedStoryLevelGoesToTheMenu) {
  addFighters(2);
  addController(true);
  frames(1);
  prefs().setString("StoryLevel", "abc");
  mc->timerNextLevel = 0.01f;
  log::drain();
  // Two seconds, so some frames run after the load. Loads are only recorded here and the
  // controller lives on, so exactly one load shows that the timer stops once it has fired.
  frames(20, 0.1f);
  ASSERT_EQ(scenes->loads.size(), 1u);
  EXPECT_EQ(scenes->loads[0], "MainMenu");
  EXPECT_EQ(logged(log::drain(), "\"StoryLevel\" is not a number: \"abc\""), 1);
}

}  // namespace
}  // namespace flail::test

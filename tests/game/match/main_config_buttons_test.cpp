// The match controller's pause menu and its world-space button table.
#include "main_config_fixture.h"

#include <functional>

#include "engine/platform/platform.h"
#include "engine/physics/rigidbody.h"
#include "game/fight/stats.h"
#include "game/profile/get_resources.h"

namespace flail::test {
namespace {

// Runs the controller's buttons inside a story fight that is already under way. Set-up builds two
// fighters, a panel worth 50 gold and a hidden end screen, then starts the fight. Each test adds
// its own button and presses it, either with tapWorld, which goes through the pointer and the
// collider under it, or with dispatchButton, which hands the object straight to the controller.
// Results are read from prefs, the time scale, the log, the recorded video requests and the
// recorded scene loads.
class MainConfigButtons : public MatchScene {
 protected:
  GameObject* panel = nullptr;     // the reward panel "GetResourcesPlayMode", paying 50 gold
  GameObject* tempWin = nullptr;   // an end screen hidden behind a chest dialog

  void SetUp() override {
    MatchScene::SetUp();
    // The store page goes to a program that does nothing.
    PlatformSettings ps = Platform::of(engine())->settings();
    // The rating and more-games rows can open a page, so the browser command is swapped for a
    // harmless program before a button is pressed.
    ps.browser = "true";
    Platform::of(engine())->setSettings(ps);
    // Fighters must exist before addController, which copies the bodies made so far into the
    // controller's player list.
    addFighters(2);
    engine().addComponent<Stats>(&bodies[0]->root())->hp = 50;
    addController(true);
    panel = engine().createObject("GetResourcesPlayMode");
    engine().addComponent<GetResources>(panel)->goldGet = 50;
    tempWin = engine().createObject("victoryMainPrefab");
    tempWin->setActive(false);
    mc->tempWin = tempWin;
    mc->startFight = true;
    // This frame consumes startFight, so tests begin with the fight running and the flag already
    // cleared.
    frames(1);
    // Scene loads are only recorded: the scene built here stays through them.
    for (GameObject* r : std::vector<GameObject*>(engine().roots())) engine().dontDestroyOnLoad(r);
    // The flag is static and would carry its value over from an earlier test, so it is put back by
    // hand.
    SdkController::isYsAdOpen() = false;
    // Lines logged during set-up are thrown away, so that counts in a test cover only its own
    // presses.
    log::drain();
  }

  // A button named `name` two levels below a dialog root (root -> "Panel" -> button), in view.
  GameObject* dialogButton(const std::string& name, const std::string& root = "Dialog", Vec2 at = {1, 1},
                           const std::string& tag = "Button") {
    // The button gets its world position after it has been parented, so it ends up at the given
    // point wherever the root stands. Root and button share that point, so turning the root later
    // leaves the button in place.
    GameObject* r = engine().createObject(root);
    r->transform().setPosition(at);
    GameObject* p = engine().createObject("Panel", r);
    return addButton(name, p, at, tag);
  }

  // Returned by reference, so a test can clear the list between rows.
  std::vector<std::string>& videos() { return ads->getComponent<RecordingAds>()->calls; }
  int gold() { return prefs().getInt("gold"); }
};

TEST_F(MainConfigButtons, PauseFreezesTheFightAndPlayResumesIt) {
  GameObject* box = engine().createObject("box");
  box->transform().setPosition(Vec2{-3, 0});
  engine().addComponent<Rigidbody2D>(box);
  engine().addComponent<BoxCollider2D>(box);
  // The menu is parked at y 999, so this button sits at local (2, 0). Once the menu is moved to
  // local zero under the camera, the button is at world (2, 0), where the tap below lands.
  addButton("b_play", pauseMenu, {2, 999});
  frames(10);
  float before = box->transform().position().y;
  ASSERT_LT(before, 0) << "the box falls while the fight runs";

  // Sent by name, which also checks that the method is registered as a message; other tests call
  // it directly.
  engine().sendMessage(mcObject, "PauseStart");
  EXPECT_EQ(timeScale(), 0);
  EXPECT_EQ(MainConfig::fightState(engine()), GameTypeEnum::Pause);
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_TRUE(SdkController::isYsAdOpen());
  EXPECT_EQ(pauseMenu->parent(), camera);
  EXPECT_EQ(pauseMenu->transform().localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(logged(log::drain(), "ADManger OpenAd : activity_win"), 1);

  // With a time scale of 0 the 30 frames must add nothing, so both the clock and the box are
  // compared exactly.
  double scaled = engine().time().time;
  frames(30);
  EXPECT_EQ(box->transform().position().y, before) << "no physics while paused";
  EXPECT_EQ(engine().time().time, scaled);

  tapWorld({2, 0});  // b_play now sits in front of the camera
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(MainConfig::fightState(engine()), GameTypeEnum::Gaming);
  EXPECT_EQ(pauseMenu->transform().localPosition(), (Vec3{0, 999, 0}));
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_FALSE(SdkController::isYsAdOpen());
  frames(5);
  EXPECT_LT(box->transform().position().y, before) << "physics runs again";
}

TEST_F(MainConfigButtons, PauseOverAPausedDialogIsIgnored) {
  // A scale of 0 without the Pause state stands for a dialog that has already stopped the game.
  // PauseStart must then leave the state, the canvas and the menu as they were.
  engine().time().timeScale = 0;
  MainConfig::setFightState(engine(), GameTypeEnum::None);
  mc->PauseStart();
  EXPECT_EQ(MainConfig::fightState(engine()), GameTypeEnum::None);
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_EQ(pauseMenu->parent(), nullptr);
}

TEST_F(MainConfigButtons, ExitPushLeavesForTheMenuWithoutCredit) {
  // Pausing first brings the menu to the camera, so here the button is placed at its visible
  // position and not at the parked height.
  mc->PauseStart();
  addButton("b_exit_push", pauseMenu, {-2, 0});
  tapWorld({-2, 0});
  EXPECT_EQ(scenes->loads, std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(MainConfig::fightState(engine()), GameTypeEnum::None);
  EXPECT_FALSE(SdkController::isYsAdOpen());
  // The panel would pay 50, so 0 proves that this exit skips the reward.
  EXPECT_EQ(gold(), 0);
}

// "b_exit" by the fight state: a won fight shows "level_win" and credits, a lost one credits,
// any other state only leaves.
TEST_F(MainConfigButtons, ExitCreditsByTheFightState) {
  struct Case {
    GameTypeEnum state;
    int gold;
    int winAds;
  };
  for (Case c : {Case{GameTypeEnum::Success, 50, 1}, Case{GameTypeEnum::Fail, 50, 0}, Case{GameTypeEnum::None, 0, 0},
                 Case{GameTypeEnum::Gaming, 0, 0}, Case{GameTypeEnum::Pause, 0, 0}}) {
    SCOPED_TRACE(gameTypeName(c.state));
    prefs().setInt("gold", 0);
    // Gold and the panel's flag are both reset, so that Fail can earn its 50 after Success has
    // already been paid.
    panel->getComponent<GetResources>()->isGet = false;
    scenes->loads.clear();
    MainConfig::setFightState(engine(), c.state);
    // A value other than 1 shows that leaving really restores the time scale.
    engine().time().timeScale = 0.5f;
    engine().setSceneName("Arena");
    log::drain();
    addButton("b_exit", nullptr, {1, 1});
    tapWorld({1, 1});
    EXPECT_EQ(gold(), c.gold);
    EXPECT_EQ(logged(log::drain(), "ADManger OpenAd : level_win"), c.winAds);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(MainConfig::fightState(engine()), GameTypeEnum::None);
    EXPECT_EQ(scenes->loads, std::vector<std::string>{"MainMenu"});
  }
}

TEST_F(MainConfigButtons, NextLevelCreditsOnceAndMovesItsPanelAlongItsOwnXAxis) {
  prefs().setString("StoryLevel", "18");
  GameObject* button = dialogButton("b_nextLevel", "EndScreen", {1, 1});
  GameObject* screen = &button->root();
  // The button lies on the root's pivot, so the quarter turn does not move it away from the tap
  // point.
  screen->transform().setRotation(90);  // its local x points up
  tapWorld({1, 1});
  EXPECT_EQ(gold(), 50);
  Vec3 p = screen->transform().position();
  // The panel moves 9999 units along its local x, from (1, 1) to about (1, 10000). The tolerances
  // absorb the float error of a 90 degree turn multiplied by that distance.
  EXPECT_NEAR(p.x, 1, 1e-2);
  EXPECT_NEAR(p.y, 1 + 9999, 1e-1);
  EXPECT_GT(mc->timerNextLevel, 0);
  EXPECT_EQ(logged(log::drain(), "ADManger OpenAd : level_win"), 1);

  tapWorld({1, 1});  // the panel is out of view: nothing more to press
  EXPECT_EQ(gold(), 50);

  // Ten seconds is far beyond the 1.6-second delay, so a single load also shows that the countdown
  // does not fire again.
  frames(100, 0.1f);
  ASSERT_EQ(scenes->loads.size(), 1u);
  int scene = std::stoi(scenes->loads[0]);
  // Level 18 draws its scene at random from 18 to 22, so only the range can be checked.
  EXPECT_GE(scene, 18);
  EXPECT_LE(scene, 22);
}

TEST_F(MainConfigButtons, RestartCreditsAndReloadsWithTheTimeScaleUnchanged) {
  // 0.5 is neither paused nor normal, so a reset to either would be noticed.
  engine().time().timeScale = 0.5f;
  log::drain();
  dialogButton("b_restart");
  tapWorld({1, 1});
  EXPECT_EQ(gold(), 50);
  EXPECT_EQ(timeScale(), 0.5f);
  EXPECT_EQ(logged(log::drain(), "ADManger OpenAd : level_fail"), 1);
  EXPECT_EQ(scenes->loads, std::vector<std::string>{"Arena"});
}

// The rows that only ask for a video, remove a dialog, or both.
TEST_F(MainConfigButtons, VideoAndDialogRows) {
  struct Case {
    std::string button;
    std::string video;         // "" = none
    std::string removed;       // object that must be gone, "" = none
    bool showsTempWin;
  };
  // Videos are written as the recorder stores them, "position|param".
  const std::vector<Case> cases{
      {"b_receive2", "shop_mfzs|get_resources_playmode", "", false},
      {"b_receiveScroll", "home_mfzs|get_scroll_playmode", "ChestOpenScrollInGame(Clone)", true},
      {"b_destroyParent", "", "ChestOpenInGame(Clone)", true},
      {"b_destroyParent2", "", "ChestOpenScrollInGame(Clone)", true},
      {"b_receiveRevive", "double_mfzs|receive_revive", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    tempWin->setActive(false);
    videos().clear();
    // Rows that remove nothing still get a bystander called "other", which has to survive the
    // press.
    GameObject* chest = engine().createObject(c.removed.empty() ? "other" : c.removed);
    GameObject* button = dialogButton(c.button);
    // A Ref turns false when its object is destroyed, so it can be tested after the press where a
    // raw pointer would dangle.
    Ref<GameObject> buttonRef(button), chestRef(chest);
    tapWorld({1, 1});
    EXPECT_EQ(videos(), c.video.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.video});
    EXPECT_EQ(!chestRef, !c.removed.empty());
    EXPECT_EQ(tempWin->activeSelf(), c.showsTempWin);
    if (c.button == "b_receiveRevive") {
      EXPECT_FALSE(buttonRef) << "the revive button removes itself";
    }
    EXPECT_EQ(gold(), 0) << "no row here credits";
    // Leftovers are removed and a frame is run, so the next row's tap at (1, 1) finds only its own
    // button.
    if (buttonRef) engine().destroy(&buttonRef->root());
    if (chestRef) engine().destroy(chestRef.get());
    frames(1);
  }
}

TEST_F(MainConfigButtons, EquipWearsTheWeaponJustWon) {
  // The item is saved as an int, while the worn weapon is saved as text, hence "23" below.
  prefs().setInt("lastItem", 23);
  GameObject* chest = engine().createObject("ChestOpenInGame(Clone)");
  Ref<GameObject> chestRef(chest);
  SdkController::isYsAdOpen() = true;
  mc->dispatchButton(dialogButton("b_equip"));
  EXPECT_EQ(prefs().getString("weapon"), "23");
  EXPECT_FALSE(SdkController::isYsAdOpen());
  EXPECT_TRUE(tempWin->activeSelf());
  EXPECT_EQ(logged(log::drain(), "ADManger OpenAd : activity_fail"), 1);
  // Destruction takes effect with the frame, so the chest is checked only after it.
  frames(1);
  EXPECT_FALSE(chestRef);
}

TEST_F(MainConfigButtons, NotNeedRemovesTheDialogAndResumes) {
  engine().time().timeScale = 0;
  GameObject* button = dialogButton("b_notNeed", "offer");
  Ref<GameObject> dialog(&button->root());
  // The press has to be handled although the time scale is 0; otherwise the dialog could not be
  // closed.
  tapWorld({1, 1});
  EXPECT_EQ(timeScale(), 1);
  frames(1);
  EXPECT_FALSE(dialog);
}

TEST_F(MainConfigButtons, NotNeedReviveDealsTheLastPointToTheHero) {
  engine().time().timeScale = 0;
  GameObject* button = dialogButton("b_notNeedRevive", "reviveHero");
  Ref<GameObject> dialog(&button->root());
  tapWorld({1, 1});
  // Set-up gave the hero 50 points, and declining the revive takes one: 50 - 1 = 49.
  EXPECT_EQ(bodies[0]->root().getComponent<Stats>()->hp, 49);
  EXPECT_EQ(timeScale(), 1);
  frames(1);
  EXPECT_FALSE(dialog);
}

TEST_F(MainConfigButtons, RatePromptRows) {
  // Refusing to rate copies the total play time, here 321, into "RateTimer".
  prefs().setInt("bigTimer", 321);
  canvas->setActive(false);
  engine().time().timeScale = 0;
  mc->dispatchButton(dialogButton("b_ratebad"));
  EXPECT_EQ(prefs().getInt("RateTimer"), 321);
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_EQ(timeScale(), 1);

  // Hidden and paused again, so that the second button has to restore both by itself.
  canvas->setActive(false);
  engine().time().timeScale = 0;
  mc->dispatchButton(dialogButton("b_rateIt", "rate", {3, 3}));
  EXPECT_EQ(prefs().getInt("RateIts"), 100);
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_EQ(timeScale(), 1);
  // Waits for any program started to open the page, so that none is still running when the engine
  // is torn down.
  Platform::of(engine())->waitForOpeners();
}

TEST_F(MainConfigButtons, MoreGamesOpensThePublishersPage) {
  mc->dispatchButton(dialogButton("moreBtn"));
  EXPECT_EQ(logged(log::drain(), "点击了更多游戏"), 1);
}

TEST_F(MainConfigButtons, TappedButtonGetsOnePressEffect) {
  GameObject* button = dialogButton("b_receive2");
  tapWorld({1, 1});
  tapWorld({1, 1});
  int effects = 0;
  for (auto& c : button->components()) effects += c->typeName() == "ButtonClickEffect";
  // Both presses ask for a video, but the second one reuses the effect component added by the
  // first.
  EXPECT_EQ(effects, 1);
  EXPECT_EQ(videos().size(), 2u);
}

// Only colliders tagged "Button" are buttons; empty space and other tags do nothing.
TEST_F(MainConfigButtons, UntaggedCollidersAndEmptySpaceDoNothing) {
  // In a won fight "b_exit" would pay 50 and load the menu, so a press that slipped through would
  // show up in both checks.
  MainConfig::setFightState(engine(), GameTypeEnum::Success);
  GameObject* disabled = dialogButton("b_exit", "Dialog", {1, 1}, "But_NoClick");
  tapWorld({1, 1});
  tapWorld({-3, 3});
  EXPECT_TRUE(scenes->loads.empty());
  EXPECT_EQ(gold(), 0);
  EXPECT_EQ(disabled->getComponent("ButtonClickEffect"), nullptr);
}

TEST_F(MainConfigButtons, TheButtonNearestTheCameraWins) {
  GameObject* back = dialogButton("b_receive2", "back", {1, 1});
  back->transform().setPosition(Vec3{1, 1, 5});
  GameObject* front = dialogButton("b_receiveRevive", "front", {1, 1});
  // The camera is at z -10, so the front button is 5 units away and the back one 15. Both cover
  // the tapped point, and only the nearer may ask for its video.
  front->transform().setPosition(Vec3{1, 1, -5});
  tapWorld({1, 1});
  EXPECT_EQ(videos(), std::vector<std::string>{"double_mfzs|receive_revive"});
}

}  // namespace
}  // namespace flail::test

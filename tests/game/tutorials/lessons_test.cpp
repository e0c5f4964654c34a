// The lessons and text panels: what they show and hide, when a tap counts, how they pause the
// fight and what moves them on. Each test builds the few scene objects the lesson looks up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/ui/components.h"
#include "engine/ui/ui_system.h"
#include "game/fight/controll.h"
#include "game/fight/weapon_main.h"
#include "game/match/main_config.h"
#include "game/services/sdk_use_ui.h"
#include "game/tutorials/dialog_texts.h"
#include "game/tutorials/first_battle_off.h"
#include "game/tutorials/tutorial1.h"
#include "game/tutorials/tutorial1new.h"
#include "game/tutorials/tutorial2.h"
#include "game/tutorials/tutorial_one.h"
#include "support/fixture.h"

namespace flail::test {
namespace {

// One frame of 0.05 s is the grain of every timing here. A wait is rounded to whole frames, so
// run(0.35f) is 7 frames, and a check should stay at least a frame clear of the moment it tests.
constexpr float kDt = 0.05f;

// Common ground for the lesson tests. A test creates the named objects first, adds the lesson
// component last so that its lookups can succeed, then runs a frame to let it start. After that it
// alternates run() and tap() with checks on step, the time scale and which objects are active.
class LessonTest : public ::testing::Test {
 protected:
  std::unique_ptr<GameFixture> game_ = std::make_unique<GameFixture>();
  GameFixture& f() { return *game_; }
  // The new game is built before the old one is destroyed, and every GameObject or component
  // pointer taken from the old game dangles afterwards. Callers must create their objects again.
  void freshGame() { game_ = std::make_unique<GameFixture>(); }
  Engine& e() { return f().engine(); }
  // Returns a reference into the engine, so a test can also assign through it. 0 means the fight
  // is paused and 1 that it runs.
  float& timeScale() { return e().time().timeScale; }
  // Runs frames for about `seconds` of real time.
  void run(float seconds) { f().frames(int(seconds / kDt + 0.5f), kDt); }
  // A tap costs a frame: the 0.05 s it runs counts toward whatever timer the lesson has going. The
  // finger lifts in the frame after that, which the next run() or tap() supplies.
  void tap() {
    f().input().tap({640, 360});
    f().frames(1, kDt);
  }

  GameObject* named(const std::string& name, GameObject* parent = nullptr) { return e().createObject(name, parent); }
  // A sound source that waits for Play(), with a long looping clip.
  static AudioSource* quietSource(GameObject* o) {
    // With playOnAwake off, a source that is playing proves that somebody called Play(). The loop
    // keeps it going, so a check made seconds later still holds.
    auto* s = o->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip.name = "ambient_loop";
    s->loop = true;
    return s;
  }
  GameObject* sound(const std::string& name) {
    GameObject* o = named(name);
    quietSource(o);
    return o;
  }
  GameObject* camera(Vec3 at = {0, 0, -10}) {
    GameObject* cam = named("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(at);
    cam->addComponent<Camera>();
    return cam;
  }
  // The object must exist and be active, as find() passes over hidden ones and its result is used
  // here without a null check.
  bool playing(const std::string& name) { return e().find(name)->getComponent<AudioSource>()->isPlaying(); }
};

// ---- the first lesson ----

class FirstLessonTest : public LessonTest {
 protected:
  GameObject* hero = nullptr;
  GameObject* botRoot = nullptr;
  GameObject* sword = nullptr;
  GameObject* cam = nullptr;
  GameObject* stickObj = nullptr;
  TUTORIAL1new* lesson = nullptr;

  // Puts the hero at (-30, -1), short of the goal on both axes, and wires the lesson by hand
  // through its public fields. The closing frame lets the lesson hide what it hides at the start,
  // so tests begin with step 0 already running.
  void SetUp() override {
    (void)log::drain();
    cam = camera({-30, 1, -10});
    quietSource(cam);  // the fighting music
    hero = named("_BodyMain", named("HERO"));
    hero->transform().setPosition(Vec2{-30, -1});
    botRoot = named("Bot");
    named("_BodyMain", botRoot);
    sword = named("weapSword");
    quietSource(sword);
    for (const char* n : {"tapToContin", "tutorial1", "tutorial2", "ARROW_move"}) named(n);
    stickObj = named("Joystick");
    // Set to true beforehand so that the later check for false shows the lesson itself switched it
    // off.
    stickObj->addComponent<Joystick>()->hideOnRelease = true;
    for (const char* n : {"s_ambient", "s_dialog", "s_click"}) sound(n);
    // The calm music has to be playing already, or the later check that it has stopped would prove
    // nothing.
    e().find("s_ambient")->getComponent<AudioSource>()->Play();
    lesson = named("lesson")->addComponent<TUTORIAL1new>();
    lesson->HeroBody = hero;
    lesson->botBody = botRoot;
    lesson->weapSword = sword;
    f().frames(1, kDt);
  }
  // Moves the hero half a unit beyond both limits, x = -25 and y = 2, and gives the lesson one
  // frame to notice.
  void reachGoal() {
    hero->transform().setPosition(Vec2{-24.5f, 2.5f});
    f().frames(1, kDt);
  }
};

TEST_F(FirstLessonTest, HintGivesWayToTheFingerUntilTheGoalIsReached) {
  // Fetched while the hint is visible. Once it is hidden, find() no longer returns it, so the
  // later checks go through this pointer.
  GameObject* hint = e().find("tutorial1");
  EXPECT_FALSE(botRoot->activeSelf()) << "the opponent waits hidden";
  EXPECT_FALSE(sword->activeSelf());
  EXPECT_FALSE(e().find("tapToContin"));
  EXPECT_TRUE(hint->activeSelf());
  // A held press rather than tap(), because the hint must stay away for as long as the finger is
  // down, here over four frames.
  f().input().pressPointer({300, 500});
  f().frames(1, kDt);
  EXPECT_FALSE(hint->activeSelf()) << "held: the hint is hidden";
  f().frames(3, kDt);
  EXPECT_FALSE(hint->activeSelf());
  f().input().releasePointer();
  f().frames(1, kDt);
  EXPECT_TRUE(hint->activeSelf()) << "lifted: the hint is back";

  // Past x = -25 but not above y = 2, and above y = 2 but not past x = -25: not yet.
  for (Vec2 p : {Vec2{-24, 1.5f}, Vec2{-26, 4}}) {
    hero->transform().setPosition(p);
    f().frames(1, kDt);
    EXPECT_EQ(lesson->step, 0) << p.x << ", " << p.y;
  }
  reachGoal();
  EXPECT_EQ(lesson->step, 1);
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(botRoot->activeSelf());
  f().frames(1, kDt);
  // findAny() also sees inactive objects, so a null result means the object is gone and not merely
  // hidden. The frame run before it gives the removal time to happen.
  EXPECT_FALSE(e().findAny("ARROW_move"));
  EXPECT_FALSE(e().findAny("tutorial1"));
}

TEST_F(FirstLessonTest, CameraVisitsTheSwordThenTapsCountOnlyAfterThePrompt) {
  reachGoal();
  // Reaching the goal set the time scale to 0, so the camera can move here only if the lesson
  // counts real time.
  run(0.5f);
  Vec3 p = cam->transform().position();
  EXPECT_GT(p.x, -30) << "the camera pans toward the sword";
  EXPECT_GT(p.y, 1);
  EXPECT_EQ(lesson->step, 1);
  run(0.6f);  // past 1.05 s
  EXPECT_EQ(lesson->step, 2);
  EXPECT_TRUE(sword->activeSelf());
  EXPECT_TRUE(sword->getComponent<AudioSource>()->isPlaying());
  EXPECT_TRUE(cam->getComponent<AudioSource>()->isPlaying());
  EXPECT_FALSE(playing("s_ambient"));
  Vec3 atSword = cam->transform().position();
  // Whatever timer3 holds now, this stops about 0.1 s before it reaches 0: at -0.95 it runs 0.85
  // s. The next run of 0.35 s ends near +0.25, halfway through the turn back, and the 0.3 s after
  // that ends near +0.55, past its half second.
  run(-lesson->timer3 - 0.1f);  // the camera rests 1 s on the sword (timer3 runs from -1)
  EXPECT_NEAR(cam->transform().position().x, atSword.x, 1e-4);
  EXPECT_EQ(lesson->step, 2);
  run(0.35f);  // and turns back to the player for half a second, then the fight hint
  EXPECT_LT(cam->transform().position().x, atSword.x);
  EXPECT_EQ(lesson->step, 2);
  run(0.3f);
  EXPECT_EQ(lesson->step, 3);
  EXPECT_TRUE(e().find("tutorial2"));
  EXPECT_FALSE(sword->activeSelf());
  EXPECT_TRUE(playing("s_dialog"));

  // Taps before the prompt do nothing.
  for (int i = 0; i < 3; ++i) {
    // Three rounds of 0.5 s plus a tap frame take 1.65 s, all before the prompt. The further 1.0 s
    // brings it to 2.65 s, by which time the prompt must be up.
    run(0.5f);
    tap();
    EXPECT_EQ(lesson->step, 3);
    EXPECT_EQ(timeScale(), 0);
  }
  run(1.0f);
  EXPECT_EQ(lesson->step, 4);
  EXPECT_TRUE(e().find("tapToContin"));
  tap();
  EXPECT_EQ(lesson->step, 5);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(playing("s_click"));
  EXPECT_FALSE(stickObj->getComponent<Joystick>()->hideOnRelease);
  f().frames(1, kDt);
  EXPECT_FALSE(e().findAny("tutorial2"));
  tap();
  EXPECT_EQ(lesson->step, 5) << "the lesson is over";
}

// The same goal and pause as the longer lesson, but with no camera trip, sword or sounds, so none
// of those objects are built. The early tap lands about 2.05 s after the goal and the prompt is up
// by 2.65 s.
TEST_F(LessonTest, ShortFirstLessonShowsTheOpponentAndWaitsForATapAfterThePrompt) {
  GameObject* hero = named("_BodyMain", named("HERO"));
  hero->transform().setPosition(Vec2{-30, 0});
  GameObject* botRoot = named("Bot");
  for (const char* n : {"tapToContin", "tutorial1", "tutorial2", "ARROW_move"}) named(n);
  auto* lesson = named("lesson")->addComponent<TUTORIAL1>();
  lesson->HeroBody = hero;
  lesson->botBody = botRoot;
  f().frames(1, kDt);
  EXPECT_FALSE(botRoot->activeSelf());
  EXPECT_FALSE(e().find("tutorial2"));
  hero->transform().setPosition(Vec2{-20, 3});
  f().frames(1, kDt);
  EXPECT_EQ(lesson->step, 1);
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(botRoot->activeSelf());
  EXPECT_TRUE(e().find("tutorial2"));
  run(2.0f);
  tap();
  EXPECT_EQ(lesson->step, 1) << "before the prompt a tap does nothing";
  run(0.6f);
  EXPECT_EQ(lesson->step, 2);
  EXPECT_TRUE(e().find("tapToContin"));
  tap();
  EXPECT_EQ(lesson->step, 3);
  EXPECT_EQ(timeScale(), 1);
}

// ---- the second lesson ----

class SecondLessonTest : public LessonTest {
 protected:
  GameObject* cam = nullptr;
  GameObject* dropButton = nullptr;
  GameObject* hand = nullptr;
  GameObject* weaponBody = nullptr;
  Controll* player = nullptr;
  TUTORIAL2* lesson = nullptr;

  // A plain method and not SetUp(), since the screen size differs between tests and must be set
  // before the lesson places its hand. Call it once per game; a second call would create the named
  // objects twice.
  void build(int width = 1280, int height = 720) {
    (void)log::drain();
    e().setSceneName("2");
    RenderSystem::of(e())->setScreenSize(width, height);
    GameObject* canvas = named("Canvas");
    auto* c = canvas->addComponent<Canvas>();
    c->referenceWidth = 1280;
    c->referenceHeight = 720;
    dropButton = named("ButtonReleaseWeap", canvas);
    auto* r = dropButton->addComponent<UiRect>();
    // Anchors and pivot at (1, 0) pin the button's lower right corner to the canvas's. At 1280x720
    // it covers x 1120 to 1280, so its middle is at 1200, 80 up from the bottom.
    r->anchorMin = r->anchorMax = {1, 0};
    r->size = {160, 160};
    r->pivot = {1, 0};
    for (const char* n : {"weaponArrow", "BOT", "tutorial1", "tutorial3"}) named(n);
    // The prompts are children of their texts, so hiding a text takes its prompt along. The
    // parents must still be active here for find() to return them.
    named("tapContin1", e().find("tutorial1"));
    named("tapContin2", e().find("tutorial3"));
    for (const char* n : {"s_dialog", "s_click", "s_ambient", "s_agressive"}) sound(n);
    cam = camera();
    // A child of the camera, so its local position is measured from the camera's centre.
    hand = named("tapReleaseHand", cam);
    GameObject* body = named("_BodyMain", named("HERO"));
    player = body->addComponent<Controll>();
    weaponBody = named("weapon");
    player->ButtonReleaseWeap = dropButton;
    // The lesson sits on the camera because the fighter's drop and the arrow's pickup are sent
    // there as messages.
    lesson = cam->addComponent<TUTORIAL2>();
    f().frames(1, kDt);
  }
};

TEST_F(SecondLessonTest, DropThenPickupThenTheOpponent) {
  build();
  for (const char* n : {"weaponArrow", "BOT", "tapContin1", "tapContin2", "tutorial1", "tutorial3", "tapReleaseHand"})
    EXPECT_FALSE(e().find(n)) << n << " is hidden at creation";
  EXPECT_FALSE(dropButton->activeSelf()) << "hidden from the first frame";
  // With the frame run in build() this makes 0.55 s, still before the first text; the next 0.3 s
  // takes it to 0.85 s, after it.
  run(0.5f);
  EXPECT_EQ(lesson->step, 0);
  EXPECT_EQ(timeScale(), 1);
  run(0.3f);
  EXPECT_EQ(lesson->step, 1);
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(e().find("tutorial1"));
  EXPECT_TRUE(playing("s_dialog"));
  // A weapon picked up shows the drop button; it stays hidden while the text is up.
  player->SetWeapon(weaponBody);
  f().frames(1, kDt);
  EXPECT_FALSE(dropButton->activeSelf());
  run(1.0f);
  tap();
  EXPECT_EQ(lesson->step, 1) << "no tap before the prompt";
  run(0.8f);
  EXPECT_EQ(lesson->step, 2);
  EXPECT_TRUE(e().find("tapContin1"));
  EXPECT_FALSE(dropButton->activeSelf());
  tap();
  EXPECT_EQ(lesson->step, TUTORIAL2::kWaitDrop);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(hand->activeSelf());
  EXPECT_TRUE(dropButton->activeSelf()) << "shown with the pointing hand";
  EXPECT_FALSE(e().find("tutorial1"));
  run(3.0f);
  EXPECT_EQ(lesson->step, TUTORIAL2::kWaitDrop) << "waits for the drop";

  // The step changes inside this call, before any frame runs. The lesson's own update then handles
  // the drop and goes on to 4.
  player->ReleaseWeapon();  // the drop moves the lesson on
  EXPECT_EQ(lesson->step, 3);
  f().frames(1, kDt);
  EXPECT_EQ(lesson->step, 4);
  EXPECT_FALSE(hand->activeSelf());
  run(2.1f);
  EXPECT_EQ(lesson->step, 5);
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(e().find("tutorial3"));
  run(2.1f);
  EXPECT_EQ(lesson->step, 6);
  EXPECT_TRUE(e().find("tapContin2"));
  tap();
  EXPECT_EQ(lesson->step, TUTORIAL2::kWaitPickup);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FALSE(playing("s_ambient"));
  EXPECT_TRUE(playing("s_agressive"));
  EXPECT_TRUE(e().find("weaponArrow"));
  EXPECT_FALSE(e().find("tutorial3"));
  run(1.0f);
  EXPECT_FALSE(e().find("BOT")) << "the opponent waits for the pickup";
  lesson->step = 7;  // what the arrow does once its weapon is picked up
  f().frames(1, kDt);
  EXPECT_EQ(lesson->step, 8);
  EXPECT_TRUE(e().find("BOT"));
}

// The fighter's drop and the arrow's pickup reach the lesson as messages to the main camera. A
// drop moves the lesson on only while it waits for one, and that dropped weapon stays its own
// holder; a drop at any other step changes nothing.
TEST_F(SecondLessonTest, TheDropAndThePickupTellTheLessonOnTheCamera) {
  build();
  auto* wm = weaponBody->addComponent<WeaponMain>();
  // Step before the drop, step expected after it, and whether the weapon must end as its own
  // holder; when it need not, the holder must be null.
  struct Case {
    int before, after;
    bool ownHolder;
  };
  for (const Case& c : {Case{TUTORIAL2::kWaitDrop, TUTORIAL2::kDropped, true}, Case{0, 0, false},
                        Case{TUTORIAL2::kWaitPickup, TUTORIAL2::kWaitPickup, false}}) {
    SCOPED_TRACE("step " + std::to_string(c.before));
    // The step is set directly and no frame runs in the loop, so any change of step comes from the
    // drop and not from a timer.
    lesson->step = c.before;
    player->SetWeapon(weaponBody);
    player->ReleaseWeapon();
    EXPECT_EQ(lesson->step, c.after);
    EXPECT_EQ(wm->player.get(), c.ownHolder ? weaponBody : nullptr);
  }
  lesson->step = TUTORIAL2::kWaitPickup;
  e().sendMessage(cam, "WeaponPicked");
  EXPECT_EQ(lesson->step, TUTORIAL2::kPickedUp);
}

struct HandCase {
  int width, height;
  bool movedLeft;
  float localX;
};

TEST_F(SecondLessonTest, HandSitsOnTheDropButtonAndMovesLeftFromTwoToOne) {
  // From a width to height ratio of 2 the hand's local x is (ratio - 1) * -2. 1440x720 gives 2 and
  // so -2; 1560x720 gives about 2.17 and so -2.33. 1280x720 is about 1.78, below 2, and the hand
  // stays on the button.
  const HandCase cases[] = {{1280, 720, false, 0}, {1440, 720, true, -2}, {1560, 720, true, (1560.f / 720 - 1) * -2}};
  for (const HandCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    freshGame();  // a new game for each screen
    build(c.width, c.height);
    if (c.movedLeft) {
      EXPECT_NEAR(hand->transform().localPosition().x, c.localX, 1e-4);
      EXPECT_NEAR(hand->transform().localPosition().y, 0, 1e-4);
    } else {
      // Right over the button's middle on the screen.
      dropButton->setActive(true);
      std::optional<UiNode> laid = UiSystem::get(e()).nodeOf(dropButton);
      ASSERT_TRUE(laid);
      UiNode node = *laid;
      Vec2 world = RenderSystem::of(e())->screenToWorld(node.screenRect.center());
      EXPECT_NEAR(hand->transform().position().x, world.x, 1e-3);
      EXPECT_NEAR(hand->transform().position().y, world.y, 1e-3);
      // Guards the two comparisons above: they would also agree if button and hand both sat at the
      // centre.
      EXPECT_GT(world.x, 5) << "the button is at the lower right";
    }
  }
}

// ---- text panels ----

struct PanelCase {
  const char* what;
  float tapAfter;    // seconds shown before the tap
  bool finishStage;
  bool closes;
};

TEST_F(LessonTest, PanelAcceptsATapOnlyAfterSixTenthsOfASecond) {
  const PanelCase cases[] = {{"too early", 0.3f, false, false},
                             {"in time", 0.7f, false, true},
                             {"the last panel of a level", 0.7f, true, true}};
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The pause, the saved level and the objects of one case would otherwise leak into the next.
    freshGame();
    f().prefs().setString("StoryLevel", "4");
    camera();
    named("Canvas");
    GameObject* cfg = named("_MainConfig");
    auto* mc = cfg->addComponent<MainConfig>();
    mc->StoryMode = true;
    GameObject* next = named("nextPanel");
    next->setActive(false);
    GameObject* panel = named("panel");
    auto* d = panel->addComponent<dialogTexts>();
    d->nextObject = next;
    d->finishStage = c.finishStage;
    // 0.3 s plus the tap's frame is 0.35 s, too early; 0.7 s is past the 0.6 s limit.
    run(c.tapAfter);
    EXPECT_EQ(timeScale(), 0) << "the panel pauses the fight";
    tap();
    EXPECT_EQ(panel->activeSelf(), !c.closes);
    EXPECT_EQ(next->activeSelf(), c.closes);
    EXPECT_EQ(timeScale(), c.closes ? 1 : 0);
    EXPECT_EQ(mc->gameEnd, c.finishStage);
    EXPECT_EQ(f().prefs().getString("StoryLevel"), c.finishStage ? "5" : "4");
  }
}

TEST_F(LessonTest, ATapOnTheExitDialogIsNotTheLessonsTap) {
  camera();
  GameObject* ui = e().instantiate("SDKUseUI", {0, 0, 0}, 0);
  GameObject* next = named("nextPanel");
  next->setActive(false);
  GameObject* panel = named("panel");
  panel->addComponent<dialogTexts>()->nextObject = next;
  // Long enough for the panel to accept a tap, so when the next one is ignored the open dialog is
  // the reason.
  run(0.7f);
  f().input().pressBack();
  f().frames(1, kDt);
  ASSERT_TRUE(ui->getComponent<SDKUseUI>()->exitPanelOpen());
  tap();  // on the dialog, over the panel
  f().frames(1, kDt);  // the finger lifts
  EXPECT_TRUE(panel->activeSelf()) << "the panel still waits";
  EXPECT_FALSE(next->activeSelf());
  ui->getComponent<SDKUseUI>()->OnExitPanelClick(false);
  EXPECT_EQ(timeScale(), 0) << "the panel's pause is given back";
  tap();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(next->activeSelf());
  (void)log::drain();
}

TEST_F(LessonTest, PanelKeepsItsShownTimeAcrossAHideAndNeitherPausesNorWaitsWhenAlwaysOn) {
  GameObject* panel = named("panel");
  auto* d = panel->addComponent<dialogTexts>();
  run(0.35f);
  panel->setActive(false);
  // Undoes the panel's pause by hand. If the hidden panel still ran, it would set the scale back
  // to 0 during the next 2 s.
  timeScale() = 1;
  run(2.0f);
  EXPECT_EQ(timeScale(), 1) << "a hidden panel does not pause";
  panel->setActive(true);
  // 0.35 s before the hide and 0.35 s now make 0.7 s. Neither part alone would reach 0.6 s, so the
  // tap works only if the timer survived the hide.
  run(0.35f);
  tap();
  EXPECT_FALSE(panel->activeSelf()) << "0.7 s shown in all";
  EXPECT_GT(d->timer, 0.5f);

  GameObject* board = named("board");
  auto* on = board->addComponent<dialogTexts>();
  on->alwaysOn = true;
  run(1.0f);
  tap();
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(board->activeSelf());

  GameObject* later = named("later");
  later->addComponent<dialogTexts>()->falseActive = true;
  f().frames(1, kDt);
  EXPECT_FALSE(later->activeSelf()) << "hidden at start until a link shows it";
  EXPECT_EQ(timeScale(), 1);
}

// ---- the line ----

TEST_F(LessonTest, LineFiresOnceNoItemIsRightOfIt) {
  GameObject* a = named("a");
  GameObject* b = named("b");
  a->transform().setPosition(Vec2{1, 0});
  b->transform().setPosition(Vec2{4, 0});
  GameObject* next = named("next");
  next->setActive(false);
  GameObject* barrier = named("barrier");
  GameObject* line = named("line");
  auto* t = line->addComponent<tutorialOne>();
  t->items = {a, b};
  t->posX = 3;
  t->nextObject = next;
  t->destObject = barrier;
  f().frames(5, kDt);
  EXPECT_FALSE(next->activeSelf());
  b->transform().setPosition(Vec2{3.2f, 0});
  f().frames(1, kDt);
  EXPECT_FALSE(next->activeSelf()) << "3.2 is still right of the line";
  // Exactly on the line counts as passed: the item has to be at x greater than posX to hold it
  // back.
  b->transform().setPosition(Vec2{3, 0});
  f().frames(1, kDt);
  EXPECT_TRUE(next->activeSelf());
  f().frames(1, kDt);
  EXPECT_FALSE(e().findAny("line"));
  EXPECT_FALSE(e().findAny("barrier"));

  GameObject* empty = named("empty");
  GameObject* shown = named("shown");
  shown->setActive(false);
  empty->addComponent<tutorialOne>()->nextObject = shown;
  f().frames(1, kDt);
  EXPECT_TRUE(shown->activeSelf()) << "an empty list fires in the first frame";
}

// ---- the intro ----

TEST_F(LessonTest, IntroWaitsThreeSecondsFadesToBlackAndLoadsTheFirstLevel) {
  GameObject* sheet = named("sheet");
  auto* pic = sheet->addComponent<SpriteRenderer>();
  // Starts white and fully transparent, so the later r of 0 shows that the intro itself turned the
  // sheet black.
  pic->color = Color{1, 1, 1, 0};
  sheet->addComponent<firstBattleOff>();
  run(2.9f);
  EXPECT_EQ(pic->color.a, 0) << "the intro picture stays 3 s";
  run(0.6f);
  // 3.5 s in, a fade of one second that began at 3 s is half done. The tolerance of 0.06 allows
  // for one frame, which is worth 0.05 of alpha.
  EXPECT_NEAR(pic->color.a, 0.5f, 0.06f);
  EXPECT_EQ(pic->color.r, 0);
  // Brings the total to 4.1 s, just past the end of the fade. Only the scene name is read from
  // here on, as pic belonged to the scene being replaced.
  run(0.6f);
  EXPECT_EQ(e().sceneName(), "1");
}

}  // namespace
}  // namespace flail::test

// The bot brain: difficulty table, steering vector limit, stuck check, throwing, weapon search.
//
// The world has no gravity and bodies have no drag, so a velocity stays what the brain made it.
// A stun of 0 (the fight not started) pins a fighter: its controller ignores steering, so the
// body stays where it is put. Each frame is exactly one physics step of 0.02 s.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/fight/bot_move_pivot.h"
#include "game/fight/controll.h"
#include "game/fight/stats.h"
#include "game/match/main_config.h"
#include "game/opponents/bot.h"
#include "support/fixture.h"

namespace flail::test {
namespace {

// At this step 50 frames make one second; the frame counts in the timing tests below are worked
// out from it.
constexpr float kStep = 0.02f;

// A test calls build() first and start() second. The brain sets itself up in its first frame, so
// anything it should find then, such as other players or its own parameters, has to be changed
// between the two calls.
class BotTest : public ::testing::Test {
 protected:
  GameFixture f;
  MainConfig* config = nullptr;
  // This is the player's "_BodyMain" and not its root object, as fighter() returns the body. Use
  // parent() to reach the whole fighter.
  GameObject* hero = nullptr;
  GameObject* body = nullptr;  // the bot's main body
  Controll* ctl = nullptr;
  Rigidbody2D* rb = nullptr;
  BOT* bot = nullptr;

  Engine& e() { return f.engine(); }
  void frame(int n = 1) { f.frames(n, kStep); }

  // Builds a root with the stats and, below it, the body with the physics and the controller, and
  // returns the body. No brain is added, so a fighter made here stands still unless a test moves
  // it.
  GameObject* fighter(const std::string& name, Vec2 pos, Controll** outCtl = nullptr, Rigidbody2D** outRb = nullptr) {
    GameObject* root = e().createObject(name);
    root->addComponent<Stats>()->hp = 100;
    GameObject* b = e().createObject("_BodyMain", root);
    b->transform().setPosition(pos);
    auto* r = b->addComponent<Rigidbody2D>();
    r->gravityScale = 0;
    r->linearDrag = 0;
    r->angularDrag = 0;
    e().createObject("bashEffect", b)->setActive(false);
    auto* c = b->addComponent<Controll>();
    // The steering tests work out their expected velocities from this speed.
    c->speed = 10;
    if (outCtl) *outCtl = c;
    if (outRb) *outRb = r;
    return b;
  }

  // The player at `heroPos`, the bot at the origin; `start` runs the first frame (the brain's
  // set-up) and then pins both fighters with a stun of 0 unless `mobile`.
  void build(Vec2 heroPos = {5, 0}, int difficult = 0) {
    // The physics step has to equal the length of a frame, or a frame would no longer be one step.
    e().time().fixedDeltaTime = kStep;
    PhysicsWorld::install(e()).setGravity({0, 0});
    hero = fighter("HERO", heroPos);
    body = fighter("Bot", {0, 0}, &ctl, &rb);
    // Adding the brain does not set it up yet; that waits for the first frame, so the level and
    // the pivot template assigned below are in place in time.
    bot = body->addComponent<BOT>();
    bot->Difficult = difficult;
    bot->movePivot.name = "BotPivot";
    bot->movePivot.root = e().templateRoot("BotPivot");
    ASSERT_TRUE(bot->movePivot.get()) << "the pivot template";
    e().createObject("Joystick");  // what the match controller hides at creation
    e().createObject("Canvas");
    GameObject* cfg = e().createObject("_MainConfig");
    config = cfg->addComponent<MainConfig>();
    // The player comes first in the list, which matters when two fighters are equally near.
    config->players = {hero, body};
  }

  void start(bool mobile = false) {
    frame();
    (void)log::drain();
    // Pinning comes after the first frame, so the set-up and the first decision have run normally.
    // A test about real movement passes `mobile` and keeps the controller responsive.
    if (!mobile) ctl->stun = 0;
    // Undo whatever the first decision steered.
    body->transform().setPosition(Vec2{0, 0});
    rb->setVelocity({0, 0});
  }

  // A free weapon with its own body.
  GameObject* freeWeapon(const std::string& name, Vec2 pos) {
    GameObject* w = e().createObject(name);
    w->setTag("WeaponFree");
    w->transform().setPosition(pos);
    auto* wrb = w->addComponent<Rigidbody2D>();
    wrb->gravityScale = 0;
    wrb->linearDrag = 0;
    return w;
  }

  // Holds the bot's brain in one action for a long time, from a decision made now.
  void holdAction(int action, Vec2 way = {}) {
    bot->action = action;
    bot->wayPos = way;
    // Far longer than a test runs, so no decision of the brain replaces the held action.
    bot->timerAction = 1000;
    // The stuck check measures from here and its wait starts afresh, so a test can count frames
    // from this call.
    bot->oldPos = body->transform().position();
    bot->oldPosTimer = BOT::kStuckCheck;
  }

  // Makes the action time run out; the decision itself is taken in the next frame, which the
  // caller still has to run.
  void decideNextFrame() { bot->timerAction = -1; }
};

// This test runs the bare frame instead of start(), because start() would drain the log that is
// examined here.
TEST_F(BotTest, SetUpTakesTheSharedListSpawnsItsPivotAndTargetsTheNearest) {
  build({5, 0});
  GameObject* far = fighter("Far", {9, 0});
  config->players = {hero, body, far};
  frame();  // the brain's set-up
  EXPECT_TRUE(ctl->bot);
  for (const auto& l : log::drain()) EXPECT_EQ(l.text.find("Bot/_BodyMain\": SetSkin"), std::string::npos) << l.text;
  EXPECT_EQ(bot->targetPlayer.get(), hero);
  GameObject* pivot = bot->pivotCopy();
  ASSERT_TRUE(pivot);
  EXPECT_NE(pivot, e().templateRoot("BotPivot")) << "the brain steers by its own copy";
  EXPECT_EQ(bot->pivotMove.get(), pivot->child("point"));
  EXPECT_EQ(pivot->getComponent<BotMovePivot>()->parents.get(), body);
  EXPECT_EQ(pivot->getComponent<BotMovePivot>()->target.get(), hero);
  EXPECT_EQ(bot->rb2D.get(), rb);
  // The list is shared, not copied: a fighter added later is seen by the next search.
  GameObject* nearer = fighter("Near", {1, 0});
  config->players.push_back(nearer);
  // The new fighter was added to the config's list alone and the brain was told nothing. Finding
  // it at distance 1, nearer than the player at 5, shows that the brain reads that same list.
  bot->FindTarget();
  EXPECT_EQ(bot->targetPlayer.get(), nearer);
}

// The player and the twin are both 3 units away, so the order of the list decides between them.
// The bot's own entry is never a target, not even when it is the last one left.
TEST_F(BotTest, FindTargetSkipsRemovedEntriesKeepsTiesInOrderAndKeepsTheLastTargetWhenAlone) {
  build({3, 0});
  GameObject* twin = fighter("Twin", {-3, 0});
  config->players = {hero, body, twin};
  start();
  EXPECT_EQ(bot->targetPlayer.get(), hero) << "a tie keeps the earlier entry";
  e().destroy(hero);
  frame();  // the removal takes effect
  bot->FindTarget();
  EXPECT_EQ(bot->targetPlayer.get(), twin) << "a removed entry is skipped";
  config->players = {body};
  bot->FindTarget();
  EXPECT_EQ(bot->targetPlayer.get(), twin) << "the only fighter left keeps its last target";
}

TEST_F(BotTest, FindTargetSkipsAFighterWaitingHiddenUntilItEnters) {
  // An opponent waiting in a story queue is hidden with its whole fighter, nearer than the player.
  build({6, 0});
  GameObject* queued = fighter("Queued", {1, 0});
  // The root is hidden, not the body that stands in the list, so the search has to take the
  // parent's state into account. Otherwise the hidden fighter at distance 1 would win over the
  // player at 6.
  queued->parent()->setActive(false);
  config->players = {hero, body, queued};
  start();
  EXPECT_EQ(bot->targetPlayer.get(), hero) << "the hidden fighter is not in the fight yet";
  bot->FindTarget();
  EXPECT_EQ(bot->targetPlayer.get(), hero);
  queued->parent()->setActive(true);  // it enters
  bot->FindTarget();
  EXPECT_EQ(bot->targetPlayer.get(), queued);
}

// ---- difficulty ----

struct LevelRow {
  // `max` is exclusive: -3 to 5 means the actions -3 to 4.
  int level, min, max;
  // The longest durations in seconds. An attack lasts between half of `atk` and all of it, so 1.5
  // to 3 s at level 0; a negative action there lasts between a third of `move` and all of it,
  // about 0.83 to 2.5 s.
  float atk, move;
};

TEST_F(BotTest, DifficultyTableSetsTheActionRangeAndDurations) {
  build();
  start();
  const LevelRow rows[] = {
      {0, -3, 5, 3.0f, 2.5f}, {1, -3, 5, 2.0f, 2.5f}, {2, -2, 5, 2.0f, 2.0f}, {3, -1, 4, 1.0f, 2.0f},
      {4, -1, 3, 1.0f, 2.0f}, {5, -1, 3, 1.5f, 1.8f}, {6, -1, 2, 2.5f, 1.5f}, {7, 0, 2, 3.0f, 1.5f},
      {8, 0, 2, 4.0f, 1.5f},  {9, 0, 2, 5.0f, 1.7f},  {10, 0, 1, 1.0f, 1.5f},
  };
  for (const LevelRow& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    // The same bot goes through all rows, so each level has to overwrite what the level before it
    // left behind.
    bot->SetBotDifficult(r.level);
    EXPECT_EQ(bot->Difficult, r.level);
    EXPECT_EQ(bot->rndActionMin, r.min);
    EXPECT_EQ(bot->rndActionMax, r.max);
    EXPECT_FLOAT_EQ(bot->atkActionDelay, r.atk);
    EXPECT_FLOAT_EQ(bot->moveActionDelay, r.move);
  }
}

TEST_F(BotTest, LevelOutsideTheTableChangesOnlyTheLevel) {
  build();
  start();
  // Level 6 differs from the starting level 0 in all four values, so a level outside the table
  // that fell back to the first row would be noticed.
  bot->SetBotDifficult(6);
  for (int level : {11, -1, 100}) {
    SCOPED_TRACE("level " + std::to_string(level));
    bot->SetBotDifficult(level);
    EXPECT_EQ(bot->Difficult, level);
    EXPECT_EQ(bot->rndActionMin, -1);
    EXPECT_EQ(bot->rndActionMax, 2);
    EXPECT_FLOAT_EQ(bot->atkActionDelay, 2.5f);
    EXPECT_FLOAT_EQ(bot->moveActionDelay, 1.5f);
  }
}

TEST_F(BotTest, TemplateParametersSurviveAStartLevelOutsideTheTable) {
  build({5, 0}, 11);
  // Set before start(), because the set-up in the first frame applies the level. Level 11 has no
  // row, so these values must come through untouched.
  bot->rndActionMin = 0;
  bot->rndActionMax = 1;
  bot->atkActionDelay = 7;
  start();
  EXPECT_EQ(bot->Difficult, 11);
  EXPECT_EQ(bot->rndActionMax, 1);
  EXPECT_FLOAT_EQ(bot->atkActionDelay, 7);
}

// An armed bot, decisions forced every frame: the actions drawn are exactly the level's range.
TEST_F(BotTest, EachLevelDrawsEveryActionOfItsRangeAndNoOther) {
  build({5, 0});
  bot->CanDropWeapon = false;
  start();
  GameObject* w = freeWeapon("held", {1, 0});
  // The bot has to be armed: an unarmed one goes looking for a weapon instead of drawing from the
  // range.
  ctl->SetWeapon(w);
  for (int level : {0, 2, 3, 6, 7, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    bot->SetBotDifficult(level);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
      decideNextFrame();
      frame();
      seen.insert(bot->action);
      if (bot->action == 0) {
        EXPECT_GE(bot->timerAction, 0.5f * bot->atkActionDelay - 1e-4f);
        EXPECT_LE(bot->timerAction, bot->atkActionDelay);
        EXPECT_EQ(bot->rndDropHit, 10) << "a bot that may not throw never rolls 0";
      }
    }
    // The set is built from the exclusive range, so level 10 with 0 to 1 expects the attack alone,
    // while level 0 expects eight actions. Comparing whole sets catches a missing action as well
    // as one too many.
    std::set<int> expected;
    for (int a = bot->rndActionMin; a < bot->rndActionMax; ++a) expected.insert(a);
    EXPECT_EQ(seen, expected);
  }
}

// Level 0 has the widest range, which brings both the negative actions and the steering ones into
// a single run. Negative actions halve the body's mass, and the others must put it back to 1.
TEST_F(BotTest, DecisionSetsMassAndDurationsByAction) {
  build({5, 0});
  start();
  ctl->SetWeapon(freeWeapon("held", {1, 0}));
  bot->SetBotDifficult(0);
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    decideNextFrame();
    frame();
    int a = bot->action;
    seen.insert(a);
    if (a < 0) {
      EXPECT_FLOAT_EQ(rb->mass, 0.5f);
      EXPECT_GE(bot->timerAction, 2.5f / 3 - 1e-4f);
      EXPECT_LE(bot->timerAction, 2.5f);
    } else {
      EXPECT_FLOAT_EQ(rb->mass, 1.0f);
    }
    if (a >= 1) {
      EXPECT_GE(bot->timerAction, 0.2f);
      EXPECT_LE(bot->timerAction, 1.25f);
      EXPECT_LE(std::abs(bot->wayPos.x), 1.0f);
      EXPECT_LE(std::abs(bot->wayPos.y), 1.0f);
      EXPECT_EQ(bot->targetPlayer.get(), hero);
    }
  }
  // All eight actions from -3 to 4 came up, so each branch above has really been checked.
  EXPECT_EQ(seen.size(), 8u);
}

// ---- steering ----

struct WayCase {
  Vec2 in, out;
};

// A vector with a component beyond 1 is divided by its larger component: (3, 1.5) is divided by 3
// and becomes (1, 0.5). A shorter one is not stretched, so (0.3, -0.6) stays as it is, and the
// zero vector must come through without a division by zero.
TEST(BotWayPos, LimitKeepsTheDirectionAndBothComponentsWithinOne) {
  const WayCase cases[] = {
      {{3, 1.5f}, {1, 0.5f}},   {{-4, 2}, {-1, 0.5f}},  {{0.5f, -2}, {0.25f, -1}},
      {{2, 4}, {0.5f, 1}},      {{0.3f, -0.6f}, {0.3f, -0.6f}}, {{-3, -6}, {-0.5f, -1}},
      {{1, 1}, {1, 1}},         {{0, 0}, {0, 0}},
  };
  for (const WayCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.in.x << ", " << c.in.y << ")");
    Vec2 got = BOT::limitWay(c.in);
    EXPECT_FLOAT_EQ(got.x, c.out.x);
    EXPECT_FLOAT_EQ(got.y, c.out.y);
  }
}

TEST_F(BotTest, WalkingLimitsWayPosEveryFrameAndSteersAlongIt) {
  build({5, 0});
  // The bot stays mobile here, because a pinned controller would ignore the steering and the
  // velocity would remain 0.
  start(true);
  ctl->SetWeapon(freeWeapon("held", {1, 0}));
  holdAction(1, {3, 1.5f});
  frame();
  EXPECT_FLOAT_EQ(bot->wayPos.x, 1);
  EXPECT_FLOAT_EQ(bot->wayPos.y, 0.5f);
  // speed 10 x move x step 0.02 x 10
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4f);
}

// Checks fall due at 0.7 s and 1.4 s, which are frames 35 and 70. The samples are taken at frames
// 34, 36, 69 and 72, so a rounding error in the timer cannot tip the result.
TEST_F(BotTest, StuckWandererReversesEveryStuckCheckWhileNearItsDecisionPoint) {
  build({5, 0});
  start();  // pinned: it cannot move away
  ctl->SetWeapon(freeWeapon("held", {1, 0}));
  holdAction(1, {1, 0.5f});
  frame(34);  // 0.68 s
  EXPECT_FLOAT_EQ(bot->wayPos.x, 1) << "no check before 0.7 s";
  frame(2);   // 0.72 s
  EXPECT_FLOAT_EQ(bot->wayPos.x, -1);
  EXPECT_FLOAT_EQ(bot->wayPos.y, -0.5f);
  frame(33);  // 1.38 s
  EXPECT_FLOAT_EQ(bot->wayPos.x, -1) << "one reversal per 0.7 s";
  frame(3);   // 1.44 s
  EXPECT_FLOAT_EQ(bot->wayPos.x, 1) << "reversed again 0.7 s later";
}

TEST_F(BotTest, WandererThatGotAwayKeepsItsWay) {
  build({5, 0});
  start();
  ctl->SetWeapon(freeWeapon("held", {1, 0}));
  holdAction(1, {1, 0.5f});
  frame(10);
  // The move comes 0.2 s into the wait. The check at 0.7 s therefore finds the bot 1.2 units away
  // and leaves the way alone; the next one, at 1.4 s, finds it 0.5 units away and reverses it.
  body->transform().setPosition(Vec2{0, 1.2f});  // farther than 1 unit from the decision point
  frame(30);
  EXPECT_FLOAT_EQ(bot->wayPos.x, 1);
  body->transform().setPosition(Vec2{0, 0.5f});  // back within 1 unit of the decision point
  frame(36);
  EXPECT_FLOAT_EQ(bot->wayPos.x, -1) << "the check measures from the decision point";
}

TEST_F(BotTest, ActionsThatDoNotSteerLeaveTheBodyToPhysics) {
  build({5, 0});
  start(true);
  ctl->SetWeapon(freeWeapon("held", {1, 0}));
  // Slack, turning and the highest action stand for those that do not steer. The bot is mobile, so
  // any steering, even one of zero, could show in the velocity set below.
  for (int a : {-3, -1, 2, 4}) {
    SCOPED_TRACE("action " + std::to_string(a));
    holdAction(a, {1, 1});
    rb->setVelocity({0.3f, -0.7f});
    frame();
    EXPECT_NEAR(rb->velocity().x, 0.3f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, -0.7f, 1e-4f);
  }
}

// ---- attacking and throwing ----

struct ThrowCase {
  const char* what;
  // Put into the brain's rndDropHit; a throw needs 0 here, and 10 rules it out.
  int roll;
  float targetDistance;
  float weaponSpeed;
  bool throws;
};

// Every refused case differs from the throwing one at 24 units in what its label names, so it
// shows which condition held the throw back. The window is tried near both ends, with 22.2 thrown
// and 21 and 27.5 not.
TEST_F(BotTest, ThrowOnlyWithRollZeroTargetBetween22And27AndASwungWeapon) {
  const ThrowCase cases[] = {
      {"in the window", 0, 24, 5, true},
      {"just past 22", 0, 22.2f, 5, true},
      {"too close", 0, 21, 5, false},
      {"at 27 it closes in instead", 0, 27.5f, 5, false},
      {"roll 10 closes in from 15.1", 10, 24, 5, false},
      {"roll 10, near: swings, never throws", 10, 12, 5, false},
      {"weapon too slow", 0, 24, 0.5f, false},
  };
  build({24, 0});
  start();
  GameObject* target = hero;
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* w = freeWeapon(std::string("w_") + c.what, {1, 0});
    ctl->SetWeapon(w);
    auto* wrb = w->getComponent<Rigidbody2D>();
    target->transform().setPosition(Vec2{c.targetDistance, 0});
    // Needed for each case, because a throw leaves the bot in another action with a different mass
    // and a new decision due.
    holdAction(0);
    bot->rndDropHit = c.roll;
    bot->timerDist = 0;  // refresh the distance this frame
    wrb->setVelocity({0, c.weaponSpeed});
    frame();
    EXPECT_NEAR(bot->distance, c.targetDistance, 1e-3f);
    if (c.throws) {
      EXPECT_FALSE(ctl->weapon) << "released";
      EXPECT_EQ(bot->action, -1);
      EXPECT_FLOAT_EQ(rb->mass, 0.5f);
      // The weapon was swinging straight up at 5 before the throw. A velocity of (20, 0)
      // afterwards shows that the throw replaces the swing instead of adding to it.
      EXPECT_NEAR(wrb->velocity().x, 20, 1e-3f) << "toward the target, larger component 20";
      EXPECT_NEAR(wrb->velocity().y, 0, 1e-3f);
      frame();
      EXPECT_EQ(bot->action, BOT::kSeekWeapon) << "the next frame decides, unarmed: seek a weapon";
    } else {
      EXPECT_EQ(ctl->weapon.get(), w);
      EXPECT_EQ(bot->action, 0);
      // Empties the hand before the weapon is destroyed, so the next case starts unarmed as it
      // does after a throw.
      ctl->weapon.reset();
    }
    e().destroy(w);
    frame();
  }
}

TEST_F(BotTest, BotThatMayNotThrowNeverRollsZero) {
  build({24, 0});
  bot->CanDropWeapon = false;
  // Level 10 knows the attack alone, so each of the 200 forced decisions makes the roll this test
  // is about. The call also stores the level in Difficult, so the set-up in start() applies the
  // same row again.
  bot->SetBotDifficult(10);
  start();
  ctl->SetWeapon(freeWeapon("held", {1, 0}));
  for (int i = 0; i < 200; ++i) {
    decideNextFrame();
    frame();
    ASSERT_EQ(bot->action, 0);
    ASSERT_EQ(bot->rndDropHit, 10);
  }
}

TEST_F(BotTest, AttackChasesTheSteeringPointUnlimited) {
  build({5, 0});
  start();
  ctl->SetWeapon(freeWeapon("held", {-1, 0}));
  holdAction(0);
  bot->rndDropHit = 10;
  // The player really stands 5 units away. The long timer below keeps the brain from measuring
  // again, so this distance holds for the three frames.
  bot->distance = 20;  // far: the pivot keeps facing the target
  bot->timerDist = 100;
  frame(3);
  GameObject* point = bot->pivotMove.get();
  ASSERT_TRUE(point);
  Vec2 expected = point->transform().position().xy() - body->transform().position().xy();
  EXPECT_NEAR(bot->wayPos.x, expected.x, 1e-3f);
  EXPECT_NEAR(bot->wayPos.y, expected.y, 1e-3f);
  EXPECT_GT(bot->wayPos.x, 1.5f) << "the offset to the point in front, toward the target, not limited";
}

// ---- weapon search ----

TEST_F(BotTest, UnarmedBotWalksTowardAChosenFreeWeapon) {
  build({5, 0});
  start(true);
  GameObject* w = freeWeapon("sword", {-6, 3});
  decideNextFrame();
  frame();
  EXPECT_EQ(bot->action, BOT::kSeekWeapon);
  EXPECT_EQ(bot->targetWeapon.get(), w);
  // The offset to the weapon is (-6, 3); divided by its larger component it becomes (-1, 0.5).
  EXPECT_FLOAT_EQ(bot->wayPos.x, -1);
  EXPECT_FLOAT_EQ(bot->wayPos.y, 0.5f);
  EXPECT_FLOAT_EQ(bot->timerWeapon, 10);
  EXPECT_LT(rb->velocity().x, 0);
  EXPECT_FLOAT_EQ(rb->mass, 0.5f);
}

TEST_F(BotTest, WeaponChosenAgainEveryTenSecondsWhileTheChoiceStillExists) {
  build({5, 0});
  start();
  GameObject* a = freeWeapon("a", {-6, 0});
  GameObject* b = freeWeapon("b", {6, 0});
  // Decisions every frame for 25 s; the chosen weapons are never removed (one picked up by
  // someone else keeps its tag and still exists), so a search runs only each 10 seconds.
  int searches = 0;
  float lastTimer = 0;
  std::set<GameObject*> choices;
  GameObject* previous = nullptr;
  for (int i = 0; i < 1250; ++i) {
    decideNextFrame();
    frame();
    // The timer counts down between searches and a search sets it back to 10, so a rise from one
    // frame to the next marks a search. Starting `lastTimer` at 0 makes the first one count too.
    bool searched = bot->timerWeapon > lastTimer;
    searches += searched;
    if (!searched && previous) {
      EXPECT_EQ(bot->targetWeapon.get(), previous) << "frame " << i;
    }
    lastTimer = bot->timerWeapon;
    previous = bot->targetWeapon.get();
    choices.insert(previous);
    // About two seconds in, the chosen weapon is moved but not removed. Its new place must not set
    // off a search; the bot keeps it until the ten seconds are over.
    if (i == 100) previous->transform().setPosition(Vec2{0, 8});  // carried off by someone
  }
  EXPECT_EQ(searches, 3) << "at 0, 10 and 20 seconds";
  for (GameObject* c : choices) EXPECT_TRUE(c == a || c == b);
}

TEST_F(BotTest, ChosenWeaponThatIsGoneIsReplacedAtTheNextDecision) {
  build({5, 0});
  start();
  GameObject* a = freeWeapon("a", {-6, 0});
  decideNextFrame();
  frame();
  ASSERT_EQ(bot->targetWeapon.get(), a);
  frame(50);  // 1 s: the ten-second wait is still running
  GameObject* b = freeWeapon("b", {6, 0});
  e().destroy(a);
  // The removal takes effect in this frame, so the decision forced next already finds its weapon
  // gone.
  frame();
  decideNextFrame();
  frame();
  EXPECT_EQ(bot->targetWeapon.get(), b);
  // About nine seconds of the old wait were left, so a full 10 proves that a new search has run
  // early.
  EXPECT_FLOAT_EQ(bot->timerWeapon, 10);
  EXPECT_FLOAT_EQ(bot->wayPos.x, 1);
}

TEST_F(BotTest, WithoutFreeWeaponsTheUnarmedBotIdlesUntilOneAppears) {
  build({5, 0});
  start(true);
  // A small drift of its own, so the test can tell a body left to physics from one that is steered
  // or stopped.
  rb->setVelocity({0.25f, 0});
  for (int i = 0; i < 5; ++i) {
    decideNextFrame();
    frame();
    EXPECT_EQ(bot->action, BOT::kSeekWeapon);
    EXPECT_FALSE(bot->targetWeapon);
    EXPECT_TRUE(bot->idleNoWeapon());
  }
  frame(60);  // past several stuck checks: still no steering
  EXPECT_NEAR(rb->velocity().x, 0.25f, 1e-4f) << "left to physics, not pinned by a zero steer";
  GameObject* w = freeWeapon("late", {0, -7});
  decideNextFrame();
  frame();
  EXPECT_EQ(bot->targetWeapon.get(), w) << "the search runs again at once: no target weapon";
  EXPECT_FALSE(bot->idleNoWeapon());
  EXPECT_LT(rb->velocity().y, 0) << "walking to it";
}

// An unarmed bot that has not reached its chosen weapon 4 s after choosing it (here it is pinned
// where it stands) fights unarmed at the nearest fighter, and seeks again at its next search.
TEST_F(BotTest, WeaponOutOfReachForFourSecondsTheBotFightsUnarmedUntilItsNextSearch) {
  build({5, 0});
  start();
  GameObject* w = freeWeapon("behindTheStone", {-6, 0});
  int firstAttack = -1;
  for (int i = 0; i < 500; ++i) {  // a decision every frame for 10 s
    decideNextFrame();
    frame();
    ASSERT_EQ(bot->targetWeapon.get(), w);
    // Four seconds are 200 frames. The limits at 195 and 205 leave five frames on either side for
    // rounding in the timers.
    if (i < 195) {
      ASSERT_EQ(bot->action, BOT::kSeekWeapon) << "frame " << i;
    } else if (bot->action == 0 && firstAttack < 0) {
      firstAttack = i;
    }
  }
  EXPECT_GE(firstAttack, 195);
  EXPECT_LE(firstAttack, 205) << "still seeking after 4 s";
  EXPECT_EQ(bot->targetPlayer.get(), hero);
  EXPECT_EQ(bot->rndDropHit, 10) << "nothing to throw";
  decideNextFrame();
  frame(2);  // past the ten seconds: a new search, and walking to the weapon again
  EXPECT_EQ(bot->action, BOT::kSeekWeapon);
  // A search sets 10 and at most one frame of 0.02 s has passed since, so the value is still above
  // 9.9. A wait that was merely running on would be close to 0.
  EXPECT_GT(bot->timerWeapon, 9.9f);
}

// A bot whose target falls turns to the nearest fighter left at once, whatever it is doing.
class BotTargetFalls : public BotTest, public ::testing::WithParamInterface<int> {};

// The twin is nearer, at 3 units against 8, so it is the target that falls and the player is the
// one left.
TEST_P(BotTargetFalls, TheNearestLeftIsTheNewTarget) {
  build({8, 0});
  GameObject* twin = fighter("Twin", {-3, 0});
  config->players = {hero, body, twin};
  start();
  ASSERT_EQ(bot->targetPlayer.get(), twin);
  // The action is held for 1000 s, so the new target cannot come from an ordinary decision; the
  // brain has to notice the loss while it carries on.
  holdAction(GetParam());
  // The parent is destroyed, which takes the whole fighter out and not just the body that was the
  // target.
  e().destroy(twin->parent());
  frame(2);
  EXPECT_EQ(bot->targetPlayer.get(), hero);
  // The pivot keeps a target of its own, which has to change along with the brain's, or the bot
  // would go on facing the fallen fighter.
  EXPECT_EQ(bot->pivotCopy()->getComponent<BotMovePivot>()->target.get(), hero);
}

// One value for each kind of behaviour. The names must be unique and plain, as googletest builds
// the test names from them; the default branch serves the value 3.
INSTANTIATE_TEST_SUITE_P(Actions, BotTargetFalls, ::testing::Values(BOT::kSeekWeapon, -2, 0, 1, 3),
                         [](const auto& info) {
                           switch (info.param) {
                             case BOT::kSeekWeapon: return std::string("seek");
                             case -2: return std::string("slack");
                             case 0: return std::string("attack");
                             case 1: return std::string("wander");
                             default: return std::string("turn");
                           }
                         });

TEST_F(BotTest, ArmedDecisionForgetsTheTargetWeapon) {
  build({5, 0});
  start();
  GameObject* w = freeWeapon("w", {2, 0});
  decideNextFrame();
  frame();
  ASSERT_EQ(bot->targetWeapon.get(), w);
  // The weapon the bot was walking to is now in its hand, so the next decision has to drop it as a
  // goal and draw a normal action.
  ctl->SetWeapon(w);
  decideNextFrame();
  frame();
  EXPECT_FALSE(bot->targetWeapon);
  EXPECT_NE(bot->action, BOT::kSeekWeapon);
}

TEST_F(BotTest, PausedGameFreezesTheBrain) {
  build({5, 0});
  start();
  ctl->SetWeapon(freeWeapon("held", {1, 0}));
  holdAction(1, {1, 0});
  bot->timerAction = 0.5f;
  e().time().timeScale = 0;
  // At normal speed these frames would last 2 s, enough to run out both the 0.5 s action and the
  // 0.7 s stuck check. With the time scale at 0 neither timer may move.
  frame(100);
  EXPECT_FLOAT_EQ(bot->timerAction, 0.5f);
  EXPECT_FLOAT_EQ(bot->oldPosTimer, BOT::kStuckCheck);
  EXPECT_EQ(bot->action, 1);
  e().time().timeScale = 1;
}

// ---- the training room ----

TEST(BotScene, TrainingRoomOpponentFightsWithALowLevelBrain) {
  GameFixture f;
  // The opponent comes from the scene itself here, so its level, its pivot template and the list
  // of players are the scene's own and not set by build().
  f.load("TrainingRoom");
  f.frames(1);
  GameObject* body = f.at("Bot1/_BodyMain");
  auto* bot = body->getComponent<BOT>();
  ASSERT_TRUE(bot);
  EXPECT_LE(bot->Difficult, 3) << "the training opponent can be beaten";
  EXPECT_TRUE(body->getComponent<Controll>()->bot);
  EXPECT_EQ(bot->targetPlayer.get(), f.at("HERO/_BodyMain"));
  ASSERT_TRUE(bot->pivotCopy());
  EXPECT_EQ(bot->pivotCopy()->name(), "BotPivot(Clone)");
  ASSERT_TRUE(bot->pivotMove);
  // The bot has moved about freely in the meantime, so the pivot being within half a unit of it
  // shows that it follows and did not merely start out there.
  f.frames(120);
  Vec2 pivotAt = bot->pivotCopy()->transform().position().xy();
  EXPECT_LT(Vec2::distance(pivotAt, body->transform().position().xy()), 0.5f) << "the pivot follows its bot";
}

}  // namespace
}  // namespace flail::test

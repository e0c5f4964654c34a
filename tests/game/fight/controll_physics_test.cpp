// The controller's physics step: the speed cap, stun, steering by the joystick and the let-go
// carry-over of a held weapon's swing.
#include "controll_test_fixture.h"

namespace flail::test {
namespace {

// Each axis is compared on its own within 1e-4, which absorbs float rounding in products such as
// 0.63 x 10. A failure is reported at these lines rather than at the caller, so the text in what
// has to identify the check.
void expectVec(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

// ---- the speed cap ----

struct CapCase {
  Vec2 in;
  float limit;
  Vec2 out;
  const char* what;
};

class SpeedCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(SpeedCap, ScalesTheWholeVectorAxisByAxis) {
  const CapCase& c = GetParam();
  expectVec(Controll::capVelocity(c.in, c.limit), c.out, c.what);
}

// An axis over the limit scales both components by limit / |axis|, which keeps the direction. (3,
// -40) with limit 10 is multiplied by 0.25 and gives (0.75, -10); (-40, -20) takes the same factor
// from x, after which y is already inside at -5.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedCap,
    ::testing::Values(CapCase{{20, 5}, 10, {10, 2.5f}, "x over the limit"},
                      CapCase{{-30, 60}, 10, {-5, 10}, "x then y: (-10, 20) after x, (-5, 10) after y"},
                      CapCase{{3, -40}, 10, {0.75f, -10}, "y under minus the limit"},
                      CapCase{{-40, -20}, 10, {-10, -5}, "x under minus the limit"},
                      CapCase{{10, -10}, 10, {10, -10}, "exactly at the limit: unchanged"},
                      CapCase{{4, 3}, 10, {4, 3}, "inside: unchanged"},
                      CapCase{{500, 0}, 999, {500, 0}, "the default limit lets everything through"}));

// The fight is never started here: the frame inside build() is enough to replace the 0 with 999.
TEST_F(ControllTest, ZeroLimitMeansNineHundredNinetyNine) {
  build(false, true, 10, 0);
  EXPECT_FLOAT_EQ(ctl->limitVelocity, 999);
}

class CapOnBody : public ControllTest, public ::testing::WithParamInterface<bool> {};

// The stick stays at rest, so steering does not overwrite the player's velocity. Without gravity
// or drag the capped value also survives the world step and can be compared exactly.
TEST_P(CapOnBody, SceneLimitIsKeptAndCapsTheBodyEveryStep) {
  build(/*bot=*/GetParam(), true, 10, 10);
  EXPECT_FLOAT_EQ(ctl->limitVelocity, 10);
  start();
  rb->setVelocity({-30, 60});
  frame();
  expectVec(rb->velocity(), {-5, 10}, "after one physics step");
}

INSTANTIATE_TEST_SUITE_P(PlayerAndBot, CapOnBody, ::testing::Bool());

TEST_F(ControllTest, InertBeforeTheFightStarts) {
  build(false, true, 10, 10);
  ctl->stun = 1;
  rb->setVelocity({20, 0});
  input().setStick({1, 0});
  // Five live steps would be plain to see: the stun would fall by 0.1 and the velocity would be
  // capped to 10 or steered to 2.
  frame(5);
  expectVec(rb->velocity(), {20, 0}, "no cap, no steering");
  EXPECT_FLOAT_EQ(ctl->stun, 1) << "no stun countdown";
  EXPECT_FALSE(bash->activeSelf());
  EXPECT_EQ(ctl->massLow, 0);
}

// ---- stun ----

TEST_F(ControllTest, ShortStunNeverShowsTheEffect) {
  build();
  start();
  ctl->stun = 0.3f;
  // Thirty steps cover 0.6 s, twice the stun, so the loop also passes the moment it runs out. The
  // countdown goes below zero and is not clamped there.
  for (int i = 0; i < 30; ++i) {
    frame();
    ASSERT_FALSE(bash->activeSelf()) << "step " << i + 1;
  }
  EXPECT_LT(ctl->stun, 0);
}

TEST_F(ControllTest, LongStunShowsTheEffectUntilTheStepAfterItRunsOut) {
  build();
  start();
  ctl->stun = 1.0f;
  frame();
  EXPECT_TRUE(bash->activeSelf()) << "shown from the first step";
  EXPECT_NEAR(ctl->stun, 0.98f, 1e-5f);
  int steps = 1;
  // The loop ends with the step that takes the stun below zero, so that step is checked separately
  // afterwards. The bound of 100 keeps a countdown that never moves from hanging the test.
  while (ctl->stun >= 0 && steps < 100) {
    frame();
    ++steps;
    if (ctl->stun >= 0) {
      ASSERT_TRUE(bash->activeSelf()) << "still stunned at step " << steps;
    }
  }
  EXPECT_EQ(steps, 51) << "1 second of 0.02 s steps runs out in the 51st";
  EXPECT_TRUE(bash->activeSelf()) << "the step in which the stun ran out leaves it shown";
  frame();
  EXPECT_FALSE(bash->activeSelf()) << "hidden in the first step after";
}

TEST_F(ControllTest, StunnedFighterIgnoresSteeringButStillTakesTheMass) {
  build();
  start();
  ctl->stun = 1.0f;
  // 0.5 differs both from 0 and from the 2 that steering would give, so stopping the body and
  // steering it would each be noticed.
  rb->setVelocity({0.5f, 0});
  input().setStick({1, 0});
  frame();
  expectVec(rb->velocity(), {0.5f, 0}, "not steered");
  EXPECT_FLOAT_EQ(rb->mass, 1);
  EXPECT_EQ(ctl->massLow, 1);
  // Called directly between frames, so its effect on the velocity would show at once and no
  // further step is needed.
  ctl->MovePlayer({0, 1});  // the bot brain's route is ignored too
  expectVec(rb->velocity(), {0.5f, 0}, "MovePlayer while stunned");
}

// ---- steering ----

struct SteerCase {
  Vec2 stick;
  float speed;
  int speedUpgrade;
  Vec2 velocity;
};

class Steering : public ControllTest, public ::testing::WithParamInterface<SteerCase> {};

// With speed 10 a step of 0.02 s gives 10 x 0.02 x 10 = 2 per unit of stick, so (0.6, 0.8) becomes
// (1.2, 1.6). The upgrade has to be in the prefs before build(), whose frame reads it. Limit 0
// turns into 999 and keeps the cap out of the result.
TEST_P(Steering, VelocityIsSpeedTimesStickTimesStepTimesTen) {
  const SteerCase& c = GetParam();
  f.prefs().setInt("speed", c.speedUpgrade);
  build(false, true, c.speed, 0);
  start();
  input().setStick(c.stick);
  frame();
  expectVec(rb->velocity(), c.velocity, "after one step");
  EXPECT_FLOAT_EQ(rb->mass, 1);
  EXPECT_EQ(ctl->massLow, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Steering,
    ::testing::Values(SteerCase{{1, 0}, 10, 0, {2, 0}},
                      SteerCase{{0, -1}, 10, 0, {0, -2}},
                      SteerCase{{0.6f, 0.8f}, 10, 0, {1.2f, 1.6f}},
                      // scene speed 10 with speed upgrade 3: 16 x 0.02 x 10 per unit of stick
                      SteerCase{{1, 0}, 10, 3, {3.2f, 0}},
                      SteerCase{{-0.5f, 0.5f}, 10, 3, {-1.6f, 1.6f}}));

TEST_F(ControllTest, BotIgnoresTheJoystickAndTheSecondaryButton) {
  build(true);
  start();
  GameObject* w = giveWeapon();
  rb->setVelocity({0.25f, 0});
  input().setStick({1, 0});
  input().setSecondary(true);
  frame();
  // A steered body would move at 2, far outside this tolerance.
  EXPECT_NEAR(rb->velocity().x, 0.25f, 0.05f);
  EXPECT_EQ(ctl->massLow, 0);
  EXPECT_EQ(ctl->weapon.get(), w);
}

TEST_F(ControllTest, SteeringOverwritesTheVelocityEveryStep) {
  build();
  start();
  input().setStick({1, 0});
  frame();
  // The steered velocity has no y part, so anything left of the impulse would show there.
  rb->AddImpulse({5, 5});  // a knock-back between two steps does not survive the next one
  frame();
  expectVec(rb->velocity(), {2, 0}, "steered again");
}

// ---- letting go of the stick ----

TEST_F(ControllTest, LettingGoCarriesTheWeaponSwingOverToTheBody) {
  build();
  start();
  GameObject* w = giveWeapon();
  auto* wrb = w->getComponent<Rigidbody2D>();
  // One steered step sets massLow to 1, and the carry-over happens only on the change back from
  // that state.
  input().setStick({1, 0});
  frame();
  input().setStick({0, 0});
  wrb->setVelocity({10, 0});
  frame();
  // The step after the let-go carries 0.63 of the weapon's speed; the world step then keeps it
  // (no gravity, no drag, the rope slack).
  expectVec(wrb->velocity(), {6.3f, 0}, "weapon");
  // The body's own speed of 2 is replaced, not added to; a sum would give 8.3.
  expectVec(rb->velocity(), {6.3f, 0}, "main body");
  EXPECT_EQ(ctl->massLow, 0);
  EXPECT_FLOAT_EQ(rb->mass, 0.5f);

  // Letting go again without steering in between changes nothing (both move alike, so the
  // rope stays as it is).
  wrb->setVelocity({10, 0});
  // A second carry-over would bring both down to 6.3. Massless of the two must lag behind, or the
  // rope would pull on them.
  rb->setVelocity({10, 0});
  frame();
  expectVec(wrb->velocity(), {10, 0}, "weapon, second time");
  expectVec(rb->velocity(), {10, 0}, "body, second time");
}

TEST_F(ControllTest, LettingGoWithoutAWeaponOnlyDropsTheMass) {
  build();
  start();
  input().setStick({0, 1});
  frame();
  input().setStick({0, 0});
  frame();
  // Halving the mass leaves the velocity alone, so the steered 2 remains.
  expectVec(rb->velocity(), {0, 2}, "the body keeps coasting");
  EXPECT_EQ(ctl->massLow, 0);
  EXPECT_FLOAT_EQ(rb->mass, 0.5f);
}

TEST_F(ControllTest, LettingGoAfterAStunnedDeflectionStillCarriesOver) {
  build();
  start();
  GameObject* w = giveWeapon();
  auto* wrb = w->getComponent<Rigidbody2D>();
  ctl->stun = 1.0f;
  // A deflected stick sets massLow even though the stun blocks the steering. About 0.96 s of stun
  // is still left when the stick is let go, so the carry-over does not wait for the stun to end.
  input().setStick({1, 0});
  frame();
  EXPECT_EQ(ctl->massLow, 1);
  input().setStick({0, 0});
  wrb->setVelocity({10, 0});
  frame();
  expectVec(wrb->velocity(), {6.3f, 0}, "weapon");
  expectVec(rb->velocity(), {6.3f, 0}, "main body");
  EXPECT_FLOAT_EQ(rb->mass, 0.5f);
}

}  // namespace
}  // namespace flail::test

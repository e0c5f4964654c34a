// The fight camera's follow: the offset taken at start, the easing by remaining distance, the
// clamp to the allowed rectangle, a removed fighter, and the clamp while paused.
#include "camera_test_support.h"

namespace flail::test {
namespace {

TEST_F(CameraTest, OffsetFromTheFighterIsTakenAtStartAndKept) {
  camera->transform().setPosition(Vec3{1, 3, -10});
  hero->transform().setPosition(Vec3{-2, 1, 0});
  CameraMovement* m = addFollow();
  frames(1);
  EXPECT_EQ(m->posCorrection, (Vec3{3, 2, -10}));
  EXPECT_EQ(cameraPos(), (Vec3{1, 3, -10}));  // already on its target
  EXPECT_FLOAT_EQ(m->speed, 0);
}

// Per frame the camera covers dt x d / 1.5 of the remaining distance d, landing on the target
// once that fraction reaches 1.
TEST_F(CameraTest, EasesTowardTheTargetFasterWhenFarther) {
  struct Case {
    float distance, dt, expectedX, expectedSpeed;
  };
  const Case cases[] = {
      {3, kFrame, 0.1f, 2},          // 3 x (1/60 x 3/1.5) = 0.1
      {0.6f, kFrame, 0.004f, 0.4f},  // near: settles slowly
      {150, kFrame, 150, 100},       // far: lands on the target in one frame
      {90, kFrame, 90, 60},          // exactly 1.5 / dt away: lands too
      {3, 0.25f, 1.5f, 2},           // a long frame covers half of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    SetUp();
    CameraMovement* m = addFollow();
    frames(1);
    hero->transform().setPosition(Vec3{c.distance, 0, 0});
    frames(1, c.dt);
    EXPECT_NEAR(cameraPos().x, c.expectedX, 1e-4f);
    EXPECT_FLOAT_EQ(cameraPos().z, -10);
    EXPECT_NEAR(m->speed, c.expectedSpeed, 1e-4f);
  }
}

TEST_F(CameraTest, StaysInsideTheAllowedRectangle) {
  struct Case {
    const char* what;
    float minX, maxX, minY, maxY;
    Vec3 heroAt;
    Vec2 expected;
  };
  const Case cases[] = {
      {"right edge", -10, 10, -5, 5, {15, 0, 0}, {10, 0}},
      {"left edge", -10, 10, -5, 5, {-150, 0, 0}, {-10, 0}},
      {"top and bottom", -10, 10, -5, 5, {0, 40, 0}, {0, 5}},
      {"corner", -10, 10, -5, 5, {-300, -300, 0}, {-10, -5}},
      {"crossed bounds: max wins", 4, -4, 3, -3, {0, 0, 0}, {-4, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CameraMovement* m = addFollow();
    m->minX = c.minX, m->maxX = c.maxX, m->minY = c.minY, m->maxY = c.maxY;
    frames(1);
    hero->transform().setPosition(c.heroAt);
    frames(300);                    // settles against the edge
    for (int i = 0; i < 30; ++i) {  // and stays there every frame
      frames(1);
      ASSERT_NEAR(cameraPos().x, c.expected.x, 1e-4f) << "frame " << i;
      ASSERT_NEAR(cameraPos().y, c.expected.y, 1e-4f) << "frame " << i;
      ASSERT_FLOAT_EQ(cameraPos().z, -10);
    }
  }
}

TEST_F(CameraTest, FollowsAMovingFighterWithinTheBounds) {
  CameraMovement* m = addFollow();
  m->minX = -10, m->maxX = 10, m->minY = -2, m->maxY = 2;
  frames(1);
  float lastX = 0;
  for (int i = 1; i <= 240; ++i) {  // the fighter runs right at 6 units per second
    hero->transform().setPosition(Vec3{6.0f * i * kFrame, 0, 0});
    frames(1);
    ASSERT_GE(cameraPos().x, lastX) << "frame " << i;
    ASSERT_LE(cameraPos().x, std::min(10.0f, hero->transform().position().x) + 1e-4f);
    lastX = cameraPos().x;
  }
  EXPECT_NEAR(cameraPos().x, 10, 1e-4f);  // the fighter is at 24, the camera at the edge
}

TEST_F(CameraTest, RemovedFighterLeavesTheCameraWhereItIsUnclamped) {
  CameraMovement* m = addFollow();
  m->minX = -10, m->maxX = 10;
  frames(1);
  engine->destroy(hero);
  camera->transform().setPosition(Vec3{30, 0, -10});
  frames(5);
  EXPECT_EQ(cameraPos(), (Vec3{30, 0, -10}));
}

TEST_F(CameraTest, PausedCameraDoesNotFollowButStillClamps) {
  CameraMovement* m = addFollow();
  m->minX = -10, m->maxX = 10;
  frames(1);
  hero->transform().setPosition(Vec3{5, 0, 0});
  engine->time().timeScale = 0;
  frames(10);
  EXPECT_FLOAT_EQ(cameraPos().x, 0);  // no follow on paused time
  camera->transform().setPosition(Vec3{-25, 0, -10});  // a lesson moves the camera while paused
  frames(1);
  EXPECT_FLOAT_EQ(cameraPos().x, -10);
}

}  // namespace
}  // namespace flail::test

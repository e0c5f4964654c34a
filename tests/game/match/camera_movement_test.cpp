// The fight camera's follow: the offset taken at start, the easing by remaining distance, the
// clamp to the allowed rectangle, a removed fighter, and the clamp while paused; with two
// fighters (a versus match) the follow of their middle, the zoom that frames both and the
// rectangle that narrows as the camera zooms out.
#include "camera_test_support.h"

#include <memory>

#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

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

// Two fighters in view: a camera of size 5 at 16:9 (half width 8.89), zooming up to size 10.
class PairCameraTest : public CameraTest {
 protected:
  static constexpr float kAspect = 16.0f / 9.0f;
  void SetUp() override {
    CameraTest::SetUp();
    camera->getComponent<Camera>()->orthographicSize = 5;
    hero2 = engine->createObject("_BodyMain2");
  }
  CameraMovement* addPairFollow() {
    CameraMovement* m = addFollow();
    m->hero2 = hero2;
    m->maxSize = 10;
    m->frameMargin = 2;
    return m;
  }
  float size() const { return camera->getComponent<Camera>()->orthographicSize; }
  GameObject* hero2 = nullptr;
};

TEST_F(PairCameraTest, FollowsTheMiddleOfTheTwoAndTheOneLeft) {
  hero->transform().setPosition(Vec3{-2, 0, 0});
  hero2->transform().setPosition(Vec3{2, 0, 0});
  camera->transform().setPosition(Vec3{0, 3, -10});
  CameraMovement* m = addPairFollow();
  frames(1);
  EXPECT_EQ(m->posCorrection, (Vec3{0, 3, -10})) << "the offset from the middle of the two";
  hero->transform().setPosition(Vec3{0, 0, 0});
  hero2->transform().setPosition(Vec3{30, 0, 0});
  frames(3000);  // the follow settles slowly when near
  EXPECT_NEAR(cameraPos().x, 15, 0.05f);
  EXPECT_NEAR(size(), 17 / kAspect, 1e-3f);
  // One of them gone (taken apart): the camera follows the other and zooms back in.
  engine->destroy(hero2);
  frames(3000);
  EXPECT_NEAR(cameraPos().x, 0, 0.05f);
  EXPECT_NEAR(size(), 5, 1e-3f) << "back to its own size";
  EXPECT_NEAR(camera->transform().localScale().x, 1, 1e-3f);
  engine->destroy(hero);
  camera->transform().setPosition(Vec3{30, 0, -10});
  frames(5);
  EXPECT_EQ(cameraPos(), (Vec3{30, 0, -10})) << "neither left: it stays";
}

// The size settles where both fighters are frameMargin inside the frame, no smaller than the
// start size and no larger than maxSize, and the camera's object scales with it.
TEST_F(PairCameraTest, ZoomsOutToFrameBothWithinItsLimits) {
  struct Case {
    const char* what;
    Vec3 first, second;
    float expectedSize;
  };
  const Case cases[] = {
      {"close: the start size", {-1, 0, 0}, {1, 0, 0}, 5},
      {"apart: their half distance and the margin, across", {-10, 0, 0}, {10, 0, 0}, 12 / kAspect},
      {"one above the other", {0, -4, 0}, {0, 4, 0}, 6},
      {"too far: maxSize", {-40, 0, 0}, {40, 0, 0}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CameraMovement* m = addPairFollow();
    frames(1);
    hero->transform().setPosition(c.first);
    hero2->transform().setPosition(c.second);
    frames(600);
    EXPECT_NEAR(size(), c.expectedSize, 1e-3f);
    EXPECT_NEAR(camera->transform().localScale().x, c.expectedSize / 5, 1e-3f);
    EXPECT_NEAR(camera->transform().localScale().y, c.expectedSize / 5, 1e-3f);
    EXPECT_FLOAT_EQ(m->baseSize, 5);
  }
}

TEST_F(PairCameraTest, ZoomEasesWithoutJumps) {
  addPairFollow();
  frames(1);
  hero->transform().setPosition(Vec3{-10, 0, 0});
  hero2->transform().setPosition(Vec3{10, 0, 0});  // wants 6.75
  float last = size();
  for (int i = 0; i < 120; ++i) {
    frames(1);
    ASSERT_GE(size(), last) << "frame " << i;
    ASSERT_LE(size() - last, 0.1f) << "frame " << i;
    last = size();
  }
  frames(300);
  EXPECT_NEAR(size(), 12 / kAspect, 1e-3f);
}

// Zoomed out by g, the rectangle narrows by g across (times the aspect) and up and down, so the
// view reaches no farther beyond the bounds than at the start size; narrowed to nothing, the
// camera holds its middle. A fighter near the view's farthest reach is framed with the room there
// is, so standing at a wall does not zoom the camera out.
TEST_F(PairCameraTest, TheRectangleNarrowsAsTheCameraZoomsOut) {
  struct Case {
    const char* what;
    float minX, maxX, minY, maxY;
    Vec3 first, second;
    float expectedSize;
    Vec2 expected;
  };
  const float g = 12 / kAspect - 5;  // the zoom two fighters 20 apart need
  const float sEdge = (15 + 5 * kAspect) / (2 * kAspect);
  const Case cases[] = {
      // held at the narrowed edge -10 + (s - 5) x aspect, the camera is nearer the one at 3, who
      // then needs s x aspect = 13 - (s - 5) x aspect + 2
      {"pushed against the left edge", -10, 10, -5, 5, {-17, 0, 0}, {3, 0, 0}, sEdge, {-10 + (sEdge - 5) * kAspect, 0}},
      {"against the top", -10, 10, -5, 5, {-10, 8, 0}, {10, 8, 0}, 5 + g, {0, 5 - g}},
      // closed across at 5 + 4 / (2 x aspect): the zoom goes no farther
      {"narrowed to nothing: the middle", -1, 3, -5, 5, {-10, 0, 0}, {10, 0, 0}, 5 + 2 / kAspect, {1, 0}},
      {"one at the wall, both in view: no zoom", -10, 10, -5, 5, {-18.5f, 0, 0}, {-6, 0, 0}, 5, {-10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CameraMovement* m = addPairFollow();
    m->minX = c.minX, m->maxX = c.maxX, m->minY = c.minY, m->maxY = c.maxY;
    frames(1);
    hero->transform().setPosition(c.first);
    hero2->transform().setPosition(c.second);
    frames(3000);
    EXPECT_NEAR(size(), c.expectedSize, 1e-3f);
    EXPECT_NEAR(cameraPos().x, c.expected.x, 0.02f);
    EXPECT_NEAR(cameraPos().y, c.expected.y, 0.02f);
  }
}

// The zoom stops at maxSize, or sooner where the view spans its reach across on the screen the
// game runs on: the bounds -10 .. 10 plus the start view on 16:9 (5 x aspect each side) are
// spanned at size (10 + 5 x 16/9) / aspect. maxSize is the size on 16:9: a narrower screen may
// zoom out until it shows as wide.
TEST_F(PairCameraTest, ZoomStopsWhereTheViewSpansItsReachOnThisScreen) {
  struct Case {
    const char* what;
    int width, height;
    float maxSize, expectedSize;
  };
  const float reach = 10 + 5 * kAspect;
  const Case cases[] = {
      {"16:9, capped by maxSize", 1280, 720, 10, 10},
      {"16:9, the reach closes first", 1280, 720, 12, 5 + 10 / kAspect},
      {"19.5:9: sooner", 1560, 720, 12, reach / (1560.0f / 720.0f)},
      {"4:3: later, spanning the reach", 960, 720, 12, reach / (4.0f / 3.0f)},
      {"4:3: capped as wide as maxSize shows on 16:9", 960, 720, 10, 10 * kAspect / (4.0f / 3.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    RenderSystem::install(*engine, std::make_unique<NullRenderer>()).setScreenSize(c.width, c.height);
    CameraMovement* m = addPairFollow();
    m->minX = -10, m->maxX = 10;
    m->maxSize = c.maxSize;
    frames(1);
    hero->transform().setPosition(Vec3{-60, 0, 0});
    hero2->transform().setPosition(Vec3{60, 0, 0});
    frames(600);
    EXPECT_NEAR(size(), c.expectedSize, 1e-3f);
    EXPECT_NEAR(cameraPos().x, 0, 1e-3f);
  }
}

// A camera of two never shows more beyond the bounds than a 16:9 screen does at the start size:
// with both fighters at the left wall it stops with its left edge at -10 - 5 x 16/9, whatever the
// screen (a 4:3 view goes nearer the wall, a 19.5:9 one stays farther from it).
TEST_F(PairCameraTest, TheViewStaysInsideItsReachOnAnyScreen) {
  struct Case {
    const char* what;
    int width, height;
  };
  for (const Case& c : {Case{"16:9", 1280, 720}, Case{"4:3", 960, 720}, Case{"19.5:9", 1560, 720}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    RenderSystem::install(*engine, std::make_unique<NullRenderer>()).setScreenSize(c.width, c.height);
    CameraMovement* m = addPairFollow();
    m->minX = -10, m->maxX = 10;
    frames(1);
    hero->transform().setPosition(Vec3{-18.5f, 0, 0});  // near the reach's edge at -18.9
    hero2->transform().setPosition(Vec3{-16, 0, 0});
    frames(3000);
    const float aspect = float(c.width) / float(c.height);
    EXPECT_NEAR(size(), 5, 1e-3f) << "close together: no zoom";
    EXPECT_NEAR(cameraPos().x - 5 * aspect, -10 - 5 * kAspect, 0.02f) << "the view's left edge";
  }
}

// A fight of one fighter, or a pair with no room to zoom, keeps the camera's own size and scale.
TEST_F(PairCameraTest, NoZoomWithoutASecondFighterOrRoom) {
  struct Case {
    const char* what;
    bool second;
    float maxSize;
  };
  for (const Case& c : {Case{"one fighter", false, 10}, Case{"maxSize at the start size", true, 5}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    CameraMovement* m = addPairFollow();
    if (!c.second) m->hero2.reset();
    m->maxSize = c.maxSize;
    frames(1);
    hero->transform().setPosition(Vec3{-30, 0, 0});
    hero2->transform().setPosition(Vec3{30, 0, 0});
    frames(300);
    EXPECT_FLOAT_EQ(size(), 5);
    EXPECT_FLOAT_EQ(camera->transform().localScale().x, 1);
  }
}

}  // namespace
}  // namespace flail::test

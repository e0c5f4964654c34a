// The fight camera's shake: the strength cap and replacement, alternating jolts every 0.03 s
// along the camera's right axis, the fade, the pause, and finding the shake on the main camera.
#include <vector>

#include "camera_test_support.h"
#include "game/fight/stats_support.h"

namespace flail::test {
namespace {

struct Jolt {
  int frame;
  float dx;
};

class CameraShakeTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    shake = camera->addComponent<CameraShake>();
  }
  // Runs frames and records every sideways move of the (otherwise still) camera.
  std::vector<Jolt> run(int n, float dt = kFrame) {
    std::vector<Jolt> out;
    for (int i = 1; i <= n; ++i) {
      float before = cameraPos().x;
      frames(1, dt);
      float dx = cameraPos().x - before;
      if (dx != 0) out.push_back({i, dx});
    }
    return out;
  }
  CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, StrengthIsCappedAndReplacedByTheLatestShake) {
  struct Case {
    std::vector<float> calls;
    float expected;
  };
  const Case cases[] = {
      {{2}, 0.55f},
      {{0.55f}, 0.55f},
      {{0.3f}, 0.3f},
      {{2, 0.1f}, 0.1f},       // a weak shake during a strong one weakens it
      {{0.1f, 0.4f}, 0.4f},
      {{0.5f, -1}, -1},        // nothing left to shake
  };
  for (const Case& c : cases) {
    for (float s : c.calls) shake->ShakeCamera(s);
    EXPECT_FLOAT_EQ(shake->shakeStrange, c.expected) << "after " << c.calls.size() << " calls";
  }
}

TEST_F(CameraShakeTest, ShakeByMessageFromAnotherComponent) {
  engine->sendMessage(camera, "ShakeCamera", MessageArg(0.25f));
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0.25f);
}

// At 60 frames per second the 0.03 s interval gives a jolt every second frame: left first (the
// side flips from 0 to 1), then right, each by the strength left at that frame.
TEST_F(CameraShakeTest, JoltsAlternateEveryThirtyMillisecondsAndFade) {
  shake->ShakeCamera(0.25f);
  std::vector<Jolt> jolts = run(60);
  ASSERT_FALSE(jolts.empty());
  for (size_t i = 0; i < jolts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(jolts[i].frame, int(2 * i + 1));
    float strength = 0.25f - 0.9f * kFrame * float(jolts[i].frame);
    EXPECT_NEAR(jolts[i].dx, i % 2 == 0 ? -strength : strength, 1e-5f);
  }
  // 0.25 fades out after 0.25 / 0.9 = 0.278 s: the 16th frame is the last with strength left.
  EXPECT_EQ(jolts.back().frame, 15);
  EXPECT_LE(shake->shakeStrange, 0);
  EXPECT_TRUE(run(120).empty());  // idle stays idle
}

TEST_F(CameraShakeTest, LongFramesJoltEveryFrame) {
  shake->ShakeCamera(0.55f);
  std::vector<Jolt> jolts = run(20, 0.05f);
  // 0.55 / 0.9 = 0.61 s: frames 1..12 still have strength.
  ASSERT_EQ(jolts.size(), 12u);
  for (size_t i = 0; i < jolts.size(); ++i) {
    EXPECT_EQ(jolts[i].frame, int(i + 1));
    EXPECT_EQ(jolts[i].dx < 0, i % 2 == 0) << i;
  }
}

TEST_F(CameraShakeTest, JoltsFollowTheCameraOwnRightAxis) {
  camera->transform().setRotation(90);
  shake->ShakeCamera(0.3f);
  frames(1);
  Vec3 p = cameraPos();
  EXPECT_NEAR(p.x, 0, 1e-5f);
  EXPECT_NEAR(p.y, -(0.3f - 0.9f * kFrame), 1e-5f);
}

TEST_F(CameraShakeTest, PausedGameNeitherShakesNorFades) {
  shake->ShakeCamera(0.4f);
  engine->time().timeScale = 0;
  EXPECT_TRUE(run(30).empty());
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0.4f);
  engine->time().timeScale = 1;
  EXPECT_FALSE(run(2).empty());
}

// With the follow on the same camera the jolts are eased back out. Near the target the follow is
// slow (d shrinks as 1.5 / (1.5 / d0 + t)), so the camera closes in without ever overshooting.
TEST_F(CameraShakeTest, FollowBringsTheCameraBackAfterAShake) {
  addFollow();
  frames(1);
  shake->ShakeCamera(0.55f);
  float widest = 0;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    widest = std::max(widest, std::abs(cameraPos().x));
  }
  EXPECT_GT(widest, 0.3f);
  ASSERT_LE(shake->shakeStrange, 0);
  float left = cameraPos().x;
  ASSERT_NE(left, 0);
  for (int i = 0; i < 600; ++i) {
    float before = cameraPos().x;
    frames(1);
    ASSERT_LE(std::abs(cameraPos().x), std::abs(before));
    ASSERT_GE(cameraPos().x * left, 0) << "overshot at frame " << i;
  }
  EXPECT_LT(std::abs(cameraPos().x), 0.15f);  // within 1.5 / 10 after 10 seconds
}

// The shake a hit reaches: hits send "ShakeCamera" to the main camera (combat::shakeCamera);
// the shake whose strength it set, or nullptr.
CameraShake* shakenByAHit(Engine& engine) {
  std::vector<CameraShake*> all = engine.findObjectsOfType<CameraShake>();
  for (CameraShake* s : all) s->shakeStrange = 0;
  combat::shakeCamera(engine, 0.3f);
  for (CameraShake* s : all)
    if (s->shakeStrange == 0.3f) return s;
  return nullptr;
}

TEST_F(CameraShakeTest, FoundOnTheActiveMainCameraOnly) {
  EXPECT_EQ(shakenByAHit(*engine), shake);

  camera->setActive(false);
  GameObject* other = engine->createObject("Second Camera");
  other->setTag("MainCamera");
  other->addComponent<Camera>();
  EXPECT_EQ(shakenByAHit(*engine), nullptr);  // a main camera without a shake
  CameraShake* second = other->addComponent<CameraShake>();
  EXPECT_EQ(shakenByAHit(*engine), second);

  GameObject* untagged = engine->createObject("Untagged Camera");
  untagged->addComponent<Camera>();
  untagged->addComponent<CameraShake>();
  engine->destroy(other);
  EXPECT_EQ(shakenByAHit(*engine), nullptr);
}

}  // namespace
}  // namespace flail::test

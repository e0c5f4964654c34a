// Menu and screen effects: the press pulse, breathing, the trailing bar, the spinners and the
// text drawing order.
#include <algorithm>

#include "engine/render/components.h"
#include "game/presentation/effects.h"
#include "presentation_fixture.h"

namespace flail::test {
namespace {

// Puts an effect component on a small hand-built object, advances the headless clock with frames()
// and reads the transform or the component's fields back. Expected values mostly come from a rate
// per second times the elapsed time, so several tolerances are about one frame's movement. kFrame
// equals the default step of frames(), which ties those sums to the steps really taken. Component
// fields are filled in after addComponent and before the first frame, and the effects have to pick
// them up from there.
constexpr float kFrame = 1.0f / 60.0f;

// ---- ButtonClickEffect ----

TEST_F(PresentationTest, PressPulseEndsUniformAtTheButtonsOwnWidth) {
  struct Case {
    Vec3 start;
    float endScale;
  };
  // The uneven start (0.5, 3, 1) shows that the end size is taken from x and written to all three
  // axes.
  const Case cases[] = {
      {{2, 1, 1}, 2},
      {{1, 1, 1}, 1},
      {{0.5f, 3, 1}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.x);
    GameObject* button = make("b_play");
    button->transform().setLocalScale(c.start);
    ButtonClickEffect* fxc = button->addComponent<ButtonClickEffect>();
    // The component removes itself when the pulse is over. The Ref then turns false, while the raw
    // pointer would dangle.
    Ref<ButtonClickEffect> pulse(fxc);
    float lowest = 1e9f, highest = 0;
    int n = 0;
    // The cap of 600 frames (10 s) turns a pulse that never ends into a failed assertion instead
    // of a hang.
    while (pulse && n < 600) {
      frames(1);
      ++n;
      float x = button->transform().localScale().x;
      lowest = std::min(lowest, x);
      highest = std::max(highest, x);
    }
    ASSERT_FALSE(pulse) << "the pulse never ended";
    EXPECT_EQ(button->transform().localScale(), (Vec3{c.endScale, c.endScale, c.endScale}));
    // Shrunk to 0.8 at the tap, up to 1.1 and back: at 1.5 scale units a second.
    EXPECT_NEAR(lowest, 0.8f * c.start.x, 1.5f * kFrame + 1e-5f);
    // The peak gets no slack, so the pulse has to land on 1.1 instead of stepping past it; the low
    // point may miss by one step of 0.025.
    EXPECT_FLOAT_EQ(highest, 1.1f * c.start.x);
    // Width 2 climbs 0.6 and falls 0.2, and 0.8 / 0.025 gives 32 frames; width 0.5 needs 8.
    float expectedFrames = (0.3f * c.start.x + 0.1f * c.start.x) / (1.5f * kFrame);
    EXPECT_NEAR(float(n), expectedFrames, 3);
    engine().destroy(button);
  }
}

// ---- ButtonZfix ----

TEST_F(PresentationTest, BreathingSwingsBetweenTheSizeAndItsMultiple) {
  struct Case {
    float speed, scale;  // as set in the scene
    float expectedSpeed, expectedScale;
  };
  const Case cases[] = {
      {0, 0, 0.3f, 1.2f},  // unset: the defaults
      {0.6f, 1.5f, 0.6f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    GameObject* button = make("b_online");
    // Z starts at 3 so that the check for 1 below proves the effect sets the depth itself.
    button->transform().setLocalScale({2, 2, 3});
    auto* z = button->addComponent<ButtonZfix>();
    z->speed = c.speed;
    z->scale = c.scale;
    float lowest = 1e9f, highest = 0;
    int turnsUp = 0, lastStep = -1;
    for (int i = 0; i < 60 * 20; ++i) {
      frames(1);
      Vec3 s = button->transform().localScale();
      ASSERT_EQ(s.x, s.y);
      ASSERT_EQ(s.z, 1);
      lowest = std::min(lowest, s.x);
      highest = std::max(highest, s.x);
      // Counts one change of step from 1 to 0 per breath. Starting lastStep at -1 keeps the first
      // frame from counting.
      if (lastStep == 1 && z->step == 0) ++turnsUp;
      lastStep = z->step;
    }
    EXPECT_FLOAT_EQ(z->speed, c.expectedSpeed);
    EXPECT_FLOAT_EQ(z->scale, c.expectedScale);
    EXPECT_FLOAT_EQ(z->startSc, 2);
    float d = c.expectedSpeed * kFrame;
    // The turn is noticed after a step, so both extremes may be off by one step d: 0.005 at speed
    // 0.3, 0.01 at 0.6.
    EXPECT_NEAR(highest, 2 * c.expectedScale, d + 1e-4f);
    EXPECT_NEAR(lowest, 2, d + 1e-4f);
    // One breath takes 2 x (scale - 1) x size / speed seconds.
    float breath = 2 * (c.expectedScale - 1) * 2 / c.expectedSpeed;
    // Defaults: 2 x 0.2 x 2 / 0.3 = 2.67 s a breath, 7.5 in 20 s. Second case: 3.33 s, so 6. The
    // slack allows for one unfinished breath.
    EXPECT_NEAR(float(turnsUp), 20 / breath, 1.01f);
    engine().destroy(button);
  }
}

// ---- lerpVector3 ----

TEST_F(PresentationTest, TrailingBarEasesTowardTheHealthBar) {
  GameObject* hp = make("hpBar");
  hp->transform().setLocalScale({0.5f, 1, 1});
  GameObject* trail = make("hpBarTrail");
  auto* l = trail->addComponent<lerpVector3>();
  l->mainHpBar = hp;
  // The trail starts at scale 1 and closes 3 x dt of the remaining gap per frame, here 0.3.
  frames(1, 0.1f);
  EXPECT_NEAR(trail->transform().localScale().x, 0.85f, 1e-5f);  // 1 + (0.5 - 1) x 0.3
  EXPECT_FLOAT_EQ(trail->transform().localScale().y, 1);
  frames(1, 0.1f);
  // The gap is measured afresh from the current scale: 0.85 + (0.5 - 0.85) x 0.3.
  EXPECT_NEAR(trail->transform().localScale().x, 0.745f, 1e-5f);
  frames(1, 1.0f / 3);  // factor 1: lands
  EXPECT_NEAR(trail->transform().localScale().x, 0.5f, 1e-5f);

  // With its bar destroyed the trail must hold still. The new value 0.7 differs from the old
  // target, so any further easing would show.
  engine().destroy(hp);
  trail->transform().setLocalScale({0.7f, 1, 1});
  frames(5);
  EXPECT_FLOAT_EQ(trail->transform().localScale().x, 0.7f);
}

// ---- rotateZ and rotatePingPongZ ----

TEST_F(PresentationTest, SpinnerTurnsAtThreeHundredDegreesPerSecond) {
  GameObject* spin = make("spinner");
  spin->addComponent<rotateZ>();
  frames(30);
  EXPECT_NEAR(spin->transform().localRotation(), 150, 1e-2f);
  // The first 30 frames are 0.5 s x 300 degrees. At time scale 0 another 30 must add nothing, so
  // the turn has to follow scaled time.
  engine().time().timeScale = 0;
  frames(30);
  EXPECT_NEAR(spin->transform().localRotation(), 150, 1e-2f);
}

TEST_F(PresentationTest, SwingGoesAboutFortyFiveDegreesOneWayAndBackInTwoSeconds) {
  GameObject* swing = make("swing");
  auto* p = swing->addComponent<rotatePingPongZ>();
  p->maxTime = 1;
  p->speed = 90;
  const float dt = 1.0f / 64;  // exact steps: the turns land on 1 s and 2 s
  float lowest = 0, highest = 0;
  auto angleAfter = [&](int n) {
    for (int i = 0; i < n; ++i) {
      frames(1, dt);
      lowest = std::min(lowest, swing->transform().localRotation());
      highest = std::max(highest, swing->transform().localRotation());
    }
    return swing->transform().localRotation();
  };
  // Speed rises evenly from 0 to 90 over 1 s, which averages 45 degrees. Summed in 64 steps it
  // comes to about 44.3 or 45.7, hence the slack of 1.
  EXPECT_NEAR(angleAfter(64), -45, 1);  // clockwise with rising speed
  EXPECT_NEAR(p->timer, 1, 1e-4f);      // at the turning point
  EXPECT_NEAR(angleAfter(64), 0, 1.5f);  // back with falling speed
  EXPECT_NEAR(lowest, -45, 1);
  EXPECT_NEAR(highest, 0, 1.5f);  // never past the start the other way
  // Forgets the first swing's low, so the second has to reach -45 itself; 72 frames go 8 past its
  // turning point.
  lowest = 0;
  angleAfter(72);
  EXPECT_NEAR(lowest, -45, 1.5f);  // and again
}

// ---- OnTextLayer ----

TEST_F(PresentationTest, TextDrawsAboveTheSpritesAroundIt) {
  struct Case {
    int order, expected;
  };
  // Order 0 counts as unset and becomes 500, also in the component's own field; any other value
  // tested here is kept.
  for (const Case& c : {Case{0, 500}, Case{42, 42}}) {
    GameObject* t = make("t_gold");
    auto* tm = t->addComponent<TextMesh>();
    auto* layer = t->addComponent<OnTextLayer>();
    layer->Order = c.order;
    frames(1);
    EXPECT_EQ(tm->sortingOrder, c.expected);
    EXPECT_EQ(layer->Order, c.expected);
  }
}

}  // namespace
}  // namespace flail::test

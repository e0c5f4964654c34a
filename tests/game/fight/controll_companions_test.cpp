// The fighter's small companions: bodyPointFix, lineRenderPivots, BotMovePivot and the hidden
// tap counter Onscreet.
#include <cmath>

#include "controll_test_fixture.h"
#include "engine/render/components.h"
#include "engine/ui/ui_system.h"
#include "game/fight/body_point_fix.h"
#include "game/fight/bot_move_pivot.h"
#include "game/fight/line_render_pivots.h"
#include "game/fight/onscreet.h"

namespace flail::test {
namespace {

class CompanionTest : public ::testing::Test {
 protected:
  GameFixture f;
  Engine& e() { return f.engine(); }
  void frame(int n = 1, float dt = 0.02f) { f.frames(n, dt); }
  GameObject* at(const char* name, Vec2 p) {
    GameObject* o = e().createObject(name);
    o->transform().setPosition(p);
    return o;
  }
};

TEST_F(CompanionTest, BodyPointFollowsItsPivotEveryFrame) {
  GameObject* pivot = at("pivot", {1, 2});
  GameObject* part = at("part", {5, 5});
  part->addComponent<bodyPointFix>()->pivot = pivot;
  frame();
  EXPECT_EQ(part->transform().position(), Vec3(1, 2, 0));
  pivot->transform().setPosition(Vec2{-3, 4});
  frame();
  EXPECT_EQ(part->transform().position(), Vec3(-3, 4, 0));
  e().destroy(pivot);
  frame(2);
  EXPECT_EQ(part->transform().position(), Vec3(-3, 4, 0)) << "a removed pivot leaves the point where it is";
}

TEST_F(CompanionTest, LimbLineRunsBetweenItsEnds) {
  GameObject* a = at("a", {0, 1});
  GameObject* b = at("b", {2, -1});
  GameObject* limb = at("limb", {9, 9});
  auto* line = limb->addComponent<LineRenderer>();
  line->useWorldSpace = false;
  auto* lp = limb->addComponent<lineRenderPivots>();
  lp->a = a;
  lp->b = b;
  frame();
  EXPECT_TRUE(line->useWorldSpace) << "the ends are world points";
  EXPECT_EQ(line->position(0), Vec2(0, 1));
  EXPECT_EQ(line->position(1), Vec2(2, -1));
  b->transform().setPosition(Vec2{3, 3});
  frame();
  EXPECT_EQ(line->position(1), Vec2(3, 3));
}

// A dead fighter's body goes at once while its limbs fall loose: the end that was on the body
// stays where it was on the limb, so the limb turns and falls whole instead of stretching back
// to where the body was removed.
TEST_F(CompanionTest, LimbLineKeepsItsShapeWhenTheBodyEndGoes) {
  GameObject* body = at("shoulder", {0, 1});
  GameObject* limb = at("limb", {1, 0});
  GameObject* elbow = e().createObject("elbow", limb);
  elbow->transform().setLocalPosition({1, 0, 0});
  auto* line = limb->addComponent<LineRenderer>();
  auto* lp = limb->addComponent<lineRenderPivots>();
  lp->a = body;
  lp->b = elbow;
  frame();
  ASSERT_EQ(line->position(0), Vec2(0, 1));
  ASSERT_EQ(line->position(1), Vec2(2, 0));

  e().destroy(body);
  frame();
  limb->transform().setPosition(Vec2{11, 0});
  limb->transform().setRotation(90);  // about the limb's origin, which was at (1, 0)
  frame();
  Vec2 p0 = line->position(0), p1 = line->position(1);
  EXPECT_NEAR(p1.x, 11, 1e-4);
  EXPECT_NEAR(p1.y, 1, 1e-4);
  // (0, 1) was (-1, 1) from the limb's origin; turned a quarter it is (-1, -1) from (11, 0)
  EXPECT_NEAR(p0.x, 10, 1e-4);
  EXPECT_NEAR(p0.y, -1, 1e-4);
}

// ---- BotMovePivot ----

class PivotTest : public CompanionTest {
 protected:
  GameObject* body = nullptr;
  GameObject* target = nullptr;
  GameObject* pivotObj = nullptr;
  BotMovePivot* pivot = nullptr;

  void SetUp() override {
    body = at("_BodyMain", {1, 1});
    target = at("target", {1, 5});  // straight up from the body: facing it is 90 degrees
    pivotObj = at("BotMovePivot", {0, 0});
    GameObject* point = e().createObject("point", pivotObj);
    point->transform().setLocalPosition({2, 0, 0});
    pivot = pivotObj->addComponent<BotMovePivot>();
    pivot->pivot = point;
    pivot->target = target;
    pivot->SetParent(body);
    (void)log::drain();
  }
};

TEST_F(PivotTest, StartsFacingTheTargetAndFollowsTheBody) {
  pivot->speedRot = 1;
  pivot->timer = 9;
  frame();
  EXPECT_FLOAT_EQ(pivot->speedRot, 300);
  EXPECT_NEAR(pivot->timer, 0.5f - 0.02f, 1e-6f);
  EXPECT_EQ(pivotObj->transform().position(), Vec3(1, 1, 0));
  EXPECT_NEAR(pivotObj->transform().rotation(), 90, 1e-3f);
  body->transform().setPosition(Vec2{4, 5});  // target now straight left
  frame();
  EXPECT_EQ(pivotObj->transform().position(), Vec3(4, 5, 0));
  EXPECT_NEAR(std::fabs(pivotObj->transform().rotation()), 180, 1e-3f);
}

TEST_F(PivotTest, SwingsEachWayOnceTheTimerRunsOut) {
  frame();
  for (int side : {0, 1}) {
    pivot->side = side;
    pivot->speedRot = 100;
    pivot->timer = -0.01f;
    float before = pivotObj->transform().rotation();
    frame();
    float turned = pivotObj->transform().rotation() - before;
    EXPECT_NEAR(turned, side == 0 ? 2 : -2, 1e-3f) << "side " << side << ": 100 degrees per second for 0.02 s";
  }
}

TEST_F(PivotTest, BrainSwitchDrawsANewSwing) {
  frame();
  for (int i = 0; i < 20; ++i) {
    int side = pivot->side;
    pivot->SetMove(BotMovePivot::kSwitchTimer);
    frame();
    EXPECT_EQ(pivot->side, 1 - side);
    EXPECT_GE(pivot->speedRot, 20);
    EXPECT_LE(pivot->speedRot, 469);
    EXPECT_EQ(pivot->speedRot, std::floor(pivot->speedRot)) << "whole degrees per second";
  }
  float speed = pivot->speedRot;
  int side = pivot->side;
  pivot->timer = 0.41f;  // not the switch value: no switch
  frame();
  EXPECT_EQ(pivot->side, side);
  EXPECT_EQ(pivot->speedRot, speed);
}

// Without a switch from the brain (two fighters always close enough to swing) each swing still
// ends with a new one drawn: both directions and many speeds come up.
TEST_F(PivotTest, EachSwingEndsWithANewOneDrawn) {
  frame();
  std::set<int> sides;
  std::set<float> speeds;
  for (int swing = 0; swing < 40; ++swing) {
    pivot->timer = -BotMovePivot::swingLength(pivot->speedRot) + 0.001f;  // the swing's last moment
    frame();
    EXPECT_FLOAT_EQ(pivot->timer, 0.2f) << "faces the target again";
    sides.insert(pivot->side);
    speeds.insert(pivot->speedRot);
    EXPECT_GE(pivot->speedRot, 20);
    EXPECT_LE(pivot->speedRot, 469);
  }
  EXPECT_EQ(sides.size(), 2u);
  EXPECT_GT(speeds.size(), 20u);
}

// The first swing turns up and over toward the target, on whichever side the target stands: two
// fighters facing each other swing as each other's mirror image.
TEST_F(PivotTest, FirstSwingTurnsUpTowardTheTarget) {
  for (float targetX : {9.0f, -7.0f}) {
    GameObject* p = at("pivot2", {0, 0});
    GameObject* t = at("foe", {targetX, 1});
    auto* piv = p->addComponent<BotMovePivot>();
    piv->target = t;
    piv->parents = body;
    frame();
    EXPECT_EQ(piv->side, targetX > 1 ? 0 : 1) << "target at x " << targetX;
  }
}

struct SwingCase {
  float speedRot;
  float seconds;
};

class SwingLength : public PivotTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(SwingLength, FasterSwingsLastShorter) {
  frame();
  pivot->speedRot = GetParam().speedRot;
  pivot->timer = 0;  // the swing begins
  float dt = 0.001f;
  float t = 0;
  while (pivot->timer <= 0 && t < 10) {
    frame(1, dt);
    t += dt;
  }
  EXPECT_FLOAT_EQ(pivot->timer, 0.2f) << "faces the target again for 0.2 s";
  EXPECT_NEAR(t, GetParam().seconds, 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Table, SwingLength,
                         ::testing::Values(SwingCase{469, 0.755f}, SwingCase{20, 3.0f}, SwingCase{300, 1.6f}));

TEST_F(PivotTest, GoesAwayWithItsBody) {
  frame();
  e().destroy(body);
  frame();  // the body goes at the end of this frame
  frame();  // the pivot notices and goes at the end of this one
  frame();
  EXPECT_EQ(e().findAny("BotMovePivot"), nullptr);
}

TEST_F(PivotTest, HandingTheSteeringPointNeedsABotBrain) {
  pivot->SetParent(target);
  EXPECT_EQ(pivot->parents.get(), target);
  bool warned = false;
  for (auto& l : log::drain()) warned |= l.text.find("BOT") != std::string::npos;
  EXPECT_TRUE(warned) << "a body without a brain is reported";
}

// ---- Onscreet ----

class TapCounterTest : public CompanionTest {
 protected:
  GameObject* element = nullptr;
  Onscreet* counter = nullptr;

  void SetUp() override {
    GameObject* canvas = e().createObject("Canvas");
    canvas->addComponent<Canvas>();
    element = e().createObject("logo", canvas);
    auto* rect = element->addComponent<UiRect>();
    rect->size = {200, 200};
    element->addComponent<UiImage>();
    counter = element->addComponent<Onscreet>();
    frame();
    (void)log::drain();
  }
  // A press and release on the element's centre (1280 x 720 headless screen).
  void tap(Vec2 where = {640, 360}) {
    f.input().tap(where);
    frame(2, 0.05f);  // the press frame and the release frame
  }
  int dialogs() {
    int n = 0;
    for (auto& l : log::drain()) n += l.text.find("diagnostic dialog") != std::string::npos;
    return n;
  }
};

TEST_F(TapCounterTest, SixQuickPressesOpenTheDialogAndEveryFurtherOneAgain) {
  for (int i = 0; i < 5; ++i) tap();
  EXPECT_EQ(counter->index, 5);
  EXPECT_EQ(dialogs(), 0);
  tap();
  EXPECT_EQ(dialogs(), 1);
  tap();
  EXPECT_EQ(dialogs(), 1);
  EXPECT_EQ(counter->index, 7);
}

TEST_F(TapCounterTest, ASecondWithoutPressesStartsAgain) {
  for (int i = 0; i < 5; ++i) tap();
  frame(9, 0.1f);  // 0.9 s after the last press (0.1 s already passed in the tap)
  EXPECT_EQ(counter->index, 5) << "not yet";
  frame(2, 0.1f);
  EXPECT_EQ(counter->index, 0);
  tap();
  EXPECT_EQ(counter->index, 1);
  EXPECT_EQ(dialogs(), 0);
}

TEST_F(TapCounterTest, PressesElsewhereAndAnOpenFlagDoNotCount) {
  tap({20, 20});
  EXPECT_EQ(counter->index, 0);
  counter->isopen = true;
  tap();
  EXPECT_EQ(counter->index, 0);
}

}  // namespace
}  // namespace flail::test

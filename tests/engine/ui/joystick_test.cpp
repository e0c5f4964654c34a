// The on-screen joystick: dragging it, its dead zone and clamping, keys and the gamepad stick,
// hiding on release, Show/Hide, its area, and that physics steps of the same frame see its axes.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace flail {
namespace {

// Reads the joystick in FixedUpdate, as the player's controller does.
class Steer : public Component {
 public:
  Ref<Joystick> joy;
  std::vector<float> seen;
  void FixedUpdate() override {
    if (joy) seen.push_back(joy->horizontal());
  }
};

// Without a canvas, on 1280 x 720: area (0..640, 180..720) px, rest at (204.8, 518.4), radius
// 110 px.
class JoystickTest : public test::UiTest {
 protected:
  JoystickTest() {
    types.add<Steer>("Steer");
    joy = engine.createObject("Joystick")->addComponent<Joystick>();
  }
  void expectAxes(Vec2 v, const char* what = "") {
    EXPECT_NEAR(joy->horizontal(), v.x, 1e-4) << what;
    EXPECT_NEAR(joy->vertical(), v.y, 1e-4) << what;
  }
  Joystick* joy = nullptr;
};

TEST_F(JoystickTest, DraggingGivesAxesClampedToTheBase) {
  press({300, 500});  // a floating joystick puts its base here
  EXPECT_TRUE(joy->dragging());
  expectAxes({0, 0}, "at the press");
  struct Case { Vec2 to, axes; const char* what; };
  const Case cases[] = {
      {{355, 500}, {0.5f, 0}, "half right"},
      {{300, 445}, {0, 0.5f}, "half up (screen y down)"},
      {{300, 610}, {0, -1}, "full down"},
      {{740, 500}, {1, 0}, "far right: clamped"},
      {{410, 390}, {0.70711f, 0.70711f}, "diagonal to the edge: length 1"},
      {{900, -100}, {0.70711f, 0.70711f}, "far diagonal, outside the area: still dragged, clamped"},
      {{305, 502}, {0, 0}, "inside the dead zone"},
      {{290, 500}, {-10.0f / 110, 0}, "just outside it"},
  };
  for (const Case& c : cases) {
    moveTo(c.to);
    expectAxes(c.axes, c.what);
  }
  release();
  EXPECT_FALSE(joy->dragging());
  expectAxes({0, 0}, "released");
}

TEST_F(JoystickTest, OnlyAPressInItsAreaOnNoControlDragsIt) {
  for (Vec2 p : {Vec2(1000, 500), Vec2(300, 100)}) {  // right half; top quarter
    press(p);
    EXPECT_FALSE(joy->dragging()) << p.x << "," << p.y;
    moveTo(p + Vec2(50, 0));
    expectAxes({0, 0});
    release();
  }
  GameObject* c = canvas();
  GameObject* pause = rect(c, "ButtonPause", {0, 0}, {100, 100}, {0, 0}, {0, 0});  // (0..100, 620..720)
  pause->addComponent<Button>();
  press({50, 670});
  EXPECT_FALSE(joy->dragging()) << "the button took the press";
  release();
  // A press that started elsewhere does not pick the joystick up when it slides in.
  press({1000, 500});
  moveTo({300, 500});
  EXPECT_FALSE(joy->dragging());
  release();
}

TEST_F(JoystickTest, KeysAndTheGamepadStickDriveItWhenNotDragged) {
  struct Case { std::vector<Key> keys; Vec2 stick, axes; const char* what; };
  const Case cases[] = {
      {{Key::Right}, {}, {1, 0}, "right arrow"},
      {{Key::A}, {}, {-1, 0}, "A"},
      {{Key::Up, Key::Left}, {}, {-0.70711f, 0.70711f}, "a diagonal has length 1"},
      {{Key::W, Key::S}, {}, {0, 0}, "opposites cancel"},
      {{Key::Down, Key::S}, {}, {0, -1}, "the same direction twice"},
      {{}, {0.3f, -0.4f}, {0.3f, -0.4f}, "the stick"},
      {{}, {1, 1}, {0.70711f, 0.70711f}, "the stick, clamped"},
      {{Key::D}, {0, 1}, {1, 0}, "keys before the stick"},
  };
  for (const Case& c : cases) {
    for (Key k : c.keys) input->setKey(k, true);
    input->setStick(c.stick);
    frame();
    expectAxes(c.axes, c.what);
    for (Key k : c.keys) input->setKey(k, false);
    input->setStick({});
    frame();
    expectAxes({0, 0}, c.what);
  }
  // A drag goes before keys.
  input->setKey(Key::Right, true);
  press({300, 500});
  moveTo({300, 390});
  expectAxes({0, 1}, "dragged up while right is held");
  release();
  expectAxes({1, 0}, "the key again");
}

// Two players on one device: the first stick takes W A S D and the gamepad, the second the
// arrows, and a press drags the stick of the half of the screen it lands in.
TEST_F(JoystickTest, TwoSticksSplitTheKeysAndTheScreen) {
  joy->keySet = Joystick::kWasdKeys;
  Joystick* second = engine.createObject("Joystick2")->addComponent<Joystick>();
  second->keySet = Joystick::kArrowKeys;
  struct Case { std::vector<Key> keys; Vec2 stick, first, second; const char* what; };
  const Case cases[] = {
      {{Key::D}, {}, {1, 0}, {0, 0}, "D drives only the first"},
      {{Key::Left}, {}, {0, 0}, {-1, 0}, "an arrow drives only the second"},
      {{Key::W, Key::Down}, {}, {0, 1}, {0, -1}, "both at once, each its own"},
      {{Key::A, Key::Up, Key::Right}, {}, {-1, 0}, {0.70711f, 0.70711f}, "a diagonal of the second"},
      {{}, {0.3f, -0.4f}, {0.3f, -0.4f}, {0, 0}, "the gamepad drives the first"},
      {{Key::Up}, {0.5f, 0}, {0.5f, 0}, {0, 1}, "the second's arrow leaves the gamepad to the first"},
  };
  for (const Case& c : cases) {
    for (Key k : c.keys) input->setKey(k, true);
    input->setStick(c.stick);
    frame();
    expectAxes(c.first, c.what);
    EXPECT_NEAR(second->horizontal(), c.second.x, 1e-4) << c.what;
    EXPECT_NEAR(second->vertical(), c.second.y, 1e-4) << c.what;
    for (Key k : c.keys) input->setKey(k, false);
    input->setStick({});
    frame();
  }
  press({1000, 500});
  moveTo({1000, 390});
  EXPECT_TRUE(second->dragging()) << "a press on the right half";
  EXPECT_FALSE(joy->dragging());
  EXPECT_NEAR(second->vertical(), 1, 1e-4);
  release();
  press({300, 500});
  EXPECT_TRUE(joy->dragging()) << "a press on the left half";
  EXPECT_FALSE(second->dragging());
  release();
  // The one stick of a fight still takes both sets of keys.
  joy->keySet = Joystick::kAllKeys;
  for (Key k : {Key::Left, Key::D}) {
    input->setKey(k, true);
    frame();
    EXPECT_NE(joy->horizontal(), 0) << "the one stick";
    input->setKey(k, false);
  }
}

TEST_F(JoystickTest, HideOnReleaseDrawsItOnlyWhileDragged) {
  EXPECT_TRUE(joy->drawn());
  joy->hideOnRelease = true;
  EXPECT_FALSE(joy->drawn());
  moveTo({204.8f, 518.4f});
  EXPECT_FALSE(isPointerOverUi(engine)) << "not drawn, not a control";
  press({300, 500});
  EXPECT_TRUE(joy->drawn());
  EXPECT_TRUE(isPointerOverUi(engine));
  release();
  EXPECT_FALSE(joy->drawn());
  // Turning the option off (as a tutorial does when it is over) leaves it on the screen.
  joy->hideOnRelease = false;
  EXPECT_TRUE(joy->drawn());
  moveTo({204.8f, 518.4f});
  EXPECT_TRUE(isPointerOverUi(engine)) << "over its base";
  moveTo({204.8f + 120, 518.4f});
  EXPECT_FALSE(isPointerOverUi(engine)) << "beside it";
}

TEST_F(JoystickTest, HiddenOrInactiveItReadsZeroAndTakesNoInput) {
  press({300, 500});
  moveTo({410, 500});
  expectAxes({1, 0});
  engine.sendMessage(&joy->gameObject(), "Hide");
  expectAxes({0, 0}, "hidden while dragged");
  EXPECT_FALSE(joy->drawn());
  moveTo({420, 500});
  expectAxes({0, 0});
  release();
  input->setKey(Key::Right, true);
  press({300, 500});
  EXPECT_FALSE(joy->dragging());
  expectAxes({0, 0}, "keys do nothing while hidden");
  release();
  engine.sendMessage(&joy->gameObject(), "Show");
  frame();
  expectAxes({1, 0}, "shown again");
  joy->gameObject().setActive(false);
  expectAxes({0, 0}, "inactive");
  frame();
  expectAxes({0, 0}, "inactive");
}

TEST_F(JoystickTest, AxesAreRuntimePropertiesForTheDriveProtocol) {
  input->setKey(Key::Left, true);
  frame();
  const FieldInfo* h = joy->type().field("Horizontal");
  const FieldInfo* v = joy->type().field("Vertical");
  ASSERT_TRUE(h && v);
  EXPECT_TRUE(h->runtimeOnly);
  EXPECT_EQ(h->get(*joy).get<float>(), -1.0f);
  EXPECT_EQ(v->get(*joy).get<float>(), 0.0f);
}

// The physics steps of the frame a drag moves already steer by it.
TEST_F(JoystickTest, FixedUpdateSeesTheAxesOfItsOwnFrame) {
  Steer* s = engine.createObject("body")->addComponent<Steer>();
  s->joy = joy;
  press({300, 500});
  s->seen.clear();
  input->movePointer({355, 500});
  engine.frame(0.02f);
  ASSERT_EQ(s->seen.size(), 1u);
  EXPECT_NEAR(s->seen[0], 0.5f, 1e-4);
}

// Below a canvas its area is its rectangle and its radius is in canvas units; a fixed (not
// floating) base stays at the rectangle's centre.
TEST_F(JoystickTest, BelowACanvasItUsesItsRectangle) {
  ui->setScreenSize({2560, 1440});
  joy->gameObject().setActive(false);
  GameObject* c = canvas();
  GameObject* area = rect(c, "Joystick", {0, 0}, {400, 400}, {20, 20}, {0, 0});  // (40..840, 600..1400) px
  auto* j = area->addComponent<Joystick>();
  j->floating = false;  // base at (440, 1000), radius 220 px
  press({500, 1000});
  EXPECT_TRUE(j->dragging());
  EXPECT_NEAR(j->horizontal(), 60.0f / 220, 1e-4) << "measured from the fixed base";
  moveTo({440, 780});
  EXPECT_NEAR(j->vertical(), 1, 1e-4);
  release();
  press({900, 1000});  // beside the rectangle
  EXPECT_FALSE(j->dragging());
  release();
}

// Its rectangle moved, or its canvas's screen resized, between frames without a press: the
// next press finds the area where it is now.
TEST_F(JoystickTest, AMovedAreaTakesTheNextPressWhereItIsNow) {
  joy->gameObject().setActive(false);
  GameObject* c = canvas();
  GameObject* area = rect(c, "Joystick", {0, 0}, {400, 400}, {20, 20}, {0, 0});  // (20..420, 300..700) px
  auto* j = area->addComponent<Joystick>();
  frame();
  area->transform().setLocalPosition({800, 20, 0});  // (800..1200, 300..700) px
  frame();
  press({300, 500});
  EXPECT_FALSE(j->dragging()) << "the old place";
  release();
  press({1000, 500});
  EXPECT_TRUE(j->dragging());
  release();
  ui->setScreenSize({640, 360});  // (400..600, 150..350) px
  frame();
  press({1000, 500});
  EXPECT_FALSE(j->dragging());
  release();
  press({500, 250});
  EXPECT_TRUE(j->dragging());
  EXPECT_NEAR(j->horizontal(), 0, 1e-4) << "a floating base starts at the press";
  release();
}

}  // namespace
}  // namespace flail

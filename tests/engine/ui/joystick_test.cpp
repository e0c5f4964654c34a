// The on-screen joystick: dragging it, its dead zone and clamping, keys and the gamepad sticks,
// two fingers on two sticks and on a button, hiding on release, Show/Hide, its area, and that
// physics steps of the same frame see its axes.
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
// Two players on one device, as a game defines their key sets: the first W A S D with the first
// gamepad, the second the arrows with the second gamepad and the right half of the screen. Set 0
// is left as the joystick's default: every key.
constexpr int kWasdKeys = 1, kArrowKeys = 2;

class JoystickTest : public test::UiTest {
 protected:
  JoystickTest() {
    types.FLAIL_TYPE(Steer);
    Joystick::defineKeySet(kWasdKeys, {{Key::A}, {Key::D}, {Key::W}, {Key::S}, 0});
    Joystick::defineKeySet(kArrowKeys, {{Key::Left}, {Key::Right}, {Key::Up}, {Key::Down}, 1, true});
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
  joy->keySet = kWasdKeys;
  Joystick* second = engine.createObject("Joystick2")->addComponent<Joystick>();
  second->keySet = kArrowKeys;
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
  joy->keySet = 0;
  for (Key k : {Key::Left, Key::D}) {
    input->setKey(k, true);
    frame();
    EXPECT_NE(joy->horizontal(), 0) << "the one stick";
    input->setKey(k, false);
  }
}

// Two thumbs on one screen: each stick follows the finger that began on it, whatever the other
// finger does, and a finger that begins on a stick already held leaves it to its own finger.
TEST_F(JoystickTest, TwoFingersSteerTwoSticksAtOnce) {
  joy->keySet = kWasdKeys;
  Joystick* second = engine.createObject("Joystick2")->addComponent<Joystick>();
  second->keySet = kArrowKeys;
  auto axesOf = [](const Joystick* j) { return Vec2(j->horizontal(), j->vertical()); };
  input->pressTouch(1, {300, 500});
  input->pressTouch(2, {1000, 500});
  frame();
  ASSERT_TRUE(joy->dragging() && second->dragging());
  EXPECT_EQ(joy->touchId(), 1);
  EXPECT_EQ(second->touchId(), 2);
  struct Case { Vec2 first, second, axes1, axes2; const char* what; };
  const Case cases[] = {
      {{355, 500}, {1000, 390}, {0.5f, 0}, {0, 1}, "both move in one frame"},
      {{300, 610}, {1000, 390}, {0, -1}, {0, 1}, "only the first moves"},
      {{300, 610}, {890, 500}, {0, -1}, {-1, 0}, "only the second moves"},
      {{900, 500}, {200, 500}, {1, 0}, {-1, 0}, "the fingers cross the middle: each keeps its stick"},
  };
  for (const Case& c : cases) {
    input->moveTouch(1, c.first);
    input->moveTouch(2, c.second);
    frame();
    EXPECT_EQ(axesOf(joy), c.axes1) << c.what;
    EXPECT_EQ(axesOf(second), c.axes2) << c.what;
  }
  input->releaseTouch(1);
  frame();
  EXPECT_FALSE(joy->dragging());
  EXPECT_EQ(axesOf(joy), Vec2());
  EXPECT_TRUE(second->dragging()) << "the other thumb still holds its stick";
  EXPECT_EQ(axesOf(second), Vec2(-1, 0));
  input->pressTouch(3, {250, 500});  // the first player's thumb back on the left half
  frame();
  EXPECT_EQ(joy->touchId(), 3);
  input->pressTouch(4, {1100, 500});  // a third finger on the right half, where a thumb is
  input->moveTouch(3, {250, 390});
  frame();
  EXPECT_EQ(second->touchId(), 2) << "a held stick is not taken over";
  EXPECT_EQ(axesOf(joy), Vec2(0, 1));
  EXPECT_EQ(axesOf(second), Vec2(-1, 0));
}

// A thumb holds the stick while the other presses a button: the button acts on the lift of the
// finger that began on it, and the stick is steered all the while. A finger that began on the
// stick and lifts over the button does not press it.
TEST_F(JoystickTest, AButtonTakesASecondFingerWhileAThumbHoldsTheStick) {
  GameObject* c = canvas();
  test::Receiver* r = receiver();
  GameObject* drop = rect(c, "Drop", {0, 0}, {120, 120}, {40, 40}, {0, 0});  // (40..160, 560..680) px
  auto* b = drop->addComponent<Button>();
  b->target = &r->gameObject();
  b->message = "Hit";
  drop->addComponent<UiImage>();
  input->pressTouch(1, {300, 400});
  frame();
  ASSERT_TRUE(joy->dragging());
  input->pressTouch(2, {100, 620});
  input->moveTouch(1, {355, 400});
  frame();
  EXPECT_TRUE(b->pressed()) << "drawn pressed under the second finger";
  EXPECT_NEAR(joy->horizontal(), 0.5f, 1e-4);
  input->releaseTouch(2);
  frame();
  EXPECT_EQ(r->calls, std::vector<std::string>{"Hit"});
  EXPECT_TRUE(joy->dragging());
  EXPECT_NEAR(joy->horizontal(), 0.5f, 1e-4);
  input->moveTouch(1, {100, 620});
  frame();
  EXPECT_FALSE(b->pressed()) << "the stick's finger over the button";
  input->releaseTouch(1);
  frame();
  EXPECT_EQ(r->calls.size(), 1u) << "the stick's finger lifted over the button";
  // Two buttons pressed by two fingers at once: each acts on its own finger's lift.
  GameObject* other = rect(c, "Drop2", {1, 0}, {120, 120}, {-40, 40}, {1, 0});  // (1120..1240, 560..680) px
  auto* b2 = other->addComponent<Button>();
  b2->target = &r->gameObject();
  b2->message = "Pick";
  b2->argType = UiArgType::String;
  b2->argument = "two";
  input->pressTouch(5, {100, 620});
  input->pressTouch(6, {1180, 620});
  frame();
  EXPECT_TRUE(b->pressed() && b2->pressed());
  input->releaseTouch(6);
  frame();
  EXPECT_EQ(r->calls, (std::vector<std::string>{"Hit", "Pick:two"}));
  EXPECT_TRUE(b->pressed());
  input->releaseTouch(5);
  frame();
  EXPECT_EQ(r->calls, (std::vector<std::string>{"Hit", "Pick:two", "Hit"}));
}

// The first gamepad steers the first player's stick, the second the second's; the one stick of
// an ordinary fight takes the first, and the second while the first rests.
TEST_F(JoystickTest, TwoGamepadsGoToTheirSticks) {
  struct Case { int keySet; Vec2 pad1, pad2, axes; const char* what; };
  const Case cases[] = {
      {kWasdKeys, {0.5f, 0}, {0, 0.5f}, {0.5f, 0}, "the first player: the first pad"},
      {kArrowKeys, {0.5f, 0}, {0, 0.5f}, {0, 0.5f}, "the second player: the second pad"},
      {kArrowKeys, {0.5f, 0}, {}, {}, "the second player ignores the first pad"},
      {kWasdKeys, {}, {0, 0.5f}, {}, "the first player ignores the second pad"},
      {0, {0.5f, 0}, {0, 0.5f}, {0.5f, 0}, "the one stick: the first pad"},
      {0, {}, {0, 0.5f}, {0, 0.5f}, "the one stick: the second while the first rests"},
  };
  for (const Case& c : cases) {
    joy->keySet = c.keySet;
    input->setStick(0, c.pad1);
    input->setStick(1, c.pad2);
    frame();
    expectAxes(c.axes, c.what);
  }
}

// The pointer is over the UI while its own touch drags a stick, not while another finger does:
// the first player can press a world-space button while the second holds a stick.
TEST_F(JoystickTest, OnlyTheStickThePointerDragsPutsThePointerOverTheUi) {
  joy->keySet = kWasdKeys;
  Joystick* second = engine.createObject("Joystick2")->addComponent<Joystick>();
  second->keySet = kArrowKeys;
  input->pressTouch(1, {1000, 100});  // the pointer, on the world (the top quarter is no stick's)
  input->pressTouch(2, {1000, 500});  // a thumb on the second stick
  frame();
  ASSERT_TRUE(second->dragging());
  EXPECT_EQ(input->pointerId(), 1);
  EXPECT_FALSE(isPointerOverUi(engine));
  input->releaseTouch(1);
  input->releaseTouch(2);
  frame();
  frame();
  input->pressTouch(3, {300, 500});  // now the pointer drags the first stick
  frame();
  EXPECT_TRUE(isPointerOverUi(engine));
  input->releaseTouch(3);
  frame();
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

// A thumb already on the screen when a stick appears (held through a fight's countdown, or from
// one round into the next) steers it at once; a stick that was there all along still takes only
// a touch that begins on it.
TEST_F(JoystickTest, AStickThatAppearsTakesAThumbAlreadyDownInItsArea) {
  GameObject* c = canvas();
  GameObject* drop = rect(c, "Drop", {0, 0}, {120, 120}, {40, 40}, {0, 0});  // (40..160, 560..680) px
  drop->addComponent<Button>();
  drop->addComponent<UiImage>();
  Joystick* right = engine.createObject("Joystick2")->addComponent<Joystick>();
  right->keySet = kArrowKeys;  // area: the right half
  joy->keySet = kWasdKeys;
  struct Case { Vec2 at; bool liftsAsItShows; bool takes; const char* what; };
  const Case cases[] = {
      {{300, 500}, false, true, "held in its area"},
      {{300, 100}, false, false, "held above its area"},
      {{100, 620}, false, false, "held on a button"},
      {{300, 500}, true, false, "lifted in the frame it shows"},
  };
  for (const Case& c : cases) {
    engine.sendMessage(&joy->gameObject(), "Hide");
    frame();
    input->pressTouch(7, c.at);
    frame();
    frame();  // the touch stands still
    EXPECT_FALSE(joy->dragging()) << c.what << ": hidden";
    engine.sendMessage(&joy->gameObject(), "Show");
    if (c.liftsAsItShows) input->releaseTouch(7);
    frame();
    EXPECT_EQ(joy->dragging(), c.takes) << c.what;
    if (c.liftsAsItShows) continue;
    input->moveTouch(7, c.at + Vec2(55, 0));
    frame();
    EXPECT_NEAR(joy->horizontal(), c.takes ? 0.5f : 0.0f, 1e-4) << c.what << ": the base starts under the thumb";
    input->releaseTouch(7);
    frame();
  }
  // A thumb dragging one stick is not taken by another that appears under it.
  engine.sendMessage(&joy->gameObject(), "Hide");
  input->pressTouch(8, {700, 500});
  frame();
  ASSERT_TRUE(right->dragging());
  input->moveTouch(8, {300, 500});
  frame();
  engine.sendMessage(&joy->gameObject(), "Show");
  frame();
  EXPECT_FALSE(joy->dragging()) << "the other stick keeps its thumb";
  EXPECT_EQ(right->touchId(), 8);
  input->releaseTouch(8);
  frame();
  // Made active again (a stick of a new round): the same as shown.
  joy->gameObject().setActive(false);
  frame();
  input->pressTouch(9, {300, 500});
  frame();
  joy->gameObject().setActive(true);
  frame();
  EXPECT_TRUE(joy->dragging()) << "made active under a thumb";
  input->releaseTouch(9);
  frame();
  // Shown all along: a held thumb sliding in from elsewhere is not taken.
  input->pressTouch(10, {300, 100});
  frame();
  input->moveTouch(10, {300, 500});
  frame();
  EXPECT_FALSE(joy->dragging());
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

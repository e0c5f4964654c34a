// SDL's events through the pump into Input: every mapping, the one-transition-per-frame rule,
// text input on demand, two gamepads' places and the gamepad stick's dead zone. Events go through SDL's own queue
// (SDL_PushEvent), which needs only the events subsystem, no window.
#include "engine/input/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace flail {
namespace {

// Turns hand-made SDL events into input state and checks what a frame reads. The free functions
// fill in event structs, feed() pushes them on SDL's queue, lets the pump drain the queue into the
// Input and then begins a frame, in that order, so the events count in the frame that follows
// them. SDL runs once for the whole suite and its queue is shared by the process, so the fixture
// flushes it before each test. Finger positions are fractions of this window size.
constexpr int kW = 800, kH = 600;

// The which field tells a real mouse from one SDL imitates: SDL_TOUCH_MOUSEID marks mouse events
// made from touches.
SDL_Event mouseButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}
// Here x and y are fractions from 0 to 1, not pixels. Passing SDL_MOUSE_TOUCHID as the device
// marks a touch SDL made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// sym is what the keyboard layout makes of the key and sc is its physical place. Tests pass pairs
// that disagree, such as SDLK_z with SDL_SCANCODE_W, to show which of the two is read.
SDL_Event key(bool down, SDL_Keycode sym, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  return e;
}
SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // strncpy pads short strings with zeros. A string too long for the buffer would be cut at a
  // byte, possibly inside a UTF-8 character, so keep test strings short.
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return e;
}
// which is the joystick's instance id, not its place as a player. value runs from -32768 to 32767,
// and on the y axis positive means down.
SDL_Event axis(SDL_JoystickID which, Uint8 ax, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = ax;
  e.caxis.value = value;
  return e;
}

SDL_Event padButton(SDL_JoystickID which, Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = which;
  e.cbutton.button = button;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
// For a removal SDL puts the instance id in which; for an added device the same field is a device
// index.
SDL_Event padRemoved(SDL_JoystickID which) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = which;
  return e;
}

class SdlPump : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  // Also shuts down the game controller subsystem that one of the tests starts.
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    // Events an earlier test left unread would otherwise reach this test's first pump.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The action keys as a game binds them: a letter, and a key that types nothing beside a sign.
    ActionKeys::bind({Key::Action1, "drop1", {"E"}});
    ActionKeys::bind({Key::Action2, "drop2", {"Right Ctrl", "/"}});
  }

  // Pushes the events, pumps them and starts a frame; what the pump answered.
  bool feed(const std::vector<SDL_Event>& events) {
    // Each event is copied because SDL_PushEvent takes a pointer to non-const; it returns 1 when
    // the event was queued and 0 when it was filtered out.
    for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    bool running = pump.pump(input, kW, kH);
    input.beginFrame(engine);
    return running;
  }
  // Not idle: transitions that had to wait from an earlier batch come through in these empty
  // frames.
  void nextFrame() { feed({}); }

  TypeRegistry types;
  Engine engine{types};
  Input input;
  SdlInputPump pump;
};

// One row is one batch of events and one frame. holds gives a single yes or no for all its
// conditions, so on failure the text in what is the main clue.
struct MappingCase {
  const char* what;
  std::vector<SDL_Event> events;
  std::function<bool(const Input&)> holds;
};

TEST_F(SdlPump, EventsMapToInput) {
  // Positions follow from the 800 by 600 window: a finger at (0.5, 0.25) reads as (400, 150).
  // Stick values are fractions of full travel: 3000 of 32767 is about 0.09, inside the dead zone,
  // while full right and full up together are scaled to length 1, about 0.7071 on each axis.
  const MappingCase cases[] = {
      {"left button presses the primary pointer", {mouseButton(true, SDL_BUTTON_LEFT, 100, 50)},
       [](const Input& in) {
         return in.pointerDown() && in.pointerHeld() && in.pointerPosition() == Vec2(100, 50) &&
                in.touchPhase() == TouchPhase::Began && !in.secondaryHeld();
       }},
      {"mouse motion moves it", {mouseMove(7, 9)}, [](const Input& in) { return in.pointerPosition() == Vec2(7, 9) && !in.pointerHeld(); }},
      {"right button is the secondary button", {mouseButton(true, SDL_BUTTON_RIGHT, 1, 1)},
       [](const Input& in) { return in.secondaryHeld() && in.secondaryDown() && !in.pointerHeld(); }},
      {"mouse events made from touches are skipped",
       {mouseButton(true, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), mouseMove(6, 6, SDL_TOUCH_MOUSEID)},
       [](const Input& in) { return !in.pointerHeld() && in.pointerPosition() == Vec2(0, 0); }},
      {"a finger's normalized position is scaled to the window", {finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f)},
       [](const Input& in) { return in.pointerDown() && in.pointerPosition() == Vec2(400, 150); }},
      {"only the first finger is the pointer",
       {finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 4, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 4, 0.8f, 0.8f),
        finger(SDL_FINGERUP, 4, 0.8f, 0.8f)},
       [](const Input& in) { return in.pointerHeld() && in.pointerPosition() == Vec2(400, 150); }},
      {"every finger is a touch of its own",
       {finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 4, 0.75f, 0.5f)},
       [](const Input& in) {
         // The pointers are tested before they are read, so a missing finger fails the row instead
         // of crashing.
         return in.touchCount() == 2 && in.touch(3) && in.touch(3)->pos == Vec2(200, 300) && in.touch(4) &&
                in.touch(4)->pos == Vec2(600, 300) && in.touch(4)->phase == TouchPhase::Began && in.pointerId() == 3;
       }},
      {"touches SDL makes up from the mouse are skipped", {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
       [](const Input& in) { return in.touchCount() == 0 && !in.pointerHeld(); }},
      {"E is the first player's drop key, right Ctrl and / the second's",
       {key(true, SDLK_e, SDL_SCANCODE_E), key(true, SDLK_RCTRL, SDL_SCANCODE_RCTRL)},
       [](const Input& in) { return in.keyDown(Key::Action1) && in.keyHeld(Key::Action2); }},
      {"/ by position", {key(true, SDLK_MINUS, SDL_SCANCODE_SLASH)}, [](const Input& in) { return in.keyHeld(Key::Action2); }},
      {"A and the shoulder buttons; other buttons are not read",
       {padButton(0, SDL_CONTROLLER_BUTTON_A, true), padButton(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true),
        padButton(0, SDL_CONTROLLER_BUTTON_B, true)},
       [](const Input& in) {
         // Comparing the whole mask shows that exactly two buttons are recorded and that B left no
         // bit.
         return in.padDown(0, PadButton::A) && in.padHeld(0, PadButton::RightShoulder) &&
                !in.padHeld(0, PadButton::LeftShoulder) && in.state().pads[0].held == 0b101;
       }},
      {"Escape is the back key", {key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
       [](const Input& in) { return in.backPressed() && in.keyHeld(Key::Back); }},
      {"Android back is the back key", {key(true, SDLK_AC_BACK, SDL_SCANCODE_AC_BACK)}, [](const Input& in) { return in.backPressed(); }},
      {"arrows", {key(true, SDLK_LEFT, SDL_SCANCODE_LEFT), key(true, SDLK_UP, SDL_SCANCODE_UP)},
       [](const Input& in) { return in.keyHeld(Key::Left) && in.keyHeld(Key::Up) && !in.keyHeld(Key::Right); }},
      {"W A S D by position", {key(true, SDLK_z, SDL_SCANCODE_W), key(true, SDLK_d, SDL_SCANCODE_D)},
       [](const Input& in) { return in.keyHeld(Key::W) && in.keyHeld(Key::D) && in.keyDown(Key::W); }},
      {"a key released", {key(true, SDLK_LEFT, SDL_SCANCODE_LEFT), key(false, SDLK_LEFT, SDL_SCANCODE_LEFT)},
       [](const Input& in) { return !in.keyHeld(Key::Left) && in.keyDown(Key::Left); }},
      {"Return and keypad Enter", {key(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)}, [](const Input& in) { return in.enterPressed(); }},
      {"Backspace erases once per press and per repeat",
       {key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true)},
       [](const Input& in) { return in.backspaces() == 2 && in.keyHeld(Key::Backspace); }},
      {"other repeats are not new presses", {key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true)}, [](const Input& in) { return !in.backPressed(); }},
      {"left stick right and up (SDL's y grows down)",
       {axis(0, SDL_CONTROLLER_AXIS_LEFTX, 32767), axis(0, SDL_CONTROLLER_AXIS_LEFTY, -32768)},
       [](const Input& in) { return std::abs(in.stick().x - 0.7071f) < 1e-3f && std::abs(in.stick().y - 0.7071f) < 1e-3f; }},
      {"the stick inside the dead zone reads 0", {axis(0, SDL_CONTROLLER_AXIS_LEFTX, 3000)}, [](const Input& in) { return in.stick() == Vec2(); }},
      {"the right stick is not read", {axis(0, SDL_CONTROLLER_AXIS_RIGHTX, 32767)}, [](const Input& in) { return in.stick() == Vec2(); }},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Input and pump for each row, so a key held or a gamepad place taken in one row cannot
    // leak into the next.
    Input fresh;
    SdlInputPump freshPump;
    for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_TRUE(freshPump.pump(fresh, kW, kH));
    fresh.beginFrame(engine);
    EXPECT_TRUE(c.holds(fresh));
  }
}

// A press and a release that arrive together read as pressed in one frame, released in the next.
TEST_F(SdlPump, ATapTakesTwoFrames) {
  // The release has a different position on purpose: it shows which of the two events a frame has
  // applied.
  feed({mouseButton(true, SDL_BUTTON_LEFT, 10, 20), mouseButton(false, SDL_BUTTON_LEFT, 30, 40)});
  EXPECT_TRUE(input.pointerDown());
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_FALSE(input.pointerUp());
  EXPECT_EQ(input.pointerPosition(), Vec2(10, 20));  // the release's move waits with it
  nextFrame();
  EXPECT_FALSE(input.pointerDown());
  EXPECT_TRUE(input.pointerUp());
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), Vec2(30, 40));
  EXPECT_EQ(input.touchPhase(), TouchPhase::Ended);
  // With nothing left waiting, the phase drops from Ended to None.
  nextFrame();
  EXPECT_FALSE(input.pointerUp());
  EXPECT_EQ(input.touchPhase(), TouchPhase::None);

  // Two taps in one batch: four frames.
  feed({finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERUP, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.2f, 0.2f),
        finger(SDL_FINGERUP, 2, 0.2f, 0.2f)});
  std::vector<int> downs, ups;
  // feed() has already begun the first frame, so the loop reads before it advances. The frames are
  // first down, first up, second down, second up, and a fifth to show that nothing follows.
  for (int f = 0; f < 5; ++f) {
    downs.push_back(input.pointerDown());
    ups.push_back(input.pointerUp());
    nextFrame();
  }
  EXPECT_EQ(downs, (std::vector<int>{1, 0, 1, 0, 0}));
  EXPECT_EQ(ups, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(SdlPump, FingerDragMovesThePointerWhileHeld) {
  feed({finger(SDL_FINGERDOWN, 9, 0.1f, 0.5f)});
  // 0.2 of 800 pixels is 160. The empty frame after it has no motion, so the phase falls back to
  // Stationary though the finger is still down.
  feed({finger(SDL_FINGERMOTION, 9, 0.2f, 0.5f)});
  EXPECT_EQ(input.touchPhase(), TouchPhase::Moved);
  EXPECT_EQ(input.pointerPosition(), Vec2(160, 300));
  nextFrame();
  EXPECT_EQ(input.touchPhase(), TouchPhase::Stationary);
  // The release brings a new position, and the frame that ends the touch already reports it: 0.25
  // of 800 is 200.
  feed({finger(SDL_FINGERUP, 9, 0.25f, 0.5f)});
  EXPECT_TRUE(input.pointerUp());
  EXPECT_EQ(input.pointerPosition(), Vec2(200, 300));
  // The next finger is the pointer now.
  feed({finger(SDL_FINGERDOWN, 10, 0.5f, 0.5f)});
  EXPECT_TRUE(input.pointerDown());
}

// Two gamepads: each takes the first free place (player 1's, then player 2's) when it first
// reports; a third waits; one unplugged lets go of its stick and buttons, and its place goes to
// the next pad that reports.
TEST_F(SdlPump, TwoGamepadsTakeTheirPlacesAndGiveThemUpWhenUnplugged) {
  // Pad 10 reports first and gets place 0, pad 11 gets place 1, and pad 12 finds none free. Pad
  // 11's button comes after that and still goes to the place it holds.
  feed({axis(10, SDL_CONTROLLER_AXIS_LEFTX, 32767), axis(11, SDL_CONTROLLER_AXIS_LEFTY, 32767),
        axis(12, SDL_CONTROLLER_AXIS_LEFTX, -32768), padButton(11, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)});
  EXPECT_EQ(input.stick(0), Vec2(1, 0));
  // SDL's positive y means down and the Input's means up, so the sign is turned.
  EXPECT_EQ(input.stick(1), Vec2(0, -1));
  EXPECT_TRUE(input.padHeld(1, PadButton::LeftShoulder));
  EXPECT_FALSE(input.padHeld(0, PadButton::LeftShoulder));
  feed({padRemoved(11)});
  // Empty although pad 12 had already pushed its stick: the waiting pad's earlier report is not
  // carried over, and it has to report again below.
  EXPECT_EQ(input.stick(1), Vec2());
  EXPECT_FALSE(input.padHeld(1, PadButton::LeftShoulder)) << "an unplugged pad holds nothing";
  EXPECT_EQ(input.stick(0), Vec2(1, 0)) << "the other pad keeps its place";
  feed({axis(12, SDL_CONTROLLER_AXIS_LEFTX, -32768)});
  EXPECT_EQ(input.stick(1), Vec2(-1, 0)) << "the waiting pad has the free place now";
  // Order inside the batch matters: the removal frees place 0 before pad 11 reports, so that pad
  // comes back as player 1 and not in its old place.
  feed({padRemoved(10), axis(11, SDL_CONTROLLER_AXIS_LEFTY, -32768)});
  EXPECT_EQ(input.stick(0), Vec2(0, 1)) << "plugged in again, it takes the first free place";
  EXPECT_EQ(input.stick(1), Vec2(-1, 0));
}

// The same with gamepads SDL itself announces: virtual controllers plugged in and out, each
// opened on SDL_CONTROLLERDEVICEADDED and closed on SDL_CONTROLLERDEVICEREMOVED.
TEST_F(SdlPump, PluggedGamepadsAreOpenedAndTheirPlacesFollowThePlugging) {
  // The fixture starts only the events subsystem, and virtual controllers need this one as well.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  auto plug = [] {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    // Device indexes shift when a device comes or goes, so the instance id is what the test holds
    // on to.
    return SDL_JoystickGetDeviceInstanceID(index);
  };
  auto unplug = [](SDL_JoystickID id) {
    // Detaching takes a device index, so the current one is looked up from the id each time.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        EXPECT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
      }
  };
  // The pump opened them: set what their sticks and buttons report.
  auto stick = [](SDL_JoystickID id, Sint16 x) {
    // SDL finds a joystick by instance id only while it is open, so a null here means the pump did
    // not open it. The ASSERT leaves just this lambda, not the test.
    SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(j, nullptr) << "the pump did not open the gamepad";
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, x);
  };
  auto button = [](SDL_JoystickID id, bool down) {
    SDL_Joystick* j = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(j, nullptr) << "the pump did not open the gamepad";
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, down);
  };
  // The initializers run from left to right, so this is also the order in which SDL sees the
  // devices.
  SDL_JoystickID first = plug(), second = plug(), third = plug();
  // Lets the pump read the added events and open the controllers; the lambdas that set sticks and
  // buttons need them open.
  nextFrame();
  stick(first, 32767);
  button(second, true);
  stick(third, -32768);
  // Values set on a virtual joystick turn into events when SDL next updates its joysticks, so
  // frames have to pass before the checks.
  nextFrame();
  nextFrame();
  EXPECT_EQ(input.stick(0), Vec2(1, 0)) << "the first plugged in plays first";
  EXPECT_TRUE(input.padHeld(1, PadButton::A)) << "the second plays second";
  EXPECT_EQ(input.stick(1), Vec2()) << "the third waits";
  unplug(second);
  nextFrame();
  EXPECT_FALSE(input.padHeld(1, PadButton::A)) << "unplugged with A held: let go";
  // One off the earlier -32768 on purpose: SDL reports an axis only when its value changes, and
  // the waiting pad must report again to get the free place. Both values read as -1.
  stick(third, -32767);
  nextFrame();
  EXPECT_EQ(input.stick(1), Vec2(-1, 0)) << "the waiting one has the second place";
  EXPECT_EQ(input.stick(0), Vec2(1, 0));
  // Detaches the remaining devices so that no virtual controller is left for later tests, and
  // checks that both places go back to rest.
  unplug(first);
  unplug(third);
  nextFrame();
  EXPECT_EQ(input.stick(0), Vec2());
  EXPECT_EQ(input.stick(1), Vec2());
}

TEST_F(SdlPump, QuitAnswersFalseAndStillReadsTheRest) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Quit comes first in the batch, so this also shows that the pump does not stop reading there.
  EXPECT_FALSE(feed({quit, key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}));
  EXPECT_TRUE(input.backPressed());
  // The answer belongs to one pump call; the next one without a quit event is true again.
  EXPECT_TRUE(feed({}));
}

// Text input follows textInputWanted(); while it is on, W A S D are letters, not movement.
TEST_F(SdlPump, TextInputIsOnWhileAFieldWantsIt) {
  feed({});
  EXPECT_FALSE(SDL_IsTextInputActive());
  // This only states the wish. SDL's text input is switched by the pump, so the change shows after
  // the next feed.
  input.setTextInputWanted(true);
  feed({key(true, SDLK_w, SDL_SCANCODE_W), text("w"), text("你好"), key(true, SDLK_LEFT, SDL_SCANCODE_LEFT)});
  EXPECT_TRUE(SDL_IsTextInputActive());
  EXPECT_FALSE(input.keyHeld(Key::W));
  EXPECT_TRUE(input.keyHeld(Key::Left));
  // Two text events in one frame are joined in the order they arrived.
  EXPECT_EQ(input.typedText(), "w你好");
  input.setTextInputWanted(false);
  // Brings the W release in the same feed that turns text input off, so the press after it starts
  // from a key that is up.
  feed({key(false, SDLK_w, SDL_SCANCODE_W)});
  EXPECT_FALSE(SDL_IsTextInputActive());
  feed({key(true, SDLK_w, SDL_SCANCODE_W)});
  EXPECT_TRUE(input.keyHeld(Key::W));
}

// A bound key that types a character is text too while a field wants it; one that types nothing
// still presses its action key.
TEST_F(SdlPump, ABoundKeyThatTypesIsTextWhileAFieldWantsIt) {
  input.setTextInputWanted(true);
  // No text event is pushed, so the test is only about the keys: E must be held back from its
  // action because it would type, while right Ctrl goes through.
  feed({key(true, SDLK_e, SDL_SCANCODE_E), key(true, SDLK_RCTRL, SDL_SCANCODE_RCTRL)});
  EXPECT_FALSE(input.keyHeld(Key::Action1)) << "E types an e";
  EXPECT_TRUE(input.keyHeld(Key::Action2)) << "right Ctrl types nothing";
  input.setTextInputWanted(false);
  feed({key(true, SDLK_SLASH, SDL_SCANCODE_SLASH)});
  EXPECT_TRUE(input.keyHeld(Key::Action2));
}

// The zone is a circle of radius 0.2, edge included, and the travel beyond it is stretched back to
// 0 to 1: a push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The corner (1, 1) has length 1.414, is
// limited to 1 and keeps its direction, so each axis reads 0.7071.
TEST(StickDeadZone, RescalesOutsideAndClampsToOne) {
  struct Case { Vec2 raw, expected; };
  const Case cases[] = {
      {{0, 0}, {0, 0}},       {{0.19f, 0}, {0, 0}},  {{0, -0.2f}, {0, 0}},
      {{0.6f, 0}, {0.5f, 0}}, {{0, -1}, {0, -1}},   {{1, 1}, {0.70711f, 0.70711f}},
  };
  for (const Case& c : cases) {
    // Takes the stick already scaled to the range -1 to 1 and does not turn y: (0, -1) comes back
    // as it went in.
    Vec2 v = SdlInputPump::applyDeadZone(c.raw);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(v.y, c.expected.y, 1e-4) << c.raw.x << "," << c.raw.y;
  }
}

}  // namespace
}  // namespace flail

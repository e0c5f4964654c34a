#pragma once
// Player input as the game reads it: the touches on the screen (the mouse's left button is one
// of them), the primary pointer (the mouse or the first touch), the secondary button (right
// mouse), the back key (Escape / Android back), movement keys, two action keys the game gives a
// meaning, two gamepads (left stick and buttons) and typed text. The window feeds it from SDL
// events; `flail drive` and tests feed it directly. Screen positions are pixels from the
// top-left corner.
//
// Events that arrive between two frames are applied at the start of the next frame, in the
// order they came, one transition (press or release) of each touch per frame, so a press and a
// release sent together (a tap) read as "pressed" in one frame and "released" in the next, as a
// real finger would. An event of a touch that has already changed this frame waits for the next
// frame, and so does everything queued after it: the frame of a press reads where the press
// was. The primary pointer changes at most once a frame too: a touch that would become it in
// the frame the last one ended waits a frame.
//
// The primary pointer is the touch that began while no other was the pointer; it stays the
// pointer until it ends, and touches that began meanwhile never become it (so a second thumb on
// a button does not move the menus' pointer). Two fingers on two sticks: see touches().
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace flail {

enum class TouchPhase { None, Began, Moved, Stationary, Ended };

// Movement keys by name, the back and edit keys, and two action keys whose meaning and keyboard
// keys the game gives (ActionKeys below; the window's mapping is in sdl_events.h).
enum class Key { Left, Right, Up, Down, A, D, W, S, Back, Enter, Backspace, Action1, Action2, Count };

// The gamepad buttons read: A (the lower face button) and the two shoulder buttons.
enum class PadButton { A, LeftShoulder, RightShoulder, Count };

// What the game makes of an action key: its name (drive's key names) and the keyboard keys that
// press it, named as SDL names them ("E", "Right Ctrl", "/") and read by their place on the
// keyboard. A key that types a character counts only while no text field has the focus, as
// W A S D do. The bindings are the process's: the game makes them once, before any window opens
// (when its components are registered); an action key nothing binds comes only from tools.
struct ActionKey {
  Key key = Key::Action1;
  std::string name;
  std::vector<std::string> keyboard;
};

class ActionKeys {
 public:
  // Binds `a.key`, replacing what it had.
  static void bind(ActionKey a);
  static const std::vector<ActionKey>& all();
  // The binding of that name, or nullptr.
  static const ActionKey* named(const std::string& name);
};

struct Touch {
  int64_t id = 0;  // the finger's id; kMouseTouch for the mouse's left button
  Vec2 pos{};
  TouchPhase phase = TouchPhase::None;  // Began, Moved, Stationary or Ended; never None
  bool operator==(const Touch&) const = default;
};

struct PadState {
  Vec2 stick{};  // left stick, -1..1, y up
  uint8_t held = 0, down = 0;  // PadButton bits: held now, pressed this frame
  bool operator==(const PadState&) const = default;
};

// What the game reads from the input in one frame, once the frame's events are applied. A
// replay records one of these per frame and plays it back in place of the events.
struct InputState {
  static constexpr int kPads = 2;
  // The primary pointer.
  bool down = false, held = false, up = false;
  Vec2 pos{};
  TouchPhase phase = TouchPhase::None;
  int64_t pointerId = 0;  // the touch that is the pointer (while held, and in the frame it ends)
  // Every touch held now or ended this frame, in the order they began.
  std::vector<Touch> touches;
  bool secondary = false, secondaryDown = false, backDown = false;
  bool keys[int(Key::Count)] = {}, keysDown[int(Key::Count)] = {};
  PadState pads[kPads];  // the first gamepad connected, then the second
  std::string typed;
  int backspaces = 0;
  bool operator==(const InputState&) const = default;
};

class Input : public Subsystem {
 public:
  static constexpr int64_t kMouseTouch = -1;
  static constexpr int kPads = InputState::kPads;

  static Input& install(Engine& engine);
  static Input* of(Engine& engine);

  // ---- reading (game code) ----
  bool pointerDown() const { return st_.down; }     // pressed this frame
  bool pointerHeld() const { return st_.held; }     // held now
  bool pointerUp() const { return st_.up; }         // released this frame
  Vec2 pointerPosition() const { return st_.pos; }  // screen pixels
  // The touch that is the pointer, while pointerHeld() or pointerUp().
  int64_t pointerId() const { return st_.pointerId; }
  int touchCount() const { return int(st_.touches.size()); }
  TouchPhase touchPhase() const { return st_.phase; }  // of the pointer
  const std::vector<Touch>& touches() const { return st_.touches; }
  const Touch* touch(int64_t id) const;  // nullptr when that touch is not down
  bool secondaryHeld() const { return st_.secondary; }
  bool secondaryDown() const { return st_.secondaryDown; }
  // The secondary button went down since the last physics step: a click shorter than a frame, or
  // held only through frames that ran no physics step, still reaches the next step's code; a
  // click while the game is paused (time scale 0) is not kept for the resume.
  bool secondarySinceStep() const { return secondarySinceStep_; }
  bool backPressed() const { return st_.backDown; }
  bool keyHeld(Key k) const { return st_.keys[int(k)]; }
  bool keyDown(Key k) const { return st_.keysDown[int(k)]; }
  // The key went down since the last physics step (as secondarySinceStep()).
  bool keySinceStep(Key k) const { return keysSinceStep_ >> int(k) & 1; }
  // A gamepad's left stick, -1..1 (pad 0 the first connected, 1 the second).
  Vec2 stick(int pad = 0) const { return validPad(pad) ? st_.pads[pad].stick : Vec2{}; }
  bool padHeld(int pad, PadButton b) const { return validPad(pad) && (st_.pads[pad].held >> int(b) & 1); }
  bool padDown(int pad, PadButton b) const { return validPad(pad) && (st_.pads[pad].down >> int(b) & 1); }
  bool padSinceStep(int pad, PadButton b) const { return validPad(pad) && (padSinceStep_[pad] >> int(b) & 1); }
  // Text typed since the last frame (UTF-8), and edit keys of that frame.
  const std::string& typedText() const { return st_.typed; }
  int backspaces() const { return st_.backspaces; }
  bool enterPressed() const { return st_.keysDown[int(Key::Enter)]; }
  // Everything above at once (what a replay records).
  const InputState& state() const { return st_; }
  // A key of the keyboard has been pressed since the game started (a phone's players never
  // press one: texts naming keys are for those who do).
  bool keyboardUsed() const { return keyboardUsed_; }

  // ---- feeding (window, drive, tests) ----
  // Touches by id. A press of a touch that is down moves it; a move of one that is not down
  // (the mouse hovering) moves the pointer while no touch is the pointer.
  void pressTouch(int64_t id, Vec2 screen);
  void moveTouch(int64_t id, Vec2 screen);
  void releaseTouch(int64_t id);
  // The mouse's left button.
  void pressPointer(Vec2 screen) { pressTouch(kMouseTouch, screen); }
  void movePointer(Vec2 screen) { moveTouch(kMouseTouch, screen); }
  void releasePointer() { releaseTouch(kMouseTouch); }
  void tap(Vec2 screen) { pressPointer(screen); releasePointer(); }
  void setSecondary(bool held);
  void pressBack();
  void setKey(Key k, bool held);
  void typeText(const std::string& utf8);
  void pressBackspace();
  // A stick reads its new value at once; a button's press and release wait for the frame.
  void setStick(Vec2 v) { setStick(0, v); }
  void setStick(int pad, Vec2 v) {
    if (validPad(pad)) st_.pads[pad].stick = v;
  }
  void setPadButton(int pad, PadButton b, bool held);
  // Replays: the next frame reads exactly `s`; the events queued so far are dropped (outside a
  // replay in a running game, see below).
  void playState(const InputState& s) { played_ = s; playing_ = true; }
  // A replay played inside a running game (a kept fight from the hub): the live input is put
  // aside while the replay's states play, the player's events meanwhile still reach it (a finger
  // lifted during the replay is up after it), and endReplay() gives it back as it stands, so no
  // touch or key of the replay stays held in the live game.
  void beginReplay();
  void endReplay();
  // Text input is on while a text field has the focus (the window starts SDL's IME for it).
  void setTextInputWanted(bool on) { textWanted_ = on; }
  bool textInputWanted() const { return textWanted_; }

  void beginFrame(Engine&) override;
  void afterPhysicsStep(Engine&) override;

 private:
  static bool validPad(int pad) { return pad >= 0 && pad < kPads; }
  enum class Ev { Press, Move, Release, SecondaryOn, SecondaryOff, Back, KeyOn, KeyOff, Text, Backspace, PadOn, PadOff };
  struct Event {
    explicit Event(Ev k, Vec2 p = {}) : kind(k), pos(p) {}
    Ev kind;
    Vec2 pos{};
    int64_t id = 0;       // touch
    Key key = Key::Count;
    int pad = 0;
    PadButton button = PadButton::Count;
    std::string text;
  };
  void applyEvents();
  // The live input's next frame: this frame's presses and releases cleared, the events applied.
  void nextLiveState();
  void noteSinceStep(Engine& engine);
  Touch* findTouch(int64_t id);
  std::deque<Event> queue_;
  InputState st_;
  // Since the last physics step: follow from the frames' presses and the steps.
  bool secondarySinceStep_ = false;
  uint32_t keysSinceStep_ = 0;
  uint8_t padSinceStep_[kPads] = {};
  InputState played_;
  bool playing_ = false;
  bool replaying_ = false;
  InputState live_;  // while replaying_: the player's own input
  bool textWanted_ = false;
  bool keyboardUsed_ = false;
};

}  // namespace flail

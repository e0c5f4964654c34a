#pragma once
// Player input as the game reads it: the primary pointer (left mouse or first touch), the
// secondary button (right mouse), the back key (Escape / Android back), movement keys, a
// gamepad's left stick and typed text. The window feeds it from SDL events; `flail drive` and
// tests feed it directly. Screen positions are pixels from the top-left corner.
//
// Events that arrive between two frames are applied at the start of the next frame, one
// transition of the pointer per frame, so a press and a release sent together (a tap) read as
// "pressed" in one frame and "released" in the next, as a real finger would. Pointer moves
// queued after a press or release wait for the next frame too, so the frame of a press reads
// where the press was.
#include <deque>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace flail {

enum class TouchPhase { None, Began, Moved, Stationary, Ended };

enum class Key { Left, Right, Up, Down, A, D, W, S, Back, Enter, Backspace, Count };

// What the game reads from the input in one frame, once the frame's events are applied. A
// replay records one of these per frame and plays it back in place of the events.
struct InputState {
  bool down = false, held = false, up = false;
  Vec2 pos{};
  TouchPhase phase = TouchPhase::None;
  bool secondary = false, secondaryDown = false, backDown = false;
  bool keys[int(Key::Count)] = {}, keysDown[int(Key::Count)] = {};
  Vec2 stick{};
  std::string typed;
  int backspaces = 0;
  bool operator==(const InputState&) const = default;
};

class Input : public Subsystem {
 public:
  static Input& install(Engine& engine);
  static Input* of(Engine& engine);

  // ---- reading (game code) ----
  bool pointerDown() const { return st_.down; }     // pressed this frame
  bool pointerHeld() const { return st_.held; }     // held now
  bool pointerUp() const { return st_.up; }         // released this frame
  Vec2 pointerPosition() const { return st_.pos; }  // screen pixels
  int touchCount() const { return st_.held || st_.up ? 1 : 0; }
  TouchPhase touchPhase() const { return st_.phase; }  // of the first touch
  bool secondaryHeld() const { return st_.secondary; }
  bool secondaryDown() const { return st_.secondaryDown; }
  // The secondary button went down since the last physics step: a click shorter than a frame, or
  // held only through frames that ran no physics step, still reaches the next step's code; a
  // click while the game is paused (time scale 0) is not kept for the resume.
  bool secondarySinceStep() const { return secondarySinceStep_; }
  bool backPressed() const { return st_.backDown; }
  bool keyHeld(Key k) const { return st_.keys[int(k)]; }
  bool keyDown(Key k) const { return st_.keysDown[int(k)]; }
  Vec2 stick() const { return st_.stick; }  // gamepad left stick, -1..1
  // Text typed since the last frame (UTF-8), and edit keys of that frame.
  const std::string& typedText() const { return st_.typed; }
  int backspaces() const { return st_.backspaces; }
  bool enterPressed() const { return st_.keysDown[int(Key::Enter)]; }
  // Everything above at once (what a replay records).
  const InputState& state() const { return st_; }

  // ---- feeding (window, drive, tests) ----
  void pressPointer(Vec2 screen);
  void movePointer(Vec2 screen);
  void releasePointer();
  void tap(Vec2 screen) { pressPointer(screen); releasePointer(); }
  void setSecondary(bool held);
  void pressBack();
  void setKey(Key k, bool held);
  void typeText(const std::string& utf8);
  void pressBackspace();
  void setStick(Vec2 v) { st_.stick = v; }
  // Replays: the next frame reads exactly `s`; the events queued so far are dropped.
  void playState(const InputState& s) { played_ = s; playing_ = true; }
  // Text input is on while a text field has the focus (the window starts SDL's IME for it).
  void setTextInputWanted(bool on) { textWanted_ = on; }
  bool textInputWanted() const { return textWanted_; }

  void beginFrame(Engine&) override;
  void afterPhysicsStep(Engine&) override { secondarySinceStep_ = false; }

 private:
  enum class Ev { Press, Move, Release, SecondaryOn, SecondaryOff, Back, KeyOn, KeyOff, Text, Backspace };
  struct Event { Ev kind; Vec2 pos; Key key = Key::Count; std::string text; };
  std::deque<Event> queue_;
  InputState st_;
  bool moved_ = false;
  bool secondarySinceStep_ = false;  // follows from the frames' secondaryDown and the steps
  InputState played_;
  bool playing_ = false;
  bool textWanted_ = false;
};

}  // namespace flail

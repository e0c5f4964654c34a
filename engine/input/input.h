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

class Input : public Subsystem {
 public:
  static Input& install(Engine& engine);
  static Input* of(Engine& engine);

  // ---- reading (game code) ----
  bool pointerDown() const { return down_; }     // pressed this frame
  bool pointerHeld() const { return held_; }     // held now
  bool pointerUp() const { return up_; }         // released this frame
  Vec2 pointerPosition() const { return pos_; }  // screen pixels
  int touchCount() const { return held_ || up_ ? 1 : 0; }
  TouchPhase touchPhase() const { return phase_; }  // of the first touch
  bool secondaryHeld() const { return secondary_; }
  bool secondaryDown() const { return secondaryDown_; }
  // The secondary button went down since the last physics step: a click shorter than a frame, or
  // held only through frames that ran no physics step, still reaches the next step's code.
  bool secondarySinceStep() const { return secondarySinceStep_; }
  bool backPressed() const { return backDown_; }
  bool keyHeld(Key k) const { return keys_[int(k)]; }
  bool keyDown(Key k) const { return keysDown_[int(k)]; }
  Vec2 stick() const { return stick_; }  // gamepad left stick, -1..1
  // Text typed since the last frame (UTF-8), and edit keys of that frame.
  const std::string& typedText() const { return typed_; }
  int backspaces() const { return backspaces_; }
  bool enterPressed() const { return keysDown_[int(Key::Enter)]; }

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
  void setStick(Vec2 v) { stick_ = v; }
  // Text input is on while a text field has the focus (the window starts SDL's IME for it).
  void setTextInputWanted(bool on) { textWanted_ = on; }
  bool textInputWanted() const { return textWanted_; }

  void beginFrame(Engine&) override;
  void afterPhysicsStep(Engine&) override { secondarySinceStep_ = false; }

 private:
  enum class Ev { Press, Move, Release, SecondaryOn, SecondaryOff, Back, KeyOn, KeyOff, Text, Backspace };
  struct Event { Ev kind; Vec2 pos; Key key = Key::Count; std::string text; };
  std::deque<Event> queue_;
  bool down_ = false, held_ = false, up_ = false;
  Vec2 pos_{};
  TouchPhase phase_ = TouchPhase::None;
  bool moved_ = false;
  bool secondary_ = false, secondaryDown_ = false, secondarySinceStep_ = false, backDown_ = false;
  bool keys_[int(Key::Count)] = {}, keysDown_[int(Key::Count)] = {};
  Vec2 stick_{};
  std::string typed_;
  int backspaces_ = 0;
  bool textWanted_ = false;
};

}  // namespace flail

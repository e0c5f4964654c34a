#pragma once
// Reads SDL's event queue into the Input subsystem (the window's side of input).
//
//   while (running) { running = pumpSdlEvents(input, window.width(), window.height()); ... }
//
// What maps to what:
//   left mouse button                    the touch Input::kMouseTouch (press, move, release)
//   fingers                              touches by finger id; a finger's normalized position
//                                        is multiplied by the window size; mouse events SDL
//                                        makes up from touches, and touches it makes up from
//                                        the mouse, are skipped
//   right mouse button                   secondary button
//   Escape, Android back (AC_BACK)       back key
//   arrows, W A S D                      movement keys (the letters only while no text field
//                                        has the focus: then they are text)
//   the keys bound to Action1, Action2   those keys (ActionKeys in input.h), by position; one
//                                        that types a character is a letter, as W
//   Return / keypad Enter                Enter; Backspace (with key repeat) erases
//   SDL_TEXTINPUT                        typed text: the IME's committed text (compositions in
//                                        progress are not text yet)
//   gamepads                             the first connected is pad 0, the second pad 1 (a pad
//                                        plugged in takes the lowest free one; one unplugged
//                                        frees its place, its stick and buttons let go, and a
//                                        third pad waiting takes it): left stick, y up, with a
//                                        radial dead zone; A and the shoulder buttons
//   SDL_QUIT                             the answer false
// SDL's text input (and with it the on-screen keyboard and the IME) is started while
// input.textInputWanted() and stopped otherwise.
#include <cstdint>
#include <map>

#include "engine/input/input.h"

union SDL_Event;

namespace flail {

class SdlInputPump {
 public:
  static constexpr float kStickDeadZone = 0.2f;  // of the full stick range

  SdlInputPump() = default;
  ~SdlInputPump();
  SdlInputPump(const SdlInputPump&) = delete;
  SdlInputPump& operator=(const SdlInputPump&) = delete;

  // Drains the queue into `input`; false when the player asked to quit.
  bool pump(Input& input, int windowW, int windowH);
  // One event (tests feed events through SDL's queue; this is what pump() does with each).
  // False for SDL_QUIT.
  bool handle(const SDL_Event& e, Input& input, int windowW, int windowH);

  // The stick with the dead zone applied: inside it 0, outside it rescaled to run from 0 at the
  // edge of the dead zone to 1 at full tilt, length at most 1.
  static Vec2 applyDeadZone(Vec2 raw, float deadZone = kStickDeadZone);

 private:
  void syncTextInput(Input& input);

  // The pad place of a gamepad (opened or not), taking a free one when it has none; -1 when both
  // are taken.
  int padOf(std::int32_t id, bool take);
  void freePad(int pad, Input& input);

  struct Pad {
    std::int32_t id = -1;  // the joystick instance id in this place, -1 for none
    Vec2 rawStick{};
    std::uint8_t held = 0;  // PadButton bits as the pad reported them
  };
  Pad pads_[Input::kPads];
  std::map<std::int32_t, void*> controllers_;  // SDL_GameController* by joystick instance id
  int textActive_ = -1;  // -1 not yet set, else whether SDL's text input is on
  bool controllersStarted_ = false;
};

// pump() of one pump shared by the game's window.
bool pumpSdlEvents(Input& input, int windowW, int windowH);

}  // namespace flail

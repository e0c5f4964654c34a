/*
 * Translates SDL's events into calls on Input. pump() starts gamepad support on its first call,
 * brings SDL's text input in line with what Input wants, then passes each polled event to
 * handle(). A key goes to the first test that accepts it: Backspace, back, Enter, then keys by
 * position. Gamepads are known by joystick instance id in two places: controllers_ owns the opened
 * handles, while pads_ says which id drives which player, so a pad can be open and still wait for
 * a place.
 */
#include "engine/input/sdl_events.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/log.h"

namespace flail {

SdlInputPump::~SdlInputPump() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;  // SDL already closed them
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

Vec2 SdlInputPump::applyDeadZone(Vec2 raw, float deadZone) {
  float len = raw.length();
  // Written as a negated comparison so that a NaN length also gives zero; a zero length never
  // reaches the division below.
  if (!(len > deadZone)) return {};
  // deadZone must be below 1. With 0.2, a raw (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5, so the
  // result is (0.5, 0). A corner at (1, 1) has length 1.41, counts as 1 and comes out as about
  // (0.71, 0.71).
  float scaled = (std::min(len, 1.0f) - deadZone) / (1.0f - deadZone);
  return raw * (scaled / len);
}

void SdlInputPump::syncTextInput(Input& input) {
  int want = input.textInputWanted() ? 1 : 0;
  // textActive_ starts at -1, which equals neither answer, so the first call always sets SDL's
  // state, even if only to stop it.
  if (want == textActive_) return;
  if (want)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  textActive_ = want;
}

namespace {

// Whether the key types a character on the current layout (a letter, a digit, a sign), so that a
// text field takes it.
bool typesText(SDL_Keycode k) { return k != SDLK_UNKNOWN && !(k & SDLK_SCANCODE_MASK); }

// Movement keys and the game's action keys by physical position (W A S D sit where they are on
// any layout).
bool movementKey(const SDL_Keysym& key, Key& out, bool letters) {
  // `out` counts only when the answer is true: a letter refused because of a text field has
  // already written it. The fixed keys come first, so an action key bound to "W" or "Left" is
  // never reached.
  const SDL_Scancode sc = key.scancode;
  switch (sc) {
    case SDL_SCANCODE_LEFT: out = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: out = Key::Right; return true;
    case SDL_SCANCODE_UP: out = Key::Up; return true;
    case SDL_SCANCODE_DOWN: out = Key::Down; return true;
    case SDL_SCANCODE_A: out = Key::A; return letters;
    case SDL_SCANCODE_D: out = Key::D; return letters;
    case SDL_SCANCODE_W: out = Key::W; return letters;
    case SDL_SCANCODE_S: out = Key::S; return letters;
    default: break;
  }
  for (const ActionKey& a : ActionKeys::all())
    for (const std::string& name : a.keyboard) {
      const SDL_Scancode bound = SDL_GetScancodeFromName(name.c_str());
      // A name SDL does not know gives SDL_SCANCODE_UNKNOWN; without the first test it would match
      // an event whose own scancode is unknown.
      if (bound == SDL_SCANCODE_UNKNOWN || bound != sc) continue;
      out = a.key;
      return letters || !typesText(key.sym);
    }
  return false;
}

bool isBack(const SDL_Keysym& k) {
  return k.sym == SDLK_ESCAPE || k.sym == SDLK_AC_BACK || k.scancode == SDL_SCANCODE_AC_BACK;
}

bool isEnter(const SDL_Keysym& k) { return k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER || k.sym == SDLK_RETURN2; }

}  // namespace

int SdlInputPump::padOf(std::int32_t id, bool take) {
  // Both places are searched for the id before a free one is taken, so a pad never holds two.
  for (int i = 0; i < Input::kPads; ++i)
    if (pads_[i].id == id) return i;
  if (!take) return -1;
  for (int i = 0; i < Input::kPads; ++i)
    if (pads_[i].id < 0) {
      pads_[i] = Pad{id};
      return i;
    }
  return -1;
}

void SdlInputPump::freePad(int pad, Input& input) {
  // Without these releases Input would go on holding the buttons of a pad that is gone. The place
  // is reset last because its held bits drive the loop.
  for (int b = 0; b < int(PadButton::Count); ++b)
    if (pads_[pad].held >> b & 1) input.setPadButton(pad, PadButton(b), false);
  input.setStick(pad, {});
  pads_[pad] = Pad{};
}

bool SdlInputPump::handle(const SDL_Event& e, Input& input, int windowW, int windowH) {
  switch (e.type) {
    case SDL_QUIT: return false;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        Vec2 p{float(e.button.x), float(e.button.y)};
        if (down) {
          input.pressPointer(p);
        } else {
          // A release carries no position in Input, so the move before it brings the touch to
          // where the button came up.
          input.movePointer(p);
          input.releasePointer();
        }
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        input.setSecondary(down);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.movePointer({float(e.motion.x), float(e.motion.y)});
      break;

    // Every finger is a touch of its own; Input makes the first one the pointer.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse events carry it
      const Vec2 p{e.tfinger.x * float(windowW), e.tfinger.y * float(windowH)};
      const std::int64_t id = e.tfinger.fingerId;
      if (e.type == SDL_FINGERDOWN) {
        input.pressTouch(id, p);
      } else {
        input.moveTouch(id, p);
        if (e.type == SDL_FINGERUP) input.releaseTouch(id);
      }
      break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      const SDL_Keysym& k = e.key.keysym;
      // Tested before the repeat check below, which would drop the repeats that erase on.
      if (k.sym == SDLK_BACKSPACE) {
        if (down) input.pressBackspace();  // key repeat erases on
        if (!e.key.repeat) input.setKey(Key::Backspace, down);
        break;
      }
      if (e.key.repeat) break;
      Key key;
      if (isBack(k)) {
        input.setKey(Key::Back, down);
      } else if (isEnter(k)) {
        input.setKey(Key::Enter, down);
      } else if (movementKey(k, key, !input.textInputWanted())) {
        input.setKey(key, down);
      } else if (!down && movementKey(k, key, true)) {
        // Without this, W pressed before the focus and let go during it would stay held, since the
        // call above refuses letters while text is wanted.
        input.setKey(key, false);  // a letter held when a text field took the focus
      }
      break;
    }
    case SDL_TEXTINPUT: input.typeText(e.text.text); break;

    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          // In this event `which` is a device index; the removal, axis and button events carry the
          // instance id, so that is the key stored.
          SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          if (controllers_.count(id)) {  // announced twice: the second open only counts a reference
            SDL_GameControllerClose(c);
            break;
          }
          controllers_[id] = c;
          // A pad that gets no place stays open in controllers_, where the removal case looks for
          // one waiting.
          int pad = padOf(id, true);
          const char* name = SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?";
          if (pad >= 0)
            log::infof("input: gamepad \"{}\" for player {}", name, pad + 1);
          else
            log::infof("input: gamepad \"{}\" waits: two gamepads are in use", name);
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        // Must come before the search below: freePad() leaves this id without a place, and it
        // could be handed the place again. The map is ordered, so the lowest waiting id wins.
        controllers_.erase(it);
      }
      int pad = padOf(e.cdevice.which, false);
      if (pad < 0) break;
      freePad(pad, input);
      for (auto& [id, c] : controllers_)  // a pad waiting for a place takes this one
        if (padOf(id, false) < 0) {
          padOf(id, true);
          break;
        }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
      int pad = padOf(e.caxis.which, true);
      if (pad < 0) break;
      // Each event brings one axis, so the raw pair is kept: the dead zone needs both.
      Vec2& raw = pads_[pad].rawStick;
      // SDL's range is -32768 to 32767, so full left would be slightly below -1 without the clamp.
      float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        raw.x = v;
      else
        raw.y = -v;  // SDL's y grows downwards; the game's stick points up
      input.setStick(pad, applyDeadZone(raw));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton b = e.cbutton.button == SDL_CONTROLLER_BUTTON_A              ? PadButton::A
                    : e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER  ? PadButton::LeftShoulder
                    : e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER ? PadButton::RightShoulder
                                                                               : PadButton::Count;
      // Other buttons leave before padOf(), so they never claim a place.
      if (b == PadButton::Count) break;
      int pad = padOf(e.cbutton.which, true);
      if (pad < 0) break;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      const std::uint8_t bit = std::uint8_t(1u << int(b));
      pads_[pad].held = down ? pads_[pad].held | bit : pads_[pad].held & std::uint8_t(~bit);
      input.setPadButton(pad, b, down);
      break;
    }
    default: break;
  }
  return true;
}

bool SdlInputPump::pump(Input& input, int windowW, int windowH) {
  // Gamepads: started with the window (the video subsystem); connected pads then arrive as
  // SDL_CONTROLLERDEVICEADDED events.
  if (!controllersStarted_) {
    // Set before the attempt, so a failure is logged once and not retried each frame. The video
    // subsystem must be up by the first pump().
    controllersStarted_ = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_GAMECONTROLLER) &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      log::warnf("input: no gamepad support ({})", SDL_GetError());
  }
  syncTextInput(input);
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A quit does not end the loop; the rest of the queue still reaches Input.
    if (!handle(e, input, windowW, windowH)) running = false;
  }
  return running;
}

bool pumpSdlEvents(Input& input, int windowW, int windowH) {
  // Keeps pad places and text state between calls. It is destroyed at process exit, perhaps after
  // SDL has shut down, hence the destructor's check.
  static SdlInputPump pump;
  return pump.pump(input, windowW, windowH);
}

}  // namespace flail

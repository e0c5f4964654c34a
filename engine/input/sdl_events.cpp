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
  if (!(len > deadZone)) return {};
  float scaled = (std::min(len, 1.0f) - deadZone) / (1.0f - deadZone);
  return raw * (scaled / len);
}

void SdlInputPump::syncTextInput(Input& input) {
  int want = input.textInputWanted() ? 1 : 0;
  if (want == textActive_) return;
  if (want)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  textActive_ = want;
}

namespace {

// Movement keys by physical position (W A S D sit where they are on any layout).
bool movementKey(SDL_Scancode sc, Key& out, bool letters) {
  switch (sc) {
    case SDL_SCANCODE_LEFT: out = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: out = Key::Right; return true;
    case SDL_SCANCODE_UP: out = Key::Up; return true;
    case SDL_SCANCODE_DOWN: out = Key::Down; return true;
    case SDL_SCANCODE_A: out = Key::A; return letters;
    case SDL_SCANCODE_D: out = Key::D; return letters;
    case SDL_SCANCODE_W: out = Key::W; return letters;
    case SDL_SCANCODE_S: out = Key::S; return letters;
    default: return false;
  }
}

bool isBack(const SDL_Keysym& k) {
  return k.sym == SDLK_ESCAPE || k.sym == SDLK_AC_BACK || k.scancode == SDL_SCANCODE_AC_BACK;
}

bool isEnter(const SDL_Keysym& k) { return k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER || k.sym == SDLK_RETURN2; }

}  // namespace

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

    // Only the first finger down is the pointer; others are ignored until it lifts.
    case SDL_FINGERDOWN:
      if (!fingerDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        input.pressPointer({e.tfinger.x * float(windowW), e.tfinger.y * float(windowH)});
      }
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_)
        input.movePointer({e.tfinger.x * float(windowW), e.tfinger.y * float(windowH)});
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && e.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        input.movePointer({e.tfinger.x * float(windowW), e.tfinger.y * float(windowH)});
        input.releasePointer();
      }
      break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      const SDL_Keysym& k = e.key.keysym;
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
      } else if (movementKey(k.scancode, key, !input.textInputWanted())) {
        input.setKey(key, down);
      } else if (!down && movementKey(k.scancode, key, true)) {
        input.setKey(key, false);  // a letter held when a text field took the focus
      }
      break;
    }
    case SDL_TEXTINPUT: input.typeText(e.text.text); break;

    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
          SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          controllers_[id] = c;
          log::infof("input: gamepad \"{}\"", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        controllers_.erase(it);
      }
      if (stickOwner_ == e.cdevice.which) {
        stickOwner_ = -1;
        rawStick_ = {};
        input.setStick({});
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
      if (stickOwner_ != e.caxis.which) {
        stickOwner_ = e.caxis.which;
        rawStick_ = {};
      }
      float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        rawStick_.x = v;
      else
        rawStick_.y = -v;  // SDL's y grows downwards; the game's stick points up
      input.setStick(applyDeadZone(rawStick_));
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
    controllersStarted_ = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_GAMECONTROLLER) &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      log::warnf("input: no gamepad support ({})", SDL_GetError());
  }
  syncTextInput(input);
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!handle(e, input, windowW, windowH)) running = false;
  }
  return running;
}

bool pumpSdlEvents(Input& input, int windowW, int windowH) {
  static SdlInputPump pump;
  return pump.pump(input, windowW, windowH);
}

}  // namespace flail

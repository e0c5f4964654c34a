#include "engine/input/input.h"

#include <memory>

namespace flail {

Input& Input::install(Engine& engine) {
  if (Input* in = of(engine)) return *in;
  auto in = std::make_shared<Input>();
  engine.setService<Input>(in);
  engine.addSubsystem(in.get());
  return *in;
}

Input* Input::of(Engine& engine) { return engine.service<Input>(); }

void Input::pressPointer(Vec2 p) { queue_.push_back({Ev::Press, p, Key::Count, {}}); }
void Input::movePointer(Vec2 p) { queue_.push_back({Ev::Move, p, Key::Count, {}}); }
void Input::releasePointer() { queue_.push_back({Ev::Release, {}, Key::Count, {}}); }
void Input::setSecondary(bool held) { queue_.push_back({held ? Ev::SecondaryOn : Ev::SecondaryOff, {}, Key::Count, {}}); }
void Input::pressBack() { queue_.push_back({Ev::Back, {}, Key::Count, {}}); }
void Input::setKey(Key k, bool held) { queue_.push_back({held ? Ev::KeyOn : Ev::KeyOff, {}, k, {}}); }
void Input::typeText(const std::string& utf8) { queue_.push_back({Ev::Text, {}, Key::Count, utf8}); }
void Input::pressBackspace() { queue_.push_back({Ev::Backspace, {}, Key::Count, {}}); }

void Input::beginFrame(Engine& engine) {
  if (playing_) {
    st_ = played_;
    if (st_.secondaryDown) secondarySinceStep_ = true;
    if (engine.time().timeScale <= 0) secondarySinceStep_ = false;
    playing_ = false;
    queue_.clear();
    return;
  }
  bool wasHeld = st_.held;
  st_.down = st_.up = false;
  st_.secondaryDown = st_.backDown = false;
  moved_ = false;
  st_.typed.clear();
  st_.backspaces = 0;
  for (bool& k : st_.keysDown) k = false;

  bool pointerChanged = false;  // one press or release per frame
  while (!queue_.empty()) {
    Event& e = queue_.front();
    // After a press or release, the pointer's later events (moves too) wait for the next frame:
    // the frame of a press reads the position of the press.
    if ((e.kind == Ev::Press || e.kind == Ev::Release || e.kind == Ev::Move) && pointerChanged) break;
    switch (e.kind) {
      case Ev::Press:
        st_.pos = e.pos;
        if (!st_.held) {
          st_.held = true;
          st_.down = true;
          pointerChanged = true;
        }
        break;
      case Ev::Move:
        if (!(e.pos == st_.pos)) moved_ = true;
        st_.pos = e.pos;
        break;
      case Ev::Release:
        if (st_.held) {
          st_.held = false;
          st_.up = true;
          pointerChanged = true;
        }
        break;
      case Ev::SecondaryOn:
        if (!st_.secondary) st_.secondaryDown = secondarySinceStep_ = true;
        st_.secondary = true;
        break;
      case Ev::SecondaryOff: st_.secondary = false; break;
      case Ev::Back: st_.backDown = true; break;
      case Ev::KeyOn:
        if (!st_.keys[int(e.key)]) st_.keysDown[int(e.key)] = true;
        st_.keys[int(e.key)] = true;
        if (e.key == Key::Back) st_.backDown = true;
        break;
      case Ev::KeyOff: st_.keys[int(e.key)] = false; break;
      case Ev::Text: st_.typed += e.text; break;
      case Ev::Backspace: ++st_.backspaces; break;
    }
    queue_.pop_front();
  }
  if (st_.down)
    st_.phase = TouchPhase::Began;
  else if (st_.up)
    st_.phase = TouchPhase::Ended;
  else if (st_.held && wasHeld)
    st_.phase = moved_ ? TouchPhase::Moved : TouchPhase::Stationary;
  else
    st_.phase = TouchPhase::None;
  // A paused game runs no physics step: a click meant for one is not kept for the resume.
  if (engine.time().timeScale <= 0) secondarySinceStep_ = false;
}

}  // namespace flail

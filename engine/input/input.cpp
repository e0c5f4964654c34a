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

void Input::beginFrame(Engine&) {
  bool wasHeld = held_;
  down_ = up_ = false;
  secondaryDown_ = backDown_ = false;
  moved_ = false;
  typed_.clear();
  backspaces_ = 0;
  for (bool& k : keysDown_) k = false;

  bool pointerChanged = false;  // one press or release per frame
  while (!queue_.empty()) {
    Event& e = queue_.front();
    // After a press or release, the pointer's later events (moves too) wait for the next frame:
    // the frame of a press reads the position of the press.
    if ((e.kind == Ev::Press || e.kind == Ev::Release || e.kind == Ev::Move) && pointerChanged) break;
    switch (e.kind) {
      case Ev::Press:
        pos_ = e.pos;
        if (!held_) {
          held_ = true;
          down_ = true;
          pointerChanged = true;
        }
        break;
      case Ev::Move:
        if (!(e.pos == pos_)) moved_ = true;
        pos_ = e.pos;
        break;
      case Ev::Release:
        if (held_) {
          held_ = false;
          up_ = true;
          pointerChanged = true;
        }
        break;
      case Ev::SecondaryOn:
        if (!secondary_) secondaryDown_ = secondarySinceStep_ = true;
        secondary_ = true;
        break;
      case Ev::SecondaryOff: secondary_ = false; break;
      case Ev::Back: backDown_ = true; break;
      case Ev::KeyOn:
        if (!keys_[int(e.key)]) keysDown_[int(e.key)] = true;
        keys_[int(e.key)] = true;
        if (e.key == Key::Back) backDown_ = true;
        break;
      case Ev::KeyOff: keys_[int(e.key)] = false; break;
      case Ev::Text: typed_ += e.text; break;
      case Ev::Backspace: ++backspaces_; break;
    }
    queue_.pop_front();
  }
  if (down_)
    phase_ = TouchPhase::Began;
  else if (up_)
    phase_ = TouchPhase::Ended;
  else if (held_ && wasHeld)
    phase_ = moved_ ? TouchPhase::Moved : TouchPhase::Stationary;
  else
    phase_ = TouchPhase::None;
}

}  // namespace flail

/*
 * Queues what the window, tools and tests feed in, and turns it into one InputState per frame. The
 * feeding methods here only append to queue_; beginFrame() clears the flags that last one frame,
 * applies the queue in order and derives the pointer from the touches. Presses are also gathered
 * into "since step" masks, which live until afterPhysicsStep() clears them. During a replay st_
 * holds the replay's states and live_ the player's own, and beginFrame() swaps the two so the same
 * code advances either.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <memory>

namespace flail {

namespace {
std::vector<ActionKey>& actionKeys() {
  // Built on the first call, so a bind() made while another file's statics are being set up still
  // finds a live vector.
  static std::vector<ActionKey> bound;
  return bound;
}
}  // namespace

void ActionKeys::bind(ActionKey a) {
  std::vector<ActionKey>& bound = actionKeys();
  for (ActionKey& b : bound)
    if (b.key == a.key) {
      b = std::move(a);
      return;
    }
  // Growing the vector can move its elements, so a pointer from named() must not be kept across a
  // bind() of a new key.
  bound.push_back(std::move(a));
}

const std::vector<ActionKey>& ActionKeys::all() { return actionKeys(); }

const ActionKey* ActionKeys::named(const std::string& name) {
  for (const ActionKey& a : actionKeys())
    if (a.name == name) return &a;
  return nullptr;
}

Input& Input::install(Engine& engine) {
  // A second install keeps the first Input, with its queue and held state.
  if (Input* in = of(engine)) return *in;
  return engine.installSubsystem(std::make_shared<Input>());
}

Input* Input::of(Engine& engine) { return engine.service<Input>(); }

const Touch* Input::touch(int64_t id) const {
  for (const Touch& t : st_.touches)
    if (t.id == id) return &t;
  return nullptr;
}

// The pointer lasts only until st_.touches grows or shrinks, so applyEvents() looks the touch up
// again for each touch event.
Touch* Input::findTouch(int64_t id) { return const_cast<Touch*>(touch(id)); }

void Input::pressTouch(int64_t id, Vec2 p) {
  Event e(Ev::Press, p);
  e.id = id;
  queue_.push_back(std::move(e));
}
void Input::moveTouch(int64_t id, Vec2 p) {
  Event e(Ev::Move, p);
  e.id = id;
  queue_.push_back(std::move(e));
}
void Input::releaseTouch(int64_t id) {
  Event e(Ev::Release);
  e.id = id;
  queue_.push_back(std::move(e));
}
void Input::setSecondary(bool held) { queue_.push_back(Event(held ? Ev::SecondaryOn : Ev::SecondaryOff)); }
void Input::pressBack() { queue_.push_back(Event(Ev::Back)); }
void Input::setKey(Key k, bool held) {
  Event e(held ? Ev::KeyOn : Ev::KeyOff);
  e.key = k;
  queue_.push_back(std::move(e));
}
void Input::typeText(const std::string& utf8) {
  Event e(Ev::Text);
  e.text = utf8;
  queue_.push_back(std::move(e));
}
void Input::pressBackspace() { queue_.push_back(Event(Ev::Backspace)); }
void Input::setPadButton(int pad, PadButton b, bool held) {
  // applyEvents() indexes st_.pads and shifts by the button without checking, so bad values must
  // stop here.
  if (!validPad(pad) || b == PadButton::Count) return;
  Event e(held ? Ev::PadOn : Ev::PadOff);
  e.pad = pad;
  e.button = b;
  queue_.push_back(std::move(e));
}

void Input::applyEvents() {
  // The touches that ended last frame are gone; the others stand still until they move.
  std::erase_if(st_.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : st_.touches) t.phase = TouchPhase::Stationary;
  bool pointerActive = st_.held;  // the pointer's touch is still down from last frame
  bool pointerChanged = false;    // one transition of the pointer per frame
  std::vector<int64_t> changed;   // the touches pressed or released this frame

  // Take press 5, release 5, press 6 in the queue. The first frame applies the press and stops at
  // the release, as 5 is in `changed`. The second applies the release and stops at press 6, which
  // would be the pointer's second change. The third makes 6 the pointer.
  while (!queue_.empty()) {
    Event& e = queue_.front();
    const bool touchEvent = e.kind == Ev::Press || e.kind == Ev::Move || e.kind == Ev::Release;
    if (touchEvent && std::find(changed.begin(), changed.end(), e.id) != changed.end()) break;
    Touch* t = touchEvent ? findTouch(e.id) : nullptr;
    if (e.kind == Ev::Press && !t && !pointerActive && pointerChanged) break;  // would be the pointer's second change
    switch (e.kind) {
      case Ev::Press:
        if (t) {  // already down: a move
          if (!(t->pos == e.pos)) t->phase = TouchPhase::Moved;
          t->pos = e.pos;
          break;
        }
        st_.touches.push_back({e.id, e.pos, TouchPhase::Began});
        changed.push_back(e.id);
        if (!pointerActive) {
          pointerActive = pointerChanged = true;
          st_.pointerId = e.id;
        }
        break;
      case Ev::Move:
        if (t) {
          if (!(t->pos == e.pos) && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
          t->pos = e.pos;
        } else if (e.id == kMouseTouch && !pointerActive) {
          st_.pos = e.pos;  // the mouse hovering
        }
        break;
      case Ev::Release:
        // A release of a touch that is not down changes nothing. Otherwise the entry stays in the
        // list as Ended for this frame, so its last position can still be read.
        if (!t) break;
        t->phase = TouchPhase::Ended;
        changed.push_back(e.id);
        if (pointerActive && st_.pointerId == e.id) {
          pointerActive = false;
          pointerChanged = true;
        }
        break;
      case Ev::SecondaryOn:
        if (!st_.secondary) st_.secondaryDown = secondarySinceStep_ = true;
        st_.secondary = true;
        break;
      case Ev::SecondaryOff: st_.secondary = false; break;
      case Ev::Back: st_.backDown = true; break;
      // Keys and buttons have no limit of one change per frame: on and off may both apply here,
      // leaving keysDown set and keys clear, so a quick tap still reads as pressed.
      case Ev::KeyOn:
        if (!st_.keys[int(e.key)]) st_.keysDown[int(e.key)] = true;
        st_.keys[int(e.key)] = true;
        if (e.key == Key::Back) st_.backDown = true;
        break;
      case Ev::KeyOff: st_.keys[int(e.key)] = false; break;
      case Ev::Text: st_.typed += e.text; break;
      case Ev::Backspace: ++st_.backspaces; break;
      case Ev::PadOn: {
        PadState& p = st_.pads[e.pad];
        // One bit per button by enum value: RightShoulder is 2, so its mask is 4.
        const uint8_t bit = uint8_t(1u << int(e.button));
        if (!(p.held & bit)) p.down |= bit;
        p.held |= bit;
        break;
      }
      case Ev::PadOff: st_.pads[e.pad].held &= uint8_t(~(1u << int(e.button))); break;
    }
    queue_.pop_front();
  }

  // pointerId outlives its touch. Once the ended touch is erased the lookup gives null, the phase
  // becomes None and st_.pos keeps its last value. The else branch need not clear down and up, as
  // nextLiveState() did so before the events.
  const Touch* p = touch(st_.pointerId);
  if (p && (pointerActive || p->phase == TouchPhase::Ended)) {
    st_.pos = p->pos;
    st_.phase = p->phase;
    st_.down = p->phase == TouchPhase::Began;
    st_.up = p->phase == TouchPhase::Ended;
    st_.held = !st_.up;
  } else {
    st_.phase = TouchPhase::None;
    st_.held = false;
  }
}

void Input::noteSinceStep(Engine& engine) {
  for (bool k : st_.keysDown) keyboardUsed_ |= k;
  // A played state never went through applyEvents(), so its click is picked up here.
  if (st_.secondaryDown) secondarySinceStep_ = true;
  for (int k = 0; k < int(Key::Count); ++k)
    if (st_.keysDown[k]) keysSinceStep_ |= 1u << k;
  for (int i = 0; i < kPads; ++i) padSinceStep_[i] |= st_.pads[i].down;
  // A paused game runs no physics step: a press meant for one is not kept for the resume.
  if (engine.time().timeScale <= 0) afterPhysicsStep(engine);
}

void Input::afterPhysicsStep(Engine&) {
  secondarySinceStep_ = false;
  keysSinceStep_ = 0;
  for (uint8_t& b : padSinceStep_) b = 0;
}

void Input::beginReplay() {
  // A second call must not copy, or the replay's state would overwrite the player's in live_.
  if (replaying_) return;
  live_ = st_;
  replaying_ = true;
}

void Input::endReplay() {
  // Without a replay live_ is empty, and moving it back would wipe the current input.
  if (!replaying_) return;
  replaying_ = false;
  playing_ = false;
  st_ = std::move(live_);
  live_ = InputState{};
  // What the replay pressed is not the player's press.
  secondarySinceStep_ = false;
  keysSinceStep_ = 0;
  for (uint8_t& b : padSinceStep_) b = 0;
}

void Input::nextLiveState() {
  // applyEvents() only sets these, so they must be cleared first; held keys, touches and sticks
  // carry over.
  st_.down = st_.up = false;
  st_.secondaryDown = st_.backDown = false;
  st_.typed.clear();
  st_.backspaces = 0;
  for (bool& k : st_.keysDown) k = false;
  for (PadState& p : st_.pads) p.down = 0;
  applyEvents();
}

void Input::beginFrame(Engine& engine) {
  if (replaying_) {  // the player's events go to the live input put aside
    std::swap(st_, live_);
    nextLiveState();
    std::swap(st_, live_);
  }
  if (playing_) {
    st_ = played_;
    playing_ = false;
    if (!replaying_) queue_.clear();  // else they are the live input's, applied a frame at a time
    noteSinceStep(engine);
    return;
  }
  if (!replaying_) nextLiveState();
  noteSinceStep(engine);
}

}  // namespace flail

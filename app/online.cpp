/*
 * Runs an online two-player match on this device, from joining a room to the return to the hub.
 * frame() drives it: poll() turns network events into phase changes, then a loop samples the local
 * player, sends the command and steps the game once both seats' commands for the next frame are
 * there. ending_ marks a match that is still in phase Playing but only shows its end message.
 * finish() closes the link and destroys nothing, because it can be reached from inside poll() and
 * sample(); frame() releases link_ and lockstep_ later. The fight reads played_, built from the
 * lockstep's inputs, not local_.
 */
#include "app/online.h"

#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "app/replay.h"
#include "engine/core/log.h"
#include "engine/net/fingerprint.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "engine/ui/ui_system.h"
#include "game/fight/controll.h"
#include "game/fight/fight_keys.h"
#include "game/match/arenas.h"
#include "game/match/main_config.h"
#include "game/match/mode_keys.h"
#include "game/profile/keys.h"

namespace flail {

namespace {

using SteadyClock = std::chrono::steady_clock;

double since(SteadyClock::time_point t) { return std::chrono::duration<double>(SteadyClock::now() - t).count(); }

// A drag's length, in pixels of a 720-pixel-high screen, that tilts the stick all the way.
constexpr float kDragReach = 90;
// Lockstep frames one game frame may run to catch up after a wait.
constexpr int kCatchUp = 3;

// A null object or a null root gives false, so a button the scene lacks never catches a touch.
bool within(const GameObject* o, const GameObject* root) {
  for (; o && root; o = o->parent())
    if (o == root) return true;
  return false;
}

// Puts `to` where `from` is on the screen (its rectangle and its place in it).
void placeLike(GameObject& to, const GameObject& from) {
  // Both objects need a UiRect. Without one nothing moves, not even the local position, so a
  // control is not left half placed.
  auto* a = to.getComponent<UiRect>();
  const auto* b = from.getComponent<UiRect>();
  if (!a || !b) return;
  a->anchorMin = b->anchorMin;
  a->anchorMax = b->anchorMax;
  a->size = b->size;
  a->pivot = b->pivot;
  to.transform().setLocalPosition(from.transform().localPosition());
}

}  // namespace

OnlinePlay::OnlinePlay(Game& game, std::string relay, bool loopbackOnly)
    : game_(game), relay_(std::move(relay)), loopbackOnly_(loopbackOnly) {}

OnlinePlay::~OnlinePlay() = default;

// Works only from Idle, so a second call cannot replace a link in use. A bad code or host leaves
// the phase at Idle and puts the reason in status_.
void OnlinePlay::join(int code, int arena) {
  if (phase_ != Phase::Idle) return;
  if (code < 0 || code > net::kMaxCode) {
    status_ = "房间号是四位数字";
    return;
  }
  if (loopbackOnly_ && !net::RelayLink::isLoopback(relay_)) {
    status_ = "脚本运行只连本机, 服务器 " + relay_ + " 不是本机";
    return;
  }
  link_ = std::make_unique<net::RelayLink>();
  // The arena travels as one byte, so it is clamped before the cast: 300 goes out as 255 instead
  // of wrapping to 44.
  link_->open(relay_, net::hello(net::buildFingerprint(), uint16_t(code), uint8_t(std::clamp(arena, 0, 255))));
  phase_ = Phase::Connecting;
  char text[8];
  std::snprintf(text, sizeof text, "%04d", code);
  status_ = std::string("正在连接房间 ") + text + " …";
  log::info("online: joining room " + std::string(text) + " at " + relay_);
}

void OnlinePlay::cancel() {
  // A running match is left through askLeave(), not here. begin() can still call this, as it does
  // so before the phase becomes Playing.
  if (phase_ == Phase::Playing) return;
  if (link_) link_->close();
  link_.reset();
  phase_ = Phase::Idle;
  status_ = "已取消";
}

void OnlinePlay::poll() {
  if (!link_) return;
  link_->poll(events_);
  for (net::LinkEvent& e : events_) {
    // A closed link has three outcomes: a running match is finished, a join under way falls back
    // to Idle, and a match already ending only loses its link, which keeps the message on show.
    // Later events of the same poll are dropped.
    if (e.kind == net::LinkEvent::Kind::Closed) {
      if (phase_ == Phase::Playing && !ending_) {
        finish("the relay is gone: " + e.error, "与服务器的连接已断开");
        status_ = "与服务器的连接已断开 (" + e.error + ")";
      } else if (phase_ != Phase::Playing) {
        status_ = "无法连接服务器 (" + e.error + ")";
        phase_ = Phase::Idle;
      }
      link_.reset();
      return;
    }
    const net::Message& m = e.message;
    switch (m.type) {
      case net::Type::Seated:
        if (phase_ == Phase::Connecting) {
          phase_ = Phase::Waiting;
          status_ = "等待对手加入 …";
        }
        break;
      case net::Type::Start:
        // The seat that completes a room gets Start with no Seated before it, so Connecting is
        // accepted as well as Waiting. A Start during a match is ignored.
        if (phase_ == Phase::Connecting || phase_ == Phase::Waiting) begin(m);
        break;
      case net::Type::Refused: {
        std::string why = net::refusalName(m.reason);
        status_ = m.reason == net::Refusal::RoomFull   ? "房间已满"
                  : m.reason == net::Refusal::Mismatch ? "对方的版本不同, 无法对战"
                  : m.reason == net::Refusal::Idle     ? "房间无人, 已关闭"
                                                       : "服务器拒绝: " + why;
        // In a match finish() leaves the phase at Playing, so the end message gets its time.
        // Before one, the status line is all there is to show, and the loop must stop because
        // link_ is gone.
        if (phase_ == Phase::Playing && !ending_) {
          finish("refused by the relay: " + why, "与服务器的连接已断开");
        } else if (phase_ != Phase::Playing) {
          // The relay closes the connection after saying why: the reason stays the line.
          phase_ = Phase::Idle;
          link_.reset();
          return;
        }
        break;
      }
      case net::Type::Gone:
        // One that left on purpose is not coming back: it loses at once. One whose connection
        // dropped (a killed game, a lost network) keeps its 10 s, as a silent one does.
        if (m.left) peerGone_ = true;
        break;
      case net::Type::Input:
      case net::Type::Hash:
        // The tests run left to right: remote() gets the message only while a match runs and is
        // not ending. A false result means the message was not accepted, and error() says why.
        if (phase_ == Phase::Playing && lockstep_ && !ending_ && !lockstep_->remote(m)) {
          finish("the other side sent " + lockstep_->error(), "对方发送了无效数据");
          status_ = "对战中断: 对方发送了无效数据";
        }
        break;
      default: break;
    }
  }
}

// Looks for the scene before it changes anything else, so a missing arena leaves the clock, the
// random generator and the last report alone. limit_ and keepHashes_ are the caller's settings and
// are not reset.
void OnlinePlay::begin(const net::Message& start) {
  Engine& e = game_.engine();
  const arenas::Arena& arena = arenas::arenaOf(start.arena);
  const std::string scene = scenes::versusScene(arena.digit);
  if (!e.content() || !e.content()->hasScene(scene)) {
    status_ = "没有场地 " + scene;
    cancel();
    return;
  }
  lockstep_ = std::make_unique<net::Lockstep>(start.seat, start.delay);
  report_ = Report{};
  report_.seat = start.seat;
  report_.seed = start.seed;
  report_.arena = arena.digit;
  report_.scene = scene;
  hashes_.clear();
  local_ = Input{};
  played_ = InputState{};
  steering_ = false;
  dropTouches_.clear();
  peerGone_ = waiting_ = ending_ = false;
  ahead_ = 0;
  phase_ = Phase::Playing;
  status_ = "对战中";
  // Both devices start from the same state: the relay's seed, fresh clocks, a new match.
  game_.prefs().setString(keys::kVersusScore, "");
  // The seed and the clocks are set before loadSceneNow(), so whatever the scene draws at random
  // or times while it loads starts from the same values on both devices.
  e.random().setSeed(start.seed);
  // Time{} would also put the fixed step back to its default, so the current one is carried
  // across.
  const float fixed = e.time().fixedDeltaTime;
  e.time() = Time{};
  e.time().fixedDeltaTime = fixed;
  e.setPhysicsBacklog(0);
  e.loadSceneNow(scene);
  lastScene_ = scene;
  setUpControls(start.seat);
  log::info("online: seat " + std::to_string(start.seat + 1) + " in " + scene + ", input delay " +
            std::to_string(start.delay) + " frames");
}

void OnlinePlay::setUpControls(int seat) {
  // What this does to the scene is this device's own: it moves and hides controls, never a body.
  Engine& e = game_.engine();
  leaveAsked_ = false;
  pauseTouches_.clear();
  localDrop_ = nullptr;
  pauseButton_ = e.findAny("ButtonPause");
  struct Side {
    Controll* fighter = nullptr;
    GameObject *stick = nullptr, *drop = nullptr;
  } mine, theirs;
  // A fighter's side is told by the pad its stick reads: pad 0 belongs to seat 0, pad 1 to seat 1.
  // Bots and fighters without a joystick are passed over.
  for (Controll* c : e.componentsOf<Controll>()) {
    if (c->bot) continue;
    GameObject* stick = e.findAny(c->joystickName);
    const Joystick* j = stick ? stick->getComponent<Joystick>() : nullptr;
    if (!j) continue;
    (Joystick::padOf(j->keySet) == seat ? mine : theirs) = {c, stick, e.findAny(c->releaseButtonName)};
  }
  // On this way out localDrop_ stays null, so no finger counts as being on the drop button. A
  // second finger and the keys still drop the weapon through sample().
  if (!mine.fighter || !theirs.fighter) {
    log::error("online: scene \"" + e.sceneName() + "\" lacks a player's fighter with its own stick; its controls stay as they are");
    return;
  }
  // One player holds the device: the stick on the left, the drop button on the right.
  if (theirs.stick->getComponent<UiRect>() && mine.stick->getComponent<UiRect>() &&
      theirs.stick->getComponent<UiRect>()->anchorMin.x < mine.stick->getComponent<UiRect>()->anchorMin.x)
    placeLike(*mine.stick, *theirs.stick);
  // Only a button on the wrong side moves: with ours at anchor 0.2 and the other at 0.9, ours
  // takes the place at 0.9. With the two swapped, nothing changes.
  if (mine.drop && theirs.drop && theirs.drop->getComponent<UiRect>() && mine.drop->getComponent<UiRect>() &&
      theirs.drop->getComponent<UiRect>()->anchorMin.x > mine.drop->getComponent<UiRect>()->anchorMin.x)
    placeLike(*mine.drop, *theirs.drop);
  localDrop_ = mine.drop;
  // The other fighter's stick still reads its pad (its input from the network), undrawn; its drop
  // button goes.
  theirs.stick->getComponent<Joystick>()->hideOnRelease = true;
  // Name and pointer both go, so the other fighter keeps no way to the button that is switched off
  // next.
  theirs.fighter->releaseButtonName.clear();
  theirs.fighter->ButtonReleaseWeap = nullptr;
  if (theirs.drop) theirs.drop->setActive(false);
  if (GameObject* b = pauseButton_.get())
    if (GameObject* label = b->child("t_pause"))
      if (auto* t = label->getComponent<UiText>()) t->text = "退出";
}

// The first tap arms the question, a second in time leaves. Taps at 0 s and 2 s leave the match;
// with taps at 0 s and 4 s the second one asks anew.
void OnlinePlay::askLeave() {
  if (ending_) return;
  if (leaveAsked_ && since(leaveAskedAt_) < kLeaveConfirm) return leaveToHub();
  leaveAsked_ = true;
  leaveAskedAt_ = SteadyClock::now();
  sign("onlineLeave", "再点一次 退出 离开对战, 对手获胜", 1.2f);
}

net::Command OnlinePlay::sample() {
  Engine& e = game_.engine();
  // frame() calls sample() only when the lockstep needs a local command, so the device's input
  // advances once for each command, not once for each game frame.
  local_.beginFrame(e);
  const InputState& s = local_.state();
  // The stick: a drag anywhere (from where the finger came down), else the keys or a gamepad. A
  // finger that comes down on the drop button, or a second finger while one steers, drops the
  // weapon; one on the pause button asks to leave.
  Vec2 v = Joystick::keyAxes(local_, -1);
  bool dropDown = false, dropHeld = false;
  const Touch* steer = steering_ ? local_.touch(steerTouch_) : nullptr;
  // A steering finger that lifted or vanished frees the stick before the loop below, so a finger
  // landing in this same sample can take over.
  if (steering_ && (!steer || steer->phase == TouchPhase::Ended)) steering_ = false, steer = nullptr;
  UiSystem* ui = s.touches.empty() ? nullptr : UiSystem::of(e);
  for (const Touch& t : s.touches) {
    if (t.phase == TouchPhase::Ended) continue;
    // The target is looked up only as a finger lands. Its id keeps that role afterwards, so
    // sliding off a button neither steers nor lets go of it.
    if (t.phase == TouchPhase::Began && ui) {
      const GameObject* hit = ui->targetAt(t.pos);
      if (within(hit, pauseButton_.get())) {
        pauseTouches_.push_back(t.id);
        askLeave();
      } else if (within(hit, localDrop_.get())) {
        dropTouches_.push_back(t.id);
      }
    }
    if (std::find(pauseTouches_.begin(), pauseTouches_.end(), t.id) != pauseTouches_.end()) continue;
    if (std::find(dropTouches_.begin(), dropTouches_.end(), t.id) != dropTouches_.end()) {
      dropHeld = true;
      dropDown |= t.phase == TouchPhase::Began;
      continue;
    }
    // Steering starts only with a landing finger. If the first finger lifts while a second is
    // still down, the second does not become the stick.
    if (!steering_ && t.phase == TouchPhase::Began) {
      steering_ = true;
      steerTouch_ = t.id;
      steerFrom_ = t.pos;
      steer = &t;
    } else if (steering_ && t.id != steerTouch_) {  // a second finger drops the weapon
      dropHeld = true;
      dropDown |= t.phase == TouchPhase::Began;
    }
  }
  auto lifted = [&](int64_t id) {
    const Touch* t = local_.touch(id);
    return !t || t->phase == TouchPhase::Ended;
  };
  // Lifted ids are forgotten after the loop, so a later finger with the same id is not taken for
  // one that began on a button.
  std::erase_if(dropTouches_, lifted);
  std::erase_if(pauseTouches_, lifted);
  if (steer) {
    const Vec2 size = RenderSystem::of(e) ? RenderSystem::of(e)->screenSize() : Vec2{1280, 720};
    // The reach grows with the screen: at 1080 pixels high it is 90 * 1080 / 720 = 135, so a drag
    // of 67.5 pixels gives 0.5. The lower bound of 1 avoids a division by zero on a screen without
    // height.
    Vec2 d = (steer->pos - steerFrom_) / std::max(1.0f, kDragReach * size.y / 720.0f);
    d.y = -d.y;
    if (d.length() > 1) d = d.normalized();
    // A drag under a tenth of the reach, 13.5 pixels in that example, leaves the keys' or
    // gamepad's value in v.
    if (d.length() > 0.1f) v = d;
  }
  dropHeld |= s.secondary || local_.keyHeld(fightkeys::kDropFirst) || local_.keyHeld(fightkeys::kDropSecond);
  dropDown |= s.secondaryDown || local_.keyDown(fightkeys::kDropFirst) || local_.keyDown(fightkeys::kDropSecond);
  for (int p = 0; p < Input::kPads; ++p)
    for (PadButton b : {PadButton::A, PadButton::LeftShoulder, PadButton::RightShoulder}) {
      dropHeld |= local_.padHeld(p, b);
      dropDown |= local_.padDown(p, b);
    }
  net::Command c;
  c.x = net::quantizeAxis(v.x);
  c.y = net::quantizeAxis(v.y);
  // A press also sets the held bit, so a drop pressed and let go within one sample still goes out
  // as both.
  c.buttons = uint8_t((dropHeld || dropDown ? net::kDropHeld : 0) | (dropDown ? net::kDropPressed : 0));
  if (s.backDown) askLeave();
  // askLeave() may just have ended the match, and finish() has then already cleared the question.
  if (ending_) return c;
  if (leaveAsked_ && since(leaveAskedAt_) >= kLeaveConfirm) {
    leaveAsked_ = false;
    sign("onlineLeave", "", 1.2f);
  }
  return c;
}

// An empty text hides the sign, and none is created just to be hidden. The message and the leave
// question use different names and heights, so both can show at once.
void OnlinePlay::sign(const char* name, const std::string& text, float y) {
  Engine& e = game_.engine();
  GameObject* o = e.find(name);
  if (!o && text.empty()) return;
  if (!o) {
    GameObject* cam = e.findWithTag("MainCamera");
    o = e.createObject(name, cam);
    o->transform().setLocalPosition({0, y, 10});
    auto* t = o->addComponent<TextMesh>();
    t->characterSize = 0.6f;
    t->fontSize = 10;
    t->bold = true;
    t->color = Color{1, 0.85f, 0.3f, 1};
    t->sortingOrder = 100;
  }
  auto* t = o->getComponent<TextMesh>();
  if (t) t->text = text;
  o->setActive(!text.empty());
}

// The phase stays Playing and frame() does the rest after kEndPause. link_ is closed but kept: a
// caller may be in the middle of link_->send(lockstep_->local(sample())), and a reset would pull
// the object from under it. status_ is left to the callers.
void OnlinePlay::finish(const std::string& end, const std::string& signText) {
  report_.end = end;
  log::info("online: " + end);
  ending_ = true;
  endAt_ = SteadyClock::now();
  sign(signText);
  sign("onlineLeave", "", 1.2f);
  if (link_) link_->close();
}

void OnlinePlay::leaveToHub() {
  if (!ending_) finish("left the match", "你离开了对战");
  status_ = "你离开了对战";
  // Dating the end back by the whole pause makes the next frame() see it as over, so a player who
  // chose to leave does not wait for the message.
  endAt_ = SteadyClock::now() - std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(kEndPause));
}

// poll() comes first in every phase, since that is how Seated and Start arrive. If Start comes in,
// the same call goes on to run the first lockstep frames.
bool OnlinePlay::frame(float dt) {
  poll();
  if (phase_ != Phase::Playing) return false;
  Engine& e = game_.engine();
  if (ending_) {
    // The end message shows, then the hub.
    if (since(endAt_) >= kEndPause) {
      link_.reset();
      lockstep_.reset();
      phase_ = Phase::Idle;
      matchEnded_ = true;
      game_.prefs().setString(keys::kVersusScore, "");
      if (MainConfig* mc = e.findObjectOfType<MainConfig>()) mc->exitGame();
      else e.loadScene(scenes::kMainMenu);
      game_.step(0);  // the load happens at the end of a frame
    }
    return true;
  }
  // Time beyond three ticks is thrown away: after a stall of 0.5 s ahead_ is 0.06, which gives
  // three frames and not 25.
  ahead_ = std::min(ahead_ + double(dt), double(kCatchUp) * kTick);
  int ran = 0;
  // The factor 0.999 lets a sum that rounding left a hair under one tick still run its frame.
  // ahead_ may then end slightly below zero, which the next dt makes up for.
  while (ahead_ >= kTick * 0.999 && ran < kCatchUp && report_.frames < limit_) {
    if (lockstep_->needsLocal() && link_) link_->send(lockstep_->local(sample()));
    if (ending_) return true;
    if (!lockstep_->ready()) {
      // Wait a moment for the network inside this frame, then give the frame back.
      if (link_) link_->wait(std::chrono::milliseconds(game_.hasWindow() ? 2 : 5));
      // This poll may bring the missing command or end the match, so both are tested again before
      // going on.
      poll();
      if (ending_ || !lockstep_->ready()) break;
    }
    if (waiting_) {
      report_.longestWait = std::max(report_.longestWait, since(waitSince_));
      waiting_ = false;
      sign("");
    }
    const std::array<net::Command, 2> in = lockstep_->inputs();
    InputState& s = played_;  // only the pads change: the rest stays empty
    for (int seat = 0; seat < 2; ++seat) {
      PadState& p = s.pads[seat];
      // This device's own stick also comes back from the lockstep in its quantized form. Feeding
      // the raw value instead would give the two devices different axes and let the fights drift
      // apart.
      p.stick = {net::axisOf(in[size_t(seat)].x), net::axisOf(in[size_t(seat)].y)};
      p.held = (in[size_t(seat)].buttons & net::kDropHeld) ? uint8_t(1u << int(PadButton::A)) : uint8_t(0);
      p.down = (in[size_t(seat)].buttons & net::kDropPressed) ? uint8_t(1u << int(PadButton::A)) : uint8_t(0);
    }
    Input::of(e)->playState(s);
    game_.step(kTick);
    ahead_ -= kTick;
    ++ran;
    // Worked out before ran() is told of the frame. Frames count from 0, so with an interval of 10
    // the hashed ones would be 9, 19 and so on; the relay checks hash messages by the same
    // formula.
    const bool hashed = (lockstep_->frame() + 1) % uint32_t(net::kHashEvery) == 0;
    const uint64_t bodies = hashed || keepHashes_ ? bodyHash(e) : 0;
    // The cap is 4194304 hashes, 32 MiB, or about 23 hours at 50 frames a second.
    if (keepHashes_ && hashes_.size() < (1u << 22)) hashes_.push_back(bodies);
    ++report_.frames;
    if (auto h = lockstep_->ran(bodies); h && link_) link_->send(*h);
    report_.hashesCompared = lockstep_->hashesCompared();
    if (e.sceneName() == lastScene_) {
      // A result can stand for many frames, so the flag records it once and is cleared when the
      // result is gone, ready for the next round.
      if (std::string r = fightResult(e); r == "player 1" || r == "player 2") {
        if (!roundCounted_) report_.rounds.push_back(r);
        roundCounted_ = true;
      } else {
        roundCounted_ = false;
      }
    }
    if (lockstep_->mismatch()) {
      finish("out of sync at frame " + std::to_string(*lockstep_->mismatch()), "out of sync");
      status_ = "out of sync";
      return true;
    }
    if (!lockstep_->error().empty()) {
      finish("the other side: " + lockstep_->error(), "对方发送了无效数据");
      return true;
    }
    // The game has reached the menu by itself, so there is no end pause: the link and the lockstep
    // are released here and the phase goes straight to Idle.
    if (e.sceneName() == scenes::kMainMenu) {  // the match is over: its winner was named
      const std::string winner = report_.rounds.empty() ? "" : report_.rounds.back();
      report_.end = "won by " + winner;
      status_ = winner == "player 1" ? "对战结束: 玩家1 获胜" : winner == "player 2" ? "对战结束: 玩家2 获胜" : "对战结束";
      if (link_) link_->close();
      link_.reset();
      lockstep_.reset();
      phase_ = Phase::Idle;
      matchEnded_ = true;
      return true;
    }
  }
  // When limit_ holds the next frame back no wait is timed, so a script can pause longer than
  // kForfeit without this side calling a forfeit.
  if (ran == 0 && !ending_ && report_.frames < limit_) {
    if (!waiting_) {
      waiting_ = true;
      waitSince_ = SteadyClock::now();
      ++report_.waits;
    }
    const double waited = since(waitSince_);
    report_.longestWait = std::max(report_.longestWait, waited);
    // The relay says the other side left: what it sent has all arrived before that word, so the
    // frame it misses never comes. One lost or only silent is given 10 s, as any player is.
    if (peerGone_ || waited >= kForfeit) {
      // The seat still here wins, and seat 0 is player 1.
      const bool first = lockstep_->seat() == 0;
      finish(peerGone_ ? "forfeit: the other side left" : "forfeit: the other side was silent for 10 s",
             first ? "对手已离开, 玩家1 获胜" : "对手已离开, 玩家2 获胜");
      status_ = first ? "对手已离开, 玩家1 获胜" : "对手已离开, 玩家2 获胜";
      report_.rounds.push_back(first ? "player 1" : "player 2");
    } else if (waited >= kWaitingSign) {
      sign("waiting");
    }
  }
  return true;
}

}  // namespace flail

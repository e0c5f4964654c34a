#pragma once
// A friend match over the relay: the hub joins a room by its code; once both seats are there the
// relay's seed and the first seat's arena start the same versus scene on both devices from the
// same state, and the fight runs in lockstep (engine/net/lockstep.h): each frame runs with both
// players' input, this device's own from its touch, keys or gamepad, the other's from the
// network. A frame whose input has not arrived waits ("waiting" shows after 0.5 s); an opponent
// silent for 10 s loses by forfeit; a body hash that differs ends the match "out of sync". Every
// round is recorded like any fight, with both players' input, so it replays frame for frame.
//
// The two players' input reaches the versus scene as the two gamepads of a local match (the first
// seat's as the first pad, the second's as the second): a stick and a drop button each.
//
// On the screen only this device's fighter has controls: its stick on the left and its drop
// button on the right, whichever seat it is; the other fighter's stick still reads its pad but is
// not drawn, and its drop button is gone. A lockstep match cannot stop on one side, so the pause
// button (and the back key) is the way out: a tap asks, a second within kLeaveConfirm leaves the
// match, which the other side then wins.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/net/lockstep.h"
#include "engine/net/online.h"
#include "engine/net/relay_link.h"

namespace flail {

class Game;
class GameObject;

class OnlinePlay : public OnlineService {
 public:
  static constexpr float kTick = 0.02f;           // one lockstep frame: one physics step
  static constexpr double kWaitingSign = 0.5;     // seconds of waiting before the sign shows
  static constexpr double kForfeit = 10;          // seconds of silence that lose the match
  static constexpr double kEndPause = 3;          // seconds an end message shows before the hub
  static constexpr double kLeaveConfirm = 3;      // seconds a second tap of the pause button leaves

  // `relay` is "HOST:PORT"; with `loopbackOnly` any other host is refused.
  OnlinePlay(Game& game, std::string relay, bool loopbackOnly);
  ~OnlinePlay() override;

  void join(int code, int arena) override;
  void cancel() override;
  Phase phase() const override { return phase_; }
  std::string status() const override { return status_; }
  bool takeMatchEnded() override {
    const bool e = matchEnded_;
    matchEnded_ = false;
    return e;
  }

  // Game::frame's part: true when it took the frame (a match is on: it ran as many lockstep
  // frames as `dt` and the network allow).
  bool frame(float dt);
  // The device's own input while a match is on (the window and drive feed it); else nullptr.
  Input* localInput() { return phase_ == Phase::Playing ? &local_ : nullptr; }

  struct Report {
    int seat = -1;
    uint32_t frames = 0;      // lockstep frames run
    uint32_t waits = 0;       // frames of the game that found the next lockstep frame's input missing
    double longestWait = 0;   // seconds
    uint32_t hashesCompared = 0;
    uint64_t seed = 0;
    int arena = 0;
    std::string scene;
    std::vector<std::string> rounds;  // each round's winner, "player 1" or "player 2"
    std::string end;                  // how the last match ended ("" while one is on)
  };
  const Report& report() const { return report_; }
  // The body hash after every lockstep frame of the current or last match, when asked to keep
  // them (drive does: a match then takes a body hash every frame, not every kHashEvery).
  void keepFrameHashes(bool on) { keepHashes_ = on; }
  // Scripted runs: no lockstep frame from number `limit` on runs until the limit is raised (so a
  // script's input changes between exactly the frames it means); UINT32_MAX lifts it.
  void limitFrames(uint32_t limit) { limit_ = limit; }
  const std::vector<uint64_t>& frameHashes() const { return hashes_; }

 private:
  void poll();
  void begin(const net::Message& start);
  void finish(const std::string& end, const std::string& sign);
  void leaveToHub();
  void askLeave();
  void setUpControls(int seat);
  net::Command sample();
  void sign(const std::string& text) { sign("onlineSign", text, 2.2f); }
  void sign(const char* name, const std::string& text, float y);
  Game& game_;
  std::string relay_;
  bool loopbackOnly_;
  Phase phase_ = Phase::Idle;
  std::string status_;
  std::unique_ptr<net::RelayLink> link_;
  std::unique_ptr<net::Lockstep> lockstep_;
  std::vector<net::LinkEvent> events_;  // what the last poll took (kept: a match polls every frame)
  InputState played_;                   // both seats' input for the frame about to run
  Input local_;
  double ahead_ = 0;  // game time not run yet
  bool waiting_ = false;
  std::chrono::steady_clock::time_point waitSince_, endAt_;
  bool ending_ = false;  // the match is over; the end message shows until endAt_
  bool peerGone_ = false;
  bool roundCounted_ = false;  // this round's winner is in the report
  bool matchEnded_ = false;
  int64_t steerTouch_ = 0;
  bool steering_ = false;
  std::vector<int64_t> dropTouches_;   // fingers that came down on the drop button
  std::vector<int64_t> pauseTouches_;  // fingers that came down on the pause button
  Ref<GameObject> localDrop_, pauseButton_;
  bool leaveAsked_ = false;
  std::chrono::steady_clock::time_point leaveAskedAt_;
  Vec2 steerFrom_{};
  std::string lastScene_;
  Report report_;
  std::vector<uint64_t> hashes_;
  bool keepHashes_ = false;
  uint32_t limit_ = UINT32_MAX;
};

}  // namespace flail

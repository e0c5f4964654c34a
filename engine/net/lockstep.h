#pragma once
// The frames of an online match as one device plays them in lockstep with the other: frame F runs
// only once both seats' input for it is known, and nothing is guessed. The input this device
// samples while frame F is about to run belongs to frame F + delay (the first `delay` frames run
// with no input on either side), so the round trip is hidden behind a few frames. Every
// kHashEvery frames each side sends a hash of every body after the frame; the first frame whose
// hashes differ is the end of the match.
//
// The other side's messages are hostile input: out of turn, beyond what it can have played, or a
// hash not due is an error, and what is kept is bounded by the delay.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "engine/net/relay_protocol.h"

namespace flail::net {

struct Command {
  int8_t x = 0, y = 0;  // the stick in hundredths
  uint8_t buttons = 0;  // kDropHeld, kDropPressed
  bool operator==(const Command&) const = default;
};

class Lockstep {
 public:
  Lockstep(int seat, int delay);
  int seat() const { return seat_; }
  int delay() const { return delay_; }
  uint32_t frame() const { return frame_; }  // the next frame to run

  // Whether this device's input for frame() + delay has yet to be sampled.
  bool needsLocal() const { return localEnd_ <= frame_ + uint32_t(delay_); }
  // The input sampled now, as the message to send.
  Message local(const Command& c);
  // A message of the other seat (Input or Hash); false, with `error` set, when it cannot be.
  bool remote(const Message& m);
  // Both inputs of frame() are there.
  bool ready() const;
  // The inputs of frame() by seat (ready() only).
  std::array<Command, 2> inputs() const;
  // frame() has run with `bodies` the hash after it; the hash message to send when one is due.
  std::optional<Message> ran(uint64_t bodies);

  // The first frame whose hashes differ, if any.
  std::optional<uint32_t> mismatch() const { return mismatch_; }
  uint32_t hashesCompared() const { return compared_; }
  const std::string& error() const { return error_; }

 private:
  void compare();
  int seat_, delay_;
  uint32_t frame_ = 0;
  std::deque<Command> local_, remote_;  // inputs from frame_ on (frames below delay are empty)
  uint32_t localEnd_, remoteEnd_;       // one past the last known input of each side
  std::map<uint32_t, uint64_t> mine_, theirs_;  // hashes not compared yet
  uint32_t nextTheirs_ = uint32_t(kHashEvery) - 1;
  std::optional<uint32_t> mismatch_;
  uint32_t compared_ = 0;
  std::string error_;
};

}  // namespace flail::net

#include "engine/net/lockstep.h"

namespace flail::net {

Lockstep::Lockstep(int seat, int delay)
    : seat_(seat), delay_(delay), localEnd_(uint32_t(delay)), remoteEnd_(uint32_t(delay)) {}

Message Lockstep::local(const Command& c) {
  const uint32_t f = localEnd_++;
  local_.push_back(c);
  return input(f, c.x, c.y, c.buttons);
}

bool Lockstep::remote(const Message& m) {
  if (!error_.empty()) return false;
  auto fail = [&](const std::string& why) {
    error_ = why;
    return false;
  };
  // The other side cannot run past the input this side has sent: it is at most one delay ahead.
  if (m.type == Type::Input) {
    if (m.frame != remoteEnd_) return fail("input for frame " + std::to_string(m.frame) + " where " + std::to_string(remoteEnd_) + " was due");
    if (m.frame > localEnd_ + uint32_t(delay_)) return fail("input for frame " + std::to_string(m.frame) + ", ahead of what it can have played");
    remote_.push_back({m.stickX, m.stickY, m.buttons});
    ++remoteEnd_;
    return true;
  }
  if (m.type == Type::Hash) {
    if (m.frame != nextTheirs_) return fail("hash for frame " + std::to_string(m.frame) + " where " + std::to_string(nextTheirs_) + " was due");
    if (m.frame >= localEnd_ || m.frame >= remoteEnd_) return fail("hash for frame " + std::to_string(m.frame) + ", not played yet");
    nextTheirs_ += uint32_t(kHashEvery);
    theirs_[m.frame] = m.hash;
    compare();
    return true;
  }
  return fail("unexpected message in a match");
}

bool Lockstep::ready() const { return error_.empty() && frame_ < localEnd_ && frame_ < remoteEnd_; }

std::array<Command, 2> Lockstep::inputs() const {
  // The queues begin at frame_ (frames below the delay run with no input).
  const bool empty = frame_ < uint32_t(delay_);
  Command mine = empty ? Command{} : local_.front(), other = empty ? Command{} : remote_.front();
  std::array<Command, 2> by{};
  by[size_t(seat_)] = mine;
  by[size_t(1 - seat_)] = other;
  return by;
}

std::optional<Message> Lockstep::ran(uint64_t bodies) {
  const uint32_t f = frame_++;
  if (f >= uint32_t(delay_)) {
    local_.pop_front();
    remote_.pop_front();
  }
  if ((f + 1) % uint32_t(kHashEvery) != 0) return std::nullopt;
  mine_[f] = bodies;
  compare();
  // The other side is never more than a hash or two behind: it waits for this side's input.
  if (mine_.size() > 8 && error_.empty()) error_ = "no hashes from the other side since frame " + std::to_string(mine_.begin()->first);
  return hashOf(f, bodies);
}

void Lockstep::compare() {
  // Both sides hash frames kHashEvery - 1, 2 kHashEvery - 1, ... in turn, so the first hash
  // waiting on each side is of the same frame.
  while (!mine_.empty() && !theirs_.empty()) {
    auto a = mine_.begin();
    auto b = theirs_.begin();
    ++compared_;
    if (a->second != b->second && !mismatch_) mismatch_ = a->first;
    mine_.erase(a);
    theirs_.erase(b);
  }
}

}  // namespace flail::net

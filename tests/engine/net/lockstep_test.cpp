#include "engine/net/lockstep.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace flail::net {
namespace {

// Two devices joined by a channel that holds each message for a random number of ticks (in
// order, as TCP does). Each "simulation" folds its frame's inputs into a state; a device whose
// state is `drift` away from frame `driftAt` on models a build that computes differently.
struct Match {
  struct Side {
    Lockstep ls;
    uint64_t state = 1;
    std::vector<std::array<Command, 2>> played;
    std::deque<std::pair<int, Message>> inbox;  // (tick it arrives, message)
    int waited = 0;
  };
  Match(int delay, uint32_t seed) : sides{Side{Lockstep(0, delay), 1, {}, {}, 0}, Side{Lockstep(1, delay), 1, {}, {}, 0}}, rng(seed) {}
  Side sides[2];
  std::mt19937 rng;
  int tick = 0;
  int maxLag = 3;
  uint32_t driftAt = UINT32_MAX;

  void post(int to, const Message& m) {
    int last = sides[to].inbox.empty() ? tick : sides[to].inbox.back().first;
    sides[to].inbox.push_back({std::max(last, tick + int(rng() % uint32_t(maxLag + 1))), m});
  }
  void step() {
    for (int s = 0; s < 2; ++s) {
      Side& me = sides[s];
      while (!me.inbox.empty() && me.inbox.front().first <= tick) {
        ASSERT_TRUE(me.ls.remote(me.inbox.front().second)) << me.ls.error();
        me.inbox.pop_front();
      }
      if (me.ls.needsLocal()) {
        Command c{int8_t(int(rng() % 201) - 100), int8_t(s * 7), uint8_t(rng() % 4)};
        post(1 - s, me.ls.local(c));
      }
      if (!me.ls.ready()) {
        ++me.waited;
        continue;
      }
      auto in = me.ls.inputs();
      me.played.push_back(in);
      for (const Command& c : in) me.state = me.state * 1099511628211ull ^ uint64_t(uint8_t(c.x) | c.y << 8 | c.buttons << 16);
      if (s == 1 && me.ls.frame() >= driftAt) me.state ^= 1;
      if (auto h = me.ls.ran(me.state)) post(1 - s, *h);
    }
    ++tick;
  }
};

TEST(Lockstep, BothSidesPlayTheSameInputsWhateverTheLag) {
  const struct {
    int delay, maxLag;
  } cases[] = {{1, 0}, {4, 0}, {4, 3}, {4, 12}, {2, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay) + ", lag up to " + std::to_string(c.maxLag));
    Match m(c.delay, 11);
    m.maxLag = c.maxLag;
    for (int i = 0; i < 2000; ++i) m.step();
    const size_t n = std::min(m.sides[0].played.size(), m.sides[1].played.size());
    ASSERT_GT(n, 200u);
    for (size_t f = 0; f < n; ++f) ASSERT_EQ(m.sides[0].played[f], m.sides[1].played[f]) << "frame " << f;
    for (int f = 0; f < c.delay; ++f) EXPECT_EQ(m.sides[0].played[size_t(f)], (std::array<Command, 2>{})) << "frame " << f;
    EXPECT_FALSE(m.sides[0].ls.mismatch());
    EXPECT_GE(m.sides[0].ls.hashesCompared(), uint32_t(n / kHashEvery - 2));
    // A lag within the delay costs no waiting at all; a longer one does.
    if (c.maxLag < c.delay) {
      EXPECT_EQ(m.sides[0].waited + m.sides[1].waited, 0);
    } else if (c.maxLag > 2 * c.delay) {
      EXPECT_GT(m.sides[0].waited + m.sides[1].waited, 0);
    }
  }
}

TEST(Lockstep, TheFirstDifferingHashIsTheMismatch) {
  Match m(4, 3);
  m.driftAt = 100;  // side 1's state goes its own way after frame 99
  for (int i = 0; i < 400; ++i) m.step();
  for (auto& s : m.sides) {
    ASSERT_TRUE(s.ls.mismatch());
    EXPECT_EQ(*s.ls.mismatch(), 119u);  // the first hashed frame from there on
  }
}

TEST(Lockstep, RefusesWhatTheOtherSideCannotHaveSent) {
  const struct {
    const char* what;
    std::vector<Message> messages;  // the last is refused
    const char* why;
  } cases[] = {
      {"an input out of turn", {input(5, 0, 0, 0)}, "where 4 was due"},
      {"an input again", {input(4, 0, 0, 0), input(4, 0, 0, 0)}, "where 5 was due"},
      {"an input beyond what it can have played", {input(4, 0, 0, 0), input(5, 0, 0, 0), input(6, 0, 0, 0), input(7, 0, 0, 0), input(8, 0, 0, 0), input(9, 0, 0, 0), input(10, 0, 0, 0)}, "ahead"},
      {"a hash not due", {hashOf(28, 1)}, "where 29 was due"},
      {"a hash of a frame not played", {hashOf(29, 1)}, "not played"},
      {"something else", {[] { Message s; s.type = Type::Seated; return s; }()}, "unexpected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lockstep ls(0, 4);
    ls.local({});  // this side has sent its input for frame 4
    for (size_t i = 0; i + 1 < c.messages.size(); ++i) ASSERT_TRUE(ls.remote(c.messages[i])) << ls.error();
    EXPECT_FALSE(ls.remote(c.messages.back()));
    EXPECT_NE(ls.error().find(c.why), std::string::npos) << ls.error();
    EXPECT_FALSE(ls.ready());  // nothing runs after that
  }
}

}  // namespace
}  // namespace flail::net

// The relay on loopback: a server on a thread of the test, clients that speak WebSocket to it.
#include "app/relay.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <memory>
#include <thread>

#include "app/drive.h"
#include "app/game.h"
#include "app/online.h"
#include "engine/net/relay_link.h"
#include "engine/net/relay_protocol.h"

namespace flail {
namespace {

namespace beast = boost::beast;
namespace asio = boost::asio;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// A relay serving on its own thread for the test's length.
struct Relay {
  explicit Relay(RelayOptions o = {}) : server(o), thread([this] { server.run(); }) {}
  ~Relay() {
    server.stop();
    thread.join();
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(server.port()); }
  RelayServer server;
  std::thread thread;
};

// A blocking client: each read waits at most two seconds.
struct Client {
  explicit Client(const Relay& r) : ws(ioc) {
    beast::get_lowest_layer(ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), r.server.port()));
    ws.handshake("127.0.0.1", "/");
    ws.binary(true);
  }
  void send(const net::Message& m) { sendBytes(net::encode(m)); }
  // A write the relay cuts off (it closes on a message too big) is not an error here: the read after says.
  void sendBytes(const std::string& bytes, bool binary = true) {
    ws.binary(binary);
    beast::error_code ec;
    ws.write(asio::buffer(bytes), ec);
    ws.binary(true);
  }
  // The next message, or none when the relay closed the connection (or nothing came in time).
  std::optional<net::Message> next() {
    beast::get_lowest_layer(ws).expires_after(2s);
    beast::flat_buffer b;
    beast::error_code ec;
    ws.read(b, ec);
    if (ec) {
      closedWith = ec;
      return std::nullopt;
    }
    auto m = net::decode(beast::buffers_to_string(b.data()));
    EXPECT_TRUE(m) << "the relay sent an unreadable message";
    return m;
  }
  net::Message expect(net::Type t) {
    auto m = next();
    EXPECT_TRUE(m && m->type == t) << "expected type " << int(t) << ", got "
                                   << (m ? std::to_string(int(m->type)) : "the end: " + closedWith.message());
    return m ? *m : net::Message{};
  }
  // The connection ends (after a refusal, when the relay sent one).
  void expectClosed() {
    auto m = next();
    EXPECT_FALSE(m) << "still open, got type " << int(m->type);
  }
  asio::io_context ioc;
  websocket::stream<beast::tcp_stream> ws;
  beast::error_code closedWith;
};

constexpr uint64_t kBuild = 0x600d;

// Two seats in a room, started.
struct Pair {
  Pair(const Relay& r, uint16_t code, uint8_t arena = 2) : a(r), b(r) {
    a.send(net::hello(kBuild, code, arena));
    EXPECT_EQ(a.expect(net::Type::Seated).seat, 0);
    b.send(net::hello(kBuild, code, 4));
    startA = a.expect(net::Type::Start);
    startB = b.expect(net::Type::Start);
  }
  // One input each way, checked at the far end.
  void exchange(uint32_t frame) {
    a.send(net::input(frame, 10, -20, net::kDropHeld));
    b.send(net::input(frame, -30, 40, 0));
    EXPECT_EQ(b.expect(net::Type::Input), net::input(frame, 10, -20, net::kDropHeld));
    EXPECT_EQ(a.expect(net::Type::Input), net::input(frame, -30, 40, 0));
  }
  Client a, b;
  net::Message startA, startB;
};

TEST(Relay, PairsTwoSeatsAndForwardsTheirInputAndHashes) {
  Relay relay(RelayOptions{.seed = 77});
  Pair p(relay, 1234);
  EXPECT_EQ(p.startA.seat, 0);
  EXPECT_EQ(p.startB.seat, 1);
  EXPECT_EQ(p.startA.seed, p.startB.seed);  // the relay draws it, once for the room
  EXPECT_EQ(p.startA.arena, 2);             // the first seat's arena
  EXPECT_EQ(p.startB.arena, 2);
  EXPECT_EQ(p.startA.delay, net::kInputDelay);
  for (uint32_t f = net::kInputDelay; f < 40; ++f) p.exchange(f);
  p.a.send(net::hashOf(29, 0xabc));
  EXPECT_EQ(p.b.expect(net::Type::Hash), net::hashOf(29, 0xabc));
  // One side leaving tells the other: it said goodbye.
  p.a.ws.close(websocket::close_code::normal);
  EXPECT_EQ(p.b.expect(net::Type::Gone).left, 1);
  EXPECT_EQ(relay.server.stats().matches, 1);
  // One whose connection drops without the goodbye (a killed game) is only lost.
  Pair q(relay, 4321);
  q.exchange(net::kInputDelay);
  beast::error_code ec;
  beast::get_lowest_layer(q.a.ws).socket().close(ec);
  EXPECT_EQ(q.b.expect(net::Type::Gone).left, 0);
}

TEST(Relay, RefusesAThirdPlayerAndADifferentBuildWhileTheRoomGoesOn) {
  Relay relay;
  Pair p(relay, 42);
  Client third(relay);
  third.send(net::hello(kBuild, 42, 1));
  EXPECT_EQ(third.expect(net::Type::Refused).reason, net::Refusal::RoomFull);
  third.expectClosed();
  p.exchange(net::kInputDelay);

  Client first(relay), other(relay);
  first.send(net::hello(kBuild, 43, 1));
  first.expect(net::Type::Seated);
  other.send(net::hello(kBuild + 1, 43, 1));
  EXPECT_EQ(other.expect(net::Type::Refused).reason, net::Refusal::Mismatch);
  other.expectClosed();
  // The seat is still free for the same build.
  Client second(relay);
  second.send(net::hello(kBuild, 43, 1));
  second.expect(net::Type::Start);
  first.expect(net::Type::Start);
  p.exchange(net::kInputDelay + 1);
}

TEST(Relay, RefusesBadMessagesAndStaysUpForTheOtherRooms) {
  Relay relay;
  Pair running(relay, 7);
  uint32_t frame = net::kInputDelay;
  const struct {
    const char* what;
    std::vector<std::string> before;  // sent first, accepted
    std::string bytes;
    bool binary;
    net::Refusal reason;
  } cases[] = {
      {"garbage", {}, "\xde\xad\xbe\xef garbage", true, net::Refusal::Malformed},
      {"an empty message", {}, "", true, net::Refusal::Malformed},
      {"text instead of binary", {}, net::encode(net::hello(kBuild, 8, 1)), false, net::Refusal::Malformed},
      {"input before hello", {}, net::encode(net::input(4, 0, 0, 0)), true, net::Refusal::Malformed},
      {"a second hello", {net::encode(net::hello(kBuild, 9, 1))}, net::encode(net::hello(kBuild, 9, 1)), true, net::Refusal::Malformed},
      {"input before the room is full", {net::encode(net::hello(kBuild, 10, 1))}, net::encode(net::input(4, 0, 0, 0)), true, net::Refusal::Malformed},
      {"an oversized message", {}, std::string(300, '\x02'), true, net::Refusal::Oversized},
      {"another protocol", {}, [] { auto h = net::encode(net::hello(kBuild, 11, 1)); h[1] = 9; return h; }(), true, net::Refusal::Version},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Client bad(relay);
    for (const std::string& b : c.before) {
      bad.sendBytes(b);
      bad.next();
    }
    bad.sendBytes(c.bytes, c.binary);
    EXPECT_EQ(bad.expect(net::Type::Refused).reason, c.reason);
    bad.expectClosed();
    running.exchange(frame++);
  }
  // A message far past the limit is cut off by the WebSocket layer itself.
  {
    Client huge(relay);
    huge.sendBytes(std::string(1 << 20, 'x'));
    huge.expectClosed();
  }
  running.exchange(frame++);
  // So is a seat that sends frames out of turn, or a hash for a frame it has not played.
  Pair skipper(relay, 12);
  skipper.a.send(net::input(net::kInputDelay + 1, 0, 0, 0));
  EXPECT_EQ(skipper.a.expect(net::Type::Refused).reason, net::Refusal::Malformed);
  skipper.a.expectClosed();
  EXPECT_EQ(skipper.b.expect(net::Type::Gone).left, 1);  // sent away, it does not come back
  Pair hasher(relay, 13);
  hasher.a.send(net::hashOf(29, 1));
  EXPECT_EQ(hasher.a.expect(net::Type::Refused).reason, net::Refusal::Malformed);
  hasher.a.expectClosed();
  running.exchange(frame++);
  // Every refused connection is let go: the running pair and the two partners are left.
  for (int i = 0; i < 100 && relay.server.stats().connections > 4; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(relay.server.stats().connections, 4);
}

TEST(Relay, RefusesAFloodAndClosesIdleRooms) {
  RelayOptions o;
  o.idleSeconds = 0.5;
  o.ratePerSecond = 100;
  o.burst = 50;
  Relay relay(o);
  {
    Pair p(relay, 1);
    std::optional<net::Message> refusal;
    for (uint32_t f = net::kInputDelay; f < 400 && !refusal; ++f) {
      beast::error_code ec;
      p.a.ws.write(asio::buffer(net::encode(net::input(f, 0, 0, 0))), ec);
      if (ec) break;
    }
    // b hears some of the flood, then that a left; a hears why it was dropped.
    for (auto m = p.a.next(); m; m = p.a.next())
      if (m->type == net::Type::Refused) refusal = m;
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, net::Refusal::Flood);
  }
  Client lonely(relay);
  lonely.send(net::hello(kBuild, 2, 1));
  lonely.expect(net::Type::Seated);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lonely.expect(net::Type::Refused).reason, net::Refusal::Idle);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  // The flooded room went with its seats (the second one's close reaches the relay when it does).
  for (int i = 0; i < 100 && relay.server.stats().rooms > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(relay.server.stats().rooms, 0);
}

TEST(Relay, HoldsTwoHundredRoomsAtOnce) {
  RelayOptions o;
  o.maxRooms = 200;
  Relay relay(o);
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<Pair>> pairs;
  for (uint16_t code = 0; code < 200; ++code) pairs.push_back(std::make_unique<Pair>(relay, uint16_t(code * 37 % 10000)));
  EXPECT_EQ(relay.server.stats().rooms, 200);
  // One room more is refused: the relay holds what it may and no more.
  Client extra(relay);
  extra.send(net::hello(kBuild, 9999, 1));
  EXPECT_EQ(extra.expect(net::Type::Refused).reason, net::Refusal::Busy);
  for (uint32_t f = net::kInputDelay; f < net::kInputDelay + 10; ++f)
    for (auto& p : pairs) p->exchange(f);
  pairs.clear();
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_LT(took, 20s);
  for (int i = 0; i < 100 && relay.server.stats().rooms > 0; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(relay.server.stats().rooms, 0);
  EXPECT_EQ(relay.server.stats().matches, 200);
}

TEST(RelayLink, MeetsThroughTheRelayAndHearsItGo) {
  auto relay = std::make_unique<Relay>(RelayOptions{.seed = 5});
  net::RelayLink a, b;
  a.open(relay->address(), net::hello(kBuild, 3000, 1));
  b.open(relay->address(), net::hello(kBuild, 3000, 1));
  auto collect = [](net::RelayLink& l, net::Type t) {
    for (int i = 0; i < 200; ++i) {
      l.wait(10ms);
      for (auto& e : l.poll())
        if (e.kind == net::LinkEvent::Kind::Message && e.message.type == t) return e.message;
    }
    ADD_FAILURE() << "no message of type " << int(t);
    return net::Message{};
  };
  const net::Message sa = collect(a, net::Type::Start), sb = collect(b, net::Type::Start);
  EXPECT_NE(sa.seat, sb.seat);
  EXPECT_EQ(sa.seed, sb.seed);
  a.send(net::input(net::kInputDelay, 50, 0, 0));
  EXPECT_EQ(collect(b, net::Type::Input).stickX, 50);
  relay.reset();  // the relay goes away
  for (int i = 0; i < 200 && !b.closed(); ++i) b.wait(10ms);
  ASSERT_TRUE(b.closed());
  std::string error;
  for (auto& e : b.poll())
    if (e.kind == net::LinkEvent::Kind::Closed) error = e.error;
  EXPECT_FALSE(error.empty());

  net::RelayLink nowhere;
  nowhere.open("127.0.0.1:1", net::hello(kBuild, 1, 1));
  for (int i = 0; i < 300 && !nowhere.closed(); ++i) nowhere.wait(10ms);
  EXPECT_TRUE(nowhere.closed());
}

// A game that comes to a room it may not join says why, and that stays its line after the relay
// closes the connection (the close is not "cannot reach the relay").
TEST(OnlinePlay, ARefusedJoinSaysWhyAfterTheRelayCloses) {
  Relay relay;
  Client otherBuild(relay);
  otherBuild.send(net::hello(kBuild, 4100, 1));  // a seat of another build waits in 4100
  otherBuild.expect(net::Type::Seated);
  Pair full(relay, 4200);  // 4200 is full
  const struct {
    int code;
    const char* line;
  } cases[] = {{4100, "对方的版本不同, 无法对战"}, {4200, "房间已满"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    GameOptions o;
    o.profilePath = ":memory:";
    o.relayAddress = relay.address();
    Game game(o);
    OnlinePlay& online = game.online();
    online.join(c.code, 1);
    for (int i = 0; i < 300 && online.phase() != OnlineService::Phase::Idle; ++i) {
      game.frame(0.02f);
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(online.phase(), OnlineService::Phase::Idle);
    for (int i = 0; i < 20; ++i) {  // the close that follows the refusal has come by now
      game.frame(0.02f);
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(online.status(), c.line);
  }
  full.exchange(net::kInputDelay);  // the full room plays on
}

// A drive that may not wait inside a command (a page's, whose socket messages arrive between
// commands) runs the match only as far as the other side's input allows, says it is blocked,
// and holds the match at the frame it was asked for: the game's own frames run no further.
TEST(OnlinePlay, ADriveThatMayNotWaitHoldsTheMatchAtTheFrameAskedFor) {
  Relay relay(RelayOptions{.seed = 5});
  GameOptions o;
  o.profilePath = ":memory:";
  o.relayAddress = relay.address();
  Game a(o), b(o);
  Driver da(a), db(b);
  a.online().keepFrameHashes(true);
  b.online().keepFrameHashes(true);
  a.online().join(4300, 1);
  for (int i = 0; i < 300 && a.online().phase() != OnlineService::Phase::Waiting; ++i) {
    a.frame(0.02f);
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(a.online().phase(), OnlineService::Phase::Waiting);
  b.online().join(4300, 1);
  constexpr uint32_t kHeldAt = 60;
  int blocked = 0;
  auto run = [&](Game& g, Driver& d) {
    const uint32_t at = g.online().phase() == OnlineService::Phase::Playing ? g.online().report().frames : 0;
    const nlohmann::json r = d.handle({{"cmd", "online.frames"}, {"n", kHeldAt - at}, {"wait", false}});
    EXPECT_TRUE(r.value("ok", false)) << r.dump();
    blocked += r.value("blocked", false);
    return r.value("frames", 0u) >= kHeldAt && r.value("phase", "") == "playing";
  };
  bool doneA = false, doneB = false;
  for (int i = 0; i < 3000 && !(doneA && doneB); ++i) {
    doneA = run(a, da);
    doneB = run(b, db);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(doneA && doneB);
  EXPECT_GT(blocked, 0) << "the games never had to give the thread back";
  for (int i = 0; i < 30; ++i) {  // the games' own frames, as a page's frame callbacks run them
    a.frame(0.02f);
    b.frame(0.02f);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(a.online().report().frames, kHeldAt);
  EXPECT_EQ(b.online().report().frames, kHeldAt);
  EXPECT_EQ(a.online().frameHashes(), b.online().frameHashes());
}

TEST(RelayLink, WhatIsSentArrivesInOrderWithoutAWaitAndBeforeTheClose) {
  // A send does not wake the link's thread: it takes what was sent by itself within a few
  // milliseconds, and a close sends what came before it.
  Relay relay(RelayOptions{.seed = 5});
  net::RelayLink a, b;
  a.open(relay.address(), net::hello(kBuild, 3001, 1));
  b.open(relay.address(), net::hello(kBuild, 3001, 1));
  std::vector<net::Message> got;
  auto collect = [&](net::Type until, size_t inputs) {
    for (int i = 0; i < 300; ++i) {
      b.wait(10ms);
      for (auto& e : b.poll()) {
        if (e.kind != net::LinkEvent::Kind::Message) continue;
        if (e.message.type == net::Type::Input) got.push_back(e.message);
        if (e.message.type == until && got.size() >= inputs) return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(collect(net::Type::Start, 0));
  for (int i = 0; i < 300 && a.poll().empty(); ++i) std::this_thread::sleep_for(1ms);  // a's Start, without a wait
  const uint32_t first = uint32_t(net::kInputDelay);
  for (uint32_t f = first; f < first + 20; ++f) a.send(net::input(f, int8_t(f), 0, 0));
  ASSERT_TRUE(collect(net::Type::Input, 20)) << "only " << got.size() << " of 20 arrived";
  for (uint32_t f = first + 20; f < first + 25; ++f) a.send(net::input(f, int8_t(f), 0, 0));
  a.close();
  ASSERT_TRUE(collect(net::Type::Gone, 25)) << "only " << got.size() << " of 25 arrived before the other left";
  ASSERT_EQ(got.size(), 25u);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].frame, first + uint32_t(i));
}

}  // namespace
}  // namespace flail

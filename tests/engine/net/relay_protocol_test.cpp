/*
 * Sends messages through encode and decode, expecting equal values back, and feeds decode damaged
 * bytes, expecting a refusal whose reason contains a given phrase. Many of the damaged strings are
 * valid encodings with one byte or the length changed, so they get as far as the check they are
 * meant for. Separate tests pin the rounding of stick values and the parsing of relay addresses.
 * No connection is opened; the functions are called directly.
 */
#include "engine/net/relay_protocol.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/net/relay_link.h"

namespace flail::net {
namespace {

TEST(RelayProtocol, EveryMessageSurvivesTheTrip) {
  Message seated;
  seated.type = Type::Seated;
  seated.seat = 1;
  Message start;
  start.type = Type::Start;
  start.seat = 1;
  start.seed = 0xfedcba9876543210ull;
  start.arena = 3;
  start.delay = 4;
  Message gone;
  gone.type = Type::Gone;
  gone.left = 1;
  // The values sit at the limits: sticks at -100 and 100, the last frame before kMaxFrame, and
  // room 9999, while room 10000 is refused in the next test.
  const Message all[] = {hello(0x0123456789abcdefull, 9999, 5), input(kMaxFrame - 1, -100, 100, kDropHeld | kDropPressed),
                         hashOf(29, ~0ull), seated, start, gone, refused(Refusal::RoomFull, "room 42 is full")};
  for (const Message& m : all) {
    std::string bytes = encode(m);
    ASSERT_LE(bytes.size(), size_t(kMaxMessage));
    std::string why;
    auto back = decode(bytes, &why);
    ASSERT_TRUE(back) << "type " << int(m.type) << ": " << why;
    EXPECT_EQ(*back, m) << "type " << int(m.type);
  }
}

TEST(RelayProtocol, RefusesWhatIsNotAWellFormedMessage) {
  std::string goodInput = encode(input(5, 10, -10, 0));
  std::string goodHello = encode(hello(1, 12, 1));
  // Takes the string by value, so the shared good encodings stay intact from case to case.
  auto with = [](std::string s, size_t at, char c) {
    s[at] = c;
    return s;
  };
  // Offsets follow the encoding, low byte first. An input is 8 bytes: type, frame at 1 to 4,
  // sticks at 5 and 6, buttons at 7; a 1 at offset 4 therefore adds 2^24 to the frame. In the
  // hello, 0x10 and 0x27 at offsets 10 and 11 read as 0x2710, which is 10000.
  const struct {
    std::string bytes;
    const char* why;  // a part of the reason given
  } cases[] = {
      {"", "empty"},
      {std::string(1, '\x7f'), "unknown message type"},
      {goodInput + "x", "of 9 bytes"},
      {goodInput.substr(0, 7), "of 7 bytes"},
      {with(goodInput, 5, char(101)), "stick"},
      {with(goodInput, 6, char(-101)), "stick"},
      {with(goodInput, 7, char(4)), "unknown buttons"},
      {with(goodInput, 4, char(1)), "frame"},  // 2^24 and more
      {with(with(goodHello, 10, char(0x10)), 11, char(0x27)), "room code 10000"},
      {std::string(65, '\x02'), "more than 64"},
      {encode(refused(Refusal::Idle, "ok")) + "\n", "not printable"},
      {with(encode([] { Message m; m.type = Type::Start; m.delay = 4; return m; }()), 11, char(0)), "input delay"},
      {with(encode([] { Message m; m.type = Type::Seated; return m; }()), 1, char(2)), "seat 2"},
      {with(encode([] { Message m; m.type = Type::Gone; return m; }()), 1, char(2)), "gone 2"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(decode(c.bytes, &why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << "\"" << why << "\" should say " << c.why;
  }
}

TEST(RelayProtocol, SticksTravelAsHundredths) {
  // Out-of-range values clamp to 100 either way, and NaN must give 0 before any conversion,
  // because casting NaN to an integer is undefined in C++.
  const struct {
    float in;
    int8_t out;
  } cases[] = {{0, 0}, {1, 100}, {-1, -100}, {0.504f, 50}, {-0.333f, -33}, {7, 100}, {-1e9f, -100}, {std::nanf(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(quantizeAxis(c.in), c.out) << c.in;
  EXPECT_FLOAT_EQ(axisOf(quantizeAxis(0.25f)), 0.25f);
}

TEST(RelayLink, AddressesAreHostAndPortAndLoopbackIsTold) {
  // An IPv6 host needs brackets to part its colons from the port's. Ports run from 1 to 65535, and
  // an address that does not parse is not loopback either, even when its host is 127.0.0.1.
  const struct {
    const char* address;
    bool valid, loopback;
  } cases[] = {{"127.0.0.1:7420", true, true}, {"127.1.2.3:1", true, true},     {"localhost:80", true, true},
               {"[::1]:7420", true, true},     {"10.0.0.2:7420", true, false},  {"relay.example:443", true, false},
               {"127.0.0.1", false, false},    {"127.0.0.1:0", false, false},   {"127.0.0.1:65536", false, false},
               {":7420", false, false},        {"127.0.0.1:7a", false, false}};
  for (const auto& c : cases) {
    std::string host, port;
    EXPECT_EQ(RelayLink::splitAddress(c.address, host, port), c.valid) << c.address;
    EXPECT_EQ(RelayLink::isLoopback(c.address), c.loopback) << c.address;
  }
}

}  // namespace
}  // namespace flail::net

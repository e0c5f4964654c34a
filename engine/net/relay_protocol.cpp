/*
 * Turns a Message into the bytes that travel and back. encode() writes the type byte and then that
 * type's fields through put(); decode() reads the same layout with get() at fixed offsets, so a
 * change to one needs the same change in the other and in sizeOf(). decode() checks the length
 * first and the values after, while encode() only shortens a refusal text and otherwise writes
 * what it is given. The builders fill in the fields of one type and leave the rest at their
 * defaults.
 */
#include "engine/net/relay_protocol.h"

#include <cmath>

namespace flail::net {

namespace {

// Lowest byte first whatever the host's byte order: 9999 (0x270f) in two bytes becomes 0f 27. Bits
// above `bytes` are dropped.
void put(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(char(uint8_t(v >> (8 * i))));
}

uint64_t get(std::string_view s, size_t at, int bytes) {
  uint64_t v = 0;
  // The cast to uint8_t comes first because char may be signed: a byte of 0x80 or more would
  // otherwise widen to a negative number and set every higher bit. The caller has to know that the
  // bytes are there.
  for (int i = 0; i < bytes; ++i) v |= uint64_t(uint8_t(s[at + size_t(i)])) << (8 * i);
  return v;
}

// The length of each type's message (Refused: the least).
int sizeOf(Type t) {
  switch (t) {
    // Sizes include the type byte: 1 + version 1 + fingerprint 8 + code 2 + arena 1.
    case Type::Hello: return 13;
    case Type::Input: return 8;
    case Type::Hash: return 13;
    case Type::Seated: return 2;
    case Type::Start: return 12;
    case Type::Gone: return 2;
    case Type::Refused: return 2;
  }
  // Reached by a received byte that names no Type; decode() turns it into a refusal.
  return -1;
}

// Refusal texts are short English phrases.
bool printableAscii(std::string_view s) {
  // A byte above 0x7f fails either way: negative where char is signed, above 0x7e where it is not.
  for (char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

}  // namespace

const char* refusalName(Refusal r) {
  switch (r) {
    case Refusal::Malformed: return "malformed message";
    case Refusal::Oversized: return "oversized message";
    case Refusal::Flood: return "too many messages";
    case Refusal::RoomFull: return "room full";
    case Refusal::Mismatch: return "different build";
    case Refusal::Idle: return "idle room";
    case Refusal::Busy: return "relay busy";
    case Refusal::Version: return "other protocol version";
  }
  // decode() accepts any reason byte, so a number outside the enum can end up here.
  return "refused";
}

std::string encode(const Message& m) {
  std::string s;
  s.push_back(char(m.type));
  switch (m.type) {
    case Type::Hello:
      put(s, m.version, 1);
      put(s, m.fingerprint, 8);
      put(s, m.code, 2);
      put(s, m.arena, 1);
      break;
    case Type::Input:
      put(s, m.frame, 4);
      put(s, uint8_t(m.stickX), 1);
      put(s, uint8_t(m.stickY), 1);
      put(s, m.buttons, 1);
      break;
    case Type::Hash:
      put(s, m.frame, 4);
      put(s, m.hash, 8);
      break;
    case Type::Seated: put(s, m.seat, 1); break;
    case Type::Start:
      put(s, m.seat, 1);
      put(s, m.seed, 8);
      put(s, m.arena, 1);
      put(s, m.delay, 1);
      break;
    case Type::Gone: put(s, m.left, 1); break;
    case Type::Refused:
      put(s, uint8_t(m.reason), 1);
      // Keeps the message within the 2 + 48 bytes that decode() accepts.
      s += m.text.substr(0, kMaxRefusalText);
      break;
  }
  return s;
}

std::optional<Message> decode(std::string_view b, std::string* why) {
  auto fail = [&](const std::string& w) -> std::optional<Message> {
    if (why) *why = w;
    return std::nullopt;
  };
  if (b.empty()) return fail("an empty message");
  if (b.size() > size_t(kMaxMessage)) return fail(std::to_string(b.size()) + " bytes, more than " + std::to_string(kMaxMessage));
  Message m;
  m.type = Type(uint8_t(b[0]));
  const int size = sizeOf(m.type);
  if (size < 0) return fail("unknown message type " + std::to_string(int(uint8_t(b[0]))));
  // Past this check the fixed offsets below lie inside `b`. A Refused may have 2 to 50 bytes, so
  // its text can be empty.
  if (m.type == Type::Refused ? b.size() < size_t(size) || b.size() > size_t(size + kMaxRefusalText)
                              : b.size() != size_t(size))
    return fail("message type " + std::to_string(int(uint8_t(b[0]))) + " of " + std::to_string(b.size()) + " bytes");
  switch (m.type) {
    case Type::Hello:
      m.version = uint8_t(get(b, 1, 1));
      m.fingerprint = get(b, 2, 8);
      // Offsets are running sums: version at 1, fingerprint 2 to 9, code 10 and 11, arena 12. The
      // version and the arena are passed on unchecked, for the caller to judge.
      m.code = uint16_t(get(b, 10, 2));
      m.arena = uint8_t(get(b, 12, 1));
      if (m.code > kMaxCode) return fail("room code " + std::to_string(m.code) + " is above " + std::to_string(kMaxCode));
      break;
    case Type::Input:
      m.frame = uint32_t(get(b, 1, 4));
      // Restores the sign: -100 travels as 9c (156) and comes back as -100.
      m.stickX = int8_t(uint8_t(b[5]));
      m.stickY = int8_t(uint8_t(b[6]));
      m.buttons = uint8_t(b[7]);
      if (m.frame >= kMaxFrame) return fail("frame " + std::to_string(m.frame) + " out of range");
      if (std::abs(int(m.stickX)) > kStickScale || std::abs(int(m.stickY)) > kStickScale)
        return fail("stick beyond -" + std::to_string(kStickScale) + " ... " + std::to_string(kStickScale));
      if (m.buttons & ~kKnownButtons) return fail("unknown buttons " + std::to_string(m.buttons));
      break;
    case Type::Hash:
      m.frame = uint32_t(get(b, 1, 4));
      m.hash = get(b, 5, 8);
      // Only the range is checked here; whether the frame is due is for Lockstep::remote() to
      // decide.
      if (m.frame >= kMaxFrame) return fail("frame " + std::to_string(m.frame) + " out of range");
      break;
    case Type::Seated:
      m.seat = uint8_t(b[1]);
      if (m.seat > 1) return fail("seat " + std::to_string(m.seat));
      break;
    case Type::Start:
      m.seat = uint8_t(b[1]);
      m.seed = get(b, 2, 8);
      m.arena = uint8_t(b[10]);
      m.delay = uint8_t(b[11]);
      if (m.seat > 1) return fail("seat " + std::to_string(m.seat));
      if (m.delay < 1 || m.delay > kMaxInputDelay) return fail("input delay " + std::to_string(m.delay) + " frames");
      break;
    case Type::Gone:
      m.left = uint8_t(b[1]);
      if (m.left > 1) return fail("gone " + std::to_string(m.left));
      break;
    case Type::Refused:
      m.reason = Refusal(uint8_t(b[1]));
      m.text = std::string(b.substr(2));
      if (!printableAscii(m.text)) return fail("refusal text is not printable ASCII");
      break;
  }
  return m;
}

Message hello(uint64_t fingerprint, uint16_t code, uint8_t arena) {
  Message m;
  m.type = Type::Hello;
  m.fingerprint = fingerprint;
  m.code = code;
  m.arena = arena;
  return m;
}

// Takes axes already quantized: a value beyond 100 either way is encoded as it is and refused by
// decode().
Message input(uint32_t frame, int8_t x, int8_t y, uint8_t buttons) {
  Message m;
  m.type = Type::Input;
  m.frame = frame;
  m.stickX = x;
  m.stickY = y;
  m.buttons = buttons;
  return m;
}

Message hashOf(uint32_t frame, uint64_t hash) {
  Message m;
  m.type = Type::Hash;
  m.frame = frame;
  m.hash = hash;
  return m;
}

Message refused(Refusal r, std::string text) {
  Message m;
  m.type = Type::Refused;
  m.reason = r;
  m.text = std::move(text);
  return m;
}

int8_t quantizeAxis(float v) {
  // The clamps below would let NaN through, since its comparisons are false, and converting it to
  // an integer is undefined.
  if (!(v == v)) return 0;  // NaN
  float q = std::round(v * float(kStickScale));
  // Clamped while still a float, because converting a value outside int8_t's range is undefined:
  // 2.0 gives 200, then 100.
  if (q > float(kStickScale)) q = float(kStickScale);
  if (q < -float(kStickScale)) q = -float(kStickScale);
  return int8_t(q);
}

}  // namespace flail::net

#pragma once
// The messages between a game and the relay (`flail relay`), shared by both ends. Every message
// is one binary WebSocket message: a type byte, then fixed little-endian fields. A room is a
// four-digit code with two seats; the relay forwards each seat's input and body hashes to the
// other seat and keeps nothing of the game.
//
//   game -> relay   Hello   01 version:u8 fingerprint:u64 code:u16 arena:u8      (first, once)
//                   Input   02 frame:u32 stickX:i8 stickY:i8 buttons:u8          (frames 0,1,2,... in turn)
//                   Hash    03 frame:u32 hash:u64                                 (every kHashEvery frames)
//   relay -> game   Seated  81 seat:u8                                            (waiting for the other seat)
//                   Start   82 seat:u8 seed:u64 arena:u8 delay:u8                 (both seats are there)
//                   Input, Hash of the other seat, byte for byte
//                   Gone    84 left:u8   (the other seat has gone: 1 it closed its connection itself,
//                                         0 its connection was lost without a word)
//                   Refused 8f reason:u8 text                                     (then the relay closes)
//
// Either end treats the other as hostile: decode() checks the length of each type and the range
// of every field, and the relay checks the order (hello first, inputs frame after frame).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flail::net {

inline constexpr uint8_t kProtocolVersion = 2;
inline constexpr int kMaxMessage = 64;       // bytes; longer is refused before it is read whole
inline constexpr int kMaxCode = 9999;        // room codes are 0000 ... 9999
inline constexpr int kStickScale = 100;      // a stick axis travels as -100 ... 100
inline constexpr int kHashEvery = 30;        // frames between two body hashes
inline constexpr int kInputDelay = 4;        // frames between an input's sampling and its frame (the relay's default)
inline constexpr int kMaxInputDelay = 30;
inline constexpr uint32_t kMaxFrame = 1u << 24;  // ~93 hours at 50 frames a second
inline constexpr int kMaxRefusalText = 48;

enum class Type : uint8_t {
  Hello = 0x01,
  Input = 0x02,
  Hash = 0x03,
  Seated = 0x81,
  Start = 0x82,
  Gone = 0x84,
  Refused = 0x8f,
};

// Input buttons.
inline constexpr uint8_t kDropHeld = 1, kDropPressed = 2, kKnownButtons = kDropHeld | kDropPressed;

enum class Refusal : uint8_t {
  Malformed = 1,  // unknown type, wrong length, a field out of range, out of order
  Oversized = 2,
  Flood = 3,      // more messages than the per-connection rate allows
  RoomFull = 4,
  Mismatch = 5,   // the other seat runs a build that computes fights differently
  Idle = 6,       // the room saw no message for too long
  Busy = 7,       // the relay holds as many rooms as it may
  Version = 8,
};
const char* refusalName(Refusal r);

struct Message {
  Type type = Type::Hello;
  uint8_t version = kProtocolVersion;
  uint64_t fingerprint = 0;  // Hello
  uint16_t code = 0;         // Hello
  uint8_t arena = 0;         // Hello, Start
  uint32_t frame = 0;        // Input, Hash
  int8_t stickX = 0, stickY = 0;
  uint8_t buttons = 0;       // Input
  uint64_t hash = 0;         // Hash
  uint8_t seat = 0;          // Seated, Start
  uint64_t seed = 0;         // Start
  uint8_t left = 0;          // Gone: 1 the other seat said goodbye, 0 it was lost
  uint8_t delay = 0;         // Start
  Refusal reason = Refusal::Malformed;
  std::string text;          // Refused
  bool operator==(const Message&) const = default;
};

std::string encode(const Message& m);
// The message, or none when the bytes are not a well-formed message (`why` says what is wrong).
std::optional<Message> decode(std::string_view bytes, std::string* why = nullptr);

// Builders for the common messages.
Message hello(uint64_t fingerprint, uint16_t code, uint8_t arena);
Message input(uint32_t frame, int8_t x, int8_t y, uint8_t buttons);
Message hashOf(uint32_t frame, uint64_t hash);
Message refused(Refusal r, std::string text);

// A stick axis -1..1 as it travels, and back: both sides play the travelled value.
int8_t quantizeAxis(float v);
inline float axisOf(int8_t q) { return float(q) / float(kStickScale); }

}  // namespace flail::net

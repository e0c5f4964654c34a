#include "app/replay.h"
#include "engine/core/bits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "app/replay_video.h"
#include "engine/content/content_library.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/utf8_check.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_system.h"
#include "game/fight/stats.h"
#include "game/match/main_config.h"
#include "game/profile/keys.h"

namespace flail {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'F', 'L', 'A', 'I', 'L', 'R', 'P', 'L'};
constexpr char kEnd[4] = {'E', 'N', 'D', '!'};
constexpr uint32_t kMaxString = 1u << 20;      // no key, value or scene name is near a megabyte
constexpr uint32_t kMaxFrames = 60u * 60 * 60 * 24;  // a day at 60 frames a second
// A day of frames at 60 a second with a finger down all along is some 440 MB: a larger file is
// refused before a byte of it is read.
constexpr uint64_t kMaxFileBytes = uint64_t(512) << 20;
constexpr uint32_t kMaxEvents = 65535;  // the most events one frame can queue
constexpr double kMaxFrameTime = 10;    // seconds: no frame of a recording lasts longer
constexpr size_t kShownPath = 400;      // bytes of a file's name a message shows
constexpr int64_t kMaxSerial = 999'999'999'999'999;  // the serial numbers of kept replays stop here
constexpr int kMaxEntries = 100'000;  // entries of the replays folder looked at
constexpr uint32_t kMaxListed = 4096;   // kept objects, scenes before the fight: a game has a handful
// The names, headers and profiles of a replay (what stays in memory while its frames are played
// from the file): a profile is some kilobytes.
constexpr uint64_t kMaxHeldBytes = uint64_t(16) << 20;

// A versus round whose scene was loaded again by the match it goes on (the profile it began
// from names the arena and the next round).
bool continuesVersusMatch(const ReplaySegment& seg) {
  for (const auto& [key, v] : seg.profile)
    if (key == keys::kVersusScore) return !v.isInt && v.s.starts_with(seg.scene + ";") && v.s.ends_with(";1");
  return false;
}

// The serial number a kept replay's name starts with (0 when it starts with none), saturated:
// a name is only a name, and "2147483647-x" must not make the next number overflow.
int64_t serialOf(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  int64_t n = 0;
  for (size_t i = 0; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
    n = std::min<int64_t>(n * 10 + (name[i] - '0'), kMaxSerial);
  return n;
}

// A float or double as a message shows it ("1e-09", "inf").
std::string shown(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// FNV-1a in 64 bits. The second argument continues an earlier hash, so fnv("b", fnv("a")) equals
// fnv("ab"); bodyHash feeds its floats one at a time that way.
uint64_t fnv(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

class Writer {
 public:
  void raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  void u8(uint8_t v) { out_.push_back(char(v)); }
  void u16(uint16_t v) { for (int i = 0; i < 2; ++i) u8(uint8_t(v >> (8 * i))); }
  void u32(uint32_t v) { for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i))); }
  void u64(uint64_t v) { for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i))); }
  void f32(float v) { u32(bitCast<uint32_t>(v)); }
  void f64(double v) { u64(bitCast<uint64_t>(v)); }
  void str(const std::string& s) {
    u32(uint32_t(s.size()));
    raw(s.data(), s.size());
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Reads a replay's bytes in order, from memory or from a file a block at a time (so a file costs
// the memory of a block, not of the file), and folds every byte read into the checksum until
// the checksum itself is reached.
class Reader {
 public:
  Reader(std::string_view in, const std::string& name) : view_(in), size_(in.size()), name_(name) {}
  Reader(int fd, uint64_t size, const std::string& name) : size_(size), fd_(fd), name_(name) {}
  // What is being read, for the message of a file that ends too early.
  void at(std::string what) {
    what_ = std::move(what);
    frame_ = 0;
  }
  // Frame `i` (from 0) of `count` of `of`: built into words only for a message.
  void atFrame(uint32_t i, uint32_t count, const std::string& of) {
    frame_ = i + 1;
    frames_ = count;
    of_ = &of;
  }
  std::string what() const {
    if (!frame_) return what_;
    return "frame " + std::to_string(frame_) + " of " + std::to_string(frames_) + " of " + *of_;
  }
  [[noreturn]] void fail(const std::string& why) const {
    throw ReplayError(utf8::forMessage(name_, kShownPath) + ": " + why);
  }
  [[noreturn]] void failNewer(const std::string& why, uint32_t version) const {
    throw ReplayFromNewerBuild(utf8::forMessage(name_, kShownPath) + ": " + why, version);
  }
  void need(size_t n) {
    if (!fill(n)) fail("truncated: the file ends inside " + what());
  }
  // `n` bytes, taken: folded into the checksum while it is being summed.
  const char* take(size_t n) {
    need(n);
    const char* p = view_.data() + pos_;
    if (hashing_) hash_ = fnv(std::string_view(p, n), hash_);
    pos_ += n;
    return p;
  }
  uint8_t u8() { return uint8_t(*take(1)); }
  uint16_t u16() {
    const char* p = take(2);
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
  }
  uint32_t u32() {
    const char* p = take(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(p[i])) << (8 * i);
    return v;
  }
  uint64_t u64() {
    const char* p = take(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(p[i])) << (8 * i);
    return v;
  }
  float f32() { return bitCast<float>(u32()); }
  double f64() { return bitCast<double>(u64()); }
  std::string str() {
    uint32_t n = u32();
    if (n > kMaxString) fail("damaged: " + what() + " claims " + std::to_string(n) + " bytes");
    return std::string(take(n), n);
  }
  // The checksum of everything read so far; what is read after this is not summed.
  uint64_t endSum() {
    hashing_ = false;
    return hash_;
  }
  uint64_t offset() const { return base_ + pos_; }
  uint64_t left() const { return size_ > offset() ? size_ - offset() : 0; }
  // Whether anything follows (a file may have grown since its size was read).
  bool more() { return left() > 0 || fill(1); }
  // Goes on reading from `offset` of the file (its frames, once the whole was checked).
  void seek(uint64_t offset) {
    if (fd_ < 0) {
      pos_ = size_t(std::min<uint64_t>(offset, view_.size()));
      return;
    }
    base_ = offset;
    pos_ = 0;
    view_ = {};
    hashing_ = false;
  }

 private:
  // Makes `n` bytes readable at pos_; false when the input ends first.
  bool fill(size_t n) {
    if (view_.size() - pos_ >= n) return true;
    if (fd_ < 0) return false;
    const size_t have = view_.size() - pos_;
    if (buf_.size() < std::max(n, kBlock)) {  // the bytes not read yet move to a larger block
      std::string larger(std::max(n, kBlock), '\0');
      if (have) std::memcpy(larger.data(), view_.data() + pos_, have);
      buf_.swap(larger);
    } else if (have) {  // (an empty view has no data() to copy from)
      std::memmove(buf_.data(), view_.data() + pos_, have);
    }
    base_ += pos_;
    pos_ = 0;
    size_t got = have;
    while (got < n) {
      ssize_t r = ::pread(fd_, buf_.data() + got, buf_.size() - got, off_t(base_ + got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) fail(std::string("cannot be read: ") + std::strerror(errno));
      if (r == 0) break;
      got += size_t(r);
    }
    view_ = std::string_view(buf_.data(), got);
    return got >= n;
  }
  static constexpr size_t kBlock = 1 << 16;
  std::string_view view_;
  size_t pos_ = 0;
  uint64_t base_ = 0;  // the offset in the file of view_[0]
  uint64_t size_;
  int fd_ = -1;
  std::string buf_;
  const std::string& name_;
  std::string what_ = "the header";
  uint32_t frame_ = 0, frames_ = 0;
  const std::string* of_ = nullptr;
  uint64_t hash_ = 0xcbf29ce484222325ull;
  bool hashing_ = true;
};

constexpr uint32_t kMaxTouches = 64;  // no screen reports more fingers than this

// One bit per flag from bit 0 up: held together with secondary gives 2 + 8 = 10. readInput tests
// the same bits and refuses bits 6 and 7.
uint8_t pointerFlags(const InputState& s) {
  return uint8_t(s.down | s.held << 1 | s.up << 2 | s.secondary << 3 | s.secondaryDown << 4 | s.backDown << 5);
}

// Version 2: the primary pointer, every touch, every key, both gamepads, typed text.
void writeInput(Writer& w, const InputState& s) {
  w.u8(pointerFlags(s));
  uint32_t keys = 0, keysDown = 0;
  // Key k is bit k of a 32-bit mask, so the order of Key is part of the file format and a 33rd key
  // would need a wider field.
  static_assert(int(Key::Count) <= 32);
  for (int k = 0; k < int(Key::Count); ++k) {
    keys |= uint32_t(s.keys[k]) << k;
    keysDown |= uint32_t(s.keysDown[k]) << k;
  }
  w.u32(keys);
  w.u32(keysDown);
  w.f32(s.pos.x);
  w.f32(s.pos.y);
  w.u8(uint8_t(s.phase));
  w.u64(uint64_t(s.pointerId));
  // Cut to the same limit as the loop below, so the count matches the touches that follow: 70
  // touches are stored as 64. The reader refuses a larger count.
  w.u16(uint16_t(std::min<size_t>(s.touches.size(), kMaxTouches)));
  for (size_t i = 0; i < s.touches.size() && i < kMaxTouches; ++i) {
    const Touch& t = s.touches[i];
    w.u64(uint64_t(t.id));
    w.f32(t.pos.x);
    w.f32(t.pos.y);
    w.u8(uint8_t(t.phase));
  }
  // No count precedes the pads, so a different number of them in InputState would change the
  // format.
  for (const PadState& p : s.pads) {
    w.f32(p.stick.x);
    w.f32(p.stick.y);
    w.u8(p.held);
    w.u8(p.down);
  }
  w.u32(uint32_t(s.backspaces));
  w.str(s.typed);
}

TouchPhase readPhase(Reader& r, const char* what) {
  uint8_t phase = r.u8();
  if (phase > uint8_t(TouchPhase::Ended))
    r.fail("damaged: touch phase " + std::to_string(phase) + " of " + what + " in " + r.what());
  return TouchPhase(phase);
}

// A position on the screen, a stick's axes: what a screen and a gamepad can report.
Vec2 readPoint(Reader& r, const char* what) {
  Vec2 v{r.f32(), r.f32()};
  if (!std::isfinite(v.x) || !std::isfinite(v.y))
    r.fail("damaged: " + std::string(what) + " is at (" + shown(v.x) + ", " + shown(v.y) + ") in " + r.what());
  return v;
}

Vec2 readStick(Reader& r) {
  Vec2 v{r.f32(), r.f32()};
  if (!(std::fabs(v.x) <= 1 && std::fabs(v.y) <= 1))
    r.fail("damaged: a gamepad stick is pushed to (" + shown(v.x) + ", " + shown(v.y) + "), beyond -1 to 1, in " +
           r.what());
  return v;
}

// `version` 1 held one pointer, eleven keys and one gamepad stick: its pointer is read as the one
// touch (the mouse's) it was, so the controls see what they saw when it was recorded.
InputState readInput(Reader& r, uint32_t version) {
  InputState s;
  uint8_t flags = r.u8();
  if (flags >> 6) r.fail("damaged: unknown input flags in " + r.what());
  s.down = flags & 1;
  s.held = flags & 2;
  s.up = flags & 4;
  s.secondary = flags & 8;
  s.secondaryDown = flags & 16;
  s.backDown = flags & 32;
  const int keyCount = version == 1 ? int(Key::Drop1) : int(Key::Count);
  uint32_t keys = version == 1 ? r.u16() : r.u32(), keysDown = version == 1 ? r.u16() : r.u32();
  if ((keys | keysDown) >> keyCount) r.fail("damaged: unknown keys in " + r.what());
  for (int k = 0; k < keyCount; ++k) {
    s.keys[k] = (keys >> k) & 1;
    s.keysDown[k] = (keysDown >> k) & 1;
  }
  s.pos = readPoint(r, "the pointer");
  s.phase = readPhase(r, "the pointer");
  // The same rule in both versions: a pointer that is down, held or let go is a touch, which has a phase.
  if ((s.down || s.held || s.up) && s.phase == TouchPhase::None)
    r.fail("damaged: the pointer is pressed with no touch phase in " + r.what());
  if (version == 1) {
    s.pointerId = Input::kMouseTouch;
    if (s.held || s.up) s.touches.push_back({Input::kMouseTouch, s.pos, s.phase});
    s.pads[0].stick = readStick(r);
  } else {
    s.pointerId = int64_t(r.u64());
    uint32_t touches = r.u16();
    if (touches > kMaxTouches) r.fail("damaged: " + std::to_string(touches) + " touches in " + r.what());
    for (uint32_t i = 0; i < touches; ++i) {
      Touch t;
      t.id = int64_t(r.u64());
      t.pos = readPoint(r, "a touch");
      t.phase = readPhase(r, "a touch");
      if (t.phase == TouchPhase::None) r.fail("damaged: a touch with no phase in " + r.what());
      s.touches.push_back(t);
    }
    constexpr uint8_t kButtons = uint8_t((1u << int(PadButton::Count)) - 1);
    for (PadState& p : s.pads) {
      p.stick = readStick(r);
      p.held = r.u8();
      p.down = r.u8();
      if ((p.held | p.down) & ~kButtons) r.fail("damaged: unknown gamepad buttons in " + r.what());
    }
  }
  uint32_t backspaces = r.u32();
  if (backspaces > kMaxEvents)
    r.fail("damaged: " + std::to_string(backspaces) + " presses of backspace in " + r.what());
  s.backspaces = int(backspaces);
  s.typed = r.str();
  return s;
}

}  // namespace

double ReplaySegment::seconds() const {
  double s = secondsInFile;
  for (const auto& f : frames) s += f.dt;
  return s;
}

std::string unplayableState(const ReplaySegment& s) {
  const Time& t = s.time;
  const Time built;  // this build's clocks as the engine starts them
  if (bitCast<uint32_t>(t.fixedDeltaTime) != bitCast<uint32_t>(built.fixedDeltaTime))
    return "has fixedDeltaTime " + shown(t.fixedDeltaTime) + " s; this build steps physics every " +
           shown(built.fixedDeltaTime) + " s";
  if (bitCast<uint32_t>(t.maximumDeltaTime) != bitCast<uint32_t>(built.maximumDeltaTime))
    return "has maximumDeltaTime " + shown(t.maximumDeltaTime) + " s; this build cuts a frame to " +
           shown(built.maximumDeltaTime) + " s";
  if (!(t.timeScale == 0 || t.timeScale == 1))
    return "has timeScale " + shown(t.timeScale) + "; the game only pauses (0) and runs (1)";
  if (!(s.physicsBacklog >= 0 && s.physicsBacklog < t.fixedDeltaTime))
    return "has physicsBacklog " + shown(s.physicsBacklog) + " s; it is always less than one step (" +
           shown(t.fixedDeltaTime) + " s)";
  if (!(t.deltaTime >= 0 && t.deltaTime <= t.maximumDeltaTime))
    return "has deltaTime " + shown(t.deltaTime) + " s, beyond 0 to " + shown(t.maximumDeltaTime) + " s";
  if (!(t.unscaledDeltaTime >= 0 && t.unscaledDeltaTime <= kMaxFrameTime))
    return "has unscaledDeltaTime " + shown(t.unscaledDeltaTime) + " s, beyond 0 to " + shown(kMaxFrameTime) + " s";
  const std::pair<const char*, double> clocks[] = {{"time", t.time}, {"unscaledTime", t.unscaledTime}, {"fixedTime", t.fixedTime}};
  for (const auto& [name, v] : clocks)
    if (!(std::isfinite(v) && v >= 0)) return std::string("has ") + name + " " + shown(v) + " s";
  if (t.frameCount < 0) return "has frameCount " + std::to_string(t.frameCount);
  // xoshiro256** never reaches the state of all zeros (it would stay there, drawing 0 forever).
  if (!(s.random.s[0] | s.random.s[1] | s.random.s[2] | s.random.s[3]))
    return "has a random generator state of all zeros, which the generator never reaches";
  if (s.screenWidth < 1 || s.screenWidth > 16384 || s.screenHeight < 1 || s.screenHeight > 16384)
    return "was played on a screen of " + std::to_string(s.screenWidth) + " x " + std::to_string(s.screenHeight);
  return "";
}

namespace {

// The fields carry no tags, so readSegment has to take them in exactly this order. A field added
// here needs a higher Replay::kVersion and a branch on the version in the reader, or older files
// would be read out of step.
void writeSegment(Writer& w, const ReplaySegment& r) {
  w.str(r.scene);
  w.str(r.recordedAt);
  w.u64(r.random.seed);
  for (uint64_t s : r.random.s) w.u64(s);
  const Time& t = r.time;
  w.f32(t.deltaTime);
  w.f32(t.unscaledDeltaTime);
  w.f32(t.fixedDeltaTime);
  w.f32(t.timeScale);
  w.f64(t.time);
  w.f64(t.unscaledTime);
  w.f64(t.fixedTime);
  w.f32(t.maximumDeltaTime);
  w.u64(uint64_t(t.frameCount));
  w.f64(r.physicsBacklog);
  w.u32(uint32_t(r.screenWidth));
  w.u32(uint32_t(r.screenHeight));
  w.u32(uint32_t(r.profile.size()));
  for (const auto& [key, v] : r.profile) {
    w.str(key);
    // Type 0 is an integer, followed by four bytes; type 1 is a string, followed by its length and
    // text.
    w.u8(v.isInt ? 0 : 1);
    if (v.isInt) w.u32(uint32_t(v.i));
    else w.str(v.s);
  }
  w.u32(uint32_t(r.frames.size()));
  for (const auto& f : r.frames) {
    w.f32(f.dt);
    writeInput(w, f.input);
    w.u64(f.bodies);
  }
}

ReplayFrame readFrame(Reader& r, uint32_t version) {
  ReplayFrame f;
  f.dt = r.f32();
  if (!(f.dt >= 0 && f.dt <= kMaxFrameTime)) r.fail("damaged: " + r.what() + " lasts " + shown(f.dt) + " s");
  f.input = readInput(r, version);
  f.bodies = r.u64();
  return f;
}

// `what` names the segment in messages: "the fight" or "scene 1 before the fight". With
// `keepFrames` false the frames are read, checked and counted but not kept.
ReplaySegment readSegment(Reader& r, const std::string& what, uint32_t version, bool keepFrames) {
  ReplaySegment out;
  r.at("the header of " + what);
  out.scene = r.str();
  if (out.scene.empty()) r.fail("damaged: " + what + " has no scene name");
  out.recordedAt = r.str();
  out.random.seed = r.u64();
  for (uint64_t& s : out.random.s) s = r.u64();
  Time& t = out.time;
  t.deltaTime = r.f32();
  t.unscaledDeltaTime = r.f32();
  t.fixedDeltaTime = r.f32();
  t.timeScale = r.f32();
  t.time = r.f64();
  t.unscaledTime = r.f64();
  t.fixedTime = r.f64();
  t.maximumDeltaTime = r.f32();
  t.frameCount = int64_t(r.u64());
  out.physicsBacklog = r.f64();
  out.screenWidth = int(r.u32());
  out.screenHeight = int(r.u32());
  if (std::string why = unplayableState(out); !why.empty()) r.fail("damaged: " + what + " " + why);
  r.at("the profile of " + what);
  uint32_t keys = r.u32();
  if (keys > r.left()) r.fail("damaged: " + what + " claims " + std::to_string(keys) + " profile keys");
  for (uint32_t i = 0; i < keys; ++i) {
    std::string key = r.str();
    const std::string shownKey = "\"" + utf8::forMessage(key, 80) + "\"";
    r.at("the profile key " + shownKey + " of " + what);
    uint8_t type = r.u8();
    if (type > 1) r.fail("damaged: the profile key " + shownKey + " has type " + std::to_string(type));
    Prefs::Value v{type == 0, 0, {}};
    if (v.isInt) v.i = int32_t(r.u32());
    else v.s = r.str();
    out.profile.emplace_back(std::move(key), std::move(v));
    r.at("the profile of " + what);
  }
  r.at("the frames of " + what);
  uint32_t frames = r.u32();
  if (frames > kMaxFrames) r.fail("damaged: " + what + " claims " + std::to_string(frames) + " frames");
  out.framesAt = r.offset();
  if (keepFrames) out.frames.reserve(std::min<size_t>(frames, r.left() / 16 + 1));
  for (uint32_t i = 0; i < frames; ++i) {
    r.atFrame(i, frames, what);
    ReplayFrame f = readFrame(r, version);
    if (keepFrames) {
      out.frames.push_back(std::move(f));
    } else {
      out.secondsInFile += f.dt;
      ++out.framesInFile;
    }
  }
  return out;
}

}  // namespace

// The version written is the current one whatever r.version says, since writeSegment knows only
// the newest layout. An old replay that is read and encoded again thus changes format.
std::string encodeReplay(const Replay& r) {
  Writer w;
  w.raw(kMagic, sizeof kMagic);
  w.u32(Replay::kVersion);
  w.u32(uint32_t(r.persistent.size()));
  for (const auto& p : r.persistent) w.str(p);
  w.u32(uint32_t(r.prologue.size()));
  for (const auto& seg : r.prologue) writeSegment(w, seg);
  writeSegment(w, r.fight);
  w.str(r.outcome);
  w.raw(kEnd, sizeof kEnd);
  // The hash is worked out before u64 appends it, so it covers the bytes from the magic through
  // the end marker and not itself.
  w.u64(fnv(w.bytes()));
  return std::move(w.bytes());
}

namespace {

Replay decode(Reader& r, bool keepFrames) {
  r.at("the start");
  if (r.left() < sizeof kMagic || std::memcmp(r.take(sizeof kMagic), kMagic, sizeof kMagic) != 0)
    r.fail("not a flail replay (it does not start with \"FLAILRPL\")");
  r.at("the version");
  uint32_t version = r.u32();
  if (version == 0) r.fail("damaged: it gives replay version 0, which no build writes");
  if (version > Replay::kVersion)
    r.failNewer("replay version " + std::to_string(version) + " is newer than this build reads (version " +
                    std::to_string(Replay::kVersion) + " and older)",
                version);
  Replay out;
  out.version = version;
  r.at("the list of kept objects");
  uint32_t persistent = r.u32();
  if (persistent > kMaxListed) r.fail("damaged: it claims " + std::to_string(persistent) + " kept objects");
  for (uint32_t i = 0; i < persistent; ++i) out.persistent.push_back(r.str());
  r.at("the list of scenes before the fight");
  uint32_t scenes = r.u32();
  if (scenes > kMaxListed) r.fail("damaged: it claims " + std::to_string(scenes) + " scenes before the fight");
  uint64_t held = r.offset();  // the bytes of everything but the frames: what stays in memory
  auto segment = [&](const std::string& what) {
    const uint64_t from = r.offset();
    ReplaySegment seg = readSegment(r, what, version, keepFrames);
    held += seg.framesAt - from;
    if (held > kMaxHeldBytes)
      r.fail("damaged: its names and profiles take more than " + std::to_string(kMaxHeldBytes >> 20) +
             " MB, more than any game keeps");
    return seg;
  };
  for (uint32_t i = 0; i < scenes; ++i) out.prologue.push_back(segment("scene " + std::to_string(i + 1) + " before the fight"));
  out.fight = segment("the fight");
  if (version >= 2) {
    r.at("the fight's outcome");
    out.outcome = r.str();
  }
  r.at("the end marker");
  r.need(sizeof kEnd + 8);
  if (std::memcmp(r.take(sizeof kEnd), kEnd, sizeof kEnd) != 0) r.fail("damaged: no end marker after the last frame");
  const uint64_t sum = r.endSum();
  if (r.u64() != sum) r.fail("damaged: its checksum does not match its contents");
  if (r.more()) r.fail("damaged: " + std::to_string(std::max<uint64_t>(r.left(), 1)) + " bytes after the end marker");
  return out;
}

// A file descriptor closed at the end of its scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens `file` for reading as a replay: a regular file of at most the format's size. Anything
// else (no file, a folder, a pipe, a device, a link that loops, a file too large) is a
// ReplayError that says which, and nothing of it is read: a pipe is not even waited on.
void openFile(const std::string& file, Fd& fd, uint64_t& size) {
  const std::string name = utf8::forMessage(file, kShownPath);
  auto refuse = [&](const std::string& why) { throw ReplayError(name + ": " + why); };
  if (file.find('\0') != std::string::npos) refuse("a file name cannot hold a NUL byte");
  fd.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd.fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) refuse("no such replay file");
    if (err == EACCES || err == EPERM) refuse("cannot be read: permission denied");
    if (err == ELOOP) refuse("a symbolic link that loops, never reaching a file");
    if (err == ENXIO) refuse("a socket or a device, not a replay file");
    refuse(std::string("cannot be opened: ") + std::strerror(err));
  }
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) refuse(std::string("cannot be read: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) refuse("a folder, not a replay file");
  if (S_ISFIFO(st.st_mode)) refuse("a pipe (FIFO), not a replay file");
  if (S_ISSOCK(st.st_mode)) refuse("a socket, not a replay file");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) refuse("a device, not a replay file");
  if (!S_ISREG(st.st_mode)) refuse("not a regular file");
  size = uint64_t(st.st_size);
  if (size > kMaxFileBytes)
    refuse("damaged: it is " + std::to_string(size) + " bytes, more than a replay holds (at most " +
           std::to_string(kMaxFileBytes) + ")");
}

Replay readFile(const std::string& file, bool keepFrames) {
  Fd fd;
  uint64_t size = 0;
  openFile(file, fd, size);
  Reader r(fd.fd, size, file);
  Replay out = decode(r, keepFrames);
  if (!keepFrames) out.file = file;
  return out;
}

}  // namespace

Replay decodeReplay(std::string_view bytes, const std::string& name) {
  Reader r(bytes, name);
  return decode(r, true);
}

Replay readReplay(const std::string& file) { return readFile(file, true); }

Replay openReplay(const std::string& file) { return readFile(file, false); }

std::string replayTargetProblem(const std::string& file, bool folderMustExist) {
  if (file.empty()) return "no file named";
  if (file.find('\0') != std::string::npos) return "a file name cannot hold a NUL byte";
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "a folder, not a replay file";
    if (!S_ISREG(st.st_mode)) return "not a regular file (a device, a pipe or a socket): a replay is never written over one";
    return "";
  }
  if (errno == ELOOP) return "a symbolic link that loops, never reaching a file";
  if (errno != ENOENT) return std::string("cannot be written: ") + std::strerror(errno);
  struct stat link {};
  if (::lstat(file.c_str(), &link) == 0) return "a symbolic link to nothing: a replay is never written through one";
  if (folderMustExist) {
    fs::path parent = fs::path(file).parent_path();
    if (parent.empty()) parent = ".";
    struct stat dir {};
    if (::stat(parent.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return "its folder does not exist";
  }
  return "";
}

void writeReplay(const Replay& r, const std::string& file) {
  if (std::string why = replayTargetProblem(file, false); !why.empty())
    throw FatalError("cannot write the replay " + utf8::forMessage(file, kShownPath) + ": " + why);
  std::string bytes = encodeReplay(r);
  fs::path p(file);
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  tmp += ".part";
  fs::remove(tmp, ec);  // a stale one, or whatever took its name (a pipe would hold the write up)
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(tmp, ec);  // half a file is no replay: nothing of it stays in the folder
      throw FatalError("cannot write the replay " + tmp.string());
    }
  }
  fs::rename(tmp, p, ec);
  if (ec) {
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    throw FatalError("cannot write the replay " + file + " (" + why + ")");
  }
}

uint64_t bodyHash(Engine& engine) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](float v) {
    uint32_t b = bitCast<uint32_t>(v);
    h = fnv(std::string_view(reinterpret_cast<const char*>(&b), 4), h);
  };
  for (Rigidbody2D* rb : engine.componentsOf<Rigidbody2D>()) {
    if (!rb->alive() || !rb->body()) continue;
    Vec2 p = rb->position(), v = rb->velocity();
    mix(p.x);
    mix(p.y);
    mix(rb->rotation());
    mix(v.x);
    mix(v.y);
    mix(rb->angularVelocity());
  }
  return h;
}

// An empty string means there is no fight to read, which callers tell apart from "unfinished". In
// versus mode winner 1 reads as "player 2" and any other value as "player 1"; otherwise the saved
// kLastWin decides, and without a profile the answer is "defeat".
std::string fightResult(Engine& e) {
  MainConfig* mc = e.findObjectOfType<MainConfig>();
  if (!mc) return "";
  if (!mc->gameEnd) return "unfinished";
  if (mc->versusMode) return mc->versusRoundWinner() == 1 ? "player 2" : "player 1";
  Prefs* p = e.service<Prefs>();
  return p && p->getInt(keys::kLastWin) ? "victory" : "defeat";
}

// ---- recording ----

namespace {

std::vector<GameObject*> persistentRoots(Engine& e) {
  std::vector<GameObject*> out;
  for (GameObject* root : e.roots())
    if (root->persistent()) out.push_back(root);
  return out;
}

}  // namespace

ReplayRecorder::ReplayRecorder(Engine& engine, std::string folder, int keep)
    : engine_(engine), folder_(std::move(folder)), keep_(keep) {
  removeStaleParts(folder_);  // of saves a kill cut short in an earlier run
}

ReplayRecorder::~ReplayRecorder() = default;

// Runs in the same callback in which SegmentStarter restores the state. Anything further that
// influences the simulation has to be taken here, stored in the segment and put back there.
void ReplayRecorder::begin() {
  ReplaySegment r;
  Engine& e = engine_;
  r.recordedAt = e.clock().now().iso();
  r.random = e.random().state();
  r.time = e.time();
  r.physicsBacklog = e.physicsBacklog();
  if (RenderSystem* rs = RenderSystem::of(e)) {
    Vec2 size = rs->screenSize();
    r.screenWidth = int(size.x);
    r.screenHeight = int(size.y);
  }
  if (Prefs* p = e.service<Prefs>()) {
    for (const auto& [k, v] : p->values()) r.profile.emplace_back(k, v);
    // Sorted by key, so the stored profile does not depend on the order in which Prefs lists its
    // values.
    std::sort(r.profile.begin(), r.profile.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  // Inside a frame rec_ still has to receive that frame, so the new snapshot waits in next_ until
  // afterFrame swaps it in. A second load in the same frame overwrites the waiting one.
  if (framing_) {
    next_ = std::move(r);
    nextPersistent_ = persistentRoots(e);
  } else {
    rec_ = std::move(r);
    persistentAtBegin_ = persistentRoots(e);
  }
}

void ReplayRecorder::pause() {
  // Goes first because it may still write the fight, and needs origins_ and persistentAtBegin_ for
  // that.
  end();
  next_.reset();
  origins_.clear();
  known_.clear();
  persistentAtBegin_.clear();
  framing_ = false;
  paused_ = true;
}

void ReplayRecorder::sceneUnloaded(Engine&) {
  if (finished_ || paused_) return;
  // The kept objects the ending scene made are those alive now, before the next scene is built
  // (its own kept objects are the next recording's).
  if (framing_) keptAtEnd_ = persistentRoots(engine_);
  else end();
  begin();
}

void ReplayRecorder::beforeFrame() {
  if (paused_) return;
  framing_ = true;
  // The scene is named once it is built; by the end of the frame it may have loaded another.
  if (rec_ && rec_->scene.empty()) rec_->scene = engine_.sceneName();
  // Looked up once per recording, in its first frame; end() clears the flag for the next scene.
  if (rec_ && !checkedFight_) {
    checkedFight_ = true;
    isFight_ = engine_.find("_MainConfig") != nullptr;
    outcome_ = isFight_ ? "unfinished" : "";
  }
}

void ReplayRecorder::afterFrame(float dt) {
  framing_ = false;
  if (!rec_ || finished_ || paused_) return;
  ReplayFrame f;
  f.dt = dt;
  if (Input* in = Input::of(engine_)) f.input = in->state();
  // Taken after the frame, as in playReplay. If the frame loaded another scene, the hash covers
  // that scene's bodies although the frame belongs to the old recording, so playback has to load
  // at the same point.
  f.bodies = bodyHash(engine_);
  rec_->frames.push_back(std::move(f));
  // The outcome as the fight's last frame in its own scene left it (a frame that loads another
  // scene has no fight to read any more).
  if (isFight_ && !next_ && engine_.sceneName() == rec_->scene) outcome_ = fightResult(engine_);
  if (next_) {  // this frame ended by loading another scene
    end();
    rec_ = std::move(next_);
    persistentAtBegin_ = std::move(nextPersistent_);
    // An optional that was moved from still holds a value, so without this the next frame would
    // swap again.
    next_.reset();
  }
}

// Marks the running recording as not replayable: end() then neither writes it nor makes it a
// prologue, and current() refuses it. The first reason stays until end(); after 120 frames it
// reads "... at frame 120".
void ReplayRecorder::taint(const std::string& why) {
  if (rec_ && taint_.empty()) taint_ = why + " at frame " + std::to_string(rec_->frames.size());
}

// Needs rec_ to be set, which current() and end() check first.
Replay ReplayRecorder::assemble() const {
  Replay r;
  r.prologue = origins_;
  r.fight = *rec_;
  r.outcome = outcome_;
  for (GameObject* o : persistentAtBegin_) r.persistent.push_back(o->name());
  return r;
}

// The reference is to current_, which the next call fills anew, so a caller that needs the replay
// longer has to copy it.
const Replay& ReplayRecorder::current() const {
  if (!rec_ || rec_->frames.empty()) throw ReplayError("nothing recorded yet: no frame has run since the scene was loaded");
  if (!taint_.empty()) throw ReplayError("this scene cannot be replayed: " + taint_ + " changed it other than by input");
  current_ = assemble();
  return current_;
}

void ReplayRecorder::end() {
  if (!rec_) return;
  if (rec_->scene.empty()) rec_->scene = engine_.sceneName();
  if (isFight_ && taint_.empty() && !rec_->frames.empty() && !folder_.empty()) {
    int64_t next = 1;
    const std::vector<std::string> kept = keptReplays(folder_);
    for (const auto& f : kept) next = std::max(next, std::min(serialOf(f) + 1, kMaxSerial));
    // A versus round that goes on the match of the round kept last shares its serial: a match
    // counts once among the fights kept.
    if (!kept.empty() && continuesVersusMatch(*rec_) &&
        fs::path(kept.front()).filename().string().find("-" + rec_->scene + "-") != std::string::npos)
      next = serialOf(kept.front());
    char serial[24];
    std::snprintf(serial, sizeof serial, "%04lld", (long long)next);
    std::string when = rec_->recordedAt;
    std::replace(when.begin(), when.end(), ':', '-');
    std::string file = (fs::path(folder_) / (std::string(serial) + "-" + rec_->scene + "-" + when + ".flailreplay")).string();
    try {
      removeStaleParts(folder_);  // of saves cut short by a kill
      writeReplay(assemble(), file);
      pruneReplays(folder_, keep_);
    } catch (const std::exception& ex) {
      log::warn(std::string("replay not kept: ") + ex.what());
    }
  }
  // A scene that made objects kept across scene loads is played again before every later fight
  // (the fight reads them), as long as its objects live.
  std::vector<GameObject*> now = keptAtEnd_ ? std::move(*keptAtEnd_) : persistentRoots(engine_);
  keptAtEnd_.reset();
  bool made = false;
  for (GameObject* o : now)
    if (std::find(persistentAtBegin_.begin(), persistentAtBegin_.end(), o) == persistentAtBegin_.end() &&
        std::find(known_.begin(), known_.end(), o) == known_.end())
      made = true;
  // Not a fight, though: what a fight scene keeps (its play-time keeper) the next fight scene
  // brings again, and no fight reads it; a fight before would make every later file as long.
  if (made) {
    if (taint_.empty() && !isFight_) origins_.push_back(*rec_);
    known_ = now;
  }
  rec_.reset();
  outcome_.clear();
  isFight_ = checkedFight_ = false;
  taint_.clear();
}

void ReplayRecorder::finish() {
  end();
  // From here on sceneUnloaded and afterFrame return at once, so no new recording starts.
  finished_ = true;
  next_.reset();
}

// An empty result turns keeping off, as end() writes only with a folder. A profile at
// "save/profile.db" gives "save/replays".
std::string replayFolderFor(const std::string& profilePath) {
  if (profilePath.empty() || profilePath == ":memory:") return "";
  fs::path p(profilePath);
  return (p.parent_path() / "replays").string();
}

std::vector<std::string> keptReplays(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return out;
  // Every name that says it is a replay, whatever it is: the reader says what is wrong with a
  // folder, a pipe or a link that loops, so the hub shows it as damaged.
  fs::directory_iterator it(folder, ec), end;
  for (int seen = 0; !ec && it != end && seen < kMaxEntries; it.increment(ec), ++seen)
    if (it->path().extension() == ".flailreplay") out.push_back(it->path().string());
  // The names start with a serial number: newest first.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    int64_t na = serialOf(a), nb = serialOf(b);
    return na != nb ? na > nb : a > b;
  });
  return out;
}

void pruneReplays(const std::string& folder, int keep) {
  auto all = keptReplays(folder);  // newest first: by serial, the rounds of a match together
  std::error_code ec;
  int serials = 0;
  int64_t last = -1;
  for (const std::string& f : all) {
    const int64_t serial = serialOf(f);
    if (serial != last) ++serials, last = serial;
    if (serials > std::max(keep, 0)) fs::remove(f, ec);
  }
}

void removeStaleParts(const std::string& folder) {
  std::error_code ec;
  if (folder.empty()) return;
  fs::directory_iterator it(folder, ec), end;
  for (int seen = 0; !ec && it != end && seen < kMaxEntries; it.increment(ec), ++seen) {
    const std::string name = it->path().filename().string();
    std::error_code typeEc;
    if (name.ends_with(".flailreplay.part") && it->symlink_status(typeEc).type() == fs::file_type::regular) {
      std::error_code removeEc;
      fs::remove(it->path(), removeEc);
    }
  }
}

// ---- playing ----

namespace {

// Puts the engine and the profile in the state a segment began from. It runs where the recorder
// took that state: when the old scene is gone and the new one is not built yet.
class SegmentStarter : public Subsystem {
 public:
  explicit SegmentStarter(Game& game) : game_(game) {}
  const ReplaySegment* pending = nullptr;
  int steps = 0;  // the physics steps of the frame being played
  void physicsStep(Engine&, float) override { ++steps; }
  uint64_t unloads = 0;  // scenes left so far (a versus round's next round reloads its own name)
  void sceneUnloaded(Engine& e) override {
    ++unloads;
    if (!pending) return;
    const ReplaySegment& seg = *pending;
    pending = nullptr;
    Prefs& prefs = game_.prefs();
    prefs.deleteAll();
    for (const auto& [k, v] : seg.profile) {
      if (v.isInt) prefs.setInt(k, v.i);
      else prefs.setString(k, v.s);
    }
    if (auto when = DateTime::parse(seg.recordedAt)) e.clock().set(*when);
    e.random().setState(seg.random);
    e.time() = seg.time;
    e.setPhysicsBacklog(seg.physicsBacklog);
    if (RenderSystem* rs = RenderSystem::of(e)) rs->setScreenSize(seg.screenWidth, seg.screenHeight);
  }

 private:
  Game& game_;
};

}  // namespace

namespace {

// The frames of a replay in order: from memory, or read from its file again as they are played
// (and checked again as they are read: the file may have changed since it was opened).
class FrameFeed {
 public:
  explicit FrameFeed(const Replay& r) : replay_(r) {
    if (r.file.empty()) return;
    uint64_t size = 0;
    openFile(r.file, fd_, size);
    reader_.emplace(fd_.fd, size, r.file);
  }
  const ReplayFrame& at(const ReplaySegment& seg, const std::string& what, size_t i) {
    if (!reader_) return seg.frames[i];
    if (i == 0) reader_->seek(seg.framesAt);
    reader_->atFrame(uint32_t(i), seg.framesInFile, what);
    frame_ = readFrame(*reader_, replay_.version);
    return frame_;
  }

 private:
  const Replay& replay_;
  Fd fd_;
  std::optional<Reader> reader_;
  ReplayFrame frame_;
};

}  // namespace

ReplayOutcome playReplay(Game& game, const Replay& replay, const std::function<bool(int)>& afterFrame) {
  Engine& e = game.engine();
  Input& input = game.input();
  SegmentStarter* starter = e.service<SegmentStarter>();
  if (!starter) {
    auto s = std::make_shared<SegmentStarter>(game);
    e.setService<SegmentStarter>(s);
    e.addSubsystem(s.get());
    starter = s.get();
  }
  const std::string name = replay.file.empty() ? "the replay" : utf8::forMessage(replay.file, kShownPath);
  ReplayOutcome o;
  o.scene = replay.fight.scene;
  std::vector<const ReplaySegment*> segments;
  std::vector<std::string> names;
  for (const auto& p : replay.prologue) {
    segments.push_back(&p);
    names.push_back("scene " + std::to_string(names.size() + 1) + " before the fight");
  }
  segments.push_back(&replay.fight);
  names.push_back("the fight");
  // A replay made in memory is held to what a file is held to.
  for (size_t k = 0; k < segments.size(); ++k)
    if (std::string why = unplayableState(*segments[k]); !why.empty())
      throw ReplayError(name + ": damaged: " + names[k] + " " + why);
  FrameFeed feed(replay);
  // No frame of a recording makes more physics steps than its cut frame time holds.
  const Time built;
  const int mostSteps = int(built.maximumDeltaTime / built.fixedDeltaTime) + 2;
  for (size_t k = 0; k < segments.size(); ++k) {
    const ReplaySegment& seg = *segments[k];
    const bool isFight = k + 1 == segments.size();
    // The scene is loaded by the last frame of the segment before (as it was when played), or
    // here when that frame did not load it (a load from outside the frames, or a prologue that
    // played differently).
    if (k == 0 || starter->pending || e.sceneName() != seg.scene) {
      starter->pending = &seg;
      e.loadSceneNow(seg.scene);
    }
    const uint64_t loaded = starter->unloads;
    const size_t count = seg.frameCount();
    for (size_t i = 0; i < count; ++i) {
      const ReplayFrame& f = feed.at(seg, names[k], i);
      if (!isFight && i + 1 == count) starter->pending = segments[k + 1];
      input.playState(f.input);
      starter->steps = 0;
      game.frame(f.dt);
      if (starter->steps > mostSteps)
        throw ReplayError(name + ": stopped at frame " + std::to_string(i + 1) + " of " + names[k] + ": it ran " +
                          std::to_string(starter->steps) + " physics steps in one frame of " + shown(f.dt) +
                          " s, more than a frame of the game ever runs");
      bool same = bodyHash(e) == f.bodies;
      if (!isFight) {
        o.prologueMatched &= same;
        continue;
      }
      ++o.frames;
      o.seconds += f.dt;
      if (o.firstMismatch < 0 && !same) o.firstMismatch = int(i);
      if (starter->unloads == loaded) {  // the fight's state until the scene is left
        if (std::string result = fightResult(e); !result.empty()) {
          o.result = result;
          o.health.clear();
          for (Stats* s : e.findObjectsOfType<Stats>()) o.health.emplace_back(s->gameObject().name(), s->hp);
        }
        o.bodies = 0;
        for (Rigidbody2D* rb : e.componentsOf<Rigidbody2D>()) o.bodies += rb->alive() && rb->body();
      }
      if (afterFrame && !afterFrame(int(i))) return o;
    }
  }
  return o;
}

std::function<bool(int)> atRecordedPace(Game& game, const Replay&, bool* closed) {
  auto start = std::chrono::steady_clock::now();
  double played = 0;
  // Each frame waits until its recorded time has passed.
  return [&game, closed, start, played](int) mutable {
    played += game.engine().time().unscaledDeltaTime;  // the frame's own time, as recorded
    auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(played));
    std::this_thread::sleep_until(due);
    bool open = game.pumpEvents();
    if (closed) *closed = !open;
    return open;
  };
}

std::string describeOutcome(const ReplayOutcome& o) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(2);
  s << "scene " << utf8::forMessage(o.scene) << ": " << o.frames << " frames, " << o.seconds << " s\n";
  if (!o.result.empty()) {
    s << "outcome: " << o.result;
    if (!o.health.empty()) {
      s << " (";
      for (size_t i = 0; i < o.health.size(); ++i) {
        s.precision(1);
        s << (i ? ", " : "") << o.health[i].first << " " << std::max(0.0f, o.health[i].second) << " hp";
      }
      s << ")";
    }
    s << "\n";
  }
  if (o.firstMismatch < 0)
    s << "every frame matches the recording (" << o.bodies << " bodies at the end)\n";
  else
    s << "differs from the recording from frame " << (o.firstMismatch + 1) << " on\n";
  return s.str();
}

// Gives the first scene that is lacking, prologue before fight, or an empty string when the
// content has them all.
std::string missingScene(Game& game, const Replay& replay) {
  for (const auto& seg : replay.prologue)
    if (!game.content().hasScene(seg.scene)) return seg.scene;
  return game.content().hasScene(replay.fight.scene) ? "" : replay.fight.scene;
}

int runReplayCommand(const ReplayCommand& c, std::ostream& out, std::ostream& err) {
  Replay replay;
  try {
    replay = openReplay(c.file);
  } catch (const ReplayError& e) {
    err << "flail replay: " << e.what() << "\n";
    return 2;
  }
  const std::string name = utf8::forMessage(c.file, kShownPath);
  try {
    if (!c.video.empty()) return exportReplayVideo(replay, c, out, err);
    GameOptions o;
    o.profilePath = ":memory:";
    o.seed = 1;
    o.contentRoot = c.contentRoot;
    o.window = c.window;
    o.nullAudio = !c.window;
    o.width = replay.fight.screenWidth;  // the window shows the screen it was played on
    o.height = replay.fight.screenHeight;
    Game game(o);
    if (std::string missing = missingScene(game, replay); !missing.empty()) {
      err << "flail replay: " << name << ": the scene \"" << utf8::forMessage(missing) << "\" is not in this build's content\n";
      return 2;
    }
    std::function<bool(int)> after;
    if (c.window) after = atRecordedPace(game, replay);
    ReplayOutcome outcome = playReplay(game, replay, after);
    out << name << ": " << describeOutcome(outcome);
    if (!outcome.prologueMatched) out << "the scenes before the fight played differently from their recording\n";
    return outcome.firstMismatch < 0 ? 0 : 1;
  } catch (const ReplayError& e) {  // its frames changed since it was checked, or it ran away
    err << "flail replay: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace flail

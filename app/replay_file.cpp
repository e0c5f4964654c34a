// The replay file: its format written and read (from memory, or from a file a block at a time),
// checked from end to end, and written whole or not at all.
#include "app/replay.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/replay_shared.h"
#include "engine/core/error.h"

namespace flail {

using namespace replay_io;
namespace fs = std::filesystem;

namespace {

// The eight bytes carry no terminator, so they are written and compared by sizeof and never
// handled as a C string.
constexpr char kMagic[8] = {'F', 'L', 'A', 'I', 'L', 'R', 'P', 'L'};
constexpr char kEnd[4] = {'E', 'N', 'D', '!'};
// 60 * 60 * 60 * 24 is 5,184,000 frames, and the bound applies to each segment by itself, not to
// the whole replay.
constexpr uint32_t kMaxFrames = 60u * 60 * 60 * 24;  // a day at 60 frames a second
// A day of frames at 60 a second with a finger down all along is some 440 MB: a larger file is
// refused before a byte of it is read.
constexpr uint64_t kMaxFileBytes = uint64_t(512) << 20;
constexpr uint32_t kMaxEvents = 65535;  // the most events one frame can queue
constexpr double kMaxFrameTime = 10;    // seconds: no frame of a recording lasts longer
constexpr uint32_t kMaxListed = 4096;   // kept objects, scenes before the fight: a game has a handful
// The names, headers and profiles of a replay (what stays in memory while its frames are played
// from the file): a profile is some kilobytes.
constexpr uint64_t kMaxHeldBytes = uint64_t(16) << 20;

class Writer {
 public:
  // Bytes are appended without a length, so whoever reads them must already know how many there
  // are; str() is the form that carries its own count.
  void raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  void u8(uint8_t v) { out_.push_back(char(v)); }
  // The low byte goes first whatever the machine's own byte order: 0x0102 is written as 02 01. The
  // wider forms follow the same rule.
  void u16(uint16_t v) { for (int i = 0; i < 2; ++i) u8(uint8_t(v >> (8 * i))); }
  void u32(uint32_t v) { for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i))); }
  void u64(uint64_t v) { for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i))); }
  // The bits of the float are stored rather than a decimal form, so the value read back is exactly
  // the one played.
  void f32(float v) { u32(bitCast<uint32_t>(v)); }
  void f64(double v) { u64(bitCast<uint64_t>(v)); }
  void str(const std::string& s) {
    u32(uint32_t(s.size()));
    raw(s.data(), s.size());
  }
  // This is the live buffer, not a copy: encodeReplay hashes it in place and then moves it out.
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

constexpr uint32_t kMaxTouches = 64;  // no screen reports more fingers than this

// One bit for each flag, in the order readInput takes them apart: down and held together give 1 |
// 2 = 3. Bits 6 and 7 stay zero, and the reader refuses a byte that has them set.
uint8_t pointerFlags(const InputState& s) {
  return uint8_t(s.down | s.held << 1 | s.up << 2 | s.secondary << 3 | s.secondaryDown << 4 | s.backDown << 5);
}

// Version 2: the primary pointer, every touch, every key, both gamepads, typed text.
void writeInput(Writer& w, const InputState& s) {
  // The order of the fields is the format: readInput reads them back in this same order with
  // nothing between them to mark where one ends.
  w.u8(pointerFlags(s));
  uint32_t keys = 0, keysDown = 0;
  // Each key takes one bit of a 32-bit word, so a 33rd key would have no bit to go to.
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
  // The count is cut to the same limit as the loop below, so it equals the number of touches that
  // follow. With 70 touches, 64 is written and 64 entries come after it; a higher count would be
  // refused on reading.
  w.u16(uint16_t(std::min<size_t>(s.touches.size(), kMaxTouches)));
  for (size_t i = 0; i < s.touches.size() && i < kMaxTouches; ++i) {
    const Touch& t = s.touches[i];
    w.u64(uint64_t(t.id));
    w.f32(t.pos.x);
    w.f32(t.pos.y);
    w.u8(uint8_t(t.phase));
  }
  for (const PadState& p : s.pads) {
    w.f32(p.stick.x);
    w.f32(p.stick.y);
    w.u8(p.held);
    w.u8(p.down);
  }
  w.u32(uint32_t(s.backspaces));
  w.str(s.typed);
}

// The byte is checked before it becomes an enum value, which relies on Ended being the highest
// phase. As everywhere in the reading code, what follows a fail() counts on it not returning.
TouchPhase readPhase(Reader& r, const char* what) {
  uint8_t phase = r.u8();
  if (phase > uint8_t(TouchPhase::Ended))
    r.fail("damaged: touch phase " + std::to_string(phase) + " of " + what + " in " + r.what());
  return TouchPhase(phase);
}

// A position on the screen, a stick's axes: what a screen and a gamepad can report.
Vec2 readPoint(Reader& r, const char* what) {
  // Braces evaluate their items from left to right, so x is read before y. Arguments in a
  // parenthesised call have no such guaranteed order.
  Vec2 v{r.f32(), r.f32()};
  if (!std::isfinite(v.x) || !std::isfinite(v.y))
    r.fail("damaged: " + std::string(what) + " is at (" + shown(v.x) + ", " + shown(v.y) + ") in " + r.what());
  return v;
}

Vec2 readStick(Reader& r) {
  Vec2 v{r.f32(), r.f32()};
  // Written as a negated "within range" so that a NaN, for which both comparisons are false, is
  // refused too.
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
  // Version 1 knew the keys numbered below Action1. A key inserted before it in the enum would
  // change both this count and what the bits of old recordings mean.
  const int keyCount = version == 1 ? int(Key::Action1) : int(Key::Count);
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
    // Only a pointer that is held or was just let go becomes a touch; one that merely hovers
    // leaves the list empty.
    if (s.held || s.up) s.touches.push_back({Input::kMouseTouch, s.pos, s.phase});
    s.pads[0].stick = readStick(r);
  } else {
    // The id was written as its 64 raw bits, so a negative one comes back unchanged.
    s.pointerId = int64_t(r.u64());
    uint32_t touches = r.u16();
    if (touches > kMaxTouches) r.fail("damaged: " + std::to_string(touches) + " touches in " + r.what());
    for (uint32_t i = 0; i < touches; ++i) {
      Touch t;
      t.id = int64_t(r.u64());
      t.pos = readPoint(r, "a touch");
      t.phase = readPhase(r, "a touch");
      // Stricter than for the pointer, which may rest with no phase: an entry in the touch list
      // stands for a finger, so it must have one.
      if (t.phase == TouchPhase::None) r.fail("damaged: a touch with no phase in " + r.what());
      s.touches.push_back(t);
    }
    // A mask with one bit for each known button: with four buttons it would be (1 << 4) - 1 = 15,
    // and a byte holding 16 would be refused.
    constexpr uint8_t kButtons = uint8_t((1u << int(PadButton::Count)) - 1);
    for (PadState& p : s.pads) {
      p.stick = readStick(r);
      p.held = r.u8();
      p.down = r.u8();
      if ((p.held | p.down) & ~kButtons) r.fail("damaged: unknown gamepad buttons in " + r.what());
    }
  }
  uint32_t backspaces = r.u32();
  // Checked while still unsigned, so the conversion to int below cannot turn a huge count into a
  // negative one.
  if (backspaces > kMaxEvents)
    r.fail("damaged: " + std::to_string(backspaces) + " presses of backspace in " + r.what());
  s.backspaces = int(backspaces);
  s.typed = r.str();
  return s;
}

}  // namespace

// Frames kept in memory are summed here, while frames that were only checked were added to
// secondsInFile by readSegment. A segment read from a file has one or the other, so nothing is
// counted twice.
double ReplaySegment::seconds() const {
  double s = secondsInFile;
  for (const auto& f : frames) s += f.dt;
  return s;
}

// Returns the rest of a sentence whose subject the caller supplies ("the fight" + " " + "has
// timeScale ..."), or an empty string when the state can be played. Both readSegment and
// playReplay ask it, so a replay built in memory meets the same rules as one from a file.
std::string unplayableState(const ReplaySegment& s) {
  const Time& t = s.time;
  const Time built;  // this build's clocks as the engine starts them
  // Compared bit by bit, not within a tolerance: the step length decides how physics runs, so even
  // the smallest difference would make the bodies drift from the recording. A NaN fails here as
  // well.
  if (bitCast<uint32_t>(t.fixedDeltaTime) != bitCast<uint32_t>(built.fixedDeltaTime))
    return "has fixedDeltaTime " + shown(t.fixedDeltaTime) + " s; this build steps physics every " +
           shown(built.fixedDeltaTime) + " s";
  if (bitCast<uint32_t>(t.maximumDeltaTime) != bitCast<uint32_t>(built.maximumDeltaTime))
    return "has maximumDeltaTime " + shown(t.maximumDeltaTime) + " s; this build cuts a frame to " +
           shown(built.maximumDeltaTime) + " s";
  if (!(t.timeScale == 0 || t.timeScale == 1))
    return "has timeScale " + shown(t.timeScale) + "; the game only pauses (0) and runs (1)";
  // The step length was matched to this build's above, so it can serve as the bound here. With a
  // step of 0.02 s, a backlog of 0.019 passes and one of 0.03 is refused.
  if (!(s.physicsBacklog >= 0 && s.physicsBacklog < t.fixedDeltaTime))
    return "has physicsBacklog " + shown(s.physicsBacklog) + " s; it is always less than one step (" +
           shown(t.fixedDeltaTime) + " s)";
  // This and the next check are negated ranges, so NaN fails them as well as values outside.
  if (!(t.deltaTime >= 0 && t.deltaTime <= t.maximumDeltaTime))
    return "has deltaTime " + shown(t.deltaTime) + " s, beyond 0 to " + shown(t.maximumDeltaTime) + " s";
  if (!(t.unscaledDeltaTime >= 0 && t.unscaledDeltaTime <= kMaxFrameTime))
    return "has unscaledDeltaTime " + shown(t.unscaledDeltaTime) + " s, beyond 0 to " + shown(kMaxFrameTime) + " s";
  const std::pair<const char*, double> clocks[] = {{"time", t.time}, {"unscaledTime", t.unscaledTime}, {"fixedTime", t.fixedTime}};
  for (const auto& [name, v] : clocks)
    if (!(std::isfinite(v) && v >= 0)) return std::string("has ") + name + " " + shown(v) + " s";
  // The count is stored as unsigned 64 bits, so a value with the top bit set arrives here as
  // negative.
  if (t.frameCount < 0) return "has frameCount " + std::to_string(t.frameCount);
  // xoshiro256** never reaches the state of all zeros (it would stay there, drawing 0 forever).
  if (!(s.random.s[0] | s.random.s[1] | s.random.s[2] | s.random.s[3]))
    return "has a random generator state of all zeros, which the generator never reaches";
  // A width or height too large for an int turns negative when read, and the lower bound catches
  // it.
  if (s.screenWidth < 1 || s.screenWidth > 16384 || s.screenHeight < 1 || s.screenHeight > 16384)
    return "was played on a screen of " + std::to_string(s.screenWidth) + " x " + std::to_string(s.screenHeight);
  return "";
}

namespace {

// readSegment mirrors this field by field. Changing the order, a width or a field here makes a
// different format, which needs a new version number and a reader that still handles the old ones.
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
    // The type byte tells the reader what follows: 0 for a 32-bit integer, 1 for a string with its
    // length.
    w.u8(v.isInt ? 0 : 1);
    // A negative number goes out as its two's complement bits: -1 is written as 0xFFFFFFFF and
    // read back through int32_t as -1.
    if (v.isInt) w.u32(uint32_t(v.i));
    else w.str(v.s);
  }
  // Only frames held in memory are written. A segment from openReplay has its frames in the file
  // and an empty list here, so it must be read with readReplay before it is encoded.
  w.u32(uint32_t(r.frames.size()));
  for (const auto& f : r.frames) {
    w.f32(f.dt);
    writeInput(w, f.input);
    w.u64(f.bodies);
  }
}

}  // namespace

// Used both when a file is first checked and when the player reads its frames again, so a frame
// passes the same checks each time. The version affects only the layout of the input.
ReplayFrame replay_io::readFrame(Reader& r, uint32_t version) {
  ReplayFrame f;
  f.dt = r.f32();
  if (!(f.dt >= 0 && f.dt <= kMaxFrameTime)) r.fail("damaged: " + r.what() + " lasts " + shown(f.dt) + " s");
  f.input = readInput(r, version);
  f.bodies = r.u64();
  return f;
}

namespace {

// `what` names the segment in messages: "the fight" or "scene 1 before the fight". With
// `keepFrames` false the frames are read, checked and counted but not kept.
ReplaySegment readSegment(Reader& r, const std::string& what, uint32_t version, bool keepFrames) {
  ReplaySegment out;
  // at() sets the place that what() names in messages, so it is moved along before each part is
  // read.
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
  // Each key takes more than one byte, so a count above the bytes left cannot be true and is
  // refused before the loop starts.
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
    // Back to the profile as a whole, so that a failure in reading the next key's name is not
    // blamed on this key.
    r.at("the profile of " + what);
  }
  r.at("the frames of " + what);
  uint32_t frames = r.u32();
  if (frames > kMaxFrames) r.fail("damaged: " + what + " claims " + std::to_string(frames) + " frames");
  // Taken just after the frame count, where the first frame begins. The player seeks here to read
  // the frames again, and decode uses it to tell the header's size from that of the frames.
  out.framesAt = r.offset();
  // The claimed count is not enough to reserve memory by. A frame takes well over 16 bytes in
  // either version, so the bytes left bound it: a claim of 5,000,000 frames with 1,600 bytes left
  // reserves 1600 / 16 + 1 = 101.
  if (keepFrames) out.frames.reserve(std::min<size_t>(frames, r.left() / 16 + 1));
  for (uint32_t i = 0; i < frames; ++i) {
    r.atFrame(i, frames, what);
    ReplayFrame f = readFrame(r, version);
    if (keepFrames) {
      out.frames.push_back(std::move(f));
    } else {
      // The frame itself is dropped; its length and the count are what seconds() and the player
      // need without the list.
      out.secondsInFile += f.dt;
      ++out.framesInFile;
    }
  }
  return out;
}

}  // namespace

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
  // The sum covers everything written so far, the end marker included, and is computed before its
  // own eight bytes are appended. Anything added to the format must go in ahead of it.
  w.u64(fnv(w.bytes()));
  // bytes() returns a reference, so without the move the whole replay would be copied on return.
  return std::move(w.bytes());
}

namespace {

Replay decode(Reader& r, bool keepFrames) {
  r.at("the start");
  // The length is tested first, so a file shorter than the magic is reported as not being a replay
  // instead of running out of bytes in take().
  if (r.left() < sizeof kMagic || std::memcmp(r.take(sizeof kMagic), kMagic, sizeof kMagic) != 0)
    r.fail("not a flail replay (it does not start with \"FLAILRPL\")");
  r.at("the version");
  uint32_t version = r.u32();
  if (version == 0) r.fail("damaged: it gives replay version 0, which no build writes");
  // Settled before anything that depends on the layout is read. A newer version is reported apart
  // from damage, with its number, since the file itself may be fine.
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
  // Starts with the bytes read so far, then grows by each segment's header and profile, never by
  // its frames. If the lists end at byte 100 and the first segment's frames start at 5,000, held
  // becomes 100 + 4,900 = 5,000.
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
  // Version 1 files go straight from the last frame to the end marker, so reading a string there
  // would swallow the marker as a length.
  if (version >= 2) {
    r.at("the fight's outcome");
    out.outcome = r.str();
  }
  r.at("the end marker");
  // Twelve bytes must remain: the four of the marker and the eight of the checksum.
  r.need(sizeof kEnd + 8);
  if (std::memcmp(r.take(sizeof kEnd), kEnd, sizeof kEnd) != 0) r.fail("damaged: no end marker after the last frame");
  // Taken after the marker and before the stored sum is read, which is the same stretch of bytes
  // encodeReplay hashed.
  const uint64_t sum = r.endSum();
  if (r.u64() != sum) r.fail("damaged: its checksum does not match its contents");
  // The message says at least 1, even when more() finds something that left() does not count.
  if (r.more()) r.fail("damaged: " + std::to_string(std::max<uint64_t>(r.left(), 1)) + " bytes after the end marker");
  return out;
}

}  // namespace

// The file is opened first and judged through its descriptor afterwards, so the type and size
// checked belong to the very file that is then read, even if its name is given to another
// meanwhile.
void replay_io::openFile(const std::string& file, Fd& fd, uint64_t& size) {
  const std::string name = utf8::forMessage(file, kShownPath);
  auto refuse = [&](const std::string& why) { throw ReplayError(name + ": " + why); };
  // c_str() ends at the first NUL, so such a name would open a different, shorter one.
  if (file.find('\0') != std::string::npos) refuse("a file name cannot hold a NUL byte");
  // O_NONBLOCK keeps the open from waiting on a pipe nobody writes to, O_NOCTTY keeps a terminal
  // from becoming the process's own, and O_CLOEXEC keeps the descriptor out of programs started
  // later.
  fd.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd.fd < 0) {
    // Saved at once, because later library calls may overwrite errno.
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

namespace {

Replay readFile(const std::string& file, bool keepFrames) {
  Fd fd;
  uint64_t size = 0;
  openFile(file, fd, size);
  Reader r(fd.fd, size, file);
  Replay out = decode(r, keepFrames);
  // A file name marks a replay whose frames are still on disk: the player's FrameFeed reads from
  // the file when it is set and from memory when it is empty.
  if (!keepFrames) out.file = file;
  return out;
}

}  // namespace

Replay decodeReplay(std::string_view bytes, const std::string& name) {
  Reader r(bytes, name);
  // The frames are kept, as there is no file to read them from again.
  return decode(r, true);
}

Replay readReplay(const std::string& file) { return readFile(file, true); }

// The whole file is still read and checked here, its checksum included; only the frames are not
// kept.
Replay openReplay(const std::string& file) { return readFile(file, false); }

// Returns why a replay cannot be written at this name, or an empty string if nothing stands in the
// way. It changes nothing on disk, so it can be asked ahead of the writing.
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
  // Only "no such file" goes on to the checks below, since a name not yet taken is the normal case
  // for a new replay.
  if (errno != ENOENT) return std::string("cannot be written: ") + std::strerror(errno);
  struct stat link {};
  // stat follows links and lstat does not: a name the first cannot find but the second can is a
  // link whose target is gone.
  if (::lstat(file.c_str(), &link) == 0) return "a symbolic link to nothing: a replay is never written through one";
  if (folderMustExist) {
    fs::path parent = fs::path(file).parent_path();
    // A bare name such as "a.flailreplay" has no parent path and means the current folder.
    if (parent.empty()) parent = ".";
    struct stat dir {};
    if (::stat(parent.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return "its folder does not exist";
  }
  return "";
}

void writeReplay(const Replay& r, const std::string& file) {
  // The folder need not exist yet, because it is created below.
  if (std::string why = replayTargetProblem(file, false); !why.empty())
    throw FatalError("cannot write the replay " + utf8::forMessage(file, kShownPath) + ": " + why);
  std::string bytes = encodeReplay(r);
  fs::path p(file);
  std::error_code ec;
  // The error code is not looked at here: if the folder could not be made, opening the stream in
  // it fails and is reported there.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // The temporary file lies beside the target, so the rename stays within one folder, and the
  // target's name never shows a half-written replay.
  fs::path tmp = p;
  tmp += ".part";
  fs::remove(tmp, ec);  // a stale one, or whatever took its name (a pipe would hold the write up)
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushed before the stream is tested, so an error that only appears when buffered bytes reach
    // the disk, such as a full one, is noticed too.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(tmp, ec);  // half a file is no replay: nothing of it stays in the folder
      throw FatalError("cannot write the replay " + tmp.string());
    }
  }
  // The stream was closed at the end of its block, so the complete file is what takes the name,
  // replacing an older replay in one step.
  fs::rename(tmp, p, ec);
  if (ec) {
    // The message is copied first because the remove below reuses ec and would overwrite the
    // reason.
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    throw FatalError("cannot write the replay " + file + " (" + why + ")");
  }
}

}  // namespace flail

/*
 * Records fights as input, frame by frame, and plays them again, checking frames by a hash of the
 * physics bodies. ReplayRecorder snapshots clock, random state, time, profile and screen when a
 * scene is unloaded, adds a frame record after an engine frame, and writes a fight at its end
 * through encodeReplay. decodeReplay turns the bytes back into segments, and playReplay has
 * SegmentStarter restore a segment's snapshot at the same moment of a scene load before it feeds
 * the inputs. Scenes that left kept objects behind travel along as a prologue and are played
 * first.
 */
#include "app/replay.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <thread>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "app/replay_video.h"
#include "engine/content/content_library.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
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

// FNV-1a in 64 bits. The second argument continues an earlier hash, so fnv("b", fnv("a")) equals
// fnv("ab"); bodyHash feeds its floats one at a time that way.
uint64_t fnv(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Stores integers little-endian whatever the machine's own order is, because shifts take them
// apart: u16(0x1234) appends 0x34, then 0x12. Floats go as their exact bits, so the value read
// back is the one recorded.
class Writer {
 public:
  void raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  void u8(uint8_t v) { out_.push_back(char(v)); }
  void u16(uint16_t v) { for (int i = 0; i < 2; ++i) u8(uint8_t(v >> (8 * i))); }
  void u32(uint32_t v) { for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i))); }
  void u64(uint64_t v) { for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i))); }
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
  void str(const std::string& s) {
    u32(uint32_t(s.size()));
    raw(s.data(), s.size());
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Takes values in the order Writer put them. Running short or out of range ends in a ReplayError
// that names the file, so the reading functions need no error returns.
class Reader {
 public:
  Reader(std::string_view in, const std::string& name) : in_(in), name_(name) {}
  // What is being read, for the message of a file that ends too early.
  void at(std::string what) { what_ = std::move(what); }
  [[noreturn]] void fail(const std::string& why) const { throw ReplayError(name_ + ": " + why); }
  void need(size_t n) {
    // pos_ never passes the end of in_, so the subtraction cannot wrap, while pos_ + n could for a
    // huge n. With 3 bytes left, need(4) throws and pos_ stays where it was.
    if (in_.size() - pos_ < n) fail("truncated: the file ends inside " + what_);
  }
  uint8_t u8() {
    need(1);
    return uint8_t(in_[pos_++]);
  }
  uint16_t u16() {
    uint16_t lo = u8();  // two statements: the order of the bytes is the order of the reads
    return uint16_t(lo | u8() << 8);
  }
  uint32_t u32() {
    uint32_t v = 0;
    need(4);
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in_[pos_++])) << (8 * i);
    return v;
  }
  uint64_t u64() {
    uint64_t v = 0;
    need(8);
    for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(in_[pos_++])) << (8 * i);
    return v;
  }
  float f32() { return std::bit_cast<float>(u32()); }
  double f64() { return std::bit_cast<double>(u64()); }
  std::string str() {
    uint32_t n = u32();
    // Tested before need(), so a nonsense length is reported as damage and not as a truncated
    // file.
    if (n > kMaxString) fail("damaged: " + what_ + " claims " + std::to_string(n) + " bytes");
    need(n);
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  size_t pos() const { return pos_; }
  size_t left() const { return in_.size() - pos_; }

 private:
  std::string_view in_;
  // Held by reference, and in_ is only a view: both the name and the bytes have to outlive the
  // Reader.
  const std::string& name_;
  size_t pos_ = 0;
  std::string what_ = "the header";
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
    r.fail("damaged: touch phase " + std::to_string(phase) + " of " + what + " in a frame");
  return TouchPhase(phase);
}

// `version` 1 held one pointer, eleven keys and one gamepad stick: its pointer is read as the one
// touch (the mouse's) it was, so the controls see what they saw when it was recorded.
InputState readInput(Reader& r, uint32_t version) {
  InputState s;
  uint8_t flags = r.u8();
  if (flags >> 6) r.fail("damaged: unknown input flags in " + std::string("a frame"));
  s.down = flags & 1;
  s.held = flags & 2;
  s.up = flags & 4;
  s.secondary = flags & 8;
  s.secondaryDown = flags & 16;
  s.backDown = flags & 32;
  // The keys before Drop1 have to keep their numbers, or version 1 files would press the wrong
  // ones. Their masks take two bytes each, against four in version 2.
  const int keyCount = version == 1 ? int(Key::Drop1) : int(Key::Count);
  uint32_t keys = version == 1 ? r.u16() : r.u32(), keysDown = version == 1 ? r.u16() : r.u32();
  if ((keys | keysDown) >> keyCount) r.fail("damaged: unknown keys in a frame");
  for (int k = 0; k < keyCount; ++k) {
    s.keys[k] = (keys >> k) & 1;
    s.keysDown[k] = (keysDown >> k) & 1;
  }
  s.pos.x = r.f32();
  s.pos.y = r.f32();
  s.phase = readPhase(r, "the pointer");
  if (version == 1) {
    s.pointerId = Input::kMouseTouch;
    // With neither held nor up set, the pointer adds no touch. up alone is enough, so a release
    // still reaches the controls.
    if (s.held || s.up) s.touches.push_back({Input::kMouseTouch, s.pos, s.phase});
    s.pads[0].stick.x = r.f32();
    s.pads[0].stick.y = r.f32();
  } else {
    s.pointerId = int64_t(r.u64());
    uint32_t touches = r.u16();
    if (touches > kMaxTouches) r.fail("damaged: " + std::to_string(touches) + " touches in a frame");
    for (uint32_t i = 0; i < touches; ++i) {
      Touch t;
      t.id = int64_t(r.u64());
      t.pos.x = r.f32();
      t.pos.y = r.f32();
      t.phase = readPhase(r, "a touch");
      // readPhase lets None through, which suits an idle pointer; an entry in the touch list has
      // to have a phase.
      if (t.phase == TouchPhase::None) r.fail("damaged: a touch with no phase in a frame");
      s.touches.push_back(t);
    }
    constexpr uint8_t kButtons = uint8_t((1u << int(PadButton::Count)) - 1);
    for (PadState& p : s.pads) {
      p.stick.x = r.f32();
      p.stick.y = r.f32();
      p.held = r.u8();
      p.down = r.u8();
      if ((p.held | p.down) & ~kButtons) r.fail("damaged: unknown gamepad buttons in a frame");
    }
  }
  s.backspaces = int(r.u32());
  s.typed = r.str();
  return s;
}

}  // namespace

double ReplaySegment::seconds() const {
  // Summed in double, since adding thousands of small steps in float would lose precision along
  // the way.
  double s = 0;
  for (const auto& f : frames) s += f.dt;
  return s;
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

// `what` names the segment in messages: "the fight" or "scene 1 before the fight".
ReplaySegment readSegment(Reader& r, const std::string& what, uint32_t version) {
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
  if (out.screenWidth < 1 || out.screenWidth > 16384 || out.screenHeight < 1 || out.screenHeight > 16384)
    r.fail("damaged: " + what + " was played on a screen of " + std::to_string(out.screenWidth) + " x " +
           std::to_string(out.screenHeight));
  r.at("the profile of " + what);
  uint32_t keys = r.u32();
  // An entry takes at least nine bytes: four for the key's length, one for the type, four for the
  // value or its length. A count above the bytes left is therefore certainly wrong and is refused
  // before the loop.
  if (keys > r.left()) r.fail("damaged: " + what + " claims " + std::to_string(keys) + " profile keys");
  for (uint32_t i = 0; i < keys; ++i) {
    std::string key = r.str();
    r.at("the profile key \"" + key + "\" of " + what);
    uint8_t type = r.u8();
    if (type > 1) r.fail("damaged: the profile key \"" + key + "\" has type " + std::to_string(type));
    Prefs::Value v{type == 0, 0, {}};
    if (v.isInt) v.i = int32_t(r.u32());
    else v.s = r.str();
    out.profile.emplace_back(std::move(key), std::move(v));
    r.at("the profile of " + what);
  }
  r.at("the frames of " + what);
  uint32_t frames = r.u32();
  if (frames > kMaxFrames) r.fail("damaged: " + what + " claims " + std::to_string(frames) + " frames");
  // A stored frame is longer than 16 bytes, so this covers the frames that can really follow,
  // while a damaged count cannot reserve memory out of proportion: with 1600 bytes left it is 101
  // at most.
  out.frames.reserve(std::min<size_t>(frames, r.left() / 16 + 1));
  for (uint32_t i = 0; i < frames; ++i) {
    std::string frame = "frame " + std::to_string(i + 1) + " of " + std::to_string(frames) + " of " + what;
    r.at(frame);
    ReplayFrame f;
    f.dt = r.f32();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(f.dt >= 0 && f.dt <= 10)) r.fail("damaged: " + frame + " lasts " + std::to_string(f.dt) + " s");
    f.input = readInput(r, version);
    f.bodies = r.u64();
    out.frames.push_back(std::move(f));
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

// The checksum stands at the end and is tested last, so parsing runs on bytes not yet verified,
// and the counts need their own limits on the way.
Replay decodeReplay(std::string_view bytes, const std::string& name) {
  Reader r(bytes, name);
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    r.fail("not a flail replay (it does not start with \"FLAILRPL\")");
  for (size_t i = 0; i < sizeof kMagic; ++i) r.u8();
  r.at("the version");
  uint32_t version = r.u32();
  if (version == 0) r.fail("damaged: it gives replay version 0, which no build writes");
  if (version > Replay::kVersion)
    r.fail("replay version " + std::to_string(version) + " is newer than this build reads (version " +
           std::to_string(Replay::kVersion) + " and older)");
  Replay out;
  r.at("the list of kept objects");
  uint32_t persistent = r.u32();
  if (persistent > r.left()) r.fail("damaged: it claims " + std::to_string(persistent) + " kept objects");
  for (uint32_t i = 0; i < persistent; ++i) out.persistent.push_back(r.str());
  r.at("the list of scenes before the fight");
  uint32_t scenes = r.u32();
  if (scenes > r.left()) r.fail("damaged: it claims " + std::to_string(scenes) + " scenes before the fight");
  for (uint32_t i = 0; i < scenes; ++i)
    out.prologue.push_back(readSegment(r, "scene " + std::to_string(i + 1) + " before the fight", version));
  out.fight = readSegment(r, "the fight", version);
  out.version = version;
  // Version 1 has no outcome field; out.outcome then keeps its default and reading goes straight
  // on to the end marker.
  if (version >= 2) {
    r.at("the fight's outcome");
    out.outcome = r.str();
  }
  r.at("the end marker");
  size_t end = r.pos();
  // Marker and checksum, twelve bytes, are asked for together, so the memcmp below cannot read
  // past the end.
  r.need(sizeof kEnd + 8);
  if (std::memcmp(bytes.data() + end, kEnd, sizeof kEnd) != 0) r.fail("damaged: no end marker after the last frame");
  for (size_t i = 0; i < sizeof kEnd; ++i) r.u8();
  uint64_t hash = r.u64();
  // end is where the marker starts, so the first end + 4 bytes are hashed, the same range
  // encodeReplay covered.
  if (hash != fnv(bytes.substr(0, end + sizeof kEnd))) r.fail("damaged: its checksum does not match its contents");
  if (r.left()) r.fail("damaged: " + std::to_string(r.left()) + " bytes after the end marker");
  return out;
}

Replay readReplay(const std::string& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw ReplayError(file + ": no such replay file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ReplayError(file + ": cannot be read");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decodeReplay(bytes, file);
}

// Writes beside the target with .part added to the name and renames last, so the final name
// appears only with the whole content. keptReplays goes by the last extension and so passes over a
// .part file.
void writeReplay(const Replay& r, const std::string& file) {
  std::string bytes = encodeReplay(r);
  fs::path p(file);
  std::error_code ec;
  // The result is not tested here: without the folder, opening the file below fails and is
  // reported there.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  tmp += ".part";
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
    // The message is taken first, as the remove below overwrites ec.
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    throw FatalError("cannot write the replay " + file + " (" + why + ")");
  }
}

uint64_t bodyHash(Engine& engine) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](float v) {
    uint32_t b = std::bit_cast<uint32_t>(v);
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
    : engine_(engine), folder_(std::move(folder)), keep_(keep) {}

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
  // Between frames the old scene gets nothing more, so it is closed at once; within a frame
  // afterFrame closes it.
  if (!framing_) end();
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
    // One above the highest serial in the folder: files 0007 and 0012 give 0013, and an empty
    // folder gives 0001. Gaps are not filled, so among the files kept a higher number is a later
    // fight.
    int next = 1;
    for (const auto& f : keptReplays(folder_)) next = std::max(next, std::atoi(fs::path(f).filename().c_str()) + 1);
    char serial[16];
    std::snprintf(serial, sizeof serial, "%04d", next);
    std::string when = rec_->recordedAt;
    // Windows allows no colon in a file name.
    std::replace(when.begin(), when.end(), ':', '-');
    std::string file = (fs::path(folder_) / (std::string(serial) + "-" + rec_->scene + "-" + when + ".flailreplay")).string();
    try {
      writeReplay(assemble(), file);
      pruneReplays(folder_, keep_);
    } catch (const std::exception& ex) {
      log::warn(std::string("replay not kept: ") + ex.what());
    }
  }
  // A scene that made objects kept across scene loads is played again before every later fight
  // (the fight reads them), as long as its objects live.
  std::vector<GameObject*> now = persistentRoots(engine_);
  bool made = false;
  for (GameObject* o : now)
    if (std::find(persistentAtBegin_.begin(), persistentAtBegin_.end(), o) == persistentAtBegin_.end() &&
        std::find(known_.begin(), known_.end(), o) == known_.end())
      made = true;
  // This comes after the fight was written, as assemble() takes origins_ for the prologue and
  // would otherwise put this scene before itself. known_ keeps objects already accounted for from
  // marking a later scene as their maker.
  if (made) {
    if (taint_.empty()) origins_.push_back(*rec_);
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
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".flailreplay") out.push_back(entry.path().string());
  // The names start with a serial number: newest first.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    // Compared as numbers, since a serial can grow past four digits: 10000 sorts before 9999,
    // which comparing the text would turn round.
    int na = std::atoi(fs::path(a).filename().c_str()), nb = std::atoi(fs::path(b).filename().c_str());
    return na != nb ? na > nb : a > b;
  });
  return out;
}

void pruneReplays(const std::string& folder, int keep) {
  auto all = keptReplays(folder);
  std::error_code ec;
  // The list is newest first, so its tail is the oldest: with five files and keep 3, indices 3 and
  // 4 go. A negative keep counts as 0.
  for (size_t i = size_t(std::max(keep, 0)); i < all.size(); ++i) fs::remove(all[i], ec);
}

// ---- playing ----

namespace {

// Puts the engine and the profile in the state a segment began from. It runs where the recorder
// took that state: when the old scene is gone and the new one is not built yet.
class SegmentStarter : public Subsystem {
 public:
  explicit SegmentStarter(Game& game) : game_(game) {}
  // Set by playReplay ahead of the load that needs it and used up by that load; while it is null,
  // a scene change leaves the state alone. It points into the replay being played.
  const ReplaySegment* pending = nullptr;
  void sceneUnloaded(Engine& e) override {
    if (!pending) return;
    const ReplaySegment& seg = *pending;
    pending = nullptr;
    Prefs& prefs = game_.prefs();
    // Keys the recording does not hold have to go as well, or the scene could read a value it did
    // not have when recorded.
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

ReplayOutcome playReplay(Game& game, const Replay& replay, const std::function<bool(int)>& afterFrame) {
  Engine& e = game.engine();
  Input& input = game.input();
  SegmentStarter* starter = e.service<SegmentStarter>();
  // A second playback in the same game finds the starter again, so the subsystem is added once.
  if (!starter) {
    auto s = std::make_shared<SegmentStarter>(game);
    e.setService<SegmentStarter>(s);
    e.addSubsystem(s.get());
    starter = s.get();
  }
  ReplayOutcome o;
  o.scene = replay.fight.scene;
  std::vector<const ReplaySegment*> segments;
  for (const auto& p : replay.prologue) segments.push_back(&p);
  segments.push_back(&replay.fight);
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
    for (size_t i = 0; i < seg.frames.size(); ++i) {
      const ReplayFrame& f = seg.frames[i];
      // Set before the frame runs, because the load happens inside game.frame() and calls the
      // starter there. In a prologue of 300 frames this is at i = 299.
      if (!isFight && i + 1 == seg.frames.size()) starter->pending = segments[k + 1];
      input.playState(f.input);
      game.frame(f.dt);
      bool same = bodyHash(e) == f.bodies;
      if (!isFight) {
        // A prologue that drifts is noted, but playing goes on. Its frames count neither in
        // o.frames nor in o.seconds, and afterFrame is not called for them.
        o.prologueMatched &= same;
        continue;
      }
      ++o.frames;
      o.seconds += f.dt;
      // The first difference stays, as an index from zero; a negative value means there was none.
      // describeOutcome adds one for display.
      if (o.firstMismatch < 0 && !same) o.firstMismatch = int(i);
      if (e.sceneName() == seg.scene) {  // the fight's state until the scene is left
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

// The returned function refers to game and replay and writes through closed, so all three have to
// outlive it. It carries the time played so far, so one instance serves one playback.
std::function<bool(int)> atRecordedPace(Game& game, const Replay& replay, bool* closed) {
  auto start = std::chrono::steady_clock::now();
  double played = 0;
  // Each frame waits until its recorded time has passed.
  return [&game, &replay, closed, start, played](int i) mutable {
    played += replay.fight.frames[size_t(i)].dt;
    // Counted from the start and not from the previous frame, so one late frame is caught up and
    // delays do not add up. At 0.02 s a frame, i = 49 is due one second after the start.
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
  s << "scene " << o.scene << ": " << o.frames << " frames, " << o.seconds << " s\n";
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

// Returns 0 when no fight frame differed, 1 when one did and 2 when the file or a scene could not
// be used. With a video asked for, exportReplayVideo decides the code.
int runReplayCommand(const ReplayCommand& c, std::ostream& out, std::ostream& err) {
  Replay replay;
  try {
    replay = readReplay(c.file);
  } catch (const ReplayError& e) {
    err << "flail replay: " << e.what() << "\n";
    return 2;
  }
  if (!c.video.empty()) return exportReplayVideo(replay, c, out, err);
  GameOptions o;
  // SegmentStarter deletes all keys of the game's profile, so playback must not run on the
  // player's own.
  o.profilePath = ":memory:";
  // Any seed will do: the recorded random state replaces it when the first segment loads.
  o.seed = 1;
  o.contentRoot = c.contentRoot;
  o.window = c.window;
  o.nullAudio = !c.window;
  o.width = replay.fight.screenWidth;  // the window shows the screen it was played on
  o.height = replay.fight.screenHeight;
  Game game(o);
  if (std::string missing = missingScene(game, replay); !missing.empty()) {
    err << "flail replay: " << c.file << ": the scene \"" << missing << "\" is not in this build's content\n";
    return 2;
  }
  // Left empty without a window, so the frames then run without waiting for their recorded time.
  std::function<bool(int)> after;
  if (c.window) after = atRecordedPace(game, replay);
  ReplayOutcome outcome = playReplay(game, replay, after);
  out << c.file << ": " << describeOutcome(outcome);
  if (!outcome.prologueMatched) out << "the scenes before the fight played differently from their recording\n";
  return outcome.firstMismatch < 0 ? 0 : 1;
}

}  // namespace flail

// Replays: a recorded fight played again gives the same bodies at every frame; the recording
// survives its file; damaged and foreign files are refused by name; the last fights are kept.
#include "app/replay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "engine/core/error.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "game/fight/fight_keys.h"
#include "game/fight/stats.h"
#include "game/match/main_config.h"
#include "support/temp_dir.h"

namespace flail {
namespace {

namespace fs = std::filesystem;

// Every body of the scene, exactly (floats by their bits), with the object's path.
struct Body {
  std::string path;
  uint32_t bits[6];
  bool operator==(const Body&) const = default;
};
using Bodies = std::vector<Body>;

Bodies bodies(Engine& e) {
  Bodies out;
  for (Rigidbody2D* rb : e.componentsOf<Rigidbody2D>()) {
    if (!rb->alive() || !rb->body()) continue;
    Vec2 p = rb->position(), v = rb->velocity();
    out.push_back({rb->gameObject().path(),
                   {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(rb->rotation()),
                    std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                    std::bit_cast<uint32_t>(rb->angularVelocity())}});
  }
  return out;
}

std::string firstDifference(const Bodies& a, const Bodies& b) {
  if (a.size() != b.size()) return std::to_string(a.size()) + " bodies recorded, " + std::to_string(b.size()) + " replayed";
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return "body " + a[i].path + " (replayed: " + b[i].path + ")";
  return "";
}

// The pointer's flags as a file keeps them (down, held, up, secondary, its press, back).
int pointerFlagsOf(const InputState& s) {
  return s.down | s.held << 1 | s.up << 2 | s.secondary << 3 | s.secondaryDown << 4 | s.backDown << 5;
}

// Makes a file's checksum (64-bit FNV-1a of everything up to and with "END!") match its bytes again.
void resum(std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i + 8 < bytes.size(); ++i) h = (h ^ uint8_t(bytes[i])) * 0x100000001b3ull;
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + size_t(i)] = char(h >> (8 * i));
}

GameOptions headless(bool record, const std::string& profile = ":memory:") {
  GameOptions o;
  o.profilePath = profile;
  o.seed = 7;
  o.recordFights = record;
  return o;
}

// Scripted input: what changes at a frame. The frame times vary as a real player's do.
struct Step {
  int frame;
  std::function<void(Input&)> act;
};

const std::vector<Step>& fightScript() {
  static const std::vector<Step> steps = {
      {20, [](Input& in) { in.setKey(Key::D, true); }},
      {90, [](Input& in) { in.setKey(Key::W, true); }},
      {130, [](Input& in) { in.setKey(Key::D, false); }},
      {140, [](Input& in) { in.setStick({-0.8f, 0.3f}); }},
      {200, [](Input& in) { in.setKey(Key::W, false); }},
      {210, [](Input& in) { in.pressPointer({150, 560}); }},  // the on-screen stick, dragged
      {215, [](Input& in) { in.movePointer({230, 500}); }},
      {260, [](Input& in) { in.releasePointer(); }},
      {265, [](Input& in) { in.setStick({0, 0}); }},
      {270, [](Input& in) { in.setSecondary(true); }},  // drops the weapon
      {272, [](Input& in) { in.setSecondary(false); }},
      {300, [](Input& in) { in.setKey(Key::Left, true); }},
      // Two fingers at once (the stick's and one beside it), the second gamepad, the drop keys.
      {305, [](Input& in) { in.pressTouch(7, {160, 560}); in.pressTouch(8, {1000, 300}); }},
      {308, [](Input& in) { in.moveTouch(7, {100, 600}); in.moveTouch(8, {1040, 280}); }},
      {312, [](Input& in) { in.setStick(1, {0.5f, -0.5f}); in.setPadButton(1, PadButton::A, true); }},
      {315, [](Input& in) { in.releaseTouch(7); in.setKey(fightkeys::kDropFirst, true); }},
      {318, [](Input& in) { in.releaseTouch(8); in.setKey(fightkeys::kDropFirst, false); in.setPadButton(1, PadButton::A, false); }},
  };
  return steps;
}

float frameTime(int i) { return i % 7 == 3 ? 0.0213f : (i % 11 == 5 ? 0.0121f : 1.0f / 60.0f); }

// Plays `frames` frames of the script after `prelude` frames of whatever the first scene does,
// recording the bodies after every frame of the last scene.
struct Recorded {
  Replay replay;
  std::vector<Bodies> states;
};

Recorded record(const std::string& firstScene, const std::string& fightScene, int prelude, int frames) {
  Game game(headless(true));
  game.prefs().setInt("gold", 2000);  // a profile the fight starts from
  game.prefs().setString("StoryLevel", "3");
  game.engine().loadSceneNow(firstScene);
  for (int i = 0; i < prelude; ++i) game.frame(frameTime(i));
  if (game.engine().sceneName() != fightScene) game.engine().loadSceneNow(fightScene);
  Recorded r;
  size_t next = 0;
  const auto& script = fightScript();
  for (int i = 0; i < frames; ++i) {
    while (next < script.size() && script[next].frame == i) script[next++].act(game.input());
    game.frame(frameTime(i));
    r.states.push_back(bodies(game.engine()));
  }
  // Through its bytes, as a kept file would be.
  r.replay = decodeReplay(encodeReplay(game.recorder()->current()), "recorded");
  return r;
}

struct SceneCase {
  const char* name;
  const char* first;   // the scene the game starts in
  const char* fight;   // the scene recorded
  int prelude;         // frames of the first scene and those it goes on to, before the fight
};

class ReplayMatches : public ::testing::TestWithParam<SceneCase> {};

TEST_P(ReplayMatches, EveryBodyAtEveryFrame) {
  const SceneCase& c = GetParam();
  Recorded rec = record(c.first, c.fight, c.prelude, 330);
  ASSERT_EQ(rec.replay.fight.frames.size(), 330u);
  EXPECT_EQ(rec.replay.scene(), c.fight);

  Game game(headless(false));
  std::vector<Bodies> replayed;
  ReplayOutcome o = playReplay(game, rec.replay, [&](int) {
    replayed.push_back(bodies(game.engine()));
    return true;
  });
  ASSERT_EQ(replayed.size(), rec.states.size());
  for (size_t i = 0; i < replayed.size(); ++i) {
    std::string diff = firstDifference(rec.states[i], replayed[i]);
    ASSERT_EQ(diff, "") << "frame " << i + 1 << " differs first at " << diff;
  }
  EXPECT_FALSE(rec.states.back().empty());
  EXPECT_TRUE(o.prologueMatched);
  EXPECT_EQ(o.firstMismatch, -1);
  EXPECT_EQ(o.result, "unfinished");
  EXPECT_EQ(rec.replay.outcome, o.result) << "the file says how the fight stood";
  EXPECT_EQ(o.frames, 330);
}

INSTANTIATE_TEST_SUITE_P(
    Fights, ReplayMatches,
    ::testing::Values(SceneCase{"TrainingRoom", "TrainingRoom", "TrainingRoom", 0},
                      // After the first scene and the hub: the objects they keep take part.
                      SceneCase{"AfterTheHub", "Loading", "TrainingRoom", 30},
                      SceneCase{"FiveFighters", "1multiplayer5", "1multiplayer5", 0},
                      // Two players: the script's two fingers drag both sticks at once.
                      SceneCase{"Versus", "5Versus", "5Versus", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, ChangedInputIsCaughtAtTheFrameItChanges) {
  Recorded rec = record("TrainingRoom", "TrainingRoom", 0, 300);
  Replay changed = rec.replay;
  // Between frames 265 and 300 nothing else steers: the gamepad's stick is at rest.
  changed.fight.frames[280].input.pads[0].stick = {1, 1};
  Game game(headless(false));
  ReplayOutcome o = playReplay(game, changed);
  EXPECT_GE(o.firstMismatch, 280);
  EXPECT_LT(o.firstMismatch, 290);  // a push on the stick moves the body within a few steps
}

// ---- files ----

class ReplayFiles : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& bytes) {
    std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  test::TempDir tmp_{"flail-replay"};
  const fs::path& dir_ = tmp_.path();
};

TEST_F(ReplayFiles, BadFilesAreRefusedByNameAndReason) {
  static const std::string good = encodeReplay(record("TrainingRoom", "TrainingRoom", 0, 40).replay);
  std::string newer = good;
  newer[8] = char(Replay::kVersion + 1);
  const std::string newerWhy = "replay version " + std::to_string(Replay::kVersion + 1) + " is newer than this build reads";
  std::string zero = good;
  zero[8] = 0;
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  const Case cases[] = {
      {"empty", "", "not a flail replay"},
      {"foreign", "\x89PNG\r\n\x1a\n0000000000000000", "not a flail replay"},
      {"newer", newer, newerWhy.c_str()},
      {"version-0", zero, "damaged: it gives replay version 0"},
      {"cut-in-header", good.substr(0, 20), "truncated: the file ends inside"},
      {"cut-in-profile", good.substr(0, good.find("StoryLevel") + 4), "truncated: the file ends inside the profile"},
      {"cut-in-frames", good.substr(0, good.size() - 300), "truncated: the file ends inside frame"},
      {"cut-before-end", good.substr(0, good.size() - 6), "truncated: the file ends inside the end marker"},
      {"damaged", flipped, "damaged"},
      {"trailing", good + "xx", "2 bytes after the end marker"},
  };
  for (const Case& c : cases) {
    std::string p = file(std::string(c.name) + ".flailreplay", c.bytes);
    try {
      readReplay(p);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ReplayError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(p), std::string::npos) << c.name << ": " << what;
      EXPECT_NE(what.find(c.why), std::string::npos) << c.name << ": " << what;
    }
  }
  EXPECT_THROW(readReplay((dir_ / "absent.flailreplay").string()), ReplayError);
  EXPECT_NO_THROW(readReplay(file("good.flailreplay", good)));
}

// What `flail replay FILE` prints on its error stream, and its exit status.
struct CommandRun {
  int status;
  std::string err;
};
CommandRun runReplay(const std::string& file) {
  const std::string cmd = std::string(FLAIL_BINARY) + " replay '" + file + "' 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Files with a valid checksum whose values the engine could never have been in: each would
// freeze the game (a physics step of a nanosecond, a backlog of 10^300 s, a generator stuck at
// zero) or feed it what no screen or gamepad reports. Each is refused before anything plays,
// naming the field, by the reader, by `flail replay` (exit 2) and by playReplay for a replay
// made in memory.
TEST_F(ReplayFiles, ValuesTheEngineCannotProduceAreRefusedByField) {
  static const Replay good = record("TrainingRoom", "TrainingRoom", 0, 20).replay;
  struct Case {
    const char* name;
    std::function<void(Replay&)> spoil;
    const char* why;
  };
  const double inf = std::numeric_limits<double>::infinity();
  auto fight = [](auto f) { return [f](Replay& r) { f(r.fight); }; };
  auto frame = [](auto f) { return [f](Replay& r) { f(r.fight.frames[5].input); }; };
  const Case cases[] = {
      {"step-1e-9", fight([](ReplaySegment& s) { s.time.fixedDeltaTime = 1e-9f; }), "the fight has fixedDeltaTime 1e-09 s"},
      {"step-1e-30", fight([](ReplaySegment& s) { s.time.fixedDeltaTime = 1e-30f; }), "fixedDeltaTime 1e-30"},
      {"step-0", fight([](ReplaySegment& s) { s.time.fixedDeltaTime = 0; }), "fixedDeltaTime 0"},
      {"scale-1e30", fight([](ReplaySegment& s) { s.time.timeScale = 1e30f; }), "timeScale 1e+30"},
      {"scale-inf", fight([&](ReplaySegment& s) { s.time.timeScale = float(inf); }), "timeScale inf"},
      {"scale-half", fight([](ReplaySegment& s) { s.time.timeScale = 0.5f; }), "timeScale 0.5"},
      {"cut-1e9", fight([](ReplaySegment& s) { s.time.maximumDeltaTime = 1e9f; }), "maximumDeltaTime 1e+09"},
      {"backlog-1e300", fight([](ReplaySegment& s) { s.physicsBacklog = 1e300; }), "physicsBacklog 1e+300"},
      {"backlog-inf", fight([&](ReplaySegment& s) { s.physicsBacklog = inf; }), "physicsBacklog inf"},
      {"backlog-1e6", fight([](ReplaySegment& s) { s.physicsBacklog = 1e6; }), "physicsBacklog 1e+06"},
      {"backlog-a-step", fight([](ReplaySegment& s) { s.physicsBacklog = 0.02; }), "physicsBacklog 0.02"},
      {"backlog-negative", fight([](ReplaySegment& s) { s.physicsBacklog = -1; }), "physicsBacklog -1"},
      {"generator-zero", fight([](ReplaySegment& s) { s.random = {}; }), "random generator state of all zeros"},
      {"time-nan", fight([](ReplaySegment& s) { s.time.time = std::nan(""); }), "has time nan"},
      {"unscaled-inf", fight([&](ReplaySegment& s) { s.time.unscaledTime = inf; }), "unscaledTime inf"},
      {"frame-dt-1e9", fight([](ReplaySegment& s) { s.time.deltaTime = 1e9f; }), "deltaTime 1e+09"},
      {"frame-count", fight([](ReplaySegment& s) { s.time.frameCount = -7; }), "frameCount -7"},
      {"stick-1e30", frame([](InputState& in) { in.pads[1].stick = {1e30f, 0}; }), "a gamepad stick is pushed to (1e+30, 0)"},
      {"pointer-nan", frame([](InputState& in) { in.pos = {std::nanf(""), 3}; }), "the pointer is at (nan, 3)"},
      {"touch-inf", frame([&](InputState& in) { in.touches = {{4, {float(inf), 0}, TouchPhase::Began}}; }), "a touch is at (inf, 0)"},
      {"backspaces", frame([](InputState& in) { in.backspaces = 2'000'000'000; }), "2000000000 presses of backspace in frame 6"},
      {"pressed-no-phase", frame([](InputState& in) { in.held = true, in.phase = TouchPhase::None; }), "pointer is pressed with no touch phase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Replay bad = good;
    c.spoil(bad);
    const std::string p = file(std::string(c.name) + ".flailreplay", encodeReplay(bad));
    try {
      readReplay(p);
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(p + ": damaged: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    const CommandRun run = runReplay(p);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("frames,"), std::string::npos) << "nothing was played: " << run.err;
    if (bad.fight.frames[5].input == good.fight.frames[5].input) {  // the state the fight begins from
      Game game(headless(false));
      try {
        playReplay(game, bad);
        ADD_FAILURE() << "played from memory";
      } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
      }
      EXPECT_EQ(game.engine().time().frameCount, 0) << "no frame ran";
    }
  }
  // A scene before the fight is held to the same rules.
  Replay before = record("Loading", "TrainingRoom", 30, 10).replay;
  ASSERT_FALSE(before.prologue.empty());
  before.prologue[0].physicsBacklog = 1e300;
  const std::string p = file("prologue.flailreplay", encodeReplay(before));
  EXPECT_THROW(
      try { readReplay(p); } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find("scene 1 before the fight has physicsBacklog 1e+300"), std::string::npos) << e.what();
        throw;
      },
      ReplayError);
  EXPECT_NO_THROW(readReplay(file("good.flailreplay", encodeReplay(good))));
}

// Both versions of the file hold a pointer that is pressed to one rule: a touch has a phase.
TEST_F(ReplayFiles, APressWithNoPhaseIsDamagedInEitherVersion) {
  // The version-1 file of the test data, its first frame with the pointer held turned into one
  // with no phase, and the checksum made again, as a hostile file would be made.
  std::ifstream in(std::string(FLAIL_TEST_DIR) + "/app/data/sandbox.flailreplay", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Replay v1 = decodeReplay(bytes, "v1");
  ASSERT_EQ(v1.version, 1u);
  // A version-1 frame: dt, flags, two 16-bit key sets, the position, the phase, the stick...
  // found by its dt and flags followed by the keys and position it holds.
  size_t at = std::string::npos;
  for (size_t i = 0; i < v1.fight.frames.size() && at == std::string::npos; ++i) {
    const ReplayFrame& f = v1.fight.frames[i];
    if (!f.input.held || std::any_of(std::begin(f.input.keys), std::end(f.input.keys), [](bool k) { return k; }) ||
        std::any_of(std::begin(f.input.keysDown), std::end(f.input.keysDown), [](bool k) { return k; }))
      continue;
    std::string pattern(reinterpret_cast<const char*>(&f.dt), 4);
    pattern += char(pointerFlagsOf(f.input));
    pattern.append(4, '\0');  // no keys held or pressed
    pattern.append(reinterpret_cast<const char*>(&f.input.pos.x), 4);
    pattern.append(reinterpret_cast<const char*>(&f.input.pos.y), 4);
    at = bytes.find(pattern);
    if (at != std::string::npos) at += pattern.size();
  }
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(bytes[at], 0) << "the phase of a held pointer";
  bytes[at] = 0;
  resum(bytes);
  struct Case {
    const char* name;
    std::string bytes;
  };
  Replay v2 = record("TrainingRoom", "TrainingRoom", 0, 12).replay;
  InputState& s = v2.fight.frames[3].input;
  s.down = s.held = true;
  s.phase = TouchPhase::None;
  const Case cases[] = {{"v1", bytes}, {"v2", encodeReplay(v2)}};
  for (const Case& c : cases) {
    try {
      readReplay(file(std::string(c.name) + ".flailreplay", c.bytes));
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find("damaged: the pointer is pressed with no touch phase in frame"), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

// A path that is no replay file is refused for what it is, before anything of it is read: a
// pipe is not waited on, a 4 GB file not read.
TEST_F(ReplayFiles, WhatAPathIsInsteadOfAReplayIsSaid) {
  const fs::path folder = dir_ / "folder.flailreplay";
  fs::create_directories(folder);
  const fs::path fifo = dir_ / "pipe.flailreplay";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path loop = dir_ / "loop.flailreplay";
  fs::create_symlink(dir_ / "loop2.flailreplay", loop);
  fs::create_symlink(loop, dir_ / "loop2.flailreplay");
  const fs::path huge = dir_ / "huge.flailreplay";
  { std::ofstream(huge) << "FLAILRPL"; }
  fs::resize_file(huge, uint64_t(4) << 30);  // sparse: no disk, no time to make
  struct Case {
    fs::path path;
    const char* why;
  };
  const Case cases[] = {
      {dir_ / "absent.flailreplay", "no such replay file"},
      {dir_ / "absent" / "x.flailreplay", "no such replay file"},
      {folder, "a folder, not a replay file"},
      {fifo, "a pipe (FIFO), not a replay file"},
      {loop, "a symbolic link that loops"},
      {"/dev/null", "a device, not a replay file"},
      {huge, "damaged: it is 4294967296 bytes, more than a replay holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    try {
      openReplay(c.path.string());
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.path.string() + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    EXPECT_THROW(readReplay(c.path.string()), ReplayError);
  }
  const CommandRun run = runReplay(huge.string());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("4294967296 bytes"), std::string::npos) << run.err;
}

// A message shows a hostile name as text a terminal cannot take for commands, and cut short.
TEST_F(ReplayFiles, AHostileNameReachesAMessageQuotedAndCut) {
  Replay r = record("TrainingRoom", "TrainingRoom", 0, 5).replay;
  r.fight.scene = "\x1b]0;owned\x07\x1b[2J" + std::string((1 << 20) - 100, 'A') + "\xc2\x9b";
  const std::string p = file("\x1b[31mred.flailreplay", encodeReplay(r));
  const CommandRun run = runReplay(p);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("the scene \"\\x1B]0;owned\\x07\\x1B[2JAAAA"), std::string::npos) << run.err.substr(0, 400);
  EXPECT_NE(run.err.find("\\x1B[31mred.flailreplay: "), std::string::npos) << run.err.substr(0, 400);
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "an escape reached the terminal";
  EXPECT_LT(run.err.size(), 2000u) << "a megabyte name gives a short line";
  EXPECT_NE(run.err.find("(" + std::to_string(r.fight.scene.size()) + " bytes)"), std::string::npos) << run.err.substr(0, 600);
}

// A frame that runs away (more physics steps than any frame of the game makes) stops the
// replay with a message instead of going on.
TEST(Replay, AFrameThatRunsAwayStopsThePlayback) {
  Recorded rec = record("TrainingRoom", "TrainingRoom", 0, 30);
  Game game(headless(false));
  try {
    playReplay(game, rec.replay, [&](int i) {
      if (i == 9) game.engine().time().fixedDeltaTime = 1e-4f;  // as if something changed the step
      return true;
    });
    ADD_FAILURE() << "played to its end";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("stopped at frame 11 of the fight: it ran"), std::string::npos) << e.what();
  }
}

TEST_F(ReplayFiles, AReplayThatCannotBeWrittenLeavesNothingBehind) {
  // The name is taken by a folder, so the finished file cannot be moved into place.
  const fs::path taken = dir_ / "0001-TrainingRoom.flailreplay";
  fs::create_directories(taken / "inside");
  const Replay r = record("TrainingRoom", "TrainingRoom", 0, 10).replay;
  EXPECT_THROW(writeReplay(r, taken.string()), FatalError);
  EXPECT_FALSE(fs::exists(dir_ / "0001-TrainingRoom.flailreplay.part"));
  // The folder is the only entry, listed under its name for the hub to show as damaged.
  EXPECT_EQ(keptReplays(dir_.string()), std::vector<std::string>{taken.string()});
}

TEST_F(ReplayFiles, TheLastTenFightsAreKeptBesideTheProfile) {
  const std::string profile = (dir_ / "profile.db").string();
  {
    Game game(headless(true, profile));
    Engine& e = game.engine();
    for (int fight = 0; fight < 12; ++fight) {
      e.loadSceneNow(fight % 2 ? "TrainingRoom" : "1multiplayer1v1");
      for (int i = 0; i < 5 + fight; ++i) game.frame(1.0f / 60);
    }
    e.loadSceneNow("Sandbox");  // not a fight: not kept
    game.frame(1.0f / 60);
  }
  auto kept = keptReplays(replayFolderFor(profile));
  ASSERT_EQ(kept.size(), 10u);
  // Newest first: the twelfth fight (16 frames) down to the third.
  for (size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(kept[i]);
    Replay r = readReplay(kept[i]);
    EXPECT_EQ(r.fight.frames.size(), size_t(16 - i));
    EXPECT_EQ(r.scene(), i % 2 ? "1multiplayer1v1" : "TrainingRoom");
    EXPECT_NE(kept[i].find(r.scene()), std::string::npos);
  }
  EXPECT_EQ(replayFolderFor(":memory:"), "");
}

// Saves cut short by a kill leave ".part" files: the next start and the next save remove them
// (and only them). A serial number at the top of the int range in a name does not overflow the
// next one.
TEST_F(ReplayFiles, StalePartsGoAndAHugeSerialDoesNotOverflow) {
  const fs::path folder = dir_ / "replays";
  fs::create_directories(folder);
  auto part = [&](const char* name) {
    std::ofstream(folder / name) << std::string(1 << 20, 'x');
    return folder / name;
  };
  const fs::path atStart = part("0003-TrainingRoom-2027-01-01T10-00-00.flailreplay.part");
  const fs::path notOurs = part("notes.txt.part");
  std::ofstream(folder / "2147483647-x.flailreplay") << "a name is only a name";
  Game game(headless(true, (dir_ / "profile.db").string()));
  EXPECT_FALSE(fs::exists(atStart)) << "removed at the start";
  const fs::path beforeSave = part("0004-TrainingRoom-2027-01-01T10-05-00.flailreplay.part");
  game.engine().loadSceneNow("TrainingRoom");
  for (int i = 0; i < 5; ++i) game.frame(1.0f / 60);
  game.engine().loadSceneNow("Sandbox");  // leaving the fight keeps it
  EXPECT_FALSE(fs::exists(beforeSave)) << "removed by the next save";
  EXPECT_TRUE(fs::exists(notOurs));
  const auto kept = keptReplays(folder.string());
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(fs::path(kept[0]).filename().string().rfind("2147483648-TrainingRoom-", 0), 0u) << kept[0] << " " << kept[1];
  EXPECT_EQ(readReplay(kept[0]).fight.frames.size(), 5u);
}

TEST(Replay, ChangesOtherThanInputSpoilTheRecording) {
  Game game(headless(true));
  game.engine().loadSceneNow("TrainingRoom");
  EXPECT_THROW(game.recorder()->current(), ReplayError);  // no frame yet
  game.frame(1.0f / 60);
  EXPECT_NO_THROW(game.recorder()->current());
  game.recorder()->taint("a \"set\" command");
  try {
    game.recorder()->current();
    ADD_FAILURE() << "a tainted recording was handed out";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find("a \"set\" command at frame 1"), std::string::npos) << e.what();
  }
  game.engine().loadSceneNow("TrainingRoom");  // a new scene, a new recording
  game.frame(1.0f / 60);
  EXPECT_NO_THROW(game.recorder()->current());
}

// Replays recorded by earlier runs of this build, kept in the test data: the ragdolls of the
// sandbox fall and tumble through the same frames. The first is of version 1 (one pointer, one
// gamepad stick), the second of version 2 with two fingers down at once, the second gamepad's
// stick and the drop keys in its input.
TEST(Replay, FilesFromEarlierRunsPlayTheSame) {
  struct Case {
    const char* file;
    uint32_t version;
    size_t frames;
    int mostTouches;  // the most touches down in one frame
  };
  const Case cases[] = {{"sandbox.flailreplay", 1, 400, 1}, {"sandbox-v2.flailreplay", 2, 302, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Replay r = readReplay(std::string(FLAIL_TEST_DIR) + "/app/data/" + c.file);
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.scene(), "Sandbox");
    EXPECT_EQ(r.outcome, "") << "not a fight";
    ASSERT_EQ(r.fight.frames.size(), c.frames);
    size_t most = 0;
    for (const ReplayFrame& f : r.fight.frames) most = std::max(most, f.input.touches.size());
    EXPECT_EQ(most, size_t(c.mostTouches));
    Game game(headless(false));
    ReplayOutcome o = playReplay(game, r);
    EXPECT_EQ(o.firstMismatch, -1);
    EXPECT_EQ(o.frames, int(c.frames));
    EXPECT_GT(o.bodies, 10u);
  }
}

// A versus round begins from the score of the rounds before it (the arena restarts by loading
// the scene again), so its replay does too: the deciding round of a match at 2 : 0 ends with the
// winner named, as it was played, and not with a fourth round.
TEST(Replay, AVersusRoundPlaysFromTheScoreItBeganWith) {
  constexpr float kDt = 0.02f;
  auto fell = [](Game& g) { g.engine().findPath("HERO2")->getComponent<Stats>()->DoDamage(1000, 0); };
  auto shown = [](Game& g) {
    GameObject* w = g.engine().findPath("Main Camera/versusWinner");
    return g.engine().findPath("Main Camera/versusScore")->getComponent<TextMesh>()->text +
           (w && w->activeSelf() ? " winner" : "");
  };
  constexpr int kFallAt = 170;  // frames into the deciding round, past its countdown
  const int frames = kFallAt + int(MainConfig::kWinnerPause / kDt) / 2;

  Game game(headless(true));
  game.engine().loadSceneNow("5Versus");
  for (int round = 0; round < 2; ++round) {  // two rounds to the first player
    for (int i = 0; i < kFallAt; ++i) game.frame(kDt);
    fell(game);
    for (int i = 0; i < int(MainConfig::kRoundPause / kDt) + 5; ++i) game.frame(kDt);  // the arena restarts
  }
  ASSERT_EQ(shown(game), "2 : 0");
  std::vector<Bodies> states;
  std::vector<std::string> texts;
  for (int i = 0; i < frames; ++i) {
    game.input().setKey(i < 60 ? Key::D : Key::Left, i < 120);
    game.frame(kDt);
    if (i + 1 == kFallAt) fell(game);
    states.push_back(bodies(game.engine()));
    texts.push_back(shown(game));
  }
  ASSERT_EQ(texts.back(), "3 : 0 winner");
  Replay replay = decodeReplay(encodeReplay(game.recorder()->current()), "recorded");

  // The round's recording begins where the scene loaded, a few frames before those above.
  const int before = int(replay.fight.frames.size()) - frames;
  ASSERT_GE(before, 0);

  Game again(headless(false));
  int frame = -before;
  ReplayOutcome o = playReplay(again, replay, [&](int) {
    if (++frame == kFallAt) fell(again);  // the same blow at the same moment
    if (frame < 1) return true;
    EXPECT_EQ(shown(again), texts[size_t(frame - 1)]) << "frame " << frame;
    EXPECT_EQ(firstDifference(states[size_t(frame - 1)], bodies(again.engine())), "") << "frame " << frame;
    return !::testing::Test::HasFailure();
  });
  EXPECT_EQ(frame, frames);
  EXPECT_EQ(o.firstMismatch, -1);
}

// Every field of a frame's input and the outcome survive the file; a version-1 frame's pointer
// reads as the one touch it was.
TEST(Replay, TheFileKeepsEveryTouchPadKeyAndTheOutcome) {
  Replay r;
  r.fight.scene = "5Versus";
  r.fight.random = Random(5).state();  // a state the generator reaches
  r.outcome = "player 2";
  ReplayFrame f;
  f.dt = 0.0167f;
  InputState& s = f.input;
  s.down = s.held = true;
  s.pos = {320, 420};
  s.phase = TouchPhase::Began;
  s.pointerId = 11;
  s.touches = {{11, {320, 420}, TouchPhase::Began}, {12, {960.5f, 400}, TouchPhase::Moved}, {Input::kMouseTouch, {5, 6}, TouchPhase::Ended}};
  s.secondary = true;
  s.keys[int(fightkeys::kDropFirst)] = s.keysDown[int(fightkeys::kDropSecond)] = s.keys[int(Key::Left)] = true;
  s.pads[0] = {{0.25f, -1}, 0b011, 0b001};
  s.pads[1] = {{-0.5f, 0.75f}, 0b100, 0b100};
  s.typed = "你好";
  s.backspaces = 2;
  f.bodies = 0x1234567890abcdefull;
  r.fight.frames = {f, ReplayFrame{}};
  Replay back = decodeReplay(encodeReplay(r), "round trip");
  EXPECT_EQ(back.version, Replay::kVersion);
  EXPECT_EQ(back.outcome, "player 2");
  EXPECT_EQ(back.fight.frames, r.fight.frames);
  // The same pointer in a version-1 file: no touch list, no pads but the first stick.
  Replay v1 = readReplay(std::string(FLAIL_TEST_DIR) + "/app/data/sandbox.flailreplay");
  for (const ReplayFrame& fr : v1.fight.frames) {
    const InputState& in = fr.input;
    ASSERT_EQ(in.touches.size(), in.held || in.up ? 1u : 0u);
    if (!in.touches.empty()) {
      EXPECT_EQ(in.touches[0], (Touch{Input::kMouseTouch, in.pos, in.phase}));
    }
    EXPECT_EQ(in.pads[1], PadState{});
  }
}

}  // namespace
}  // namespace flail

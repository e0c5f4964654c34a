#pragma once
// Replays: a fight recorded as what it needs to be played again exactly - the scene, the
// generator's state, the engine's clocks and physics backlog, the whole profile as it stood when
// the scene was loaded, and the input and frame time of every frame. With the same build the same
// replay gives the same fight bit for bit, so every frame also carries a hash of every body's
// position, angle and velocities: playing it back checks itself against the recording.
//
// The file (binary, little-endian, floats as their bits):
//   "FLAILRPL"  u32 version  the kept objects  the scenes before the fight  the fight  its outcome
//   "END!"  u64 hash of all before (a scene: its name and header, then its frames, counted)
// A truncated, foreign, damaged or newer-version file is refused with a ReplayError that names
// the file and what is wrong with it.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"

namespace flail {

class Game;

struct ReplayFrame {
  float dt = 0;
  InputState input;
  uint64_t bodies = 0;  // bodyHash after the frame
  bool operator==(const ReplayFrame&) const = default;
};

// One scene as it was played: the state the engine stood in when the scene was loaded, and
// every frame until the next scene load.
struct ReplaySegment {
  std::string scene;
  std::string recordedAt;  // the device clock when the scene was loaded, "yyyy-MM-ddTHH:mm:ss"
  Random::State random;
  Time time;               // the engine's time when the scene was loaded
  double physicsBacklog = 0;
  int screenWidth = 1280, screenHeight = 720;  // the screen the input's positions are on
  std::vector<std::pair<std::string, Prefs::Value>> profile;  // every key, sorted
  std::vector<ReplayFrame> frames;
  // A replay opened from its file (openReplay) leaves its frames there, to be read as they are
  // played: how many, their time, and the offset in the file of the first.
  uint32_t framesInFile = 0;
  double secondsInFile = 0;
  uint64_t framesAt = 0;

  size_t frameCount() const { return frames.size() + framesInFile; }
  double seconds() const;  // the frames' real time (the sum of their frame times)
};

// What makes the state a segment begins from one the engine can never be in (a physics step
// other than this build's, a time scale the game never sets, a backlog of a step or more, a
// generator state the generator never reaches...), naming the field; "" when it could be.
// Such a state would freeze the game or cost it without bound, so it is never played.
std::string unplayableState(const ReplaySegment& s);

// A fight, and before it the scenes that made the objects kept across scene loads that were
// alive when it began (the first scene's dispatcher and channel UI: a fight reads them).
struct Replay {
  // 1: one pointer, eleven keys, one gamepad stick. 2: every touch, the drop keys, two gamepads
  // with their buttons, and the fight's outcome.
  static constexpr uint32_t kVersion = 2;
  uint32_t version = kVersion;  // of the file it was read from
  std::vector<ReplaySegment> prologue;
  ReplaySegment fight;
  std::vector<std::string> persistent;  // the names of those objects, for the report
  // How the fight stood at its last frame: "victory", "defeat", "unfinished", and for a round of
  // a versus match the round's winner, "player 1" or "player 2"; "" for a version-1 file.
  std::string outcome;
  std::string file;  // where the frames are read from when they are not held ("" when they are)

  const std::string& scene() const { return fight.scene; }
};

class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A file written by a newer build: not damaged, only not readable here.
class ReplayFromNewerBuild : public ReplayError {
 public:
  ReplayFromNewerBuild(const std::string& what, uint32_t version) : ReplayError(what), version(version) {}
  uint32_t version;  // the file's
};

std::string encodeReplay(const Replay& r);
// `name` is what errors call the bytes (the file's path).
Replay decodeReplay(std::string_view bytes, const std::string& name);
// The whole file, every frame held. A path that is not a regular file, or a file larger than
// the format allows, is refused before anything of it is read.
Replay readReplay(const std::string& file);
// The file checked from end to end as readReplay checks it, but only its headers and profiles
// held: playReplay reads the frames from the file again as it plays them, so a fight of a day
// costs the memory of one frame.
Replay openReplay(const std::string& file);
// Writes through a temporary file and a rename, so a kept replay is whole or absent. Never over
// anything but a regular file (a device, a pipe, a folder), never to a name holding a NUL.
void writeReplay(const Replay& r, const std::string& file);
// What stops `file` from being written as a replay, "" when nothing does: it must be a regular
// file or a new name (in an existing folder, when `folderMustExist`), and hold no NUL.
std::string replayTargetProblem(const std::string& file, bool folderMustExist);

// The outcome of the fight in the engine's scene now, as Replay::outcome names it; "" when the
// scene has no match controller.
std::string fightResult(Engine& engine);

// Every body's position, angle and velocities, in creation order, folded into 64 bits.
uint64_t bodyHash(Engine& engine);

// Records every scene a game loads. Game::frame feeds it; the engine tells it of scene loads
// (a recording starts when the old scene is gone and before the new one is built, so the
// new scene's Awake draws are in it). A finished recording of a fight (a scene with the match
// controller "_MainConfig") is kept in `folder`, the newest `keep` of them.
class ReplayRecorder : public Subsystem {
 public:
  ReplayRecorder(Engine& engine, std::string folder, int keep = 10);
  ~ReplayRecorder() override;
  void sceneUnloaded(Engine&) override;
  void beforeFrame();
  void afterFrame(float dt);
  // Drive commands that change the game other than through input make the recording unplayable.
  void taint(const std::string& why);
  // The current scene's recording so far (with its prologue); throws ReplayError when it is
  // tainted or empty.
  const Replay& current() const;
  // Ends the current recording (keeping it if it is a fight); the game calls it at its end.
  void finish();
  // While a kept fight is played again, nothing is recorded; resume() starts afresh (the objects
  // kept across scene loads are made again, so the scenes that made the old ones are forgotten).
  void pause();
  void resume() { paused_ = false; }

 private:
  void begin();
  void end();
  Engine& engine_;
  std::string folder_;
  int keep_;
  std::optional<ReplaySegment> rec_;
  std::optional<ReplaySegment> next_;  // begun during a frame, whose input still belongs to rec_
  std::vector<GameObject*> persistentAtBegin_, nextPersistent_;
  std::optional<std::vector<GameObject*>> keptAtEnd_;  // taken when the scene ending in a frame unloaded
  std::vector<ReplaySegment> origins_;  // the segments that made today's kept objects
  std::vector<GameObject*> known_;      // the kept objects those segments made
  mutable Replay current_;
  Replay assemble() const;
  bool isFight_ = false, checkedFight_ = false, finished_ = false;
  bool paused_ = false;
  bool framing_ = false;  // inside Game::frame: a scene load now is that frame's last act
  std::string taint_;
  std::string outcome_;  // the current fight's, as fightResult gives it
};

// The folder of kept fights beside a profile ("" for a profile in memory).
std::string replayFolderFor(const std::string& profilePath);
// The kept replays of a folder, newest first.
std::vector<std::string> keptReplays(const std::string& folder);
// Keeps the newest `keep` replays of a folder and removes the others (the rounds of a versus
// match share a serial and count as one).
void pruneReplays(const std::string& folder, int keep);
// Removes the half-written files (".flailreplay.part") of saves a kill cut short.
void removeStaleParts(const std::string& folder);

struct ReplayOutcome {
  std::string scene;
  int frames = 0;
  double seconds = 0;
  std::string result;  // as Replay::outcome; "" when the scene has no match
  std::vector<std::pair<std::string, float>> health;  // each fighter's health at the end
  int firstMismatch = -1;  // the first frame whose bodies differ from the recording, or -1
  bool prologueMatched = true;  // the scenes before the fight played as recorded
  size_t bodies = 0;
};

// Plays a replay in a game that has not loaded a scene yet (its profile is replaced by the
// replay's). `afterFrame(i)` runs after frame i (drawing, pacing); false stops the playback.
ReplayOutcome playReplay(Game& game, const Replay& replay, const std::function<bool(int)>& afterFrame = {});
// The `afterFrame` of a replay shown in a window: the fight at the pace it was played, the
// window's events read; it stops (setting `closed`) when the window is closed.
std::function<bool(int)> atRecordedPace(Game& game, const Replay& replay, bool* closed = nullptr);
std::string describeOutcome(const ReplayOutcome& o);
// The first scene the replay plays that the game's content lacks, or "".
std::string missingScene(Game& game, const Replay& replay);

// `flail replay FILE [--window | --video OUT.mp4]`.
struct ReplayCommand {
  std::string file;
  bool window = false;
  std::string video;  // an MP4 to write, offscreen
  int fps = 30;
  bool sound = true;  // the video's sound track
  int height = 720;   // the video's; its width follows the shape of the screen the fight was played on
  std::string contentRoot;
};
// Plays the replay and prints its outcome; 0 when it played and matched its recording, 1 when it
// played differently, 2 when the file is refused.
int runReplayCommand(const ReplayCommand& c, std::ostream& out, std::ostream& err);

}  // namespace flail

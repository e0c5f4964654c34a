// Playing a replay again: each segment's state put back as its scene loads, its frames fed as
// input, the bodies checked against the recording; and `flail replay`.
#include "app/replay.h"

#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "app/game.h"
#include "app/replay_shared.h"
#include "app/replay_video.h"
#include "engine/content/content_library.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_system.h"
#include "game/fight/stats.h"

namespace flail {

using namespace replay_io;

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
    starter = &e.installSubsystem(std::make_shared<SegmentStarter>(game));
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

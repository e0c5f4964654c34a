// Recording: every scene a game loads becomes a segment of a replay; a finished fight is kept
// as a file. The body hash every frame carries, and a fight's outcome, are read here too.
#include "app/replay.h"

#include <algorithm>
#include <filesystem>

#include "app/replay_shared.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_system.h"
#include "game/match/main_config.h"
#include "game/profile/keys.h"

namespace flail {

using namespace replay_io;
namespace fs = std::filesystem;

namespace {

// A versus round whose scene was loaded again by the match it goes on (the profile it began
// from names the arena and the next round).
bool continuesVersusMatch(const ReplaySegment& seg) {
  for (const auto& [key, v] : seg.profile)
    if (key == keys::kVersusScore) return !v.isInt && v.s.starts_with(seg.scene + ";") && v.s.ends_with(";1");
  return false;
}

std::vector<GameObject*> persistentRoots(Engine& e) {
  std::vector<GameObject*> out;
  for (GameObject* root : e.roots())
    if (root->persistent()) out.push_back(root);
  return out;
}

}  // namespace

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

std::string fightResult(Engine& e) {
  MainConfig* mc = e.findObjectOfType<MainConfig>();
  if (!mc) return "";
  if (!mc->gameEnd) return "unfinished";
  if (mc->versusMode) return mc->versusRoundWinner() == 1 ? "player 2" : "player 1";
  Prefs* p = e.service<Prefs>();
  return p && p->getInt(keys::kLastWin) ? "victory" : "defeat";
}

ReplayRecorder::ReplayRecorder(Engine& engine, std::string folder, int keep)
    : engine_(engine), folder_(std::move(folder)), keep_(keep) {
  removeStaleParts(folder_);  // of saves a kill cut short in an earlier run
}

ReplayRecorder::~ReplayRecorder() = default;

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
    std::sort(r.profile.begin(), r.profile.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  if (framing_) {
    next_ = std::move(r);
    nextPersistent_ = persistentRoots(e);
  } else {
    rec_ = std::move(r);
    persistentAtBegin_ = persistentRoots(e);
  }
}

void ReplayRecorder::pause() {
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
  f.bodies = bodyHash(engine_);
  rec_->frames.push_back(std::move(f));
  // The outcome as the fight's last frame in its own scene left it (a frame that loads another
  // scene has no fight to read any more).
  if (isFight_ && !next_ && engine_.sceneName() == rec_->scene) outcome_ = fightResult(engine_);
  if (next_) {  // this frame ended by loading another scene
    end();
    rec_ = std::move(next_);
    persistentAtBegin_ = std::move(nextPersistent_);
    next_.reset();
  }
}

void ReplayRecorder::taint(const std::string& why) {
  if (rec_ && taint_.empty()) taint_ = why + " at frame " + std::to_string(rec_->frames.size());
}

Replay ReplayRecorder::assemble() const {
  Replay r;
  r.prologue = origins_;
  r.fight = *rec_;
  r.outcome = outcome_;
  for (GameObject* o : persistentAtBegin_) r.persistent.push_back(o->name());
  return r;
}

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
  finished_ = true;
  next_.reset();
}
}  // namespace flail

#include "app/kept_fights.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "app/game.h"
#include "app/replay.h"
#include "engine/core/log.h"
#include "engine/core/utf8_check.h"
#include "engine/input/input.h"
#include "engine/platform/notifications.h"
#include "engine/platform/platform.h"
#include "engine/platform/web_request.h"
#include "engine/render/render_system.h"
#include "engine/store/prefs.h"
#include "game/menus/replay_list.h"

namespace flail {

namespace fs = std::filesystem;

std::vector<KeptFight> AppKeptFights::list() {
  std::vector<KeptFight> out;
  std::map<std::string, Listed> seen;
  for (const std::string& file : keptReplays(folder_)) {
    // A file read before and unchanged since (the same file, size and time) is not read again.
    struct stat st {};
    const bool stated = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    Listed now{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
               int64_t(st.st_mtim.tv_nsec), {}};
    if (auto it = listed_.find(file); stated && it != listed_.end() && it->second.sameFile(now)) {
      out.push_back(it->second.fight);
      seen.emplace(file, it->second);
      continue;
    }
    KeptFight& k = now.fight;
    k.file = file;
    try {
      Replay r = openReplay(file);  // checked from end to end, its frames left in the file
      k.scene = r.fight.scene;
      k.recordedAt = r.fight.recordedAt;
      k.seconds = r.fight.seconds();
      k.frames = int(r.fight.frameCount());
      k.outcome = r.outcome;
    } catch (const ReplayFromNewerBuild& e) {
      k.error = e.what();
      k.newerVersion = e.version;
      k.readsUpTo = Replay::kVersion;
    } catch (const std::exception& e) {
      k.error = e.what();
    }
    out.push_back(k);
    if (stated) seen.emplace(file, std::move(now));
  }
  listed_ = std::move(seen);
  return out;
}

// firstMismatch counts from zero and is negative when the replay matched: 41 is shown as frame 42,
// and 12.34 seconds as "12.3 s". A stopped fight says so in place of the comparison.
std::string AppKeptFights::shortOutcome(const ReplayOutcome& o, bool stopped) {
  std::string result = ReplayList::outcomeText(o.result);
  if (result.empty()) result = ReplayList::outcomeText("unfinished");
  char len[32];
  std::snprintf(len, sizeof len, "%.1f s", o.seconds);
  std::string s = o.scene + ": " + result + " · " + len + " · ";
  if (stopped) return s + "中途停止";
  return s + (o.firstMismatch < 0 ? "与录像一致" : "从第 " + std::to_string(o.firstMismatch + 1) + " 帧起与录像不同");
}

bool AppKeptFights::play(const std::string& file, std::string& error) {
  if (playing_) {
    error = "a fight is already playing";
    return false;
  }
  try {
    Replay r = openReplay(file);
    if (std::string missing = missingScene(game_, r); !missing.empty()) {
      error = utf8::forMessage(file, 400) + ": the scene \"" + utf8::forMessage(missing) + "\" is not in this build's content";
      return false;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  pending_ = file;
  return true;
}

void AppKeptFights::runPending() {
  if (pending_.empty() || playing_) return;
  const std::string file = std::exchange(pending_, "");
  Replay replay;
  try {
    replay = openReplay(file);
  } catch (const std::exception& e) {  // removed or damaged since it was listed
    lastPlayed_ = e.what();
    log::warn(std::string("kept fight not played: ") + e.what());
    return;
  }
  playing_ = true;
  Engine& e = game_.engine();
  ReplayRecorder* recorder = game_.recorder();
  if (recorder) recorder->pause();
  // The fight writes its payout into the profile it plays on: a throwaway one, never the player's.
  std::shared_ptr<Prefs> player = game_.swapPrefs(Prefs::open(":memory:"));
  const Random::State random = e.random().state();
  const Time time = e.time();
  const double backlog = e.physicsBacklog();
  const bool clockWasSet = e.clock().isSet();
  const DateTime clockWas = e.clock().now();
  RenderSystem* rs = RenderSystem::of(e);
  const std::pair<int, int> screenWas = rs ? rs->screenSizeSet() : std::pair<int, int>{};  // the replay sets its own
  // The replay's touches and keys are its own: the player's come back as they stand after it.
  Input& input = game_.input();
  input.beginReplay();
  // It reaches no service of the device: its reminders go to a schedule of its own, its web
  // requests stay on this machine, its addresses and quit request go nowhere.
  std::shared_ptr<Notifications> reminders = e.serviceShared<Notifications>();
  e.setService<Notifications>(std::make_shared<Notifications>());
  WebRequests* web = WebRequests::of(e);
  const bool webWasLoopback = web && web->loopbackOnly();
  if (web) web->setLoopbackOnly(true);
  Platform* platform = Platform::of(e);
  if (platform) platform->setReplaying(true);
  // The replay's first scene makes the kept objects (dispatcher, channel UI) again, as they were.
  for (GameObject* root : std::vector<GameObject*>(e.roots().begin(), e.roots().end()))
    if (root->persistent()) e.destroy(root);

  bool closed = false;
  std::function<bool(int)> after;
  if (paced_ && game_.hasWindow()) after = atRecordedPace(game_, replay, &closed);
  try {
    ReplayOutcome o = playReplay(game_, replay, after);
    std::string d = describeOutcome(o);
    while (!d.empty() && d.back() == '\n') d.pop_back();
    log::info("kept fight played: " + utf8::forMessage(fs::path(file).filename().string()) + ": " + d);
    lastPlayed_ = shortOutcome(o, closed);
  } catch (const std::exception& ex) {
    lastPlayed_ = utf8::forMessage(fs::path(file).filename().string()) + ": stopped: " + ex.what();
    log::warn("kept fight stopped: " + std::string(ex.what()));
  }

  for (GameObject* root : std::vector<GameObject*>(e.roots().begin(), e.roots().end()))
    if (root->persistent()) e.destroy(root);
  game_.swapPrefs(player);
  e.random().setState(random);
  e.time() = time;
  e.setPhysicsBacklog(backlog);
  if (rs) rs->setScreenSize(screenWas.first, screenWas.second);
  input.endReplay();
  e.setService<Notifications>(reminders);
  if (web) web->setLoopbackOnly(webWasLoopback);
  if (platform) platform->setReplaying(false);
  if (clockWasSet)
    e.clock().set(clockWas);
  else
    e.clock().useSystem();
  if (recorder) recorder->resume();
  playing_ = false;
  if (closed)  // the window was closed during the fight: the game ends as it would have
    if (Platform* p = Platform::of(e)) p->requestQuit();
  e.loadSceneNow(game_.firstScene());
}

}  // namespace flail

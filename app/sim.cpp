/*
 * Plays many bot-against-bot fights with nothing drawn and reports win rates by level, weapon and
 * scene place. runSim checks the options, sets up what the games share and turns one seed into a
 * list of plans; runPlans hands these to worker threads, and runFight plays each in its own Game
 * until a fighter falls or time runs out. Results land at their plan's index, so the report's
 * order does not depend on which worker finishes first. The tables, the CSV and the chart are all
 * computed afterwards from the finished SimReport through rowsOf.
 */
#include "app/sim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/arena_bounds.h"
#include "app/game.h"
#include "engine/content/content_library.h"
#include "engine/core/content_root.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/core/clock.h"
#include "game/fight/controll.h"
#include "game/fight/on_weapon.h"
#include "game/fight/stats.h"
#include "game/match/main_config.h"
#include "game/opponents/bot.h"

namespace flail {

namespace {

constexpr float kDt = 0.02f;            // one physics step a frame
constexpr float kMaxWaitForStart = 30;  // game seconds a scene may take to start its fight
// Index 0 is the place taken by the side numbered plan.heroSide: with heroSide 1, side 1 plays
// "HERO" and side 0 plays "Bot1". The names serve both as object paths in the scene and as the
// keys of the side table.
const char* const kSideName[2] = {"HERO", "Bot1"};  // the scene's fighters

// The scene's fighter that side s of the plan plays.
const char* roleOf(const FightPlan& p, int s) { return kSideName[s == p.heroSide ? 0 : 1]; }
// Must stay a text that DateTime::parse accepts: runFight uses the parsed value without testing
// it.
const char* const kSimDate = "2026-12-23T10:00:00";

// splitmix64: the fight plan's own generator, independent of the engine's.
struct PlanRandom {
  // The whole state: it moves on by a fixed step with each call, so a seed fixes the entire
  // sequence.
  uint64_t s;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0..n-1 by remainder, so n must be above 0. planFights refuses an empty weapon list, and
  // parseLevels refuses a backward range.
  int below(int n) { return int(next() % uint64_t(n)); }
};

// Reads one level; `whole` is the full option text and serves only the message. std::stoi stops at
// the first character that is no digit, so "5x" gives 5 with used = 1, and the comparison with the
// size 2 refuses it.
int parseLevel(const std::string& s, const std::string& whole) {
  size_t used = 0;
  int v = -1;
  try {
    v = std::stoi(s, &used);
  } catch (const std::exception&) {
    // Text without a number and a number too large for int both end here; used = 0 then differs
    // from the size of any text that is not empty, and the test below reports it.
    used = 0;
  }
  // The empty text needs its own test, because there used and size are both 0.
  if (s.empty() || used != s.size() || v < 0 || v > 10)
    throw std::invalid_argument("--levels \"" + whole + "\": \"" + s + "\" is not a level 0..10");
  return v;
}

// Puts a copy of the weapon template into the fighter's hand the way a pickup does (a weapon it
// holds already is dropped first).
void equip(Engine& e, GameObject* body, GameObject* weapon) {
  // The body must have a Controll; runFight checks that for both fighters before the first frame.
  auto* ctl = body->getComponent<Controll>();
  if (ctl->weapon.get() == weapon) return;  // picked up already by touching it
  if (ctl->weapon) ctl->ReleaseWeapon();
  if (!grabWeapon(e, body, weapon))
    throw FatalError("weapon \"" + weapon->name() + "\" has no DistanceJoint2D: it cannot be held");
}

// One side of the plan during a fight. Objects can disappear between frames, so each Ref is tested
// before it is used. A Stats that is gone counts as fallen, so stats->hp may be read only once
// fallen() has returned false.
struct Side {
  Ref<GameObject> body;  // the main body goes when its fighter falls
  Ref<Stats> stats;
  Ref<GameObject> weapon;
  bool fallen() const { return !stats.get() || stats->fallen(); }
};

// One fight in `game`, which is left holding the finished scene.
FightResult runFight(Game& game, const FightPlan& plan, const SimOptions& o) {
  Engine& e = game.engine();
  // The current engine is kept per thread, so this worker must select its own before the scene is
  // loaded.
  e.makeCurrent();
  // Seeded before the scene loads, so that random numbers drawn during loading also come from the
  // plan's seed.
  e.random().setSeed(plan.seed);
  // The device date is fixed too, so a fight does not depend on the day it is run.
  e.clock().set(*DateTime::parse(kSimDate));
  e.loadSceneNow(o.scene);

  // Both arrays are indexed by the plan's side, not by the scene's place; roleOf translates
  // between the two.
  Side side[2];
  BOT* brain[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    const std::string role = roleOf(plan, i);
    std::string path = role + "/_BodyMain";
    side[i].body = e.findPath(path);
    if (!side[i].body) throw FatalError("scene \"" + o.scene + "\" has no fighter \"" + path + "\"");
    if (!side[i].body->getComponent<Controll>())
      throw FatalError("scene \"" + o.scene + "\": \"" + path + "\" has no Controll");
    // Stats sits on the fighter's root object, while Controll and BOT are looked up on its
    // "_BodyMain" child.
    auto* stats = e.findPath(role) ? e.findPath(role)->getComponent<Stats>() : nullptr;
    if (!stats) throw FatalError("scene \"" + o.scene + "\": \"" + role + "\" has no Stats");
    side[i].stats = stats;
    brain[i] = side[i].body->getComponent<BOT>();
  }
  const int hero = plan.heroSide, bot = 1 - hero;
  // Bot1's brain is required even when the hero has one of its own, since it is the model for the
  // copy below.
  if (!brain[bot]) throw FatalError("scene \"" + o.scene + "\": \"Bot1/_BodyMain\" has no BOT to copy");
  if (!brain[hero]) {
    // The player's fighter gets the same brain as its opponent.
    brain[hero] = side[hero].body->addComponent<BOT>();
    // Only these two settings are copied; the level is set for both brains in the next loop.
    brain[hero]->movePivot = brain[bot]->movePivot;
    brain[hero]->CanDropWeapon = brain[bot]->CanDropWeapon;
  }
  for (int i = 0; i < 2; ++i) {
    brain[i]->Difficult = plan.level[i];
    // Each weapon is put in its fighter's hand pointing at the other fighter, so the two places
    // start as each other's mirror image.
    const Vec3 at = side[i].body->transform().position();
    // The weapon is turned 180 degrees when the opponent stands to the left. With fighters at x =
    // -3 and x = 3, the first gets 0 degrees (3 < -3 is false) and the second 180.
    const float otherX = side[1 - i].body->transform().position().x;
    // The weapon only lies at the body's position for now; the loop below puts it in the hand
    // after the first frame.
    GameObject* w = e.instantiate(plan.weapon[i], at, otherX < at.x ? 180.0f : 0.0f);
    if (!w) throw FatalError("no weapon template \"" + plan.weapon[i] + "\"");
    side[i].weapon = w;
  }

  FightResult r;
  r.plan = plan;
  const ArenaBox arena = arenaBox(e.find("Arena"));
  bool equipped = false;
  // Game time at which the fight began; negative while it has not.
  double started = -1;
  // The order within a turn matters: the step comes first, then the escapes, so a body that leaves
  // the arena in the deciding frame is still recorded, then the falls, and the time limit last, so
  // a knockout in the final frame counts as a win and not as a draw.
  for (;;) {
    game.engine().frame(kDt);  // headless: nothing is drawn
    if (!arena.empty())
      for (const OutsideBody& b : bodiesOutside(e, arena)) {
        // A body is recorded once per path, with the time and place it was first found outside.
        // One that leaves three times is still a single escape.
        bool known = false;
        for (const Escape& x : r.escapes) known |= x.path == b.path;
        if (!known) r.escapes.push_back({b.path, e.time().time, b.position.x, b.position.y});
      }
    if (!equipped) {
      // After the first frame every body and joint exists in the physics world.
      for (int i = 0; i < 2; ++i)
        if (GameObject* w = side[i].weapon.get(); w && side[i].body) equip(e, side[i].body.get(), w);
      equipped = true;
    }
    // The hero's body may be gone by now, and then there is no Controll to ask.
    auto* ctl = side[hero].body ? side[hero].body->getComponent<Controll>() : nullptr;
    if (started < 0 && ctl && ctl->startFight) started = e.time().time;
    // Tested before the start of the fight is required, so a fighter that falls early still ends
    // the loop; fightSeconds is then 0.
    bool down0 = side[0].fallen(), down1 = side[1].fallen();
    if (down0 || down1) {
      // The winner is a side of the plan: side 0 down gives 1, side 1 down gives 0, and both down
      // in the same frame gives -1, a draw.
      r.winner = down0 && down1 ? -1 : (down0 ? 1 : 0);
      break;
    }
    if (started < 0) {
      if (e.time().time > kMaxWaitForStart)
        throw FatalError("scene \"" + o.scene + "\": the fight did not start within " +
                         std::to_string(int(kMaxWaitForStart)) + " s");
      // Skips the time limit below, which therefore counts from the start of the fight and not
      // from the loading of the scene.
      continue;
    }
    // The margin absorbs rounding in the summed frame times, which could otherwise cost one more
    // frame at the limit.
    if (e.time().time - started >= o.seconds - 1e-6) break;  // time's up: a draw
    if (e.time().timeScale <= 0) break;                      // paused for good: nothing moves
  }
  if (!r.escapes.empty()) {
    // A second look at the finished scene: an escape whose path is no longer among the bodies
    // outside is marked as come back.
    std::vector<OutsideBody> still = bodiesOutside(e, arena);
    for (Escape& x : r.escapes)
      x.cameBack = std::none_of(still.begin(), still.end(), [&](const OutsideBody& b) { return b.path == x.path; });
  }
  r.fightSeconds = started < 0 ? 0 : e.time().time - started;
  // fallen() is asked first because it also covers a Stats that no longer exists. A fighter still
  // standing never reports less than 0.
  for (int i = 0; i < 2; ++i) r.hp[i] = side[i].fallen() ? 0.0f : std::max(0.0f, side[i].stats->hp);
  return r;
}

// Runs the plans on `threads` workers; the results by plan index. Every fight gets a Game of its
// own, so nothing a fight leaves behind (objects kept through scene loads, the physics world's
// history, the profile) reaches the next one and a fight's result depends on its plan alone.
// Games are built on the workers: building one writes the bridge settings only when they change
// (they never do here) and sets the text engine's font only when the settings name a font file,
// and then the builds take turns (`sharedFont`). Stepping a game touches only its own engine
// (Engine::current() is per thread, the log capture takes a lock, nothing is drawn).
// The sprite library is loaded once for all of them (tessellating it was most of building a
// Game): it is only read once loaded, so the workers share it.
std::vector<FightResult> runPlans(const std::vector<FightPlan>& plans, const SimOptions& o, int threads,
                                  bool sharedFont, const std::shared_ptr<SpriteLibrary>& sprites,
                                  double& wallSeconds) {
  // No more workers than plans, and at least one: 8 threads for 3 plans become 3.
  threads = std::max(1, std::min<int>(threads, int(plans.size())));
  GameOptions go;
  go.profilePath = ":memory:";
  go.contentRoot = o.contentRoot;
  go.window = false;
  go.nullAudio = true;
  go.sprites = sprites;

  // Sized before the workers start and not resized while they run, so each can write its own
  // element without a lock.
  std::vector<FightResult> results(plans.size());
  std::atomic<size_t> next{0};
  std::mutex buildMutex, failMutex;
  std::exception_ptr failure;
  auto t0 = std::chrono::steady_clock::now();
  auto work = [&] {
    try {
      // fetch_add returns the value before the addition, so each index goes to one worker. With 10
      // plans the last index handed out is 9, and a worker that gets 10 leaves the loop.
      for (size_t i; (i = next.fetch_add(1)) < plans.size();) {
        GameOptions fightOptions = go;
        fightOptions.seed = plans[i].seed;
        std::unique_ptr<Game> game;
        // The lock covers only the building of the Game; the fights themselves still run side by
        // side.
        if (sharedFont) {
          // Setting the text engine's font is not safe from two threads.
          std::lock_guard lock(buildMutex);
          game = std::make_unique<Game>(fightOptions);
        } else {
          game = std::make_unique<Game>(fightOptions);
        }
        results[i] = runFight(*game, plans[i], o);
      }
    } catch (...) {
      // An exception that left a std::thread's function would end the program, so it is kept here
      // and rethrown by the caller's thread after the joins.
      std::lock_guard lock(failMutex);
      if (!failure) failure = std::current_exception();
      // Puts the counter past the end, so the other workers stop once the fight they are playing
      // is done.
      next = plans.size();
    }
  };
  if (threads == 1) {
    // Runs on the calling thread, so the single-core time includes no thread start or join.
    work();
  } else {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    for (auto& th : pool) th.join();
  }
  // Covers building the games as well as playing them.
  wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (failure) std::rethrow_exception(failure);
  return results;
}

// Takes a share, not a percentage: 0.125 becomes "12.5%".
std::string percent(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", v * 100);
  return buf;
}

// Counts each fight twice, once from each fighter's side, so one decided fight adds a win to one
// row and a loss to another, or both to the same row when the fighters share a key. `keys` decides
// which rows come out and in what order.
std::vector<SimRow> rowsOf(const SimReport& r, const std::vector<std::string>& keys,
                           const std::function<std::string(const FightPlan&, int)>& keyOf) {
  std::map<std::string, SimRow> by;
  // Creates each row up front, so a key that no fight used still appears, with zeros.
  for (const auto& k : keys) by[k].key = k;
  for (const auto& f : r.fights)
    for (int s = 0; s < 2; ++s) {
      SimRow& row = by[keyOf(f.plan, s)];
      row.key = keyOf(f.plan, s);
      row.fights++;
      if (f.winner < 0) row.draws++;
      else if (f.winner == s) row.wins++;
      else row.losses++;
    }
  std::vector<SimRow> out;
  // Follows `keys` and not the map, whose text order would put level "10" before "2".
  for (const auto& k : keys) out.push_back(by[k]);
  return out;
}

// The first column is as wide as the longest key or the title, whichever is longer. A row without
// fights shows "-" because it has no rate.
void printTable(std::ostream& out, const std::string& title, const std::vector<SimRow>& rows) {
  size_t w = title.size();
  for (const auto& r : rows) w = std::max(w, r.key.size());
  char buf[256];
  std::snprintf(buf, sizeof buf, "%-*s %7s %6s %7s %6s %9s\n", int(w), title.c_str(), "fights", "wins", "losses",
                "draws", "win rate");
  out << buf;
  for (const auto& r : rows) {
    std::snprintf(buf, sizeof buf, "%-*s %7d %6d %7d %6d %9s\n", int(w), r.key.c_str(), r.fights, r.wins, r.losses,
                  r.draws, r.fights ? percent(r.winRate()).c_str() : "-");
    out << buf;
  }
}

// Both ends are included: 3 to 5 gives "3", "4", "5", the same spelling rowsByLevel uses for its
// keys.
std::vector<std::string> levelKeys(const SimOptions& o) {
  std::vector<std::string> k;
  for (int l = o.levelMin; l <= o.levelMax; ++l) k.push_back(std::to_string(l));
  return k;
}

}  // namespace

double SimReport::gameSeconds() const {
  double s = 0;
  for (const auto& f : fights) s += f.fightSeconds;
  return s;
}

int SimReport::escapes() const {
  int n = 0;
  for (const auto& f : fights) n += int(f.escapes.size());
  return n;
}

// Counts in fights of 60 game seconds per wall second: 6000 s of game time in 10 s wall is 100 /
// 10 = 10.
double SimReport::throughput() const { return wallSeconds > 0 ? gameSeconds() / 60.0 / wallSeconds : 0; }
// Uses the same game time as throughput(), since the single-core run plays the same plans.
double SimReport::singleThroughput() const {
  return singleWallSeconds > 0 ? gameSeconds() / 60.0 / singleWallSeconds : 0;
}

// Accepts "7" (both ends 7) or "2-5". A leading dash leaves an empty first half, so "-3" is
// refused as a level.
void parseLevels(const std::string& text, SimOptions& o) {
  if (text.empty()) throw std::invalid_argument("--levels is empty: give a level 0..10 or a range \"A-B\"");
  size_t dash = text.find('-');
  if (dash != std::string::npos) {
    // Both halves are read before `o` is written, so a refused text leaves the options as they
    // were.
    int a = parseLevel(text.substr(0, dash), text), b = parseLevel(text.substr(dash + 1), text);
    if (a > b) throw std::invalid_argument("--levels \"" + text + "\": the range runs backwards");
    o.levelMin = a;
    o.levelMax = b;
    return;
  }
  o.levelMin = o.levelMax = parseLevel(text, text);
}

std::vector<std::string> availableWeapons(const std::string& root) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(contentRoot(root)) / "templates" / "fight" / "weapons";
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  // The order of a directory listing is not specified, and planFights picks weapons by position,
  // so without sorting one seed could give different fights on different machines.
  std::sort(out.begin(), out.end());
  return out;
}

// Draws for each fight a seed, then level and weapon for side 0, then for side 1. Changing that
// order changes the plans of every seed. With the other options equal, a longer run begins with
// the plans of a shorter one.
std::vector<FightPlan> planFights(const SimOptions& o) {
  if (o.weapons.empty()) throw std::invalid_argument("no weapons to fight with");
  PlanRandom rnd{o.seed};
  std::vector<FightPlan> plans(size_t(std::max(0, o.fights)));
  // Both ends count: levels 0..10 give a span of 11.
  int span = o.levelMax - o.levelMin + 1;
  for (size_t i = 0; i < plans.size(); ++i) {
    FightPlan& p = plans[i];
    p.index = int(i);
    // The sides swap places with each fight, so an advantage of one place does not favour one
    // side.
    p.heroSide = int(i % 2);
    p.seed = rnd.next();
    for (int s = 0; s < 2; ++s) {
      p.level[s] = o.levelMin + rnd.below(span);
      p.weapon[s] = o.weapons[size_t(rnd.below(int(o.weapons.size())))];
    }
  }
  return plans;
}

// Takes the options by value because it fills in the weapons and the thread count; the report
// keeps this completed copy, and rowsByWeapon takes its keys from it.
SimReport runSim(SimOptions o) {
  if (o.fights < 1) throw FatalError("--fights must be at least 1");
  // Written as a negation so that NaN is refused too.
  if (!(o.seconds > 0)) throw FatalError("--seconds must be above 0");
  std::vector<std::string> known = availableWeapons(o.contentRoot);
  if (o.weapons.empty()) o.weapons = known;
  for (const auto& w : o.weapons)
    if (std::find(known.begin(), known.end(), w) == known.end()) {
      std::string list;
      for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
      throw FatalError("unknown weapon \"" + w + "\" (templates/fight/weapons/ has: " + list + ")");
    }
  // hardware_concurrency() may return 0 when the number is not known.
  if (o.threads <= 0) o.threads = int(std::max(1u, std::thread::hardware_concurrency()));
  registerAllComponents(TypeRegistry::global());  // once, before any worker runs
  std::shared_ptr<SpriteLibrary> sprites = RenderSystem::loadSprites(contentRoot(o.contentRoot) + "/sprites");
  bool sharedFont = false;
  {
    // A first game on this thread: process-wide settings are set before any worker starts, and
    // a scene that cannot be loaded is reported once.
    GameOptions go;
    go.profilePath = ":memory:";
    go.contentRoot = o.contentRoot;
    go.seed = o.seed;
    go.sprites = sprites;
    // Lives only to the end of this block, so it is gone before the first worker starts.
    Game probe(go);
    sharedFont = !probe.setting("fontPath").empty();
    if (!probe.content().hasScene(o.scene)) throw FatalError("no scene \"" + o.scene + "\" in the content");
  }
  // Drops what was logged during the set-up, so the counts below belong to the fights.
  log::drain();

  SimReport r;
  r.options = o;
  std::vector<FightPlan> plans = planFights(o);
  r.threads = std::max(1, std::min(o.threads, o.fights));
  r.fights = runPlans(plans, o, r.threads, sharedFont, sprites, r.wallSeconds);
  // The lines of the fights once; the single-core rerun plays the same fights again.
  for (const auto& l : log::drain()) {
    r.warnings += l.level == log::Level::Warning;
    r.errors += l.level == log::Level::Error;
  }
  if (o.singleCore) {
    // Only the wall time is kept; the results are dropped, as are the lines logged meanwhile.
    runPlans(plans, o, 1, sharedFont, sprites, r.singleWallSeconds);
    log::drain();
  }
  return r;
}

std::vector<SimRow> rowsByLevel(const SimReport& r) {
  return rowsOf(r, levelKeys(r.options), [](const FightPlan& p, int s) { return std::to_string(p.level[s]); });
}

std::vector<SimRow> rowsByWeapon(const SimReport& r) {
  return rowsOf(r, r.options.weapons, [](const FightPlan& p, int s) { return p.weapon[s]; });
}

// Groups by the place a fighter had in the scene, so a difference between the two rows shows an
// advantage of the place.
std::vector<SimRow> rowsBySide(const SimReport& r) {
  return rowsOf(r, {kSideName[0], kSideName[1]}, [](const FightPlan& p, int s) { return std::string(roleOf(p, s)); });
}

void printReport(const SimReport& r, std::ostream& out) {
  const SimOptions& o = r.options;
  if (o.csv) {
    // The three tables share one header, and the first column tells their rows apart. The win rate
    // is a share with four decimals (0.1250), not a percentage.
    out << "table,key,fights,wins,losses,draws,win_rate\n";
    auto rows = [&](const char* table, const std::vector<SimRow>& v) {
      char buf[64];
      for (const auto& row : v) {
        std::snprintf(buf, sizeof buf, "%.4f", row.winRate());
        out << table << ',' << row.key << ',' << row.fights << ',' << row.wins << ',' << row.losses << ','
            << row.draws << ',' << buf << '\n';
      }
    };
    rows("level", rowsByLevel(r));
    rows("weapon", rowsByWeapon(r));
    rows("side", rowsBySide(r));
    return;
  }
  int draws = 0;
  double longest = 0;
  for (const auto& f : r.fights) {
    draws += f.winner < 0;
    longest = std::max(longest, f.fightSeconds);
  }
  out << "flail sim: " << r.fights.size() << " fights in " << o.scene << ", levels " << o.levelMin << "-"
      << o.levelMax << ", " << o.weapons.size() << " weapons, seed " << o.seed << ", limit " << o.seconds
      << " s\n";
  out << "each fighter's result counts once per fight (a fight has two fighters); the two sides take turns\n"
         "at the scene's places, and the side table counts the places (\"HERO\" and \"Bot1\" of the scene)\n\n";
  printTable(out, "level", rowsByLevel(r));
  out << "\n";
  printTable(out, "weapon", rowsByWeapon(r));
  out << "\n";
  printTable(out, "side", rowsBySide(r));
  char buf[512];
  double mean = r.fights.empty() ? 0 : r.gameSeconds() / double(r.fights.size());
  std::snprintf(buf, sizeof buf, "\n%d draws; mean fight %.1f s, longest %.1f s of game time; %d warnings, %d errors logged\n",
                draws, mean, longest, r.warnings, r.errors);
  out << buf;
  int escapedFights = 0;
  // Counts fights with at least one escape, while r.escapes() counts bodies: one fight with three
  // bodies outside adds 1 here and 3 there.
  for (const auto& f : r.fights) escapedFights += !f.escapes.empty();
  int cameBack = 0;
  for (const auto& f : r.fights)
    for (const Escape& x : f.escapes) cameBack += x.cameBack;
  std::snprintf(buf, sizeof buf, "bodies found outside their arena: %d (in %d fights), %d of them inside again at the end\n",
                r.escapes(), escapedFights, cameBack);
  out << buf;
  // Counts across all fights, so the whole report lists at most the first ten escapes, in plan
  // order.
  int shown = 0;
  for (const auto& f : r.fights)
    for (const Escape& x : f.escapes)
      if (shown++ < 10) {
        std::snprintf(buf, sizeof buf, "  fight %d: %s at t = %.2f s, at (%.2f, %.2f)%s\n", f.plan.index, x.path.c_str(),
                      x.time, double(x.x), double(x.y), x.cameBack ? ", inside again at the end" : "");
        out << buf;
      }
  std::snprintf(buf, sizeof buf,
                "throughput: %.1f s of game time in %.2f s wall on %d threads = %.2f fights of 60 s per wall second "
                "(%.2f per thread)\n",
                r.gameSeconds(), r.wallSeconds, r.threads, r.throughput(), r.throughput() / r.threads);
  out << buf;
  // Above zero only when the single-core run was made.
  if (r.singleWallSeconds > 0) {
    std::snprintf(buf, sizeof buf,
                  "throughput on one core: %.2f s wall = %.2f fights of 60 s per wall second; all cores %.1fx that\n",
                  r.singleWallSeconds, r.singleThroughput(), r.singleThroughput() > 0 ? r.throughput() / r.singleThroughput() : 0);
    out << buf;
  }
}

ChartLayout chartLayout(size_t weapons) {
  ChartLayout l;
  // Grows by 16 for each weapon once 560 is too small: 28 weapons need 558 and stay at 560, 29
  // need 574.
  l.height = std::max(560, 110 + int(weapons) * 16);
  return l;
}

// Failures come back as false, with the reason in *error when the caller passed one; exceptions
// thrown while drawing are turned into the same answer.
bool writeChart(const SimReport& r, const std::string& file, std::string* error) {
  try {
    auto levels = rowsByLevel(r);
    auto weapons = rowsByWeapon(r);
    const ChartLayout L = chartLayout(weapons.size());
    auto gfx = SdlRenderer::offscreen(L.width, L.height);
    gfx->beginFrame(Color(0.97f, 0.97f, 0.96f));
    const Color ink(0.15f, 0.16f, 0.2f), grid(0.82f, 0.83f, 0.85f), drawn(0.75f, 0.76f, 0.78f);
    const Color levelBar(0.22f, 0.47f, 0.78f), weaponBar(0.87f, 0.45f, 0.2f);
    auto text = [&](const std::string& s, float x, float y, float size, TextAnchor a, bool bold = false) {
      TextStyle st;
      st.size = size;
      st.color = ink;
      st.anchor = a;
      st.bold = bold;
      Xform2D xf;
      xf.position = {x, y};
      gfx->drawText(s, st, xf, Space::Screen);
    };
    // The share of a row's fights that n is, and 0 for a row without fights, which avoids a
    // division by zero.
    auto share = [](const SimRow& row, int n) { return row.fights ? float(n) / float(row.fights) : 0.0f; };
    char title[200];
    std::snprintf(title, sizeof title, "Win rate of %zu bot fights in %s (seed %llu, limit %g s)", r.fights.size(),
                  r.options.scene.c_str(), (unsigned long long)r.options.seed, r.options.seconds);
    text(title, L.width / 2.0f, 22, 20, TextAnchor::MiddleCenter, true);
    // Legend: wins in the panel's colour, draws stacked on them in grey.
    gfx->drawLine({L.width / 2.0f - 150, 46}, {L.width / 2.0f - 130, 46}, 10, levelBar, Space::Screen);
    gfx->drawLine({L.width / 2.0f - 128, 46}, {L.width / 2.0f - 108, 46}, 10, weaponBar, Space::Screen);
    text("wins", L.width / 2.0f - 102, 46, 12, TextAnchor::MiddleLeft);
    gfx->drawLine({L.width / 2.0f - 40, 46}, {L.width / 2.0f - 20, 46}, 10, drawn, Space::Screen);
    text("draws (time limit)", L.width / 2.0f - 14, 46, 12, TextAnchor::MiddleLeft);

    // By level: one upright bar per level, 0..100 % up the axis.
    {
      const float x0 = L.levelLeft, x1 = L.levelRight, top = L.top, bottom = float(L.height) - 60;
      text("by difficulty level", (x0 + x1) / 2, top - 22, 16, TextAnchor::MiddleCenter, true);
      for (int p = 0; p <= 100; p += 25) {
        // Screen y grows downwards, so the percentage is subtracted from the bottom edge.
        float y = bottom - (bottom - top) * p / 100.0f;
        gfx->drawLine({x0, y}, {x1, y}, 1, p == 0 ? ink : grid, Space::Screen);
        text(std::to_string(p) + "%", x0 - 6, y, 11, TextAnchor::MiddleRight);
      }
      // The max keeps the division valid when there are no rows.
      float slot = (x1 - x0) / float(std::max<size_t>(1, levels.size()));
      for (size_t i = 0; i < levels.size(); ++i) {
        const SimRow& row = levels[i];
        float cx = x0 + slot * (float(i) + 0.5f), h = bottom - top;
        float win = share(row, row.wins) * h, draw = share(row, row.draws) * h;
        // A bar is a thick line: the line's width is the bar's width. Shares of half a pixel or
        // less are not drawn.
        if (win > 0.5f) gfx->drawLine({cx, bottom}, {cx, bottom - win}, slot * 0.7f, levelBar, Space::Screen);
        // Starts where the wins end. Wins and draws together never exceed the fights, so the stack
        // stays within the axis.
        if (draw > 0.5f) gfx->drawLine({cx, bottom - win}, {cx, bottom - win - draw}, slot * 0.7f, drawn, Space::Screen);
        text(row.fights ? percent(row.winRate()) : "-", cx, bottom - win - 10, 11, TextAnchor::MiddleCenter);
        text(row.key, cx, bottom + 14, 12, TextAnchor::MiddleCenter);
        text("n=" + std::to_string(row.fights), cx, bottom + 32, 10, TextAnchor::MiddleCenter);
      }
    }
    // By weapon: one row per weapon, the bar running right.
    {
      const float x0 = L.weaponLeft, x1 = L.weaponRight, top = L.top;
      // Leaves 40 below the rows for the percentages under the axis.
      const float rowH = (float(L.height) - 40 - top) / float(std::max<size_t>(1, weapons.size()));
      text("by weapon", (x0 + x1) / 2, top - 22, 16, TextAnchor::MiddleCenter, true);
      for (int p = 0; p <= 100; p += 25) {
        float x = x0 + (x1 - x0) * p / 100.0f;
        gfx->drawLine({x, top}, {x, top + rowH * float(weapons.size())}, 1, p == 0 ? ink : grid, Space::Screen);
        text(std::to_string(p) + "%", x, top + rowH * float(weapons.size()) + 12, 11, TextAnchor::MiddleCenter);
      }
      for (size_t i = 0; i < weapons.size(); ++i) {
        const SimRow& row = weapons[i];
        float cy = top + rowH * (float(i) + 0.5f), w = x1 - x0;
        float win = share(row, row.wins) * w, draw = share(row, row.draws) * w;
        // Three quarters of the row's height, at most 12: a row of 10 gives 7.5, and rows of 16 or
        // more give 12.
        float thick = std::min(12.0f, rowH * 0.75f);
        if (win > 0.5f) gfx->drawLine({x0, cy}, {x0 + win, cy}, thick, weaponBar, Space::Screen);
        if (draw > 0.5f) gfx->drawLine({x0 + win, cy}, {x0 + win + draw, cy}, thick, drawn, Space::Screen);
        std::string key = row.key;
        // The size test keeps a key that is just "weapon" from becoming an empty label.
        if (key.rfind("weapon", 0) == 0 && key.size() > 6) key = key.substr(6);  // "weaponSword" -> "Sword"
        text(key + "  n=" + std::to_string(row.fights), x0 - 8, cy, 11, TextAnchor::MiddleRight);
        text(row.fights ? percent(row.winRate()) : "-", x0 + win + 4, cy, 10, TextAnchor::MiddleLeft);
      }
    }
    Image img = gfx->readPixels();
    gfx->endFrame();
    if (img.empty()) {
      if (error) *error = "the chart could not be drawn";
      return false;
    }
    return writePng(file, img, error);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

// The report is printed before the chart is tried, so a chart that cannot be written returns 1 but
// loses no figures. Exceptions from runSim pass on to the caller.
int runSimCommand(const SimOptions& options, std::ostream& out, std::ostream& err) {
  SimReport r = runSim(options);
  printReport(r, out);
  if (!options.chart.empty()) {
    std::string why;
    if (!writeChart(r, options.chart, &why)) {
      err << "flail sim: cannot write the chart " << options.chart << ": " << why << "\n";
      return 1;
    }
    // Left out with CSV, so that the output holds nothing but table lines.
    if (!options.csv) out << "chart: " << options.chart << "\n";
  }
  return 0;
}

}  // namespace flail

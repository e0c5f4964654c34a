/*
 * Measures story levels by playing them without a window, with a bot brain on the player's
 * fighter, and reports the results as a table. runCurveCommand checks the level range and hands
 * the options to runCurve, which turns them into a list of jobs, one per fight. Worker threads
 * take jobs from a shared counter, build a Game for each, let playLevel run it and write the
 * Outcome into that job's own slot. Once the threads are joined, the slots are folded into one
 * CurveRow per level, which printCurve writes as CSV or as aligned text.
 */
#include "app/curve.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <exception>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_system.h"
#include "engine/store/prefs.h"
#include "game/fight/controll.h"
#include "game/fight/reward_weapon_in_game.h"
#include "game/fight/stats.h"
#include "game/match/main_config.h"
#include "game/opponents/bot.h"
#include "game/tutorials/tutorial1new.h"
#include "game/tutorials/tutorial2.h"

namespace flail {

namespace {

// Seconds per game frame, so 50 frames make one second of unscaled time.
constexpr float kDt = 0.02f;
// One fixed start time for the fights, so the day of the run cannot change them. playLevel
// dereferences the parsed result unchecked, so this text must stay a valid date.
const char* const kDate = "2026-12-23T10:00:00";

struct Weapon {
  int from, number;
};
// Sorted by rising level, because equippedWeaponFor keeps the last row that applies; the first row
// is also its fallback.
constexpr Weapon kEquippedByLevel[] = {{1, 1}, {14, 16}, {20, 20}};

// The defaults describe a timeout: playLevel sets result only when the fight is decided.
struct Outcome {
  int result = 0;  // 1 won, -1 lost, 0 timeout
  double seconds = 0;
  int opponents = 0;
};

// The skin a player wears by a level when half of the gold won so far went to skins: the first
// profile's 2000 gold and, for each story level won, the mean of its payout's gold (drawn from
// half to all of 100 x the next level + 2000), spent on the dearest skin it buys.
int skinFor(int level) {
  // The index is the skin's number and the prices must rise, since the loop below keeps the last
  // index it can afford.
  static const int kSkinPrice[] = {0, 500, 1000, 1500, 2500, 4000, 6000, 9000, 12000, 15000, 18000, 21000, 24000,
                                   28000, 32000, 36000, 40000, 45000, 50000, 56000, 62000, 70000, 80000, 90000,
                                   100000};
  // Worked through: level 1 has 2000 gold, half is 1000, which buys skin 2. Level 2 adds 0.75 x
  // 2200 = 1650, half of 3650 is 1825, so skin 3.
  double gold = 2000;
  for (int k = 1; k < level; ++k) gold += 0.75 * (100.0 * (k + 1) + 2000);
  int skin = 0;
  for (int i = 0; i < int(std::size(kSkinPrice)); ++i)
    if (kSkinPrice[i] <= gold / 2) skin = i;
  return skin;
}

// What a player does in the lessons: walk to the first goal, drop the weapon when asked, take the
// new one under the arrow. The weapon offer of a fight's start is declined (the curve measures
// the levels with the weapon the player brings).
void playLessons(Engine& e, GameObject* heroBody) {
  // Checked on each frame, as this function runs again after each one; once the offer is no longer
  // shown, nothing is pressed.
  if (GameObject* o = e.find(rewardWeaponInGame::kObjectName))
    if (auto* offer = o->getComponent<rewardWeaponInGame>(); offer && offer->shown())
      if (GameObject* buttons = o->child("buttons")) offer->pressButton(buttons->child("b_notNeedWeap"));
  GameObject* cam = e.findWithTag("MainCamera");
  // (once the player holds the weapon lying at the start, as a player walking past it would)
  auto* ctl = heroBody->getComponent<Controll>();
  // Only while the lesson is at step 0 and a weapon is held; the fighter is set down a little past
  // the goal point, not walked there.
  if (GameObject* l = e.find("lesson"))
    if (auto* t = l->getComponent<TUTORIAL1new>(); t && t->step == 0 && ctl && ctl->weapon)
      moveFighter(heroBody, {lessonOne::kGoalX + 2, lessonOne::kGoalY + 0.8f});
  // The second lesson is driven by its step: the drop and the pickup are separate waits, so they
  // happen in different calls as the step advances.
  if (auto* t = cam ? cam->getComponent<TUTORIAL2>() : nullptr) {
    if (t->step == TUTORIAL2::kWaitDrop && ctl) ctl->ReleaseWeapon();
    if (t->step == TUTORIAL2::kWaitPickup)
      if (GameObject* arrow = t->weaponArrow.get(); arrow && arrow->activeInHierarchy())
        moveFighter(heroBody, arrow->transform().position().xy());
  }
}

// Plays one fight from loading the scene to a win, a loss or the time limit. Seed, clock and
// profile are set before the scene loads, so that whatever its start draws or reads already comes
// from them.
Outcome playLevel(Game& game, int level, int skill, float seconds, uint64_t seed, bool skins) {
  Engine& e = game.engine();
  e.makeCurrent();
  e.random().setSeed(seed);
  e.clock().set(*DateTime::parse(kDate));
  Prefs& p = game.prefs();
  p.setString("weapon", "1");
  // For level 14 this stores 16;0;0;0;0;0;0;0;0, with the weapon's number first.
  p.setString("1", std::to_string(equippedWeaponFor(level)) + ";0;0;0;0;0;0;0;0");
  p.setString("StoryLevel", std::to_string(level));
  if (skins) p.setInt("curSkin", skinFor(level));
  const std::string scene = std::to_string(level);
  e.loadSceneNow(scene);

  GameObject* heroBody = e.findPath("HERO/_BodyMain");
  GameObject* cfgObject = e.find("_MainConfig");
  MainConfig* mc = cfgObject ? cfgObject->getComponent<MainConfig>() : nullptr;
  Stats* heroStats = heroBody ? heroBody->parent()->getComponent<Stats>() : nullptr;
  // The throw ends the whole curve, not just this fight: the worker in runCurve catches it and
  // stops the others.
  if (!heroBody || !mc || !heroStats) throw FatalError("story scene \"" + scene + "\" has no player or controller");
  auto* brain = heroBody->addComponent<BOT>();
  brain->Difficult = skill;
  // The brain is added by code, so its pivot reference is filled in by hand here.
  brain->movePivot.name = "BotPivot";
  brain->movePivot.root = e.templateRoot("BotPivot");
  brain->CanDropWeapon = false;
  // The brain marks the controller a bot's, so its start skips what it does for the player:
  // wearing the saved skin and applying the character upgrades. Done here instead.
  if (auto* ctl = heroBody->getComponent<Controll>()) {
    ctl->SetSkin(p.getInt("curSkin"));
    ctl->SetCharStats();
  }

  Outcome out;
  Input& in = game.input();
  bool pressed = false;
  for (int frame = 0;; ++frame) {
    game.frame(kDt);
    (void)log::drain();
    // Copied after each frame, so the outcome holds the last value even if the scene sets its
    // count after loading.
    out.opponents = mc->deathForWin;
    if (mc->gameEnd || heroStats->hp <= 0 || heroStats->fallen()) {
      // The target must be above zero, or a level with no count yet would pass as won with 0 of 0
      // deaths. A player without health loses even when the last opponent fell in the same frame.
      bool won = mc->deathForWin > 0 && mc->deathNum >= mc->deathForWin && heroStats->hp > 0;
      out.result = won ? 1 : -1;
      break;
    }
    // Tested after the outcome, so a fight decided on the last frame still counts as won or lost.
    if (e.time().time > seconds) break;
    playLessons(e, heroBody);
    // A paused scene waits for a tap (a story panel, a lesson prompt): tap every other frame.
    if (e.time().timeScale == 0) {
      // Press and release fall on different frames, so the game sees separate taps and not one
      // long hold.
      if (pressed) in.releasePointer();
      else in.pressPointer({640, 100});
      pressed = !pressed;
    } else if (pressed) {
      // The pause ended with the pointer down; it is let go so that it does not stay held into the
      // fight.
      in.releasePointer();
      pressed = false;
    }
  }
  out.seconds = e.time().time;
  // Goes to stderr, which keeps the table or CSV on the output stream free of it.
  if (std::getenv("FLAIL_CURVE_DEBUG")) {
    std::string foes;
    // Entry 0 is skipped; an entry whose object is gone prints as "down".
    for (size_t i = 1; i < mc->players.size(); ++i) {
      GameObject* b = mc->players[i].get();
      Stats* st = b && b != heroBody ? b->parent()->getComponent<Stats>() : nullptr;
      foes += st ? " " + std::to_string(int(st->hp)) + (b->activeInHierarchy() ? "" : "(hidden)") : " down";
    }
    std::fprintf(stderr, "level %d: %s at %.1f s, player %.0f hp, deaths %d/%d, opponents:%s\n", level,
                 out.result > 0 ? "won" : out.result < 0 ? "lost" : "timeout", out.seconds, heroStats->hp,
                 mc->deathNum, mc->deathForWin, foes.c_str());
  }
  return out;
}

}  // namespace

// Shifts each body under the parent of `body` by the same offset, so the ragdoll keeps its shape.
// From (1, 2) to (5, 3) they all move by (4, 1). `body` must have a parent.
void moveFighter(GameObject* body, Vec2 to) {
  Vec3 d = Vec3{to.x, to.y, 0} - body->transform().position();
  // Depth is left alone: the offset works in the plane only.
  d.z = 0;
  std::vector<GameObject*> todo{body->parent()};
  while (!todo.empty()) {
    GameObject* o = todo.back();
    todo.pop_back();
    if (o->getComponent<Rigidbody2D>()) o->transform().setPosition(o->transform().position() + d);
    for (GameObject* c : o->children()) todo.push_back(c);
  }
}

// Levels 1 to 13 give weapon 1, 14 to 19 give 16, and 20 up give 20.
int equippedWeaponFor(int level) {
  int w = kEquippedByLevel[0].number;
  for (const Weapon& r : kEquippedByLevel)
    if (level >= r.from) w = r.number;
  return w;
}

std::vector<CurveRow> runCurve(const CurveOptions& o) {
  struct Job {
    int level, index;
  };
  std::vector<Job> jobs;
  for (int l = o.first; l <= o.last; ++l)
    for (int i = 0; i < o.fights; ++i) jobs.push_back({l, i});
  // Sized before the threads start and not resized after, so each worker can write its own slot
  // without a lock.
  std::vector<Outcome> results(jobs.size());

  GameOptions go;
  go.profilePath = ":memory:";
  go.contentRoot = o.contentRoot;
  go.window = false;
  go.nullAudio = true;
  // Loaded once here, before the threads start, and passed on through the options copied for each
  // fight.
  go.sprites = RenderSystem::loadDefaultSprites();

  // hardware_concurrency may answer 0 when it cannot tell, hence the floor of 1.
  int threads = o.threads > 0 ? o.threads : int(std::max(1u, std::thread::hardware_concurrency()));
  // No more threads than fights; with no jobs this gives 0 and the pool stays empty.
  threads = std::min<int>(threads, int(jobs.size()));
  std::atomic<size_t> next{0};
  std::mutex buildMutex, failMutex;
  std::exception_ptr failure;
  auto work = [&] {
    try {
      // fetch_add hands each index to exactly one worker, whichever is free first.
      for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
        // Depends only on the options and the job, not on the thread. With seed 1, level 2 and
        // index 3 it is 1000003 + 15838 + 3 = 1015844.
        const uint64_t seed = o.seed * 1000003u + uint64_t(jobs[i].level) * 7919u + uint64_t(jobs[i].index);
        GameOptions fo = go;
        fo.seed = seed;
        std::unique_ptr<Game> game;
        {
          std::lock_guard lock(buildMutex);  // building a Game touches process-wide state
          game = std::make_unique<Game>(fo);
        }
        // Outside the build lock, so the fights themselves run side by side.
        results[i] = playLevel(*game, jobs[i].level, o.skill, o.seconds, seed, o.skins);
      }
    } catch (...) {
      // An exception leaving a thread's function would end the process, so the first one is kept
      // here and thrown again after the join.
      std::lock_guard lock(failMutex);
      if (!failure) failure = std::current_exception();
      // Moves the counter to the end: the other workers finish their current fight and find no
      // further job.
      next = jobs.size();
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& th : pool) th.join();
  if (failure) std::rethrow_exception(failure);

  std::vector<CurveRow> rows;
  for (int l = o.first; l <= o.last; ++l) {
    CurveRow r;
    r.level = l;
    r.weapon = equippedWeaponFor(l);
    r.skin = o.skins ? skinFor(l) : 0;
    double wonSeconds = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
      if (jobs[i].level != l) continue;
      const Outcome& x = results[i];
      r.opponents = x.opponents;
      r.fights++;
      if (x.result > 0) {
        r.wins++;
        wonSeconds += x.seconds;
      } else if (x.result < 0) {
        r.losses++;
      } else {
        r.timeouts++;
      }
    }
    // The mean covers won fights only and stays 0 when there are none: wins of 20 s and 30 s give
    // 25 s, whatever the losses took.
    r.seconds = r.wins ? wonSeconds / r.wins : 0;
    rows.push_back(r);
  }
  return rows;
}

// The CSV gives the win rate as a fraction and the table as a percentage: 30 wins in 40 fights
// read 0.750 and 75.0%.
void printCurve(std::ostream& out, const CurveOptions& o, const std::vector<CurveRow>& rows) {
  char buf[256];
  if (o.csv) {
    out << "level,weapon,skin,opponents,fights,wins,losses,timeouts,win_rate,mean_won_seconds\n";
    for (const CurveRow& r : rows) {
      std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,%d,%d,%d,%.3f,%.1f\n", r.level, r.weapon, r.skin, r.opponents, r.fights,
                    r.wins, r.losses, r.timeouts, r.winRate(), r.seconds);
      out << buf;
    }
    return;
  }
  std::snprintf(buf, sizeof buf, "player: bot brain at difficulty %d, %s, %d fights a level, %.0f s limit\n", o.skill,
                o.skins ? "the skin half the gold won buys" : "no skin", o.fights, o.seconds);
  out << buf;
  out << "level  weapon  skin  opponents  fights  wins  losses  timeouts  win rate  mean won fight\n";
  for (const CurveRow& r : rows) {
    std::snprintf(buf, sizeof buf, "%5d  %6d  %4d  %9d  %6d  %4d  %6d  %8d  %7.1f%%  %12.1f s\n", r.level, r.weapon, r.skin,
                  r.opponents, r.fights, r.wins, r.losses, r.timeouts, r.winRate() * 100, r.seconds);
    out << buf;
  }
}

// Returns 2 for a bad level range, 1 when a fight or the setup throws, and 0 otherwise.
int runCurveCommand(const CurveOptions& o, std::ostream& out, std::ostream& err) {
  if (o.first < 1 || o.last < o.first) {
    err << "flail curve: --levels must run from 1 up\n";
    return 2;
  }
  try {
    // runCurve finishes before anything is printed, so a failure in a fight leaves no half table
    // behind.
    printCurve(out, o, runCurve(o));
  } catch (const std::exception& ex) {
    err << "flail curve: " << ex.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace flail

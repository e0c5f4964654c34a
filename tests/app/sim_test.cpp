// flail sim: planned fights, thread-independent results, the summary tables, the chart.
#include "app/sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/error.h"
#include "engine/render/image.h"

namespace flail {
namespace {

SimOptions smallRun(int threads) {
  SimOptions o;
  o.fights = 4;
  o.threads = threads;
  o.seconds = 20;
  o.seed = 11;
  return o;
}

// A run of real fights, shared by the cases that only read it.
class SimRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { twoThreads_ = new SimReport(runSim(smallRun(2))); }
  static void TearDownTestSuite() { delete twoThreads_; }
  static SimReport* twoThreads_;
};
SimReport* SimRun::twoThreads_ = nullptr;

void expectSameFights(const SimReport& a, const SimReport& b) {
  ASSERT_EQ(a.fights.size(), b.fights.size());
  for (size_t i = 0; i < a.fights.size(); ++i) {
    SCOPED_TRACE("fight " + std::to_string(i));
    EXPECT_EQ(a.fights[i].plan.seed, b.fights[i].plan.seed);
    EXPECT_EQ(a.fights[i].winner, b.fights[i].winner);
    EXPECT_DOUBLE_EQ(a.fights[i].fightSeconds, b.fights[i].fightSeconds);
    EXPECT_FLOAT_EQ(a.fights[i].hp[0], b.fights[i].hp[0]);
    EXPECT_FLOAT_EQ(a.fights[i].hp[1], b.fights[i].hp[1]);
  }
}

TEST_F(SimRun, SameSeedSameFightsWhateverTheThreads) {
  // One thread runs the fights one after another in one order, two threads interleave them:
  // each fight must come out the same, so nothing a fight leaves behind reaches another.
  expectSameFights(*twoThreads_, runSim(smallRun(1)));
  expectSameFights(*twoThreads_, runSim(smallRun(2)));
}

TEST_F(SimRun, EveryFightEndsByAFallOrByTheLimit) {
  const SimReport& r = *twoThreads_;
  ASSERT_EQ(r.fights.size(), 4u);
  EXPECT_EQ(r.threads, 2);
  bool someoneHit = false;
  for (const auto& f : r.fights) {
    SCOPED_TRACE("fight " + std::to_string(f.plan.index));
    if (f.winner < 0) {
      // a draw is a fight that ran out of time, or both fighters falling in the same frame
      if (f.hp[0] > 0 || f.hp[1] > 0) EXPECT_NEAR(f.fightSeconds, 20.0, 0.021);
      else EXPECT_LT(f.fightSeconds, 20.0);
    } else {
      EXPECT_LT(f.fightSeconds, 20.0);
      EXPECT_EQ(f.hp[1 - f.winner], 0.0f);
      EXPECT_GT(f.hp[f.winner], 0.0f);
    }
    someoneHit |= f.hp[0] < 100 || f.hp[1] < 100;
  }
  EXPECT_TRUE(someoneHit) << "the bots never landed a hit: the fighters are not fighting";
  EXPECT_NEAR(r.gameSeconds(), [&] { double s = 0; for (auto& f : r.fights) s += f.fightSeconds; return s; }(), 1e-9);
  EXPECT_GT(r.throughput(), 0);
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.escapes(), 0) << "a body left the arena";
}

TEST_F(SimRun, TablesCountEachFighterOncePerFight) {
  const SimReport& r = *twoThreads_;
  for (const auto& rows : {rowsByLevel(r), rowsByWeapon(r), rowsBySide(r)}) {
    int fights = 0, wins = 0, losses = 0;
    for (const auto& row : rows) {
      EXPECT_EQ(row.fights, row.wins + row.losses + row.draws) << row.key;
      fights += row.fights;
      wins += row.wins;
      losses += row.losses;
    }
    EXPECT_EQ(fights, 8);     // two fighters a fight
    EXPECT_EQ(wins, losses);  // every win is someone's loss
  }
}

// The two places of the scene are not alike, so the sides take turns at them: a level or a weapon
// is credited to the side that had it, and the side table tells how the scene's places did.
// A mirror fight in the cage (the same weapon, the same level) is not decided by the place a
// fighter starts at: the two places win about as often, within the noise of 160 fights.
TEST(SimFairness, CageMirrorFightsAreNotDecidedByThePlace) {
  SimOptions o;
  o.scene = "5multiplayer1v1";
  o.fights = 160;
  o.threads = 4;
  o.levelMin = o.levelMax = 10;
  o.weapons = {"weaponSword"};
  o.seed = 1;
  SimReport r = runSim(o);
  for (const SimRow& row : rowsBySide(r)) {
    SCOPED_TRACE(row.key);
    EXPECT_GT(row.winRate(), 0.38);
    EXPECT_LT(row.winRate(), 0.62);
  }
}

TEST(SimPlan, SidesTakeTurnsAtTheScenesPlaces) {
  SimOptions o;
  o.fights = 6;
  o.levelMin = o.levelMax = 7;
  o.weapons = {"weaponSword"};
  std::vector<FightPlan> plans = planFights(o);
  for (const FightPlan& p : plans) EXPECT_EQ(p.heroSide, p.index % 2) << p.index;

  // "HERO" wins both fights, played first by side 0 (level 3), then by side 1 (level 5).
  SimReport r;
  r.options.levelMin = 3;
  r.options.levelMax = 5;
  r.options.weapons = {"weaponSword"};
  for (int i = 0; i < 2; ++i) {
    FightResult f;
    f.plan.index = i;
    f.plan.heroSide = i;
    f.plan.level[0] = 3;
    f.plan.level[1] = 5;
    f.plan.weapon[0] = f.plan.weapon[1] = "weaponSword";
    f.winner = i;
    r.fights.push_back(f);
  }
  std::vector<SimRow> side = rowsBySide(r), level = rowsByLevel(r);
  ASSERT_EQ(side.size(), 2u);
  EXPECT_EQ(side[0].key, "HERO");
  EXPECT_EQ(side[0].wins, 2);
  EXPECT_EQ(side[1].losses, 2);
  EXPECT_EQ(level.front().key, "3");
  EXPECT_EQ(level.front().wins, 1);
  EXPECT_EQ(level.front().losses, 1);
  EXPECT_EQ(level.back().wins, 1);
  EXPECT_EQ(level.back().losses, 1);
}

TEST(SimPlan, DrawsLevelsAndWeaponsFromTheSeed) {
  SimOptions o;
  o.fights = 50;
  o.levelMin = 3;
  o.levelMax = 5;
  o.weapons = {"weaponSword", "weaponHammer"};
  o.seed = 4;
  auto a = planFights(o), b = planFights(o);
  ASSERT_EQ(a.size(), 50u);
  std::set<int> levels;
  std::set<std::string> weapons;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].index, int(i));
    EXPECT_EQ(a[i].seed, b[i].seed);
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(a[i].level[s], b[i].level[s]);
      EXPECT_EQ(a[i].weapon[s], b[i].weapon[s]);
      levels.insert(a[i].level[s]);
      weapons.insert(a[i].weapon[s]);
    }
  }
  EXPECT_EQ(levels, (std::set<int>{3, 4, 5}));
  EXPECT_EQ(weapons, (std::set<std::string>{"weaponSword", "weaponHammer"}));
  o.seed = 5;
  EXPECT_NE(planFights(o)[0].seed, a[0].seed);
  o.weapons.clear();
  EXPECT_THROW(planFights(o), std::invalid_argument);
}

TEST(SimPlan, LevelsOption) {
  struct Case {
    const char* text;
    int lo, hi;  // -1: rejected
  } cases[] = {{"0-10", 0, 10}, {"4", 4, 4}, {"2-2", 2, 2}, {"10", 10, 10},
               {"", -1, -1},    {"11", -1, -1}, {"5-3", -1, -1}, {"a-3", -1, -1},
               {"3-", -1, -1},  {"-1", -1, -1}, {"2x", -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SimOptions o;
    if (c.lo < 0) {
      EXPECT_THROW(parseLevels(c.text, o), std::invalid_argument);
      continue;
    }
    parseLevels(c.text, o);
    EXPECT_EQ(o.levelMin, c.lo);
    EXPECT_EQ(o.levelMax, c.hi);
  }
}

TEST(SimPlan, KnownWeaponsAreTheWeaponTemplates) {
  auto w = availableWeapons("");
  EXPECT_NE(std::find(w.begin(), w.end(), "weaponSword"), w.end());
  EXPECT_NE(std::find(w.begin(), w.end(), "weaponHammer"), w.end());
  EXPECT_TRUE(std::is_sorted(w.begin(), w.end()));
}

TEST(SimErrors, BadRunsSayWhatIsWrong) {
  struct Case {
    const char* what;
    SimOptions options;
    const char* message;
  };
  SimOptions unknownWeapon = smallRun(1);
  unknownWeapon.weapons = {"weaponSword", "weaponBanana"};
  SimOptions noFighters = smallRun(1);
  noFighters.scene = "Sandbox";
  SimOptions noFights = smallRun(1);
  noFights.fights = 0;
  Case cases[] = {{"unknown weapon", unknownWeapon, "unknown weapon \"weaponBanana\""},
                  {"scene without the fighters", noFighters, "scene \"Sandbox\" has no fighter \"HERO/_BodyMain\""},
                  {"no fights", noFights, "--fights"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      runSim(c.options);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// A report with known fights: level 3 beat level 5 with the sword, then a draw of two hammers
// at level 5, in which a free sword left the arena and a hammer was pressed into a wall.
SimReport knownReport(bool csv) {
  SimReport r;
  r.options.levelMin = 3;
  r.options.levelMax = 5;
  r.options.weapons = {"weaponHammer", "weaponSword"};
  r.options.csv = csv;
  FightResult a;
  a.plan.level[0] = 3;
  a.plan.level[1] = 5;
  a.plan.weapon[0] = a.plan.weapon[1] = "weaponSword";
  a.winner = 0;
  a.fightSeconds = 30;
  FightResult b;
  b.plan.index = 1;
  b.plan.level[0] = b.plan.level[1] = 5;
  b.plan.weapon[0] = b.plan.weapon[1] = "weaponHammer";
  b.winner = -1;
  b.fightSeconds = 60;
  b.escapes = {{"weaponSword", 10.72, 9.33f, -25.03f}, {"weaponHammer", 20, -15.6f, 2, true}};
  r.fights = {a, b};
  r.threads = 2;
  r.wallSeconds = 0.5;
  return r;
}

TEST(SimReportFormat, TableRowsAndThroughput) {
  std::ostringstream out;
  printReport(knownReport(false), out);
  std::string s = out.str();
  EXPECT_NE(s.find("flail sim: 2 fights in TrainingRoom, levels 3-5, 2 weapons"), std::string::npos) << s;
  EXPECT_NE(s.find("level  fights   wins  losses  draws  win rate\n"
                   "3           1      1       0      0    100.0%\n"
                   "4           0      0       0      0         -\n"
                   "5           3      0       1      2      0.0%\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("weaponSword        2      1       1      0     50.0%"), std::string::npos) << s;
  EXPECT_NE(s.find("HERO       2      1       0      1     50.0%"), std::string::npos) << s;
  EXPECT_NE(s.find("bodies found outside their arena: 2 (in 1 fights), 1 of them inside again at the end\n"
                   "  fight 1: weaponSword at t = 10.72 s, at (9.33, -25.03)\n"
                   "  fight 1: weaponHammer at t = 20.00 s, at (-15.60, 2.00), inside again at the end\n"),
            std::string::npos)
      << s;
  // 90 s of game time in half a second: 3 fights of 60 s a second, 1.5 per thread.
  EXPECT_NE(s.find("= 3.00 fights of 60 s per wall second (1.50 per thread)"), std::string::npos) << s;
}

TEST(SimReportFormat, Csv) {
  std::ostringstream out;
  printReport(knownReport(true), out);
  EXPECT_EQ(out.str(),
            "table,key,fights,wins,losses,draws,win_rate\n"
            "level,3,1,1,0,0,1.0000\n"
            "level,4,0,0,0,0,0.0000\n"
            "level,5,3,0,1,2,0.0000\n"
            "weapon,weaponHammer,2,0,0,2,0.0000\n"
            "weapon,weaponSword,2,1,1,0,0.5000\n"
            "side,HERO,2,1,0,1,0.5000\n"
            "side,Bot1,2,0,1,1,0.0000\n");
}

TEST(SimChart, WritesAPngWithBars) {
  std::string file = (std::filesystem::temp_directory_path() / "flail_sim_chart_test.png").string();
  std::string error;
  ASSERT_TRUE(writeChart(knownReport(false), file, &error)) << error;
  Image img = readPng(file);
  ChartLayout L = chartLayout(2);
  EXPECT_EQ(img.width, L.width);
  EXPECT_EQ(img.height, L.height);
  auto colourAt = [&](float x, float y) {
    Rgba8 c = img.at(int(x), int(y));
    if (c.b > 150 && c.r < 100) return "blue";
    if (c.r > 200 && c.b < 100) return "orange";
    if (c.r > 170 && c.r < 215 && std::abs(c.r - c.b) < 20) return "grey";
    if (c.r > 235) return "background";
    return "other";
  };
  // Levels 3, 4, 5 in three slots: level 3 won its one fight (a full blue bar), level 4 had no
  // fight (no bar), level 5 drew two of three (grey up to two thirds, nothing above).
  float slot = (L.levelRight - L.levelLeft) / 3;
  float bottom = float(L.height) - 60, h = bottom - L.top;
  EXPECT_STREQ(colourAt(L.levelLeft + slot * 0.5f, bottom - h * 0.9f), "blue");
  EXPECT_STREQ(colourAt(L.levelLeft + slot * 1.5f, bottom - h * 0.4f), "background");
  EXPECT_STREQ(colourAt(L.levelLeft + slot * 2.5f, bottom - h * 0.6f), "grey");
  EXPECT_STREQ(colourAt(L.levelLeft + slot * 2.5f, bottom - h * 0.88f), "background");
  // Weapons in rows: the hammer drew both fights (grey across), the sword won one of two (orange
  // to half way, then nothing).
  float rowH = (float(L.height) - 40 - L.top) / 2, w = L.weaponRight - L.weaponLeft;
  EXPECT_STREQ(colourAt(L.weaponLeft + w * 0.8f, L.top + rowH * 0.5f), "grey");
  EXPECT_STREQ(colourAt(L.weaponLeft + w * 0.3f, L.top + rowH * 1.5f), "orange");
  EXPECT_STREQ(colourAt(L.weaponLeft + w * 0.8f, L.top + rowH * 1.5f), "background");
  std::remove(file.c_str());
  EXPECT_FALSE(writeChart(knownReport(false), "/nonexistent-dir/chart.png", &error));
  EXPECT_FALSE(error.empty());
}

TEST(SimCommand, RunsFromTheCommandLine) {
  std::string cmd = std::string(FLAIL_BINARY) +
                    " sim --fights 2 --threads 2 --seconds 3 --levels 4-6 --weapons weaponSword,weaponHammer 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int rc = pclose(p);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("flail sim: 2 fights in TrainingRoom, levels 4-6, 2 weapons"), std::string::npos) << out;
  EXPECT_NE(out.find("throughput:"), std::string::npos) << out;

  FILE* q = popen((std::string(FLAIL_BINARY) + " sim --levels 12 2>&1").c_str(), "r");
  ASSERT_NE(q, nullptr);
  out.clear();
  while (size_t n = fread(buf, 1, sizeof buf, q)) out.append(buf, n);
  EXPECT_NE(pclose(q), 0);
  EXPECT_NE(out.find("--levels \"12\""), std::string::npos) << out;
}

}  // namespace
}  // namespace flail

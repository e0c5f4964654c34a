// The three bot rosters: every row's level, weapon number and skin index, and the bonus ranges,
// drawn many times with one seed. Integer ranges must come up end to end (an off-by-one in a bound
// shows as a missing or extra end value); real ranges must hold every draw.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "game/opponents/set_bot_params.h"
#include "game/opponents/set_bot_story_mode.h"
#include "game/opponents/set_bot_survival.h"
#include "rosters_support.h"

namespace flail::test {
namespace {

// If each of a range's 24 values is equally likely, the chance that 400 draws miss one given end
// is (23/24)^400, about 4 in 100 million. Far fewer draws would make the checks for both ends fail
// by luck.
constexpr int kDraws = 400;

// One row of a roster table as the player sees it: what the bot may come out as.
struct RowCase {
  const char* name;
  int w;                  // progress value put in
  // The survival test passes on noweapon alone, so mode5 has an effect in the multiplayer table
  // only.
  bool mode5, noweapon;
  IntSpan level, weapon;  // weapon {-1,-1}: none spawned
  IntSpan skin;
  std::optional<RealSpan> damage;  // weapon damage bonus; nullopt: exactly none
  std::optional<IntSpan> hp;       // health bonus (integer draws); nullopt: see hpFixed
  float hpFixed = 0;               // fixed health change when hp is nullopt
  // The marker for "not given" is -999 because -1 is a real value of w in the multiplayer table.
  IntSpan winCoef = {-999, -999};  // stored w; default: w itself (or capped)
};

// Copies one template kDraws times and holds each copy against the row. The progress value, the
// roster's flags and, where it matters, the start of the fight must be set before the call, since
// the roster runs during the copy. Single draws are checked inside the loop, whole ranges after
// it. R can't be deduced from the arguments, so callers name it.
template <typename R>
void runRow(RosterWorld& world, GameObject* tpl, const RowCase& c) {
  SpanCheck level, weapon, skin, hp, coef;
  for (int i = 0; i < kDraws; ++i) {
    BotDraw d = world.spawn<R>(tpl);
    level.add(d.level);
    weapon.add(d.weapon);
    // The index is worked back from health, so a wrong health bonus can also show up here. Skin 3
    // with a bonus of 224 gives (3224 + 200) / 1000 = 3.424, cut to 3.
    skin.add(d.skin);
    coef.add(d.winCoef);
    // A bot left at exactly 500 health has no bonus and no skin above 0, so its maximum is not
    // compared.
    if (d.hp != kBaseHp) {
      EXPECT_FLOAT_EQ(d.maxHp, d.hp) << c.name << ": maximum follows health";
    }
    if (c.hp) {
      // This check must hold for the cast below to lose nothing: int() would turn a stray 51.7
      // into a valid 51.
      EXPECT_FLOAT_EQ(d.hpChange, std::round(d.hpChange)) << c.name;
      hp.add(int(d.hpChange));
    } else {
      EXPECT_FLOAT_EQ(d.hpChange, c.hpFixed) << c.name;
    }
    // A bot without a weapon passes through here unchecked; the weapon range after the loop
    // catches it, because its draw was recorded as -1.
    if (d.wm) {
      if (c.damage)
        expectIn(d.wm->damage - 10, *c.damage, std::string(c.name) + " damage");
      else
        EXPECT_FLOAT_EQ(d.wm->damage, 10) << c.name << ": no weapon bonus";
    }
    // Stun resistance and revival come with the health bonus. A row with a weapon bonus alone,
    // such as w 10, must therefore leave both at zero.
    if (!c.hp) {
      EXPECT_FLOAT_EQ(d.stats->stunResist, 0) << c.name;
      EXPECT_FLOAT_EQ(d.stats->chanceRevive, 0) << c.name;
    }
  }
  level.expectCovers(c.level, std::string(c.name) + " level");
  weapon.expectCovers(c.weapon, std::string(c.name) + " weapon");
  skin.expectCovers(c.skin, std::string(c.name) + " skin");
  // The health ranges in the tables are wider than 40, so their exact ends are not required. For
  // 51 to 120 the slack is 69 / 20 = 3: the lowest draw must lie in 51..54 and the highest in
  // 117..120.
  if (c.hp) hp.expectCovers(*c.hp, std::string(c.name) + " health");
  // Without an explicit range the bot must keep the w that was put in. The row for 20 expects 15
  // instead, which proves the cap is stored and not just applied to the bonuses.
  IntSpan wc = c.winCoef.lo == -999 ? IntSpan{c.w, c.w} : c.winCoef;
  coef.expectCovers(wc, std::string(c.name) + " winCoef");
}

TEST(RosterTables, MultiplayerRowsByStanding) {
  // Where a row has bonuses, their ends follow from the w in use. Damage runs from w - 8 to 1.5 ×
  // w, health from 40 + w to w × w - 1. For w = 11 that is 3 to 16.5 and 51 to 120; for 20, capped
  // at 15, it is 7 to 22.5 and 55 to 224.
  const RowCase rows[] = {
      {"w0", 0, false, false, {8, 8}, {1, 1}, {0, 0}, std::nullopt, std::nullopt},
      {"w1", 1, false, false, {9, 9}, {1, 3}, {0, 0}, std::nullopt, std::nullopt},
      {"w2", 2, false, false, {9, 9}, {1, 3}, {0, 1}, std::nullopt, std::nullopt},
      {"w3", 3, false, false, {9, 9}, {1, 3}, {0, 2}, std::nullopt, std::nullopt},
      {"w4", 4, false, false, {9, 9}, {0, 14}, {0, 2}, std::nullopt, std::nullopt},
      {"w5", 5, false, false, {9, 9}, {0, 14}, {0, 3}, std::nullopt, std::nullopt},
      {"w6 first start", 6, false, false, {9, 9}, {0, 14}, {0, 4}, std::nullopt, std::nullopt},
      {"w7", 7, false, false, {9, 9}, {0, 18}, {0, 4}, std::nullopt, std::nullopt},
      {"w8", 8, false, false, {10, 10}, {5, 18}, {2, 6}, std::nullopt, std::nullopt},
      {"w9", 9, false, false, {8, 10}, {5, 21}, {3, kSkins - 1}, std::nullopt, std::nullopt},
      {"w10 weapon bonus only", 10, false, false, {9, 10}, {10, kWeapons - 1}, {4, kSkins - 1}, RealSpan{2, 15},
       std::nullopt},
      {"w11 both bonuses", 11, false, false, {9, 10}, {11, kWeapons - 1}, {4, kSkins - 1}, RealSpan{3, 16.5f},
       IntSpan{51, 120}},
      {"w12 one against one", 12, false, false, {9, 10}, {12, kWeapons - 1}, {4, kSkins - 1}, RealSpan{4, 18},
       IntSpan{52, 143}},
      {"w15", 15, false, false, {9, 10}, {15, kWeapons - 1}, {4, kSkins - 1}, RealSpan{7, 22.5f}, IntSpan{55, 224}},
      {"w20 capped at 15", 20, false, false, {9, 10}, {15, kWeapons - 1}, {4, kSkins - 1}, RealSpan{7, 22.5f},
       IntSpan{55, 224}, 0, {15, 15}},
      {"w12 five without weapons stays", 12, true, true, {9, 10}, {-1, -1}, {4, kSkins - 1}, std::nullopt,
       IntSpan{52, 143}},
      {"w14 five fighters is not redrawn", 14, true, false, {9, 10}, {14, kWeapons - 1}, {4, kSkins - 1},
       RealSpan{6, 21}, IntSpan{54, 195}},
      {"w-1 matches no row", -1, false, false, {kTemplateLevel, kTemplateLevel}, {-1, -1}, {0, 0}, std::nullopt,
       std::nullopt},
  };
  // A new world for each row keeps the bots, weapons and templates of earlier rows out of the next
  // one.
  for (const RowCase& c : rows) {
    SCOPED_TRACE(c.name);
    RosterWorld world;
    world.f.prefs().setInt("winCoef", c.w);
    GameObject* tpl = world.botTemplate<SetBotParams>([&](SetBotParams& r) {
      r.mode5 = c.mode5;
      r.noweapon = c.noweapon;
    });
    runRow<SetBotParams>(world, tpl, c);
  }
}

// The saved 12 is replaced by a new draw from 8 to 13 for each bot, so one template gives bots
// from several rows. The table above covers the values around this band, where w stays as saved.
TEST(RosterTables, MultiplayerFiveFightersRedrawsTenToThirteen) {
  RosterWorld world;
  world.f.prefs().setInt("winCoef", 12);
  GameObject* tpl = world.botTemplate<SetBotParams>([](SetBotParams& r) { r.mode5 = true; });
  SpanCheck coef, level;
  // Both must turn true: w of 8 to 10 gives no health bonus, 11 to 13 gives one. Seeing one kind
  // alone would mean that the row was chosen from the saved w.
  bool sawHealth = false, sawNoHealth = false;
  for (int i = 0; i < kDraws; ++i) {
    BotDraw d = world.spawn<SetBotParams>(tpl);
    coef.add(d.winCoef);
    (d.hpChange > 0 ? sawHealth : sawNoHealth) = true;
    // The row follows the redrawn w: an 8 gives level 10, a w of 11 or more a health bonus.
    if (d.winCoef == 8) {
      EXPECT_EQ(d.level, 10);
    }
    if (d.winCoef < 11) {
      EXPECT_FLOAT_EQ(d.hpChange, 0);
    }
  }
  coef.expectCovers({8, 13}, "redrawn w");
  EXPECT_TRUE(sawHealth && sawNoHealth);
}

// A missing value must act like a saved 0. One draw is enough, because level, weapon and skin each
// have a single possible value in that row.
TEST(RosterTables, MultiplayerWithoutSavedStandingIsTheFirstRow) {
  RosterWorld world;  // no "winCoef" saved
  BotDraw d = world.spawn<SetBotParams>(world.botTemplate<SetBotParams>());
  EXPECT_EQ(d.level, 8);
  EXPECT_EQ(d.weapon, 1);
  EXPECT_EQ(d.skin, 0);
  EXPECT_FALSE(d.startFight) << "multiplayer bots start with the match";
}

TEST(RosterTables, MultiplayerWeaponBonusRanges) {
  RosterWorld world;
  world.f.prefs().setInt("winCoef", 15);
  GameObject* tpl = world.botTemplate<SetBotParams>();
  // These values go through int(), which drops any fraction, so a recorded 17 stands for anything
  // from 17 up to, but not including, 18.
  SpanCheck disarm, crit, steal, fire;
  int burning = 0;
  for (int i = 0; i < kDraws; ++i) {
    BotDraw d = world.spawn<SetBotParams>(tpl);
    // Must be an ASSERT: the lines below use the weapon's pointer, so the test has to stop if
    // there is none.
    ASSERT_TRUE(d.wm);
    disarm.add(int(d.wm->chanceDisarm));
    crit.add(int(d.wm->chanceCrit));
    steal.add(int(d.wm->lifeSteal));
    expectIn(d.wm->critDamage, {0.1f, 1.1f}, "critDamage");
    // The coefficient starts at 1, so the bonus is what lies above it.
    expectIn(d.wm->stunCoeficient - 1, {0.1f, 1.3f}, "stunCoeficient");
    // Zero means the weapon does not burn. Recording it would pull the lowest value below 6 and
    // fail the range check.
    if (d.wm->fireDamage > 0) {
      ++burning;
      fire.add(int(d.wm->fireDamage));
    }
    expectIn(d.stats->stunResist, {-0.8f, -0.1f}, "stunResist");
    EXPECT_GE(d.stats->chanceRevive, 1);
    EXPECT_LE(d.stats->chanceRevive, 6);
    EXPECT_GE(d.stats->regenHp, 1);
    EXPECT_LE(d.stats->regenHp, 13);
  }
  disarm.expectCovers({2, 17}, "chanceDisarm");
  crit.expectCovers({2, 18}, "chanceCrit");
  steal.expectCovers({1, 18}, "lifeSteal");
  // This range is 41 wide, just past the limit for exact ends. With a slack of 41 / 20 = 2, the
  // lowest must be in 6..8 and the highest in 45..47.
  fire.expectCovers({6, 47}, "fireDamage");
  // One in four of 400 is 100; the two bounds accept 51 to 149.
  EXPECT_GT(burning, kDraws / 8) << "one weapon in four burns";
  EXPECT_LT(burning, kDraws * 3 / 8);
}

TEST(RosterTables, StoryLevelTwenty) {
  RosterWorld world;
  world.f.prefs().setString("StoryLevel", "20");  // w = 4
  // Must come before the copies are made, or startFight would still be false when the loop reads
  // it.
  world.config->StartFight();                      // created while the fight runs
  GameObject* tpl = world.botTemplate<SetBotStoryMode>();
  SpanCheck level, weapon, skin, revive;
  for (int i = 0; i < kDraws; ++i) {
    BotDraw d = world.spawn<SetBotStoryMode>(tpl);
    EXPECT_EQ(d.winCoef, 4);
    EXPECT_TRUE(d.startFight) << "story bots fight from their creation";
    level.add(d.level);
    weapon.add(d.weapon);
    skin.add(d.skin);
    ASSERT_TRUE(d.wm);
    expectIn(d.wm->damage - 10, {1.2f, 4.4f}, "damage");
    expectIn(d.wm->chanceDisarm, {1, 4}, "disarm");
    expectIn(d.wm->chanceCrit, {1, 4}, "crit");
    expectIn(d.wm->critDamage, {0.1f, 0.199f}, "critDamage");
    expectIn(d.wm->stunCoeficient - 1, {0.1f, 0.133f}, "stun");
    EXPECT_FLOAT_EQ(d.wm->lifeSteal, 1) << "between 1 and 4/3 = 1";
    // A weapon that does not burn has 0 here, which lies outside 2 to 4, so it is left out.
    if (d.wm->fireDamage > 0) expectIn(d.wm->fireDamage, {2, 4}, "fire");
    expectIn(d.hpChange, {26, 34}, "health");
    expectIn(d.stats->stunResist, {-0.35f, -0.2334f}, "stunResist");
    expectIn(d.stats->regenHp, {0.56f, 2.8f}, "regen");
    revive.add(int(d.stats->chanceRevive));
  }
  level.expectCovers({9, 10}, "level");
  weapon.expectCovers({14, kWeapons - 1}, "weapon");
  skin.expectCovers({1, kSkins - 1}, "skin");
  revive.expectCovers({1, 6}, "chanceRevive");
}

TEST(RosterTables, StoryLevelThatIsNotANumberIsReported) {
  RosterWorld world;
  // The text starts with a digit on purpose. Reading just the leading 7 would give 7 - 16 = -9,
  // while the expected -16 is 0 - 16: the whole text is refused and counts as level 0.
  world.f.prefs().setString("StoryLevel", "7b");
  (void)log::drain();
  BotDraw d = world.spawn<SetBotStoryMode>(world.botTemplate<SetBotStoryMode>());
  EXPECT_EQ(d.winCoef, -16);
  bool reported = false;
  // The quoted text must appear in the message, so that the log shows which saved value was
  // refused.
  for (const auto& l : log::drain()) reported |= l.text.find("\"7b\"") != std::string::npos;
  EXPECT_TRUE(reported);
}

// Before level 17 the progress value is below zero. A bot with the bonuses on draws them from
// none (no negative health, life steal or chances), and a bot made from its level's row is what the
// row says whatever the saved level: its level, its skin, the scene's health, no bonuses.
TEST(RosterTables, StoryLevelsBeforeSeventeen) {
  struct Case {
    const char* name;
    const char* saved;  // "StoryLevel"
    bool bonuses;
    int levelMin, levelMax, skin;
    IntSpan level;
    // Follows the 1000 × index rule of the test skins, so it must change together with skin: index
    // 3 gives 3000.
    float skinHp;     // the worn skin's health bonus
    RealSpan hpGain;  // health beyond the template's base and the skin
  };
  const Case cases[] = {
      {"level 3, bonuses from none", "3", true, 9, 10, 0, {9, 10}, 0, {10, 10}},
      {"lesson 2, bonuses from none", "2", true, 9, 10, 0, {9, 10}, 0, {10, 10}},
      {"level 3 from its row", "3", false, 2, 4, 3, {2, 4}, 3000, {0, 0}},
      {"lesson 2 from its row, played again at level 40", "40", false, 1, 1, 0, {1, 1}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RosterWorld world;
    world.f.prefs().setString("StoryLevel", c.saved);
    GameObject* tpl = world.botTemplate<SetBotStoryMode>([&](SetBotStoryMode& r) {
      r.bonuses = c.bonuses;
      r.levelMin = c.levelMin;
      r.levelMax = c.levelMax;
      r.skin = c.skin;
    });
    // Small enough that a negative bonus would matter. It also rules out spawn(), which measures
    // health from 500 and would report a bot with 30 health as a change of -470, so the loop below
    // makes and reads its copies itself.
    tpl->getComponent<Stats>()->hp = 20;  // a light opponent
    SpanCheck level;
    for (int i = 0; i < kDraws; ++i) {
      // Weapons appear as new root objects. Roots from before the copy are remembered so that
      // weapons of earlier bots are not checked again.
      std::set<GameObject*> before(world.e().roots().begin(), world.e().roots().end());
      GameObject* root = world.e().instantiate(tpl, Vec3{0, 0, 0}, 0);
      const Stats* st = root->getComponent<Stats>();
      level.add(root->child("_BodyMain")->getComponent<BOT>()->Difficult);
      // What remains is the bonus alone: a bot from the level 3 row has 3020 health, and 3020 - 20
      // - 3000 = 0.
      expectIn(st->hp - 20 - c.skinHp, c.hpGain, "health");
      EXPECT_FLOAT_EQ(st->maxHp, st->hp);
      EXPECT_GE(st->regenHp, 0);
      EXPECT_GE(st->chanceRevive, 0);
      for (GameObject* o : world.e().roots()) {
        auto* wm = before.count(o) ? nullptr : o->getComponent<WeaponMain>();
        // The bot's own new root also turns up in this loop and is skipped, as is anything else
        // without a weapon component.
        if (!wm) continue;
        EXPECT_GE(wm->lifeSteal, 0);
        EXPECT_GE(wm->chanceDisarm, 0);
        EXPECT_GE(wm->chanceCrit, 0);
        if (c.bonuses) {
          // A negative progress value must not lower the weapon's own damage of 10.
          EXPECT_GE(wm->damage, 10);
        } else {
          EXPECT_FLOAT_EQ(wm->damage, 10) << "no bonus";
        }
      }
    }
    level.expectCovers(c.level, "level");
  }
}

// Whatever a scene gives a bot, it never starts at or below zero health: it starts at 1, reported.
TEST(RosterTables, BotNeverStartsAtOrBelowZeroHealth) {
  RosterWorld world;
  world.f.prefs().setString("StoryLevel", "5");
  GameObject* tpl = world.botTemplate<SetBotStoryMode>([](SetBotStoryMode& r) {
    // With bonuses off and skin 0 nothing is added to the template's health, so the bot reaches
    // the check at exactly -40, the number the log message must name.
    r.bonuses = false;
    r.skin = 0;
  });
  tpl->getComponent<Stats>()->hp = -40;
  (void)log::drain();
  GameObject* root = world.e().instantiate(tpl, Vec3{0, 0, 0}, 0);
  EXPECT_FLOAT_EQ(root->getComponent<Stats>()->hp, 1);
  // The maximum has to be raised along with health, or the bot would have more health than its
  // maximum.
  EXPECT_FLOAT_EQ(root->getComponent<Stats>()->maxHp, 1);
  bool reported = false;
  for (const auto& l : log::drain()) reported |= l.text.find("came out at -40 health") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST(RosterTables, SurvivalRowsByDefeatCount) {
  // Early rows take health away: the first bot has 500 - 60 = 440. From w = 10 the damage ends are
  // w - 8 and 1.7 × w, a steeper top than in multiplayer: 19 gives 11 to 32.3. Health for 19 runs
  // from 40 + 19 = 59 to 19 × 19 - 1 = 360. There is no cap, so 19 is also the stored w.
  const RowCase rows[] = {
      {"first bot", 0, false, false, {3, 3}, {1, 1}, {0, 0}, std::nullopt, std::nullopt, -60},
      {"w1", 1, false, false, {4, 4}, {1, 3}, {0, 0}, std::nullopt, std::nullopt, -50},
      {"w2", 2, false, false, {4, 4}, {1, 5}, {0, 1}, std::nullopt, std::nullopt, -40},
      {"w3", 3, false, false, {4, 4}, {0, 6}, {0, 2}, std::nullopt, std::nullopt, -30},
      {"w4", 4, false, false, {5, 5}, {0, 14}, {0, 2}, std::nullopt, std::nullopt, -15},
      {"sixth bot", 5, false, false, {6, 6}, {0, 14}, {0, 3}, std::nullopt, std::nullopt, 0},
      {"w6", 6, false, false, {8, 8}, {0, 14}, {0, 4}, std::nullopt, std::nullopt, 0},
      {"w7", 7, false, false, {8, 8}, {0, 18}, {0, 4}, std::nullopt, std::nullopt, 0},
      {"w8", 8, false, false, {8, 8}, {5, 18}, {2, 6}, std::nullopt, std::nullopt, 0},
      {"w9", 9, false, false, {8, 10}, {5, 21}, {3, kSkins - 1}, std::nullopt, std::nullopt, 0},
      {"w10", 10, false, false, {9, 10}, {10, kWeapons - 1}, {4, kSkins - 1}, RealSpan{2, 17}, std::nullopt, 0},
      {"twentieth bot", 19, false, false, {9, 10}, {17, kWeapons - 1}, {4, kSkins - 1}, RealSpan{11, 32.3f},
       IntSpan{59, 360}},
      {"without weapon", 19, false, true, {9, 10}, {-1, -1}, {4, kSkins - 1}, std::nullopt, IntSpan{59, 360}},
  };
  for (const RowCase& c : rows) {
    SCOPED_TRACE(c.name);
    RosterWorld world;
    // This roster takes its progress from the match's defeat count, not from a saved preference.
    world.config->deathNum = c.w;
    world.config->StartFight();  // the stream's bots enter a running fight
    GameObject* tpl = world.botTemplate<SetBotSurvival>([&](SetBotSurvival& r) { r.noweapon = c.noweapon; });
    runRow<SetBotSurvival>(world, tpl, c);
    // runRow does not look at startFight, so one more copy is made to check it.
    EXPECT_TRUE(world.spawn<SetBotSurvival>(tpl).startFight);
  }
}

// A story or survival bot made before the fight has started (during the countdown) waits for the
// start like every fighter, and starts with it.
TEST(RosterTables, BotsMadeBeforeTheStartWaitForIt) {
  RosterWorld world;
  world.f.prefs().setString("StoryLevel", "20");
  GameObject* story = world.botTemplate<SetBotStoryMode>();
  GameObject* survival = world.botTemplate<SetBotSurvival>();
  // Both copies exist before StartFight is called. The first loop below proves that they wait, the
  // second that the start reaches bots already in the scene.
  GameObject* a = world.e().instantiate(story, Vec3{0, 0, 0}, 0)->child("_BodyMain");
  GameObject* b = world.e().instantiate(survival, Vec3{0, 0, 0}, 0)->child("_BodyMain");
  for (GameObject* body : {a, b}) EXPECT_FALSE(body->getComponent<Controll>()->startFight) << body->path();
  world.config->StartFight();
  for (GameObject* body : {a, b}) EXPECT_TRUE(body->getComponent<Controll>()->startFight) << body->path();
}

TEST(RosterTables, SurvivalBonusesKeepGrowing) {
  RosterWorld world;
  world.config->deathNum = 30;  // no cap: bonuses follow w = 30
  GameObject* tpl = world.botTemplate<SetBotSurvival>();
  SpanCheck regen, fire;
  for (int i = 0; i < kDraws; ++i) {
    BotDraw d = world.spawn<SetBotSurvival>(tpl);
    ASSERT_TRUE(d.wm);
    // The same rule as in the table: 30 - 8 = 22 and 1.7 × 30 = 51. A cap at 19 would give damage
    // bonuses below 22 and fail here.
    expectIn(d.wm->damage - 10, {22, 51}, "damage");
    regen.add(int(d.stats->regenHp));
    if (d.wm->fireDamage > 0) fire.add(int(d.wm->fireDamage));
    expectIn(d.stats->stunResist, {-0.8f, -0.78f}, "stunResist");
  }
  // Both ranges are narrower than 40, so each exact end has to be drawn.
  regen.expectCovers({30, 59}, "regenHp");
  fire.expectCovers({36, 57}, "fireDamage");
}

}  // namespace
}  // namespace flail::test

#pragma once
// What the three bot rosters (SetBotParams, SetBotStoryMode, SetBotSurvival) share: the steps
// that turn drawn numbers into a bot. Every roster sits on a bot's main body "_BodyMain", beside
// the bot brain BOT and the fighter controller Controll; the fighter root above it carries Stats.
//
// A roster acts once, at the bot's creation, before the brain's own start reads its level. Within
// a row the steps always run in the same order, and so do the random draws: level, weapon number,
// skin index, then wearing the skin, spawning the weapon, weapon bonuses, health bonuses.
#include "engine/core/engine.h"

namespace flail {

class Stats;
class WeaponMain;

namespace roster {

// BOT.Difficult of the main body := d.
void setLevel(Component& self, int d);
// SetSkin(k) on the main body's Controll (adds the skin's health bonus to the fighter).
void wearSkin(Component& self, int k);
// Spawns a copy of weapon number n of "_WeaponCollector" at the main body's position with the
// template's own rotation; the copy lies free until the bot touches it. Answers the copy's
// WeaponMain, or nullptr when `noweapon` is set or the catalogue has no such weapon (reported).
WeaponMain* giveWeapon(Component& self, int n, bool noweapon);
// The Stats of the fighter root (the main body's parent), or nullptr (reported).
Stats* fighterStats(Component& self);
// hp += d, then the maximum := hp.
void addHealth(Stats& s, float d);
// The last of the health steps: a bot never starts at or below zero health (a template's base, a
// skin and the bonuses that came out at 0 or less). It starts at kLowestHealth instead, reported
// with the health it came out at.
inline constexpr float kLowestHealth = 1;
void keepAlive(Component& self);
// Lengths of the weapon and skin catalogues of the scene (0 when missing, reported).
int weaponCount(Engine& e);
int skinCount(Engine& e);
// The weapon bonuses of a strong bot (progress value w of 10 or more), drawn in this order:
// damage from w - 8 to damageFactor * w, disarm, critical chance and damage, stun, life steal,
// then one chance in four of fire damage from fireMin to fireMax.
void addWeaponBonuses(Random& rnd, WeaponMain& wm, int w, float damageFactor, int fireMin, int fireMax);
// startFight of the main body's Controll := true, at once, or when the fight of "_MainConfig"
// starts if it has not yet.
void startNow(Component& self);

// ---- the rows of the multiplayer and survival rosters ----
// A bot's row is its progress value w: the saved "winCoef" for a multiplayer bot, the kill count
// for a survival bot. Rows 0 to 9 are the table in set_bot_roster.cpp; above that each roster
// builds its top row itself (it grows with w).
enum class Roster { Multiplayer, Survival };
inline constexpr int kTableRows = 10;

struct RosterRow {
  int level, weapon, skin;
  int health;  // added to the fighter's health (0: none)
};
// Row w (0..9) of the roster, its draws made in the order level, weapon number, skin index; a
// fixed value costs no draw. `skins` is the length of the skin catalogue (the top of some draws).
RosterRow drawRow(Roster roster, int w, Random& rnd, int skins);

}  // namespace roster
}  // namespace flail

#pragma once
// Every key of the player's profile, named once. Code that reads or writes the profile uses these
// names (a constant per key, a function per family of keys built at run time) and never spells a
// key by hand.
//
// The profile is the engine's key-value store (engine/store/prefs.h, reached as
// engine.service<Prefs>()): 32-bit signed integers and strings by key. An absent key reads as 0
// or "", so "absent" and "holds 0 / the empty string" mean the same everywhere. Every change is
// written at once; every reader reads the store again when it needs a value.
//
// "first" is what the hub writes on the very first start (nothing when blank).
//
// key                          type    absent  first               meaning
// ---------------------------- ------- ------- ------------------- ------------------------------------
// Resources
// "gold"                       int     0       2000                gold
// "gem"                        int     0       15                  gems (the premium currency, 钻石)
// "fireRune"                   int     0                           fire runes
// "starRune"                   int     0                           star runes
// "sunRune"                    int     0                           sun runes
// "lightningRune"              int     0                           lightning runes
// "waterRune"                  int     0                           water runes
// "scrollUpgrade"              int     0                           upgrade scrolls
// "wood" "rock" "iron"         int     0                           crafting materials
// "powder" "lava" "diamond"    int     0                           crafting materials ("diamond" is
//                                                                  not the gem currency)
// Weapons and inventory
// "items"                      string  ""      first item's id     inventory item ids, ";"-separated
// "lastItem"                   int     0       1                   last item id issued (ids from 1)
// itemRecord(id) = "<id>"      string  ""      first item's record the nine-field ";" item record
// "weapon"                     string  ""      first item's id     id of the equipped item
// fireUpgrades(id) = "f<id>"   int     0                           fire-rune upgrades of that item
// "HasWearps"                  string  ""                          owned weapon numbers, each + ","
// "HaveNewWeap"                int     0                           1 = items tab shows its marker
// "cur_weapon"                 string  ""                          "HasWearps" at the day's 1st shop
// "weaponChange"               int     0                           day of month of the shop refresh
// weaponShop(1..4)             int     0                           weapon number of shop offer n;
//   = "weaponShop<n>"                                              -1 = no offer
// Character and skins
// "charLevel"                  int     0       1                   character level
// "maxHp" "stunLess"           int     0                           character skill levels
// "lifeSteal" "speed"          int     0                           ("backDamage" is shown only)
// "backDamage" "chanceRevive"  int     0
// "regenHp" "critDamage"       int     0
// "curSkin"                    int     0                           index of the worn skin
// skinOwned(i) = "s<i>"        int     0       "s0" = 1            1 = skin i is owned
// Progress, modes and the hub
// "firstStart"                 int     0       1                   first-start initialisation done
// "StoryLevel"                 string  ""      "1"                 next story level, decimal text
// "MultiplayerMode"            string  ""      "multiplayer1v1"    "multiplayer1v1" / "multiplayer5" /
//                                                                  "multiplayer5nw"
// "gameModes"                  int     0                           1 = "b_play", 2 = multiplayer
// "pageType"                   int     0                           hub page: 0 shop 1 story 2 online
//                                                                  3 items; -1 after "b_play"
// "Name"                       string  ""      "玩家 " + 3111..9877 player name
// "rank"                       int     0       99                  multiplayer rating
// "wins" "lose"                int     0                           multiplayer victories, defeats
// "SurvDeath"                  int     0                           best survival kill count
// "winCoef"                    int     0       6                   multiplayer bot difficulty 0..15
// "showOnline"                 int     0                           1 = online tab shows its marker
// "instag"                     int     0                           1 = social button used (hidden)
// "DoWeapRew"                  int     0       -3                  story fights toward weapon offer
// achievement(1..12)="ach<n>"  int     0                           0 locked 1 unlocked 2 collected
// "kolbafunduk31" "wonfar317"  int     0                           1 = that hidden code redeemed
// Rewards, timers and services
// "dailyRew5"                  int     0                           day of month of the daily reward
// "weekDay4"                   int     0                           day the ten-day calendar advanced
// "dayNum2"                    int     0                           current calendar square
// "daily_weapon_chest"         int     0                           day of month that shop button
// "daily_resource_chest"       int     0                             last granted (also the reward
// "daily_runes_chest"          int     0                             parameter of its video)
// "daily_gem_chest" "gem5"     int     0
// "coins1k"                    int     0
// "spine"                      string  ""                          free spin offered after this local
//                                                                  time, "yyMMddHHmmssmm"
// "Notify" "Notify2"           int     0                           ids of the scheduled reminders
// "Notify4" "Notify6"          int     0
// "bigTimer"                   int     0                           total play time, whole seconds
// Written, never used by a rule
// "RateIts"                    int     0                           100 once the player chose to rate
// "RateTimer"                  int     0       -99999              play time when rating declined
// "noads"                      int     0       1
// "continue"                   int     0                           1 after a revive in this fight
// "numLvlPlayer"               int     0                           fight scenes entered
// "lastWin"                    int     0                           1 won, 0 lost (last fight)
#include <span>
#include <string>
#include <string_view>

namespace flail::keys {

// ---- resources (int) ----
inline constexpr const char* kGold = "gold";
inline constexpr const char* kGem = "gem";
inline constexpr const char* kFireRune = "fireRune";
inline constexpr const char* kStarRune = "starRune";
inline constexpr const char* kSunRune = "sunRune";
inline constexpr const char* kLightningRune = "lightningRune";
inline constexpr const char* kWaterRune = "waterRune";
inline constexpr const char* kScrollUpgrade = "scrollUpgrade";
inline constexpr const char* kWood = "wood";
inline constexpr const char* kRock = "rock";
inline constexpr const char* kIron = "iron";
inline constexpr const char* kPowder = "powder";
inline constexpr const char* kLava = "lava";
inline constexpr const char* kDiamond = "diamond";

// ---- weapons and inventory ----
inline constexpr const char* kItems = "items";              // string
inline constexpr const char* kLastItem = "lastItem";        // int
inline constexpr const char* kWeapon = "weapon";            // string
inline constexpr const char* kHasWearps = "HasWearps";      // string
inline constexpr const char* kHaveNewWeap = "HaveNewWeap";  // int
inline constexpr const char* kCurWeapon = "cur_weapon";     // string
inline constexpr const char* kWeaponChange = "weaponChange";  // int
inline constexpr int kWeaponShopSlots = 4;

// The item record of an inventory item: stored under the item id itself, in decimal (string).
std::string itemRecord(int itemId);
std::string itemRecord(std::string_view itemId);
// "f" followed by the item id: the fire-rune upgrades that item received (int).
std::string fireUpgrades(int itemId);
std::string fireUpgrades(std::string_view itemId);
// "weaponShop1" .. "weaponShop4": the weapon number of the day's shop offer n (int; -1 = none).
std::string weaponShop(int slot);

// ---- character and skins (int) ----
inline constexpr const char* kCharLevel = "charLevel";
inline constexpr const char* kMaxHp = "maxHp";
inline constexpr const char* kStunLess = "stunLess";
inline constexpr const char* kLifeSteal = "lifeSteal";
inline constexpr const char* kSpeed = "speed";
inline constexpr const char* kBackDamage = "backDamage";
inline constexpr const char* kChanceRevive = "chanceRevive";
inline constexpr const char* kRegenHp = "regenHp";
inline constexpr const char* kCritDamage = "critDamage";
inline constexpr const char* kCurSkin = "curSkin";
// "s" followed by the skin index: 1 = that skin is owned (int).
std::string skinOwned(int skinIndex);

// ---- progress, modes and the hub ----
inline constexpr const char* kFirstStart = "firstStart";            // int
inline constexpr const char* kStoryLevel = "StoryLevel";            // string, decimal
inline constexpr const char* kMultiplayerMode = "MultiplayerMode";  // string
inline constexpr const char* kGameModes = "gameModes";              // int
inline constexpr const char* kPageType = "pageType";                // int
inline constexpr const char* kName = "Name";                        // string
inline constexpr const char* kRank = "rank";                        // int
inline constexpr const char* kWins = "wins";                        // int
inline constexpr const char* kLose = "lose";                        // int
inline constexpr const char* kSurvDeath = "SurvDeath";              // int
inline constexpr const char* kWinCoef = "winCoef";                  // int
inline constexpr const char* kShowOnline = "showOnline";            // int
inline constexpr const char* kInstag = "instag";                    // int
inline constexpr const char* kDoWeapRew = "DoWeapRew";              // int
inline constexpr int kAchievements = 12;
// "ach1" .. "ach12": 0 locked, 1 unlocked, 2 collected (int).
std::string achievement(int n);
// The hidden codes that pay once are remembered under their own text (int, 1 = redeemed).
inline constexpr const char* kCodeKolbafunduk31 = "kolbafunduk31";
inline constexpr const char* kCodeWonfar317 = "wonfar317";

// Values of "MultiplayerMode".
inline constexpr const char* kMultiplayer1v1 = "multiplayer1v1";
inline constexpr const char* kMultiplayer5 = "multiplayer5";
inline constexpr const char* kMultiplayer5nw = "multiplayer5nw";

// ---- rewards, timers and services ----
inline constexpr const char* kDailyRew5 = "dailyRew5";  // int
inline constexpr const char* kWeekDay4 = "weekDay4";    // int
inline constexpr const char* kDayNum2 = "dayNum2";      // int
// Day of the month on which a shop button last granted (int); each is also the reward
// parameter its video sends.
inline constexpr const char* kDailyWeaponChest = "daily_weapon_chest";
inline constexpr const char* kDailyResourceChest = "daily_resource_chest";
inline constexpr const char* kDailyRunesChest = "daily_runes_chest";
inline constexpr const char* kDailyGemChest = "daily_gem_chest";
inline constexpr const char* kGem5 = "gem5";
inline constexpr const char* kCoins1k = "coins1k";
inline constexpr const char* kSpine = "spine";  // string, "yyMMddHHmmssmm"
inline constexpr const char* kNotify = "Notify";    // int
inline constexpr const char* kNotify2 = "Notify2";  // int
inline constexpr const char* kNotify4 = "Notify4";  // int
inline constexpr const char* kNotify6 = "Notify6";  // int
inline constexpr const char* kBigTimer = "bigTimer";  // int

// ---- written, never used by a rule (int) ----
inline constexpr const char* kRateIts = "RateIts";
inline constexpr const char* kRateTimer = "RateTimer";
inline constexpr const char* kNoads = "noads";
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kNumLvlPlayer = "numLvlPlayer";
inline constexpr const char* kLastWin = "lastWin";

// ---- the whole table, for tools and checks ----
enum class KeyType { Int, String };

struct KeyInfo {
  std::string_view key;
  KeyType type;
  std::string_view firstStart;  // what the first start writes, as text; "" = nothing
};

// Every fixed key (not the families), each once, in the order of the table above.
std::span<const KeyInfo> allKeys();
// The entry of a fixed key, or nullptr.
const KeyInfo* find(std::string_view key);

}  // namespace flail::keys

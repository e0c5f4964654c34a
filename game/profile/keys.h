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
// The table below is the one list of the saved keys: each row gives the constant, the key as it
// is stored, its type, what the hub writes on the very first start ("" = nothing) and what it
// means. The constants, allKeys() and the checks in the tests are all made from it; a new key is
// one new row. An absent key reads 0 or "" whatever the row says.
//
// X(constant, "key", Int | String, "first start", "meaning")
#define FLAIL_PROFILE_KEYS(X)                                                                          \
  /* resources */                                                                                     \
  X(kGold, "gold", Int, "2000", "gold")                                                               \
  X(kGem, "gem", Int, "15", "gems (the premium currency, 钻石)")                                      \
  X(kFireRune, "fireRune", Int, "", "fire runes")                                                     \
  X(kStarRune, "starRune", Int, "", "star runes")                                                     \
  X(kSunRune, "sunRune", Int, "", "sun runes")                                                        \
  X(kLightningRune, "lightningRune", Int, "", "lightning runes")                                      \
  X(kWaterRune, "waterRune", Int, "", "water runes")                                                  \
  X(kScrollUpgrade, "scrollUpgrade", Int, "", "upgrade scrolls")                                      \
  X(kWood, "wood", Int, "", "crafting material")                                                      \
  X(kRock, "rock", Int, "", "crafting material")                                                      \
  X(kIron, "iron", Int, "", "crafting material")                                                      \
  X(kPowder, "powder", Int, "", "crafting material")                                                  \
  X(kLava, "lava", Int, "", "crafting material")                                                      \
  X(kDiamond, "diamond", Int, "", "crafting material (not the gem currency)")                        \
  /* weapons and inventory */                                                                         \
  X(kItems, "items", String, "1", "inventory item ids, each followed by \";\"; first: the first item") \
  X(kLastItem, "lastItem", Int, "1", "last item id issued (ids from 1)")                              \
  X(kWeapon, "weapon", String, "1", "id of the equipped item; first: the first item")                 \
  X(kHasWearps, "HasWearps", String, "", "owned weapon numbers, each followed by \",\"")              \
  X(kHaveNewWeap, "HaveNewWeap", Int, "", "1 = the items tab shows its marker")                       \
  X(kCurWeapon, "cur_weapon", String, "", "\"HasWearps\" as it was at the day's first shop")          \
  X(kWeaponChange, "weaponChange", Int, "", "day of the month of the shop's refresh")                 \
  /* character and skins */                                                                           \
  X(kCharLevel, "charLevel", Int, "1", "character level")                                             \
  X(kMaxHp, "maxHp", Int, "", "character skill level")                                                \
  X(kStunLess, "stunLess", Int, "", "character skill level")                                          \
  X(kLifeSteal, "lifeSteal", Int, "", "character skill level")                                        \
  X(kSpeed, "speed", Int, "", "character skill level")                                                \
  X(kBackDamage, "backDamage", Int, "", "character skill level (shown only)")                        \
  X(kChanceRevive, "chanceRevive", Int, "", "character skill level")                                  \
  X(kRegenHp, "regenHp", Int, "", "character skill level")                                            \
  X(kCritDamage, "critDamage", Int, "", "character skill level")                                      \
  X(kCurSkin, "curSkin", Int, "", "index of the worn skin")                                           \
  /* progress, modes and the hub */                                                                   \
  X(kFirstStart, "firstStart", Int, "1", "1 = the first start's profile is written")                  \
  X(kStoryLevel, "StoryLevel", String, "1", "next story level, decimal text")                         \
  X(kMultiplayerMode, "MultiplayerMode", String, "multiplayer1v1",                                    \
    "bot match variant: multiplayer1v1, multiplayer5 or multiplayer5nw")                              \
  X(kGameModes, "gameModes", Int, "", "1 = started by b_play, 2 = a multiplayer match")               \
  X(kPageType, "pageType", Int, "", "hub page: 0 shop 1 story 2 online 3 items; -1 after b_play")     \
  X(kName, "Name", String, "玩家 3111..9877", "player name; first: the prefix and a number in range") \
  X(kRank, "rank", Int, "99", "multiplayer rating")                                                   \
  X(kWins, "wins", Int, "", "multiplayer victories")                                                  \
  X(kLose, "lose", Int, "", "multiplayer defeats")                                                    \
  X(kSurvDeath, "SurvDeath", Int, "", "best survival kill count")                                     \
  X(kVersusArena, "versusArena", Int, "", "arena digit of the versus match; absent: the cage")        \
  X(kVersusScore, "versusScore", String, "", "versus match under way: SCENE;WINS1;WINS2;NEXT (1 = next round)") \
  X(kWinCoef, "winCoef", Int, "6", "multiplayer bot difficulty 0..15")                                \
  X(kShowOnline, "showOnline", Int, "", "1 = the online tab shows its marker")                        \
  X(kInstag, "instag", Int, "", "1 = the social button was used (then hidden)")                      \
  X(kDoWeapRew, "DoWeapRew", Int, "-3", "story fights toward the weapon offer")                       \
  X(kCodeKolbafunduk31, "kolbafunduk31", Int, "", "1 = that hidden code was redeemed")                \
  X(kCodeWonfar317, "wonfar317", Int, "", "1 = that hidden code was redeemed")                        \
  /* rewards, timers and services */                                                                  \
  X(kDailyRew5, "dailyRew5", Int, "", "day of the month of the daily reward")                         \
  X(kWeekDay4, "weekDay4", Int, "", "day the ten-day calendar advanced")                              \
  X(kDayNum2, "dayNum2", Int, "", "current calendar square")                                          \
  X(kDailyWeaponChest, "daily_weapon_chest", Int, "",                                                 \
    "day of the month that shop button last granted (also its video's reward parameter)")            \
  X(kDailyResourceChest, "daily_resource_chest", Int, "", "the same, for its shop button")            \
  X(kDailyRunesChest, "daily_runes_chest", Int, "", "the same, for its shop button")                  \
  X(kDailyGemChest, "daily_gem_chest", Int, "", "the same, for its shop button")                      \
  X(kGem5, "gem5", Int, "", "the same, for its shop button")                                          \
  X(kCoins1k, "coins1k", Int, "", "the same, for its shop button")                                    \
  X(kSpine, "spine", String, "", "free spin offered after this local time, \"yyMMddHHmmssmm\"")       \
  X(kNotify, "Notify", Int, "", "id of the scheduled reminder")                                       \
  X(kNotify2, "Notify2", Int, "", "id of the scheduled reminder")                                     \
  X(kNotify4, "Notify4", Int, "", "id of the scheduled reminder")                                     \
  X(kNotify6, "Notify6", Int, "", "id of the scheduled reminder")                                     \
  X(kBigTimer, "bigTimer", Int, "", "total play time, whole seconds")                                 \
  /* written, never used by a rule */                                                                 \
  X(kRateIts, "RateIts", Int, "", "100 once the player chose to rate")                                \
  X(kRateTimer, "RateTimer", Int, "-99999", "play time when rating was declined")                     \
  X(kNoads, "noads", Int, "1", "written at the first start")                                          \
  X(kContinue, "continue", Int, "", "1 after a revive in this fight")                                 \
  X(kNumLvlPlayer, "numLvlPlayer", Int, "", "fight scenes entered")                                   \
  X(kLastWin, "lastWin", Int, "", "1 won, 0 lost (the last fight)")

// Numbered keys, "<prefix>1" .. "<prefix><count>", each a row of the table too.
// F(function, count constant, "prefix", count, Int | String, "meaning")
#define FLAIL_PROFILE_KEY_SERIES(F)                                                                     \
  F(weaponShop, kWeaponShopSlots, "weaponShop", 4, Int, "weapon number of the day's shop offer n; -1 = none") \
  F(achievement, kAchievements, "ach", 12, Int, "achievement n: 0 locked, 1 unlocked, 2 collected")

// Keys built from an id at run time (not rows: there is one per item or skin):
//   itemRecord(id) = "<id>"     string  the nine-field ";" record of that item (first: item 1's)
//   fireUpgrades(id) = "f<id>"  int     fire-rune upgrades of that item
//   skinOwned(i) = "s<i>"       int     1 = skin i is owned (first: "s0" = 1)
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace flail::keys {

#define FLAIL_PROFILE_KEY_CONSTANT(constant, key, type, first, meaning) inline constexpr const char* constant = key;
FLAIL_PROFILE_KEYS(FLAIL_PROFILE_KEY_CONSTANT)
#undef FLAIL_PROFILE_KEY_CONSTANT

#define FLAIL_PROFILE_KEY_SERIES_DECL(function, countConstant, prefix, count, type, meaning) \
  inline constexpr int countConstant = count;                                                  \
  std::string function(int n);
FLAIL_PROFILE_KEY_SERIES(FLAIL_PROFILE_KEY_SERIES_DECL)
#undef FLAIL_PROFILE_KEY_SERIES_DECL

// The item record of an inventory item: stored under the item id itself, in decimal (string).
std::string itemRecord(int itemId);
std::string itemRecord(std::string_view itemId);
// "f" followed by the item id: the fire-rune upgrades that item received (int).
std::string fireUpgrades(int itemId);
std::string fireUpgrades(std::string_view itemId);
// "s" followed by the skin index: 1 = that skin is owned (int).
std::string skinOwned(int skinIndex);

// Values of "MultiplayerMode".
inline constexpr const char* kMultiplayer1v1 = "multiplayer1v1";
inline constexpr const char* kMultiplayer5 = "multiplayer5";
inline constexpr const char* kMultiplayer5nw = "multiplayer5nw";

// ---- the whole table, for tools and checks ----
enum class KeyType { Int, String };

struct KeyInfo {
  std::string_view key;
  KeyType type;
  std::string_view firstStart;  // what the first start writes, as text; "" = nothing
  std::string_view meaning;
};

// Every row of the table, the numbered keys spelled out ("weaponShop1" ...), each once, in the
// table's order; the keys built from ids are not in it.
std::span<const KeyInfo> allKeys();
// The entry of a fixed key, or nullptr.
const KeyInfo* find(std::string_view key);

// A first-start value "<prefix><low>..<high>" (the player's name, "玩家 3111..9877"): the first
// start writes the prefix and a number drawn from low to high. None for a plain value.
struct FirstStartRange {
  std::string_view prefix;
  int low, high;
};
std::optional<FirstStartRange> firstStartRange(std::string_view firstStart);

}  // namespace flail::keys

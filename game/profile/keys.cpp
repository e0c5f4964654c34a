#include "game/profile/keys.h"

#include <array>

namespace flail::keys {

std::string itemRecord(int itemId) { return std::to_string(itemId); }
std::string itemRecord(std::string_view itemId) { return std::string(itemId); }
std::string fireUpgrades(int itemId) { return "f" + std::to_string(itemId); }
std::string fireUpgrades(std::string_view itemId) { return "f" + std::string(itemId); }
std::string weaponShop(int slot) { return "weaponShop" + std::to_string(slot); }
std::string skinOwned(int skinIndex) { return "s" + std::to_string(skinIndex); }
std::string achievement(int n) { return "ach" + std::to_string(n); }

namespace {

constexpr KeyType I = KeyType::Int;
constexpr KeyType S = KeyType::String;

constexpr std::array kTable{
    // resources
    KeyInfo{kGold, I, "2000"},
    KeyInfo{kGem, I, "15"},
    KeyInfo{kFireRune, I, ""},
    KeyInfo{kStarRune, I, ""},
    KeyInfo{kSunRune, I, ""},
    KeyInfo{kLightningRune, I, ""},
    KeyInfo{kWaterRune, I, ""},
    KeyInfo{kScrollUpgrade, I, ""},
    KeyInfo{kWood, I, ""},
    KeyInfo{kRock, I, ""},
    KeyInfo{kIron, I, ""},
    KeyInfo{kPowder, I, ""},
    KeyInfo{kLava, I, ""},
    KeyInfo{kDiamond, I, ""},
    // weapons and inventory
    KeyInfo{kItems, S, "1"},
    KeyInfo{kLastItem, I, "1"},
    KeyInfo{kWeapon, S, "1"},
    KeyInfo{kHasWearps, S, ""},
    KeyInfo{kHaveNewWeap, I, ""},
    KeyInfo{kCurWeapon, S, ""},
    KeyInfo{kWeaponChange, I, ""},
    KeyInfo{"weaponShop1", I, ""},
    KeyInfo{"weaponShop2", I, ""},
    KeyInfo{"weaponShop3", I, ""},
    KeyInfo{"weaponShop4", I, ""},
    // character and skins
    KeyInfo{kCharLevel, I, "1"},
    KeyInfo{kMaxHp, I, ""},
    KeyInfo{kStunLess, I, ""},
    KeyInfo{kLifeSteal, I, ""},
    KeyInfo{kSpeed, I, ""},
    KeyInfo{kBackDamage, I, ""},
    KeyInfo{kChanceRevive, I, ""},
    KeyInfo{kRegenHp, I, ""},
    KeyInfo{kCritDamage, I, ""},
    KeyInfo{kCurSkin, I, ""},
    // progress, modes and the hub
    KeyInfo{kFirstStart, I, "1"},
    KeyInfo{kStoryLevel, S, "1"},
    KeyInfo{kMultiplayerMode, S, kMultiplayer1v1},
    KeyInfo{kGameModes, I, ""},
    KeyInfo{kPageType, I, ""},
    KeyInfo{kName, S, "玩家 3111..9877"},
    KeyInfo{kRank, I, "99"},
    KeyInfo{kWins, I, ""},
    KeyInfo{kLose, I, ""},
    KeyInfo{kSurvDeath, I, ""},
    KeyInfo{kWinCoef, I, "6"},
    KeyInfo{kShowOnline, I, ""},
    KeyInfo{kInstag, I, ""},
    KeyInfo{kDoWeapRew, I, "-3"},
    KeyInfo{"ach1", I, ""},
    KeyInfo{"ach2", I, ""},
    KeyInfo{"ach3", I, ""},
    KeyInfo{"ach4", I, ""},
    KeyInfo{"ach5", I, ""},
    KeyInfo{"ach6", I, ""},
    KeyInfo{"ach7", I, ""},
    KeyInfo{"ach8", I, ""},
    KeyInfo{"ach9", I, ""},
    KeyInfo{"ach10", I, ""},
    KeyInfo{"ach11", I, ""},
    KeyInfo{"ach12", I, ""},
    KeyInfo{kCodeKolbafunduk31, I, ""},
    KeyInfo{kCodeWonfar317, I, ""},
    // rewards, timers and services
    KeyInfo{kDailyRew5, I, ""},
    KeyInfo{kWeekDay4, I, ""},
    KeyInfo{kDayNum2, I, ""},
    KeyInfo{kDailyWeaponChest, I, ""},
    KeyInfo{kDailyResourceChest, I, ""},
    KeyInfo{kDailyRunesChest, I, ""},
    KeyInfo{kDailyGemChest, I, ""},
    KeyInfo{kGem5, I, ""},
    KeyInfo{kCoins1k, I, ""},
    KeyInfo{kSpine, S, ""},
    KeyInfo{kNotify, I, ""},
    KeyInfo{kNotify2, I, ""},
    KeyInfo{kNotify4, I, ""},
    KeyInfo{kNotify6, I, ""},
    KeyInfo{kBigTimer, I, ""},
    // written, never used by a rule
    KeyInfo{kRateIts, I, ""},
    KeyInfo{kRateTimer, I, "-99999"},
    KeyInfo{kNoads, I, "1"},
    KeyInfo{kContinue, I, ""},
    KeyInfo{kNumLvlPlayer, I, ""},
    KeyInfo{kLastWin, I, ""},
};

}  // namespace

std::span<const KeyInfo> allKeys() { return kTable; }

const KeyInfo* find(std::string_view key) {
  for (const KeyInfo& k : kTable)
    if (k.key == key) return &k;
  return nullptr;
}

}  // namespace flail::keys

// The profile's key table: family keys, completeness, and what a fresh profile reads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/store/prefs.h"
#include "game/profile/get_resources.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"

namespace flail {
namespace {

TEST(ProfileKeys, FamiliesBuildTheirKeys) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {keys::itemRecord(1), "1"},
      {keys::itemRecord(12), "12"},
      {keys::itemRecord("12"), "12"},
      {keys::fireUpgrades(12), "f12"},
      {keys::fireUpgrades("12"), "f12"},
      {keys::fireUpgrades(1), "f1"},
      {keys::skinOwned(0), "s0"},
      {keys::skinOwned(17), "s17"},
      {keys::weaponShop(1), "weaponShop1"},
      {keys::weaponShop(4), "weaponShop4"},
      {keys::achievement(1), "ach1"},
      {keys::achievement(12), "ach12"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The table holds exactly the keys the game saves, spelled as they are stored.
TEST(ProfileKeys, TableIsCompleteAndEachKeyOnce) {
  const std::set<std::string> ints = {
      "gold", "gem", "fireRune", "starRune", "sunRune", "lightningRune", "waterRune", "scrollUpgrade",
      "wood", "rock", "iron", "powder", "lava", "diamond",
      "lastItem", "HaveNewWeap", "weaponChange", "weaponShop1", "weaponShop2", "weaponShop3", "weaponShop4",
      "charLevel", "maxHp", "stunLess", "lifeSteal", "speed", "backDamage", "chanceRevive", "regenHp",
      "critDamage", "curSkin",
      "firstStart", "gameModes", "pageType", "rank", "wins", "lose", "SurvDeath", "winCoef", "showOnline",
      "instag", "DoWeapRew", "ach1", "ach2", "ach3", "ach4", "ach5", "ach6", "ach7", "ach8", "ach9", "ach10",
      "ach11", "ach12", "kolbafunduk31", "wonfar317",
      "dailyRew5", "weekDay4", "dayNum2", "daily_weapon_chest", "daily_resource_chest", "daily_runes_chest",
      "daily_gem_chest", "gem5", "coins1k", "Notify", "Notify2", "Notify4", "Notify6", "bigTimer",
      "RateIts", "RateTimer", "noads", "continue", "numLvlPlayer", "lastWin"};
  const std::set<std::string> strings = {"items", "weapon", "HasWearps", "cur_weapon", "StoryLevel",
                                         "MultiplayerMode", "Name", "spine"};
  std::set<std::string> gotInts, gotStrings;
  size_t n = 0;
  for (const keys::KeyInfo& k : keys::allKeys()) {
    ++n;
    (k.type == keys::KeyType::Int ? gotInts : gotStrings).insert(std::string(k.key));
    EXPECT_EQ(keys::find(k.key), &k) << k.key;
  }
  EXPECT_EQ(gotInts, ints);
  EXPECT_EQ(gotStrings, strings);
  EXPECT_EQ(n, ints.size() + strings.size()) << "a key is listed twice";
  EXPECT_EQ(keys::find("nosuchkey"), nullptr);
}

// A family key never lands on a fixed key of another meaning (item ids, skins).
TEST(ProfileKeys, FamilyKeysDoNotCollideWithFixedKeys) {
  for (int id = 0; id <= 5000; ++id) {
    EXPECT_EQ(keys::find(keys::itemRecord(id)), nullptr) << id;
    EXPECT_EQ(keys::find(keys::fireUpgrades(id)), nullptr) << id;
  }
  for (int s = 0; s <= 500; ++s) EXPECT_EQ(keys::find(keys::skinOwned(s)), nullptr) << s;
}

TEST(ProfileKeys, ResourceKindsAreIntegerKeysOfTheTable) {
  std::set<std::string> seen;
  for (const GetResources::Kind& k : GetResources::kinds()) {
    const keys::KeyInfo* info = keys::find(k.key);
    ASSERT_NE(info, nullptr) << k.key;
    EXPECT_EQ(info->type, keys::KeyType::Int) << k.key;
    EXPECT_TRUE(seen.insert(k.key).second) << k.key << " twice";
  }
  EXPECT_EQ(seen.size(), 14u);
}

// A fresh profile answers 0 for every integer key and "" for every string key, families
// included; reading a key with the other type answers the default too.
TEST(ProfileKeys, AbsentKeysReadZeroOrEmpty) {
  auto prefs = Prefs::open(":memory:");
  for (const keys::KeyInfo& k : keys::allKeys()) {
    if (k.type == keys::KeyType::Int)
      EXPECT_EQ(prefs->getInt(std::string(k.key)), 0) << k.key;
    else
      EXPECT_EQ(prefs->getString(std::string(k.key)), "") << k.key;
  }
  EXPECT_EQ(prefs->getString(keys::itemRecord(3)), "");
  EXPECT_EQ(prefs->getInt(keys::fireUpgrades(3)), 0);
  EXPECT_EQ(prefs->getInt(keys::skinOwned(2)), 0);

  prefs->setString(keys::kStoryLevel, "4");
  EXPECT_EQ(prefs->getInt(keys::kStoryLevel), 0);
  prefs->setInt(keys::kGold, 5);
  EXPECT_EQ(prefs->getString(keys::kGold), "");
}

TEST(ProfileHelpers, ParseDecimal) {
  struct Case {
    const char* text;
    std::optional<int32_t> want;
  };
  const Case cases[] = {
      {"1", 1},          {"17", 17},       {"0", 0},           {"-3", -3},
      {"2147483647", 2147483647},          {"-2147483648", -2147483647 - 1},
      {"", std::nullopt}, {" 3", std::nullopt}, {"3 ", std::nullopt}, {"1a", std::nullopt},
      {"+2", std::nullopt}, {"abc", std::nullopt}, {"2147483648", std::nullopt}, {"1.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(profile::parseDecimal(c.text), c.want) << '"' << c.text << '"';
}

TEST(ProfileHelpers, AddIntSaturatesInsteadOfWrapping) {
  auto prefs = Prefs::open(":memory:");
  prefs->setInt(keys::kGold, 2147483000);
  EXPECT_EQ(profile::addInt(*prefs, keys::kGold, 1000), 2147483647);
  prefs->setInt(keys::kGem, -2147483000);
  EXPECT_EQ(profile::addInt(*prefs, keys::kGem, -1000), -2147483647 - 1);
  EXPECT_EQ(profile::addInt(*prefs, keys::kWood, -4), -4);  // absent counts as 0; no clamping at 0
  EXPECT_EQ(prefs->getInt(keys::kWood), -4);
}

}  // namespace
}  // namespace flail

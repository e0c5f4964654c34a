// The profile's key table: family keys, completeness, and what a fresh profile reads.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/store/prefs.h"
#include "game/profile/get_resources.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "support/fixture.h"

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

// Each key stands once in the table, is found by its name, and its first-start value is of its
// type.
TEST(ProfileKeys, EachKeyOnceWithAFirstValueOfItsType) {
  std::set<std::string> seen;
  for (const keys::KeyInfo& k : keys::allKeys()) {
    EXPECT_TRUE(seen.insert(std::string(k.key)).second) << k.key << " is listed twice";
    EXPECT_EQ(keys::find(k.key), &k) << k.key;
    EXPECT_FALSE(k.meaning.empty()) << k.key;
    if (k.type == keys::KeyType::Int && !k.firstStart.empty()) {
      EXPECT_TRUE(profile::parseDecimal(k.firstStart).has_value()) << k.key << ": " << k.firstStart;
    }
  }
  EXPECT_EQ(keys::find("nosuchkey"), nullptr);
  // The numbered keys are rows too, as their functions spell them.
  EXPECT_NE(keys::find(keys::weaponShop(keys::kWeaponShopSlots)), nullptr);
  EXPECT_NE(keys::find(keys::achievement(keys::kAchievements)), nullptr);
  EXPECT_EQ(keys::find(keys::achievement(keys::kAchievements + 1)), nullptr);
}

// The hub's very first start writes the table's first-start values.
TEST(ProfileKeys, FirstStartWritesTheTablesFirstValues) {
  test::GameFixture f;
  f.load("MainMenu");
  f.frames(1);
  Prefs& p = f.prefs();
  ASSERT_EQ(p.getInt(keys::kFirstStart), 1) << "the hub did not run its first start";
  for (const keys::KeyInfo& k : keys::allKeys()) {
    std::string got = k.type == keys::KeyType::Int ? std::to_string(p.getInt(std::string(k.key)))
                                                   : p.getString(std::string(k.key));
    std::string first(k.firstStart);
    if (size_t range = first.find(".."); range != std::string::npos) {
      // "<prefix><low>..<high>": the prefix and a number in that range.
      size_t digits = first.find_first_of("0123456789");
      std::string prefix = first.substr(0, digits);
      int lo = std::stoi(first.substr(digits, range - digits)), hi = std::stoi(first.substr(range + 2));
      ASSERT_EQ(got.rfind(prefix, 0), 0u) << k.key << " = " << got;
      std::optional<int32_t> n = profile::parseDecimal(got.substr(prefix.size()));
      ASSERT_TRUE(n.has_value()) << k.key << " = " << got;
      EXPECT_GE(*n, lo) << k.key;
      EXPECT_LE(*n, hi) << k.key;
      continue;
    }
    if (first.empty()) continue;  // the hub's visit itself writes some (its page, the day's shop)
    EXPECT_EQ(got, first) << k.key;
  }
  EXPECT_EQ(p.getInt(keys::skinOwned(0)), 1);
  EXPECT_NE(p.getString(keys::itemRecord(1)), "") << "the first item's record";
}

// A first-start value is a range only in the form "<prefix><low>..<high>"; anything else is
// written as it stands.
TEST(ProfileKeys, FirstStartRangesAreReadOnlyInTheirForm) {
  struct Case {
    const char* first;
    bool range;
    const char* prefix;
    int low, high;
  };
  const Case cases[] = {
      {"玩家 3111..9877", true, "玩家 ", 3111, 9877}, {"7..7", true, "", 7, 7},
      {"1", false, "", 0, 0},         {"multiplayer1v1", false, "", 0, 0}, {"a9..3", false, "", 0, 0},
      {"x1..", false, "", 0, 0},      {"x1..2y", false, "", 0, 0},         {"..5", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    std::optional<keys::FirstStartRange> r = keys::firstStartRange(c.first);
    ASSERT_EQ(r.has_value(), c.range);
    if (!r) continue;
    EXPECT_EQ(r->prefix, c.prefix);
    EXPECT_EQ(r->low, c.low);
    EXPECT_EQ(r->high, c.high);
  }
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

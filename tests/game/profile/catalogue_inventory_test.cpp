// The weapon inventory in the profile: item records, the "items" and "HasWearps" lists, item ids,
// the rarity tints, and an equipped item's upgrades on a spawned weapon.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "game/fight/additional_stats.h"
#include "game/fight/weapon_main.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "support/fixture.h"

namespace flail {
namespace {

using inventory::ItemRecord;

// Pins the text format of item records and the rules for storing, numbering and equipping them.
// The pure tests hand strings to the parse, format, append and remove functions. The store tests
// run the same functions through a fixture's profile, where "items" lists the owned ids, each
// record is saved under its id, and "lastItem" holds the last id given out. The final tests add a
// record's bonuses to a weapon and its body. Records are compared whole, so this helper's argument
// order has to match the struct's field order.
ItemRecord record(int w, std::string origin, int lvl, int dmg, int crit, int stun, int disarm, int flight, int weight) {
  return ItemRecord{w, std::move(origin), lvl, dmg, crit, stun, disarm, flight, weight};
}

// ---------------------------------------------------------------- records

TEST(ItemRecordFormat, FreshItemIsNineFieldsOfZeroAfterItsNumber) {
  // Field 0 takes the weapon number 4. The origin in field 1 is the text "0", and because that is
  // not "crafted" the item counts as not crafted.
  EXPECT_EQ(inventory::formatRecord(ItemRecord::fresh(4)), "4;0;0;0;0;0;0;0;0");
  EXPECT_FALSE(ItemRecord::fresh(4).crafted());
}

TEST(ItemRecordFormat, RecordsSurviveTheRoundTrip) {
  // The minimum of int has a magnitude one larger than the maximum, so a reader that collects the
  // digits first and applies the sign afterwards would overflow on it.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const ItemRecord cases[] = {
      ItemRecord::fresh(0),
      ItemRecord::fresh(24),
      record(7, "crafted", 11, -5, 10, 109, 10, 0, 9),  // the extremes crafting makes
      record(3, "0", 4, 6, 2, 0, 0, -5, 1),              // after runes and scrolls
      record(1, "0", 0, 0, 0, 0, 0, -200, 0),            // flight far below the drag floor
      record(kMax, "0", kMin, kMax, kMin, 0, 0, 0, 0),
  };
  for (const ItemRecord& r : cases) {
    std::string text = inventory::formatRecord(r);
    std::string error;
    std::optional<ItemRecord> back = inventory::parseRecord(text, &error);
    // Stops the test here, because the lines below dereference the optional, which must not be
    // done when it is empty.
    ASSERT_TRUE(back) << text << ": " << error;
    EXPECT_EQ(*back, r) << text;
    EXPECT_EQ(back->crafted(), r.origin == "crafted") << text;
  }
}

TEST(ItemRecordFormat, ParsesEveryFieldInPlace) {
  // The eight numbers all differ, so two fields read in swapped order could not compare equal.
  std::optional<ItemRecord> r = inventory::parseRecord("5;crafted;2;4;10;20;3;-200;15");
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, record(5, "crafted", 2, 4, 10, 20, 3, -200, 15));
  // Fields past the ninth are not part of the record and are ignored.
  EXPECT_EQ(inventory::parseRecord("5;0;0;0;0;0;0;0;1;extra"), record(5, "0", 0, 0, 0, 0, 0, 0, 1));
}

TEST(ItemRecordFormat, MalformedRecordsAreRejectedNamingTheProblem) {
  // Each row pairs a whole record with a fragment of the message it must produce. The field
  // numbers in messages count from 0, so field 8 is the ninth and last.
  struct Case {
    const char* text;
    const char* says;  // part of the error
  };
  // The number of pieces is checked as well as their content. "4;0;0;0;0;0;0;0;" has eight
  // separators and so nine pieces, and fails on the empty last one rather than on the count.
  // Commas do not separate fields, which leaves the comma row with a single field. A plus sign, a
  // leading blank, a fraction and a value beyond int are all refused, although a lenient number
  // reader would accept some of them.
  const Case cases[] = {
      {"", "empty"},
      {"4;0;0;0;0;0;0;0", "has 8 fields, needs 9"},
      {"4", "has 1 fields"},
      {"x;0;0;0;0;0;0;0;0", "field 0 (weapon number) \"x\""},
      {"4;0;0;0;0;0;0;0;", "field 8 (weight bonus) \"\""},
      {"4;0;0;4.5;0;0;0;0;0", "field 3 (damage bonus) \"4.5\""},
      {"4;0;0;0;0;0;0; 5;0", "field 7 (flight bonus) \" 5\""},
      {"4;0;+1;0;0;0;0;0;0", "field 2 (level) \"+1\""},
      {"4;0;0;0;0;99999999999;0;0;0", "field 5 (stun bonus)"},
      {"4,0,0,0,0,0,0,0,0", "has 1 fields"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(inventory::parseRecord(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    // The message also has to quote the record it complains about. For the empty record that means
    // a pair of quotes with nothing between them.
    EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos) << "names the record: " << error;
  }
}

// ---------------------------------------------------------------- lists

TEST(ItemsList, AppendAndRemoveKeepOrderAndNeverLeaveStraySeparators) {
  // The separator goes between ids, so adding to an empty list must not put one in front.
  EXPECT_EQ(inventory::appendItem("", "1"), "1");
  EXPECT_EQ(inventory::appendItem("1;2", "3"), "1;2;3");
  EXPECT_EQ(inventory::removeItem("1;2;3", "2"), "1;3");
  EXPECT_EQ(inventory::removeItem("1;2;3", "1"), "2;3");
  EXPECT_EQ(inventory::removeItem("1", "1"), "");
  // Goes through the empty list on purpose: a separator left behind by the removal would turn this
  // into ";2".
  EXPECT_EQ(inventory::appendItem(inventory::removeItem("1", "1"), "2"), "2");
  EXPECT_EQ(inventory::removeItem("1;3", "2"), "1;3");    // not there: unchanged
  EXPECT_EQ(inventory::removeItem("1;12;2", "1"), "12;2");  // whole ids, not prefixes
  // Empty pieces are dropped when reading, so a list with doubled or stray separators still gives
  // just its ids.
  EXPECT_EQ(inventory::splitItems(";1;;3;"), (std::vector<std::string>{"1", "3"}));
  EXPECT_TRUE(inventory::splitItems("").empty());
}

TEST(WeaponNumberList, ParsesAndWritesTheCommaList) {
  // Here a comma follows every number, the last one too, unlike the "items" list, whose semicolons
  // stand only between ids.
  EXPECT_EQ(inventory::formatWeaponNumbers({1, 5, 12}), "1,5,12,");
  EXPECT_EQ(inventory::formatWeaponNumbers({}), "");
  EXPECT_EQ(inventory::parseWeaponNumbers("1,5,12,"), (std::vector<int>{1, 5, 12}));
  EXPECT_EQ(inventory::parseWeaponNumbers(",,3"), (std::vector<int>{3}));
  std::string error;
  // A bad piece is skipped and reported while the numbers around it are kept. An item record is
  // stricter: one bad field rejects it all.
  EXPECT_EQ(inventory::parseWeaponNumbers("2,x,7,", &error), (std::vector<int>{2, 7}));
  EXPECT_NE(error.find("\"x\""), std::string::npos) << error;
}

// ---------------------------------------------------------------- the store

class InventoryStore : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so items stored by one test are not in
  // the profile of the next and numbering starts at 1 again.
  test::GameFixture f;
  Prefs& prefs() { return f.prefs(); }
};

TEST_F(InventoryStore, IdsKeepCountingAfterADeletion) {
  EXPECT_EQ(inventory::storeNewItem(prefs(), ItemRecord::fresh(1)), 1);
  EXPECT_EQ(inventory::storeNewItem(prefs(), ItemRecord::fresh(5)), 2);
  EXPECT_EQ(inventory::storeNewItem(prefs(), ItemRecord::fresh(5)), 3);
  EXPECT_EQ(prefs().getString("items"), "1;2;3");
  // Deleting edits the list only. Whether an item is owned is therefore decided by "items", and a
  // record under an id proves nothing.
  inventory::deleteItem(prefs(), "2");
  EXPECT_EQ(prefs().getString("items"), "1;3");
  EXPECT_EQ(prefs().getString("2"), "5;0;0;0;0;0;0;0;0") << "a deleted item's record stays";
  // The next id follows "lastItem", 3, and gives 4. Counting the list instead would give 2 + 1 = 3
  // and overwrite an item that is still owned.
  EXPECT_EQ(inventory::storeNewItem(prefs(), ItemRecord::fresh(7)), 4);
  EXPECT_EQ(prefs().getString("items"), "1;3;4");
  EXPECT_EQ(prefs().getInt("lastItem"), 4);
  EXPECT_EQ(prefs().getString("4"), "7;0;0;0;0;0;0;0;0");
}

TEST_F(InventoryStore, AnItemWrittenElsewhereIsNeitherReusedNorDropped) {
  inventory::storeNewItem(prefs(), ItemRecord::fresh(1));
  // A chest adds item 2 straight into the store.
  prefs().setString("2", "9;0;0;0;0;0;0;0;0");
  prefs().setString("items", "1;2");
  // Whoever writes an item directly has to keep three keys in step: the record, the list and this
  // counter.
  prefs().setInt("lastItem", 2);
  EXPECT_EQ(inventory::storeNewItem(prefs(), ItemRecord::fresh(3)), 3);
  EXPECT_EQ(prefs().getString("items"), "1;2;3");
}

TEST_F(InventoryStore, DeletingEverythingThenAddingStoresTheBareId) {
  inventory::storeNewItem(prefs(), ItemRecord::fresh(1));
  inventory::deleteItem(prefs(), "1");
  // Deleting an id that is no longer listed has to leave the list as it is, without an error or a
  // stray separator.
  inventory::deleteItem(prefs(), "1");  // again: nothing to remove
  EXPECT_EQ(prefs().getString("items"), "");
  // The counter outlives the emptied list: the new item gets 2 although nothing is owned.
  EXPECT_EQ(inventory::storeNewItem(prefs(), ItemRecord::fresh(2)), 2);
  EXPECT_EQ(prefs().getString("items"), "2");
}

TEST_F(InventoryStore, ExhaustedIdsWriteNothing) {
  // The largest int is already given out, so adding 1 would overflow. storeNewItem answers 0,
  // which is free to mean failure because ids begin at 1, and leaves the list and counter alone.
  prefs().setInt("lastItem", std::numeric_limits<int>::max());
  prefs().setString("items", "5");
  EXPECT_EQ(inventory::storeNewItem(prefs(), ItemRecord::fresh(1)), 0);
  EXPECT_EQ(prefs().getString("items"), "5");
  EXPECT_EQ(prefs().getInt("lastItem"), std::numeric_limits<int>::max());
}

TEST_F(InventoryStore, ADamagedLastItemNeverReusesAnIdAndSaysSo) {
  // Differs from the record given to the other ids and from the new item's, so overwriting item 3
  // would show up in the comparison below.
  const std::string upgraded = "3;0;4;10;2;15;2;-5;1";
  // The new id has to lie above the counter, above the owned ids and above any record found past
  // them. With a counter of 2 and items "1;3" it is 4. With a counter of 3 and a leftover record
  // under 4 it is 5. A counter that holds text reads as 0, and one below 0 counts as nothing given
  // out.
  struct Case {
    const char* what;
    std::function<void(Prefs&)> lastItem;
    std::string items;
    std::vector<std::string> records;  // ids that have a record already
    // 0 stands for no id left, and the store must then stay as it was.
    int next;
    std::string warning;  // part of the one warning; "" for none
  } cases[] = {
      {"a text", [](Prefs& p) { p.setString("lastItem", "abc"); }, "1;2;3", {"1", "2", "3"}, 4,
       "\"lastItem\" is 0 but \"items\" lists item 3; the new item gets id 4"},
      {"below an owned id", [](Prefs& p) { p.setInt("lastItem", 2); }, "1;3", {"1", "2", "3"}, 4,
       "\"lastItem\" is 2 but \"items\" lists item 3"},
      {"absent", [](Prefs&) {}, "5", {"5"}, 6, "\"lastItem\" is 0 but \"items\" lists item 5"},
      {"below zero", [](Prefs& p) { p.setInt("lastItem", -7); }, "", {}, 1, "\"lastItem\" is -7, below 0"},
      {"below a deleted item's record", [](Prefs& p) { p.setInt("lastItem", 3); }, "1;3", {"1", "3", "4"}, 5,
       "items up to 4 have records in the store already; the new item gets id 5"},
      {"sound, after a deletion", [](Prefs& p) { p.setInt("lastItem", 4); }, "1;3", {"1", "2", "3", "4"}, 5, ""},
      {"an owned id at the top", [](Prefs& p) { p.setInt("lastItem", 5); }, "1;2147483647", {"1"}, 0,
       "no item id is left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous row's counter, list and records, since any of them could raise the next
    // id.
    prefs().deleteAll();
    c.lastItem(prefs());
    prefs().setString("items", c.items);
    // Some rows give a record to an id that "items" does not list, which is the state a deletion
    // leaves behind.
    for (const std::string& id : c.records) prefs().setString(id, id == "3" ? upgraded : "1;0;0;0;0;0;0;0;0");
    // The warnings of the inventory (the store's own warning of a text under "lastItem" aside).
    auto inventoryWarnings = [] {
      // Draining removes the lines, so each call returns just the warnings logged since the one
      // before.
      std::vector<std::string> out;
      for (const log::Line& l : log::drain())
        if (l.level == log::Level::Warning && l.text.rfind("inventory: ", 0) == 0) out.push_back(l.text);
      return out;
    };
    // Discards what the setup logged, so that the first check sees only nextItemId().
    log::drain();
    // Asked before anything is stored: the id announced here and the one storeNewItem() then uses
    // have to agree.
    EXPECT_EQ(inventory::nextItemId(prefs()), c.next);
    EXPECT_TRUE(inventoryWarnings().empty()) << "asking for the id alone says nothing";
    EXPECT_EQ(inventory::storeNewItem(prefs(), ItemRecord::fresh(9)), c.next);
    const std::vector<std::string> warnings = inventoryWarnings();
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty());
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    }
    // Only rows that set up a record under 3 can check that it survived.
    if (std::find(c.records.begin(), c.records.end(), "3") != c.records.end()) {
      EXPECT_EQ(prefs().getString("3"), upgraded) << "the upgraded item keeps its record";
    }
    if (c.next == 0) {
      EXPECT_EQ(prefs().getString("items"), c.items) << "nothing written";
      // With no id given out, the checks below would look for a record under "0".
      continue;
    }
    EXPECT_EQ(prefs().getString(std::to_string(c.next)), "9;0;0;0;0;0;0;0;0");
    // appendItem() supplies the expected text, which also covers the row whose list starts out
    // empty.
    EXPECT_EQ(prefs().getString("items"), inventory::appendItem(c.items, std::to_string(c.next)));
    EXPECT_EQ(prefs().getInt("lastItem"), c.next);
  }
}

TEST_F(InventoryStore, OwnedNumbersAreDistinctInOrderOfFirstAppearance) {
  // Ids 1 to 5 now hold the weapons 5, 1, 5, 12 and 1. The repeats fall away and 5 stays in front,
  // because it is met first and the numbers are not sorted.
  for (int w : {5, 1, 5, 12, 1}) inventory::storeNewItem(prefs(), ItemRecord::fresh(w));
  prefs().setString("items", prefs().getString("items") + ";77;6");  // 77 has no record
  // An id whose record cannot be parsed adds no number, the same as an id without a record.
  prefs().setString("6", "garbage");
  EXPECT_EQ(inventory::ownedWeaponNumbers(prefs()), (std::vector<int>{5, 1, 12}));
  EXPECT_EQ(inventory::formatWeaponNumbers(inventory::ownedWeaponNumbers(prefs())), "5,1,12,");
}

TEST_F(InventoryStore, EquippedRecordSaysWhatIsMissing) {
  std::string error;
  // Equipping takes two lookups: "weapon" names an item id, and the record is read under that id.
  // The test mends one link at a time and expects the message to name the next broken one.
  EXPECT_FALSE(inventory::equippedRecord(prefs(), &error));
  EXPECT_NE(error.find("\"weapon\""), std::string::npos) << error;
  prefs().setString("weapon", "3");
  EXPECT_FALSE(inventory::equippedRecord(prefs(), &error));
  EXPECT_NE(error.find("item \"3\" has no record"), std::string::npos) << error;
  prefs().setString("3", "2;0;0");
  EXPECT_FALSE(inventory::equippedRecord(prefs(), &error));
  EXPECT_NE(error.find("has 3 fields"), std::string::npos) << error;
  prefs().setString("3", "2;0;1;5;0;0;0;0;0");
  std::optional<ItemRecord> r = inventory::equippedRecord(prefs(), &error);
  ASSERT_TRUE(r);
  // The weapon number comes from the record and is 2, while the item's id is 3. The two numberings
  // are separate.
  EXPECT_EQ(r->weaponNumber, 2);
  EXPECT_EQ(r->damage, 5);
}

// ---------------------------------------------------------------- rarity

TEST(RarityTint, TiersChangeAtTheirBorders) {
  const std::optional<Color> none;
  const Color blue{0, 0.5f, 1, 0.3f}, purple{1, 0, 1, 0.3f}, red{1, 0, 0, 0.3f};
  // Each tier is tested at both of its borders: blue runs from 15 to 20, purple from 21 to 24, and
  // red starts at 25. Lower numbers, negative ones included, have no tint, which differs from
  // having a colour with zero alpha.
  const std::pair<int, std::optional<Color>> cases[] = {
      {-1, none}, {0, none},    {14, none},   {15, blue}, {20, blue},
      {21, purple}, {24, purple}, {25, red},  {33, red},  {1000, red},
  };
  for (auto& [n, tint] : cases) EXPECT_EQ(inventory::rarityTint(n), tint) << "weapon " << n;
}

TEST(RarityTint, TheNumberTierWinsOverTheCraftedOrange) {
  const Color orange{1, 0.5f, 0, 0.3f};
  // Orange is only the fallback for a crafted item whose number has no tier, so crafted weapon 14
  // is orange and crafted weapon 15 is blue.
  EXPECT_EQ(inventory::itemTint(22, true), (Color{1, 0, 1, 0.3f}));
  EXPECT_EQ(inventory::itemTint(15, true), (Color{0, 0.5f, 1, 0.3f}));
  EXPECT_EQ(inventory::itemTint(14, true), orange);
  EXPECT_EQ(inventory::itemTint(3, true), orange);
  EXPECT_EQ(inventory::itemTint(3, false), std::nullopt);
  EXPECT_EQ(inventory::itemTint(25, false), (Color{1, 0, 0, 0.3f}));
}

// ---------------------------------------------------------------- upgrades on a spawned weapon

class WeaponUpgrades : public ::testing::Test {
 protected:
  test::GameFixture f;
  // Set by build() and owned by the engine. A further build() makes another weapon and points both
  // members at it.
  WeaponMain* weapon = nullptr;
  Rigidbody2D* body = nullptr;

  // A weapon with the given base stats; it never runs a frame.
  void build(float damage, float crit, float stun, float disarm, float drag, float mass) {
    GameObject* o = f.engine().createObject("weapon");
    body = o->addComponent<Rigidbody2D>();
    body->linearDrag = drag;
    body->mass = mass;
    weapon = o->addComponent<WeaponMain>();
    weapon->damage = damage;
    weapon->chanceCrit = crit;
    weapon->stunCoeficient = stun;
    weapon->chanceDisarm = disarm;
  }
};

TEST_F(WeaponUpgrades, FieldsThreeToEightLandOnTheWeaponAndItsBody) {
  // The bonuses have different scales. Damage, crit and disarm are added as they are: 10 + 4, 5 +
  // 10, 2 + 3. Stun counts in hundredths, 1.0 + 20/100 = 1.2, and weight in tenths, 1 + 15/10 =
  // 2.5. Flight counts in thousandths: 0.1 - 200/1000 is below zero and ends at the floor of
  // 0.001.
  build(10, 5, 1.0f, 2, 0.1f, 1);
  auto r = inventory::parseRecord("5;0;0;4;10;20;3;-200;15");
  ASSERT_TRUE(r);
  inventory::applyRecordStats(*r, *weapon, body);
  EXPECT_FLOAT_EQ(weapon->damage, 14);
  EXPECT_FLOAT_EQ(weapon->chanceCrit, 15);
  EXPECT_FLOAT_EQ(weapon->stunCoeficient, 1.2f);
  EXPECT_FLOAT_EQ(weapon->chanceDisarm, 5);
  EXPECT_FLOAT_EQ(body->linearDrag, 0.001f) << "drag floored";
  EXPECT_FLOAT_EQ(body->mass, 2.5f);
}

TEST_F(WeaponUpgrades, DragNeverGoesBelowTheFloor) {
  const struct {
    float drag;
    int flight;
    float expect;
  } cases[] = {
      {0.3f, -5, 0.295f},   // one water rune
      {0.1f, -50, 0.05f},
      {0.1f, -99, 0.001f},  // exactly at the floor
      {0.1f, -100, 0.001f}, // would be 0
      {0.1f, -200, 0.001f}, // would be negative
      {0.0f, 0, 0.001f},    // a template below the floor is lifted too
      {0.3f, 20, 0.32f},
  };
  // The formula is checked alone and then through applyRecordStats(), which has to write the
  // floored value to the body.
  for (auto& c : cases) {
    EXPECT_NEAR(inventory::upgradedDrag(c.drag, c.flight), c.expect, 1e-6f) << c.drag << " + " << c.flight;
    // Applying a record adds to what the body holds already, so each row needs a weapon with its
    // own starting drag.
    build(10, 0, 1, 0, c.drag, 1);
    inventory::applyRecordStats(record(0, "0", 0, 0, 0, 0, 0, c.flight, 0), *weapon, body);
    EXPECT_NEAR(body->linearDrag, c.expect, 1e-6f) << c.drag << " + " << c.flight;
  }
}

TEST_F(WeaponUpgrades, ADamagedWeightCannotTakeTheMassToZero) {
  // The weight bonus of -20 means -2.0, and 0.5 - 2.0 would be a negative mass. The test asks only
  // for a mass above 0 and does not fix the value.
  build(10, 0, 1, 0, 0.1f, 0.5f);
  inventory::applyRecordStats(record(0, "0", 0, 0, 0, 0, 0, 0, -20), *weapon, body);
  EXPECT_GT(body->mass, 0);
}

TEST_F(WeaponUpgrades, WithoutABodyOnlyTheStatsChange) {
  build(10, 0, 1, 0, 0.1f, 1);
  // The weapon does have a body here, but null is passed in its place, so the flight bonus of -5
  // must not reach it.
  inventory::applyRecordStats(record(0, "0", 0, 6, 2, 0, 0, -5, 1), *weapon, nullptr);
  EXPECT_FLOAT_EQ(weapon->damage, 16);
  EXPECT_FLOAT_EQ(weapon->chanceCrit, 2);
  EXPECT_FLOAT_EQ(body->linearDrag, 0.1f);
}

}  // namespace
}  // namespace flail

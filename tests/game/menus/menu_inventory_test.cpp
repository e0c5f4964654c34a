// The inventory view: the slot grid, ids and the "items" list, selecting, equipping, deleting,
// the characteristics panel, and items written to the store while the hub is open.
#include <gmock/gmock.h>

#include "game/fight/weapon_main.h"
#include "game/profile/weapon_collector.h"
#include "hub_fixture.h"

namespace flail::test {
namespace {

using ::testing::ElementsAre;

// World positions are subtracted, so the result doesn't depend on where the hub root has moved the
// items page.
Vec3 offsetOf(GameObject* slot, GameObject* view) { return slot->transform().position() - view->transform().position(); }

// The first start already owns item 1, so twenty additions make ids 2 to 21. The slots go in id
// order, five to a row.
TEST_F(HubTest, SlotsFillFourRowsOfFiveAndTheRestIsOutOfView) {
  open();
  for (int i = 0; i < 20; ++i) menu->AddWeaponItem(2);
  ASSERT_EQ(slotNames().size(), 21u);
  GameObject* view = e.find("itemsView");
  // Columns are 1.5 apart and start at 0.001. Rows go down by the same step: slot 6 is at 0.001 -
  // 1.5 = -1.499 and slot 20, in the fourth row, at 0.001 - 4.5 = -4.499.
  const float firstRow[] = {0.001f, 1.501f, 3.001f, 4.501f, 6.001f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(offsetOf(slot(std::to_string(i + 1)), view).x, firstRow[i], 1e-4) << i;
    EXPECT_NEAR(offsetOf(slot(std::to_string(i + 1)), view).y, 0.001f, 1e-4) << i;
  }
  EXPECT_NEAR(offsetOf(slot("6"), view).x, 0, 1e-4);
  EXPECT_NEAR(offsetOf(slot("6"), view).y, -1.499f, 1e-4);
  EXPECT_NEAR(offsetOf(slot("20"), view).y, -4.499f, 1e-4);
  EXPECT_NEAR(offsetOf(slot("21"), view).y, -999, 1e-3) << "the 21st slot cannot be seen";
  // This list holds weapon numbers, each followed by a comma, unlike "items", which holds item
  // ids. Twenty items of weapon 2 add one entry.
  EXPECT_EQ(p.getString("HasWearps"), "1,2,") << "a second item of a weapon adds its number once";
}

TEST_F(HubTest, IdsAreNeverReusedAndTheListHasNoLeadingSeparator) {
  open();
  menu->AddWeaponItem(2);
  menu->AddWeaponItem(3);
  // The argument is an item id, not a weapon number: weapons 2 and 3 became items 2 and 3 after
  // the starting item 1.
  menu->DeleteWeaponItem("2");
  menu->UpdateItemsView();
  f.frames(1);
  EXPECT_EQ(p.getString("items"), "1;3");
  EXPECT_THAT(slotNames(), ElementsAre("1", "3"));
  // Places follow the position in the list, not the id: item 3 moves up into the second column, at
  // 0.001 + 1.5.
  EXPECT_NEAR(slot("3")->transform().position().x - e.find("itemsView")->transform().position().x, 1.501f, 1e-4)
      << "the two slots sit side by side";
  menu->AddWeaponItem(4);
  EXPECT_EQ(p.getString("items"), "1;3;4");
  // With the list emptied, the next item still gets id 5, because ids 1 to 4 have been given out.
  // Joining onto an empty list must not leave a ";" in front.
  for (const char* id : {"1", "3", "4"}) menu->DeleteWeaponItem(id);
  EXPECT_EQ(p.getString("items"), "");
  menu->AddWeaponItem(5);
  EXPECT_EQ(p.getString("items"), "5");
  // The key is the item id and the first of the nine fields is the weapon number; both are 5 here
  // by coincidence.
  EXPECT_EQ(p.getString("5"), "5;0;0;0;0;0;0;0;0");
  // "weapon" still names the deleted item 1, so it isn't empty and the new item isn't equipped.
  EXPECT_EQ(p.getString("weapon"), "1") << "adding equips only into an empty \"weapon\"";
}

TEST_F(HubTest, ItemsWrittenByOtherScreensAreKept) {
  open();
  // a chest adds an item straight into the store while the hub is open
  p.setString("2", "20;0;0;0;0;0;0;0;0");
  // The list and the counter are changed behind the hub's back. It must read both again from the
  // store before adding, or the next item would take id 2 over the chest's record.
  p.setString("items", p.getString("items") + ";2");
  p.setInt("lastItem", 2);
  menu->AddWeaponItem(4);
  EXPECT_EQ(p.getString("items"), "1;2;3");
  EXPECT_EQ(p.getString("3"), "4;0;0;0;0;0;0;0;0");
  // Unlike AddWeaponItem, which builds a record of zeros from a weapon number, this takes a whole
  // record of nine fields and stores it as given.
  menu->CreateWeaponItem("7;crafted;0;3;0;0;0;0;0");
  EXPECT_EQ(p.getString("items"), "1;2;3;4");
  EXPECT_EQ(p.getString("4"), "7;crafted;0;3;0;0;0;0;0");
  EXPECT_THAT(slotNames(), ElementsAre("1", "2", "3", "4"));
  // a broken record from a caller is refused, nothing is written
  menu->CreateWeaponItem("7;crafted");
  // Looking for a line drains the log, so a second search would not see lines written before this
  // one.
  EXPECT_TRUE(logged("not an item record"));
  // The refused record used up no id: the counter stays at the last item really added.
  EXPECT_EQ(p.getInt("lastItem"), 4);
}

TEST_F(HubTest, ADamagedLastItemNeitherReplacesAnOwnedItemNorDropsIt) {
  open();  // the first start owns item 1
  const std::string upgraded = "5;0;3;10;1;0;2;0;0";
  p.setString("2", upgraded);
  p.setString("items", "1;2");
  // Text that is no number reads as 0, which would make 1 or 2 the next id and overwrite an owned
  // item. The highest id in "items" is 2, so the new item must get 3.
  p.setString("lastItem", "abc");
  menu->AddWeaponItem(4);  // as a purchase adds it
  menu->CreateWeaponItem("7;crafted;3;0;0;10;0;0;0");  // as crafting adds it
  f.frames(1);
  EXPECT_EQ(p.getString("2"), upgraded) << "the upgraded weapon keeps its record";
  EXPECT_EQ(p.getString("3"), "4;0;0;0;0;0;0;0;0");
  EXPECT_EQ(p.getString("4"), "7;crafted;3;0;0;10;0;0;0");
  EXPECT_EQ(p.getString("items"), "1;2;3;4");
  EXPECT_EQ(p.getInt("lastItem"), 4);
  EXPECT_THAT(slotNames(), ElementsAre("1", "2", "3", "4"));
  // The warning comes from the first addition alone; it leaves a sound counter of 3, from which
  // the second one takes id 4.
  EXPECT_TRUE(logged("\"lastItem\" is 0 but \"items\" lists item 2; the new item gets id 3", log::Level::Warning));
}

TEST_F(HubTest, SlotsCarryTheWeaponPictureAndTint) {
  open();
  menu->AddWeaponItem(22);
  menu->CreateWeaponItem("3;crafted;0;0;0;0;0;0;0");
  WeaponCollector* catalogue = WeaponCollector::find(e);
  GameObject* icon = catalogue->weaponTemplate(22)->child("weap2");
  EXPECT_EQ(slot("2")->getComponent<SpriteRenderer>()->sprite.name, icon->getComponent<SpriteRenderer>()->sprite.name);
  // The first child of a slot is the template's "frame". It carries the tint, while the slot's own
  // sprite carries the weapon picture.
  const Color purple = slot("2")->children()[0]->getComponent<SpriteRenderer>()->color;
  EXPECT_EQ(purple, (Color{1, 0, 1, 0.3f}));
  // The word "crafted" in the second field gives the orange tint.
  const Color orange = slot("3")->children()[0]->getComponent<SpriteRenderer>()->color;
  EXPECT_EQ(orange, (Color{1, 0.5f, 0, 0.3f}));
}

TEST_F(HubTest, SelectingEquippingAndDeletingMoveTheButtons) {
  open();
  menu->AddWeaponItem(2);
  GameObject* equip = e.find("b_equip");
  GameObject* del = e.find("b_delete");
  menu->selectItem(slot("1"));  // the equipped one
  // Buttons are hidden by moving them far out of view, not by switching them off, so a lookup by
  // name still finds them.
  EXPECT_LT(equip->transform().position().x, -9000);
  // An equipped item can't be deleted: the button stays in place but loses its tag and turns grey.
  EXPECT_EQ(del->tag(), "Untagged");
  EXPECT_EQ(del->getComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  menu->selectItem(slot("2"));
  EXPECT_FLOAT_EQ(equip->transform().localPosition().x, 5.93f);
  EXPECT_EQ(del->tag(), "Button");
  EXPECT_EQ(e.find("pickItem")->transform().position().x, slot("2")->transform().position().x);
  press("b_equip");
  EXPECT_EQ(p.getString("weapon"), "2");
  // The selected item has just become the equipped one, so the button goes away again.
  EXPECT_LT(equip->transform().position().x, -9000);
  // The mark on the equipped slot is only checked after another frame.
  f.frames(1);
  EXPECT_FLOAT_EQ(e.find("weapSelect")->transform().position().x, slot("2")->transform().position().x);
  // Item 2 is equipped now, which frees item 1 for deletion.
  menu->selectItem(slot("1"));
  press("b_delete");
  f.frames(1);
  EXPECT_EQ(p.getString("items"), "2");
  EXPECT_EQ(p.getString("1"), "1;0;0;0;0;0;0;0;0") << "the record stays";
  // Nothing is selected after the deletion, so the panel moves out of view.
  EXPECT_FLOAT_EQ(e.find("itemsCharacteristics")->transform().localPosition().x, 999);
  press("b_equip");  // a forced press on the deleted selection
  EXPECT_EQ(p.getString("weapon"), "2");
}

TEST_F(HubTest, CharacteristicsShowTheWeaponPlusTheUpgrades) {
  open();
  // Read from the left, the record gives weapon 3, level 4, damage +6 and crit +2; the eighth
  // field, -5, counts in thousandths of drag.
  menu->CreateWeaponItem("3;0;4;6;2;0;0;-5;1");
  p.setInt("f2", 2);
  menu->selectItem(slot("2"));
  GameObject* tpl = WeaponCollector::find(e)->weaponTemplate(3);
  const WeaponMain* w = tpl->getComponent<WeaponMain>();
  const Rigidbody2D* body = tpl->getComponent<Rigidbody2D>();
  EXPECT_FLOAT_EQ(e.find("itemsCharacteristics")->transform().localPosition().x, 0);
  EXPECT_EQ(shown("t_weapName"), w->weaponName);
  EXPECT_EQ(shown("t_weaponLevel"), "4");
  EXPECT_EQ(shown("t_dmg"), itemSelected::figure(w->damage + 6));
  EXPECT_EQ(shown("t_crit"), itemSelected::figure(w->chanceCrit + 2) + "%");
  EXPECT_EQ(shown("t_stun"), "x " + itemSelected::figure(w->stunCoeficient));
  // The drag change of -5 thousandths is applied first and the result held at 0.001 or more.
  EXPECT_EQ(shown("t_fly"), itemSelected::figure(std::max(body->linearDrag - 0.005f, 0.001f), 3));
  EXPECT_EQ(shown("t_weight"), itemSelected::figure(1 + 10 * body->mass));
  const float F = w->fireDamage;
  // The weapon's own fire damage is summed over three steps, each half the last, plus 6 + 3 + 1 =
  // 10, where whole-number halving turns 3 into 1.
  EXPECT_EQ(shown("t_fireDmg"), itemSelected::figure(F + F / 2 + F / 4 + float(6 + 3 + 1)));
  EXPECT_EQ(itemSelected::figure(12.5f), "12.5");
  EXPECT_EQ(itemSelected::figure(10), "10");
}

// Figures are written to what they mean: a float's noise never reaches the panel.
TEST(ItemFigures, AreRoundedToTheirPlacesWithoutTrailingZeros) {
  struct Case {
    float v;
    int decimals;
    const char* shown;
  };
  // Rounding comes before trimming: 3.999 becomes 4.00 and then "4". A value that rounds to
  // nothing loses its minus sign, and large ones are written without an exponent.
  const Case cases[] = {
      {0.29500002f, 3, "0.295"}, {0.3f - 0.005f, 3, "0.295"}, {0.001f, 3, "0.001"}, {0.0104f, 3, "0.01"},
      {1.2000000477f, 2, "1.2"}, {8.75f, 2, "8.75"},          {10, 2, "10"},        {12.5f, 2, "12.5"},
      {-0.5f, 2, "-0.5"},        {-0.0001f, 2, "0"},          {3.999f, 2, "4"},     {1e9f, 2, "1000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(itemSelected::figure(c.v, c.decimals), c.shown) << c.v;
}

TEST_F(HubTest, TheFlightFigureShowsItsThousandths) {
  open();
  menu->CreateWeaponItem("1;0;3;0;0;0;0;-5;0");
  menu->CreateWeaponItem("1;0;3;0;7;0;0;0;0");
  const Rigidbody2D* body = WeaponCollector::find(e)->weaponTemplate(1)->getComponent<Rigidbody2D>();
  // The expected texts below are worked out from a drag of 0.3, so a changed catalogue stops the
  // test here.
  ASSERT_FLOAT_EQ(body->linearDrag, 0.3f);
  // 0.3 - 0.005 = 0.295 needs the third place; with fewer places the two weapons could show the
  // same figure.
  menu->selectItem(slot("2"));
  EXPECT_EQ(shown("t_fly"), "0.295");
  menu->selectItem(slot("3"));
  EXPECT_EQ(shown("t_fly"), "0.3");
}

}  // namespace
}  // namespace flail::test

// The weapon catalogue: the not-owned lists the shop works from, and the shipped catalogue's
// content contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <typeindex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "game/fight/additional_stats.h"
#include "game/fight/weapon_main.h"
#include "game/profile/inventory_format.h"
#include "game/profile/weapon_collector.h"
#include "support/fixture.h"

namespace flail {
namespace {

// Checks which weapons the catalogue offers as not owned, and that the catalogue in the loaded
// scenes has what shop and spawning need. The first tests build a small catalogue by hand, pass it
// a text of owned numbers and reduce the returned list to ids with this helper. The later ones
// load scenes, inspect each template, and follow an equipped item from its saved record through
// the template to a spawned copy.
std::vector<int> ids(const std::vector<canBuyWeaps>& list) {
  std::vector<int> out;
  for (const canBuyWeaps& w : list) out.push_back(w.id);
  return out;
}

// Empties the log while searching it. A second call finds only what was logged since, so two
// errors from the same step cannot be checked with two calls.
bool loggedError(const std::string& part) {
  bool found = false;
  for (auto& l : log::drain()) found |= l.level == log::Level::Error && l.text.find(part) != std::string::npos;
  return found;
}

// A catalogue of `n` weapons priced 100 + the weapon number, on "_WeaponCollector".
class CatalogueTest : public ::testing::Test {
 protected:
  test::GameFixture f;
  // Owned by the engine and null until build() has run.
  WeaponCollector* cat = nullptr;

  // A negative `prices` stands for one price per weapon. A smaller count leaves the last weapons
  // without one: build(5, 3) prices weapons 0, 1 and 2.
  void build(int n, int prices = -1) {
    // Drops older lines, so a loggedError() after build() sees what building and waking the
    // catalogue logged.
    log::drain();
    GameObject* holder = f.engine().createObject("_WeaponCollector");
    // Built as the content loader builds it: fields first, then Awake.
    cat = static_cast<WeaponCollector*>(
        f.engine().attachComponent(holder, *f.engine().types().find(std::type_index(typeid(WeaponCollector)))));
    for (int i = 0; i < n; ++i) {
      std::string name = "w" + std::to_string(i);
      cat->Weapons.push_back(TemplateRef{name, f.engine().createTemplateObject(name, nullptr)});
    }
    for (int i = 0; i < (prices < 0 ? n : prices); ++i) cat->weaponPrice.push_back(100 + i);
    f.engine().awakeTree(holder);
  }
  // The expected offer: the numbers 0 to n - 1 in ascending order without those in `skip`. Numbers
  // in `skip` beyond that range have no effect.
  std::vector<int> allBut(int n, std::vector<int> skip) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (std::find(skip.begin(), skip.end(), i) == skip.end()) out.push_back(i);
    return out;
  }
};

TEST_F(CatalogueTest, RefreshListsEveryNumberTheTextDoesNotName) {
  build(8);
  const struct {
    const char* text;
    std::vector<int> owned;
  } cases[] = {
      {"", {}},
      {"1,5,1,", {1, 5}},   // repeats change nothing
      {"1,5,", {1, 5}},
      {"3", {3}},           // no final comma
      {",,2,,", {2}},       // empty pieces
      {"0,1,2,3,4,5,6,7,", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"99,-1,", {}},       // names outside the catalogue
      {"7,0,", {0, 7}},     // any order in the text, ascending out
  };
  for (auto& c : cases) {
    std::vector<canBuyWeaps> list = cat->refreshWeapon(c.text);
    // Comparing vectors checks the order too, so the offer has to be ascending whatever the order
    // in the text.
    EXPECT_EQ(ids(list), allBut(8, c.owned)) << "\"" << c.text << "\"";
    for (const canBuyWeaps& w : list) {
      // An entry's id is also its index into the weapons and prices, so a filtered list must keep
      // the catalogue number rather than its own position.
      EXPECT_EQ(w.weapon.get(), cat->Weapons[size_t(w.id)].get()) << "weapon " << w.id;
      EXPECT_EQ(w._value, 100 + w.id) << "weapon " << w.id;
    }
  }
  // Empty pieces and numbers outside the catalogue, such as 99 and -1, are passed over without an
  // error. Only a piece that is no number is reported.
  EXPECT_FALSE(loggedError("refreshWeapon"));
}

TEST_F(CatalogueTest, APieceThatIsNotANumberIsReportedAndNamesNothing) {
  build(4);
  // The bad piece does not end the reading: 1 and 3 still count as owned, which leaves 0 and 2.
  EXPECT_EQ(ids(cat->refreshWeapon("1,two,3,")), allBut(4, {1, 3}));
  EXPECT_TRUE(loggedError("\"two\" is not a whole number"));
}

TEST_F(CatalogueTest, AWeaponWithoutAPriceIsNotOfferedForNothing) {
  build(5, /*prices=*/3);
  // This check also empties the log, so the one after the refresh must be met by an error the
  // refresh itself logged.
  EXPECT_TRUE(loggedError("5 weapons but 3 prices"));
  // Weapon 0 is owned and weapons 3 and 4 have no price, so 1 and 2 remain.
  EXPECT_EQ(ids(cat->refreshWeapon("0,")), (std::vector<int>{1, 2}));
  EXPECT_TRUE(loggedError("weapon 3 has no price"));
}

TEST_F(CatalogueTest, TheTwoListsComeFromTheirOwnSavedStrings) {
  build(6);
  f.prefs().setString("HasWearps", "1,2,4,");
  f.prefs().setString("cur_weapon", "1,");
  EXPECT_TRUE(cat->m_Weapons.empty());
  EXPECT_TRUE(cat->cur_weapon.empty());
  // The two messages differ by a suffix but use separate data: canBuyWeapon_0 reads "HasWearps"
  // into m_Weapons, and canBuyWeapon reads "cur_weapon" into cur_weapon.
  f.engine().sendMessage(&cat->gameObject(), "canBuyWeapon_0");
  f.engine().sendMessage(&cat->gameObject(), "canBuyWeapon");
  EXPECT_EQ(ids(cat->m_Weapons), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(ids(cat->cur_weapon), (std::vector<int>{0, 2, 3, 4, 5}));
  // A later call replaces the list instead of adding to it.
  f.prefs().setString("HasWearps", "");
  cat->canBuyWeapon_0();
  EXPECT_EQ(ids(cat->m_Weapons), allBut(6, {}));
  // Read through reflection, the list appears as plain ids without templates or prices.
  EXPECT_EQ(cat->type().field("m_Weapons")->get(*cat), json(allBut(6, {})));
}

TEST_F(CatalogueTest, ADeletedLastItemOfANumberPutsItBackOnOffer) {
  build(8);
  int keep = inventory::storeNewItem(f.prefs(), inventory::ItemRecord::fresh(1));
  int only5 = inventory::storeNewItem(f.prefs(), inventory::ItemRecord::fresh(5));
  ASSERT_GT(keep, 0);
  // Derives the owned numbers from the item records again. A weapon leaves the text only when no
  // owned item has its number any more.
  auto redraw = [&] { f.prefs().setString("HasWearps", inventory::formatWeaponNumbers(inventory::ownedWeaponNumbers(f.prefs()))); };
  redraw();
  cat->canBuyWeapon_0();
  EXPECT_EQ(ids(cat->m_Weapons), allBut(8, {1, 5}));
  // deleteItem() takes the item's id, not the weapon number 5.
  inventory::deleteItem(f.prefs(), std::to_string(only5));
  redraw();
  EXPECT_EQ(f.prefs().getString("HasWearps"), "1,");
  cat->canBuyWeapon_0();
  EXPECT_EQ(ids(cat->m_Weapons), allBut(8, {1}));
}

TEST_F(CatalogueTest, LookupsOutsideTheCatalogueAnswerNothing) {
  build(2);
  EXPECT_EQ(WeaponCollector::find(f.engine()), cat);
  EXPECT_EQ(cat->weaponTemplate(1), cat->Weapons[1].get());
  // With two weapons, 2 is the first number past the end.
  EXPECT_EQ(cat->weaponTemplate(2), nullptr);
  EXPECT_EQ(cat->weaponTemplate(-1), nullptr);
  EXPECT_TRUE(cat->icon(0).empty());  // a template without "weap2"
}

// ---------------------------------------------------------------- the shipped catalogue

class ShippedCatalogue : public ::testing::Test {
 protected:
  test::GameFixture f;
};

TEST_F(ShippedCatalogue, EveryWeaponMeetsTheTemplateContract) {
  for (const char* scene : {"TrainingRoom", "FighterTest"}) {
    log::drain();
    f.load(scene);
    // Looked up again after each load, since every scene brings its own catalogue.
    WeaponCollector* cat = WeaponCollector::find(f.engine());
    ASSERT_NE(cat, nullptr) << scene;
    EXPECT_FALSE(loggedError("WeaponCollector")) << scene;
    ASSERT_GT(cat->count(), 1) << "weapon 1 is the starting weapon";
    // The loop below indexes the prices by weapon number, so a shorter price list has to stop the
    // test here.
    ASSERT_EQ(cat->weaponPrice.size(), cat->Weapons.size());
    for (int i = 0; i < cat->count(); ++i) {
      GameObject* t = cat->weaponTemplate(i);
      ASSERT_NE(t, nullptr) << "weapon " << i;
      EXPECT_FALSE(cat->icon(i).empty()) << t->name() << ": child \"weap2\" with a sprite";
      auto* wm = t->getComponent<WeaponMain>();
      ASSERT_NE(wm, nullptr) << t->name();
      EXPECT_FALSE(wm->weaponName.empty()) << t->name();
      EXPECT_NE(t->getComponent<Rigidbody2D>(), nullptr) << t->name();
      EXPECT_GT(cat->weaponPrice[size_t(i)], 0) << t->name();
    }
  }
}

TEST_F(ShippedCatalogue, TheEquippedItemSpawnsWithItsUpgrades) {
  f.load("TrainingRoom");
  WeaponCollector* cat = WeaponCollector::find(f.engine());
  ASSERT_NE(cat, nullptr);
  f.prefs().setString("weapon", "7");
  // Item 7 is of weapon number 1. Its flight bonus of -5000 means -5 drag, enough to push any
  // template drag below 5 down to the floor.
  f.prefs().setString("7", "1;0;3;4;10;20;2;-5000;15");
  auto rec = inventory::equippedRecord(f.prefs());
  ASSERT_TRUE(rec);
  GameObject* t = cat->weaponTemplate(rec->weaponNumber);
  ASSERT_NE(t, nullptr);
  // Copied before anything is spawned, so the check at the end can tell whether the upgrade leaked
  // into the template.
  struct {
    float damage, chanceCrit, stunCoeficient, chanceDisarm;
  } base;
  {
    auto* b = t->getComponent<WeaponMain>();
    base = {b->damage, b->chanceCrit, b->stunCoeficient, b->chanceDisarm};
  }
  const float mass = t->getComponent<Rigidbody2D>()->mass;
  GameObject* copy = f.engine().instantiate(t, {0, 5, 0}, 0);
  inventory::applyRecordStats(*rec, *copy->getComponent<WeaponMain>(), copy->getComponent<Rigidbody2D>());
  auto* wm = copy->getComponent<WeaponMain>();
  EXPECT_FLOAT_EQ(wm->damage, base.damage + 4);
  EXPECT_FLOAT_EQ(wm->chanceCrit, base.chanceCrit + 10);
  EXPECT_FLOAT_EQ(wm->stunCoeficient, base.stunCoeficient + 0.2f);
  EXPECT_FLOAT_EQ(wm->chanceDisarm, base.chanceDisarm + 2);
  EXPECT_FLOAT_EQ(copy->getComponent<Rigidbody2D>()->linearDrag, 0.001f);
  EXPECT_FLOAT_EQ(copy->getComponent<Rigidbody2D>()->mass, mass + 1.5f);
  // The template itself is untouched.
  EXPECT_FLOAT_EQ(t->getComponent<WeaponMain>()->damage, base.damage);
  // Lets the copy's own start and update code run, which must not put the drag back to the
  // template's value.
  f.frames(5);  // the upgraded copy runs in the scene
  EXPECT_FLOAT_EQ(copy->getComponent<Rigidbody2D>()->linearDrag, 0.001f);
}

}  // namespace
}  // namespace flail

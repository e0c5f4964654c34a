// The spending pages of the shipped hub "MainMenu": the recipes (enough of them, on three list
// pages, weapons of every rarity tier and resources, each able to make what it names), the pages
// as they open on a fresh profile (the skin grid, the day's offers, the crafting page), every
// pressable part on the narrowest screen when its page is shown, and the templates the pages copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "game/menus/craft.h"
#include "game/menus/shop.h"
#include "game/menus/skins.h"
#include "game/menus/upgrades.h"
#include "game/rewards/daily_reward.h"
#include "game/profile/skin_collector.h"
#include "support/fixture.h"

namespace flail {
namespace {

constexpr float kHalfWidth = 6.67f, kHalfHeight = 5.0f;  // the narrowest screen (4:3)
constexpr const char* kItems = "Menu/200.Items/ItemMenus";

void eachIn(GameObject* o, const std::function<void(GameObject*)>& fn) {
  fn(o);
  for (GameObject* c : o->children()) eachIn(c, fn);
}

// Whether the object's collider lies whole on the narrowest screen.
bool onScreen(GameObject* o) {
  Vec3 c = o->transform().position();
  Vec2 half{0, 0};
  Vec3 s = o->transform().lossyScale();
  if (auto* box = o->getComponent<BoxCollider2D>()) half = {box->size.x * 0.5f * std::fabs(s.x), box->size.y * 0.5f * std::fabs(s.y)};
  if (auto* circle = o->getComponent<CircleCollider2D>()) half = {circle->radius * std::fabs(s.x), circle->radius * std::fabs(s.x)};
  return std::fabs(c.x) + half.x <= kHalfWidth && std::fabs(c.y) + half.y <= kHalfHeight;
}

bool pressable(GameObject* o) { return o->getComponent<BoxCollider2D>() || o->getComponent<CircleCollider2D>(); }

class SpendingPages : public ::testing::Test {
 protected:
  void SetUp() override {
    log::drain();
    f.load("MainMenu");
  }
  GameObject* at(const std::string& path) {
    GameObject* o = f.engine().findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // Shows a sub-page of the items page the way the hub does.
  void showItems(float containerY) {
    at("Menu")->transform().setPosition(Vec3{200, 0, 0});
    at(kItems)->transform().setLocalPosition({0, containerY, 0});
  }
  std::vector<craftItem*> recipes() {
    std::vector<craftItem*> out;
    eachIn(at(std::string(kItems) + "/200.Craft/_CraftView"), [&](GameObject* o) {
      if (auto* r = o->getComponent<craftItem>()) out.push_back(r);
    });
    return out;
  }
  static int listPage(craftItem* r) { return int(std::lround(-r->transform().localPosition().x / 20)); }
  test::GameFixture f;
};

TEST_F(SpendingPages, TheRecipesCoverEveryTierAndTheResourcesOnThreeListPages) {
  std::vector<craftItem*> all = recipes();
  EXPECT_GE(all.size(), 12u);
  std::map<int, int> perPage;
  std::set<std::string> resources;
  std::map<int, std::pair<int, int>> goldByTier;  // tier -> cheapest, dearest
  int first = 0;
  for (craftItem* r : all) {
    SCOPED_TRACE(r->gameObject().name());
    EXPECT_EQ(r->invalidReason(), "");
    EXPECT_EQ(r->gameObject().tag(), "CraftItem");
    EXPECT_TRUE(pressable(&r->gameObject()));
    const int page = listPage(r);
    EXPECT_GE(page, 0);
    EXPECT_LT(page, mainCraftSystem::kPages);
    ++perPage[page];
    if (r->targetFirst) {
      ++first;
      EXPECT_EQ(r->gameObject().name(), "craftItemFirst");
      EXPECT_EQ(page, 0);
    }
    if (r->itsResource) {
      resources.insert(r->identificator);
      continue;
    }
    const int n = std::stoi(r->identificator);
    const int tier = n >= 25 ? 3 : n >= 21 ? 2 : n >= 15 ? 1 : 0;
    auto [it, fresh] = goldByTier.try_emplace(tier, r->gold, r->gold);
    it->second = {std::min(it->second.first, r->gold), std::max(it->second.second, r->gold)};
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(perPage.size(), 3u);
  EXPECT_EQ(goldByTier.size(), 4u) << "a weapon of every rarity tier";
  // A rarer weapon never costs less gold than a commoner one.
  for (int t = 1; t < 4; ++t) EXPECT_GT(goldByTier[t].first, goldByTier[t - 1].second) << "tier " << t;
  EXPECT_TRUE(resources.count("scrollUpgrade"));
  EXPECT_GE(std::count_if(resources.begin(), resources.end(), [](const std::string& k) { return k.ends_with("Rune"); }), 3);
}

TEST_F(SpendingPages, AFreshHubOpensEveryPage) {
  f.frames(3);
  for (const log::Line& l : log::drain()) EXPECT_NE(l.level, log::Level::Error) << l.text;
  // Skins: a tile per catalogue skin beside the kept "empty"; the worn skin 0 framed and marked.
  GameObject* grid = at(std::string(kItems) + "/300.Skin/skinsView");
  SkinCollector* skins = SkinCollector::find(f.engine());
  ASSERT_NE(skins, nullptr);
  EXPECT_EQ(int(grid->children().size()), skins->count() + 1);
  GameObject* tile0 = grid->child("0");
  ASSERT_NE(tile0, nullptr);
  EXPECT_EQ(at(std::string(kItems) + "/300.Skin/currentSkin")->transform().position().xy(), tile0->transform().position().xy());
  // The day's offers: four weapons the first start did not give.
  GameObject* plane = at("Menu/-100.Shop/ShopMenu/0.OfferDay/weaponsPlaneRnd");
  std::vector<int> offered;
  for (GameObject* o : plane->children())
    if (auto* w = o->getComponent<itemShopWeapon>()) offered.push_back(w->weapNum);
  EXPECT_EQ(offered, (std::vector<int>{0, 2, 3, 4}));
  // Crafting: list page 1 of 3, the first recipe selected, its costs shown.
  EXPECT_EQ(at(std::string(kItems) + "/200.Craft/t_craftListNum")->getComponent<TextMesh>()->text, "1 / 3");
  auto* craft = at(std::string(kItems) + "/200.Craft")->getComponent<mainCraftSystem>();
  ASSERT_NE(craft, nullptr);
  EXPECT_EQ(craft->selectedItemCraft.get(), at(std::string(kItems) + "/200.Craft/_CraftView/craftItemFirst"));
  EXPECT_EQ(at(std::string(kItems) + "/200.Craft/b_craftItem")->tag(), "But_NoClick");
  // The character: level 1, 32 gems, more than the first start's 15.
  EXPECT_EQ(at(std::string(kItems) + "/100.Character/b_skillLevelUp/t_costGemUpgrade")->getComponent<TextMesh>()->text, "32");
  EXPECT_EQ(at(std::string(kItems) + "/100.Character/b_skillLevelUp")->tag(), "But_NoClick");
}

// On the first start's 15 gems, every gem price the shop shows above that looks disabled and the
// rest keep their colours; all stay pressable, so a press names the missing gems.
TEST_F(SpendingPages, TheShopGreysWhatTheGemsCannotPay) {
  f.frames(3);
  ASSERT_EQ(f.prefs().getInt("gem"), 15);
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  int greyed = 0, payable = 0;
  auto check = [&](GameObject* button, int price) {
    SCOPED_TRACE(button->path() + " at " + std::to_string(price));
    const Color shown = button->getComponent<SpriteRenderer>()->color;
    EXPECT_EQ(button->tag(), "Button");
    if (price > 15) {
      EXPECT_EQ(shown, grey);
      ++greyed;
    } else {
      EXPECT_NE(shown, grey);
      ++payable;
    }
  };
  eachIn(at("Menu/-100.Shop"), [&](GameObject* o) {
    if (auto* d = o->getComponent<dailyRewardOnButton>(); d && d->priceGems > 0) check(o, d->priceGems);
    if (auto* w = o->getComponent<itemShopWeapon>()) check(o->child("b_buyWeap"), w->price);
  });
  EXPECT_GE(greyed, 5) << "the priced chests and bundles, and the dearer offers";
  EXPECT_GE(payable, 1);
}

TEST_F(SpendingPages, WhatThePlayerPressesLiesOnTheNarrowestScreen) {
  f.frames(2);
  // The visible skin tiles and the page's buttons, each where the page shows them.
  showItems(300);
  GameObject* grid = at(std::string(kItems) + "/300.Skin/skinsView");
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(onScreen(grid->child(std::to_string(i)))) << "skin tile " << i;
  for (const char* b : {"b_buySkin", "b_useSkin"}) {
    GameObject* o = at(std::string(kItems) + "/300.Skin/" + b);
    EXPECT_TRUE(pressable(o)) << b;
    o->transform().setLocalPosition(o->transform().localPosition() - Vec3{0, SelectSkin::kHiddenOffset, 0});
    EXPECT_TRUE(onScreen(o)) << b;
  }
  // The pager, and every skin of the catalogue on its page.
  for (const char* b : {"b_skinPrev", "b_skinNext"}) {
    GameObject* o = at(std::string(kItems) + "/300.Skin/" + b);
    EXPECT_TRUE(pressable(o)) << b;
    EXPECT_EQ(o->tag(), "Button") << b;
    EXPECT_TRUE(onScreen(o)) << b;
  }
  auto* skinPage = grid->getComponent<SelectSkin>();
  ASSERT_NE(skinPage, nullptr);
  const int skins = SkinCollector::find(f.engine())->count();
  ASSERT_EQ(skinPage->pageCount(), (skins + 19) / 20);
  for (int page = 0; page < skinPage->pageCount(); ++page) {
    skinPage->ShowPage(page);
    f.frames(1);
    for (int i = page * 20; i < std::min(skins, page * 20 + 20); ++i)
      EXPECT_TRUE(onScreen(grid->child(std::to_string(i)))) << "skin tile " << i << " on page " << page;
  }
  skinPage->ShowPage(0);
  // Every recipe on its list page, the arrows and the craft button.
  showItems(200);
  GameObject* list = at(std::string(kItems) + "/200.Craft/_CraftView");
  for (craftItem* r : recipes()) {
    list->transform().setLocalPosition({20.0f * float(listPage(r)), 0, 0});
    EXPECT_TRUE(onScreen(&r->gameObject())) << r->gameObject().name();
  }
  for (const char* b : {"b_craftItem", "b_craftListL", "b_craftListR"})
    EXPECT_TRUE(onScreen(at(std::string(kItems) + "/200.Craft/" + b))) << b;
  // The offers and their buy buttons.
  at("Menu")->transform().setPosition(Vec3{-100, 0, 0});
  GameObject* plane = at("Menu/-100.Shop/ShopMenu/0.OfferDay/weaponsPlaneRnd");
  for (GameObject* o : plane->children()) {
    GameObject* buy = o->child("b_buyWeap");
    ASSERT_NE(buy, nullptr) << o->name();
    EXPECT_TRUE(onScreen(buy)) << o->name();
  }
  // The upgrade popup as the hub opens it on the weapons sub-page: every rune and button.
  showItems(0);
  GameObject* popup = f.engine().instantiate("upgradeWeaponPanel", Vec3{}, 0, at(std::string(kItems) + "/0.weapon"));
  popup->transform().setLocalPosition({0, 0, 0});
  for (const auto& r : weaponUpgradePanel::runes()) {
    GameObject* rune = nullptr;
    eachIn(popup, [&](GameObject* o) { if (o->name() == r.object) rune = o; });
    ASSERT_NE(rune, nullptr) << r.object;
    EXPECT_TRUE(onScreen(rune)) << r.object;
  }
}

TEST(SpendingTemplates, AreShapedAsThePagesCopyThem) {
  test::GameFixture f;
  Engine& e = f.engine();
  auto part = [](GameObject* root, const std::string& name) {
    GameObject* found = nullptr;
    eachIn(root, [&](GameObject* o) { if (!found && o->name() == name) found = o; });
    EXPECT_NE(found, nullptr) << root->name() << " has no " << name;
    return found;
  };

  GameObject* tile = e.templateRoot("skinTile");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->tag(), "Skin");
  EXPECT_TRUE(pressable(tile));
  EXPECT_NE(tile->getComponent<SpriteRenderer>(), nullptr);
  auto* one = tile->getComponent<skinOne>();
  ASSERT_NE(one, nullptr);
  ASSERT_NE(one->skinNames.get(), nullptr);
  ASSERT_NE(one->skinCost.get(), nullptr);
  EXPECT_NE(one->skinNames.get()->getComponent<TextMesh>(), nullptr);
  EXPECT_NE(one->skinCost.get()->getComponent<TextMesh>(), nullptr);
  // The price sits on a chip drawn over the head picture (plumes and hats reach up to it), and
  // the price's text and coin over the chip.
  if (GameObject* chip = one->skinCost.get()->child("chip")) {
    const int chipOrder = chip->getComponent<SpriteRenderer>()->sortingOrder;
    EXPECT_GT(chipOrder, tile->getComponent<SpriteRenderer>()->sortingOrder);
    EXPECT_LT(chipOrder, one->skinCost.get()->getComponent<TextMesh>()->sortingOrder);
    EXPECT_LT(chipOrder, one->skinCost.get()->child("coin")->getComponent<SpriteRenderer>()->sortingOrder);
  } else {
    ADD_FAILURE() << "the price has no chip under it";
  }

  GameObject* offer = e.templateRoot("ShopOffer");
  ASSERT_NE(offer, nullptr);
  auto* shop = offer->getComponent<itemShopWeapon>();
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(shop->textPrice.get(), nullptr);
  EXPECT_NE(shop->textPrice.get()->getComponent<TextMesh>(), nullptr);
  EXPECT_NE(offer->getComponent<SpriteRenderer>(), nullptr);
  ASSERT_NE(offer->child("bgWeapon"), nullptr);
  EXPECT_NE(offer->child("bgWeapon")->getComponent<SpriteRenderer>(), nullptr);
  GameObject* buy = offer->child("b_buyWeap");  // the hub buys from the button's parent
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->tag(), "Button");
  EXPECT_TRUE(pressable(buy));

  GameObject* popup = e.templateRoot("upgradeWeaponPanel");
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(popup->getComponent<weaponUpgradePanel>(), nullptr);
  for (const auto& r : weaponUpgradePanel::runes()) {
    GameObject* rune = part(popup, r.object);
    if (!rune) continue;
    EXPECT_EQ(rune->tag(), "Rune") << r.object;
    EXPECT_TRUE(pressable(rune)) << r.object;
    const std::string count = r.key == std::string("scrollUpgrade") ? "t_scrollRune" : std::string("t_") + r.key;
    if (GameObject* text = part(popup, count)) {
      EXPECT_NE(text->getComponent<TextMesh>(), nullptr);
    }
  }
  if (GameObject* text = part(popup, "t_scrollUpgrade")) {
    EXPECT_NE(text->getComponent<TextMesh>(), nullptr);
  }
  for (const char* b : {"bb_upgrade", "bb_upgradeScroll"})
    if (GameObject* o = part(popup, b)) {
      EXPECT_TRUE(pressable(o)) << b;
    }
  for (const char* s : {"bb_upgradeScrollIco", "weaponIconUpgrade", "bb_upgrade"})
    if (GameObject* o = part(popup, s)) {
      EXPECT_NE(o->getComponent<SpriteRenderer>(), nullptr) << s;
    }
  for (const char* o : {"runeSelectBg", "upgradeButtonPanel"}) part(popup, o);
  if (GameObject* cost = part(popup, "t_runeCost")) {
    EXPECT_NE(cost->getComponent<TextMesh>(), nullptr);
  }
  if (GameObject* sound = part(popup, "s_upgradeWeapon")) {
    EXPECT_NE(sound->getComponent<AudioSource>(), nullptr);
  }

  for (const char* effect : {"upgradeEffect", "craftEffect"}) EXPECT_NE(e.templateRoot(effect), nullptr) << effect;
}

}  // namespace
}  // namespace flail

// The skins page: the grid of every catalogue skin, the buy and use buttons by ownership and gold,
// buying and wearing, and presses that must change nothing.
#include <functional>
#include <map>
#include <set>

#include "game/menus/skins.h"
#include "spending_scene.h"

namespace flail {
namespace {

using test::SpendingScene;

constexpr Vec3 kPagePos{-7, 3, 0};
constexpr Vec3 kBuyHome{5, -3, 0};
constexpr Vec3 kUseHome{5, -4.2f, 0};
constexpr Vec3 kPrevAt{-3, -4, 0};
constexpr Vec3 kNextAt{-1, -4, 0};

// The page as the hub carries it: the grid object with SelectSkin, the tile template, the
// preview figure, the buttons, texts and markers. `owned` skins are owned before it opens.
struct SkinPage {
  SpendingScene s;
  SelectSkin* page = nullptr;

  explicit SkinPage(std::set<int> owned = {0}, int worn = 0, int gold = 0) {
    for (int i : owned) s.set(keys::skinOwned(i), 1);
    s.set(keys::kCurSkin, worn);
    s.set(keys::kGold, gold);
    GameObject* tpl = s.templateObject("SkinTile");
    tpl->setTag("Skin");
    s.templateComponent<SpriteRenderer>(tpl);
    s.templateComponent<BoxCollider2D>(tpl);
    auto* one = s.templateComponent<skinOne>(tpl);
    for (const char* n : {"name", "cost"}) s.templateComponent<TextMesh>(s.templateObject(n, tpl))->text = "-";
    one->skinNames = tpl->child("name");
    one->skinCost = tpl->child("cost");

    for (const char* part : {"headSkin", "bodySkin", "hand1Skin", "hand2Skin", "leg1Skin", "leg2Skin"}) s.sprite(part);
    for (const char* marker : {"pickSkin", "currentSkin"}) s.sprite(marker)->transform().setPosition(Vec3{0, 50, -1});
    s.button("b_buySkin", nullptr, kBuyHome);
    s.button("b_useSkin", nullptr, kUseHome);
    s.text("t_hpSkinBonus");
    s.text("t_priceSkin");
    s.button("b_skinPrev", nullptr, kPrevAt);
    s.button("b_skinNext", nullptr, kNextAt);
    s.text("t_skinPage");
    GameObject* grid = s.object("skinsView", nullptr, kPagePos);
    s.object("empty", grid);
    page = s.engine().addComponent<SelectSkin>(grid);
    page->itemPrefab = SpendingScene::ref(tpl);
    s.frames(1);
  }
  GameObject* tile(int i) { return s.engine().find(std::to_string(i)); }
  GameObject* buy() { return s.engine().find("b_buySkin"); }
  GameObject* use() { return s.engine().find("b_useSkin"); }
  bool buyShown() { return buy()->transform().localPosition() == kBuyHome; }
  bool useShown() { return use()->transform().localPosition() == kUseHome; }
  std::string sprite(const char* part) { return s.engine().find(part)->getComponent<SpriteRenderer>()->sprite.name; }
  Vec2 at(const char* name) { return s.engine().find(name)->transform().position().xy(); }
  Vec2 at(GameObject* o) { return o->transform().position().xy(); }
};

TEST(SkinPageTest, TheGridHoldsEverySkinInRowsOfFiveWithTheRestOutOfView) {
  SkinPage p({0, 4}, 4);
  SpendingScene& s = p.s;
  const int n = s.skins->count();
  ASSERT_GT(n, 20) << "the catalogue fills more than the first page";
  struct Case {
    int tile;
    Vec2 offset;
  };
  // Out of view, the last tile keeps the column of its place in the whole catalogue.
  const Case cases[] = {{0, {0.001f, 0.001f}}, {4, {6.001f, 0.001f}}, {5, {0, -1.499f}},
                        {9, {6, -1.499f}},     {19, {6, -4.499f}},    {20, {0, -999}},
                        {n - 1, {1.5f * float((n - 1) % 5), -999}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tile);
    GameObject* t = p.tile(c.tile);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parent(), &p.page->gameObject());
    Vec2 at = p.at(t);
    EXPECT_NEAR(at.x, kPagePos.x + c.offset.x, 1e-4);
    EXPECT_NEAR(at.y, kPagePos.y + c.offset.y, 1e-3);
    EXPECT_EQ(t->getComponent<SpriteRenderer>()->sprite, s.skins->head[size_t(c.tile)]);
    EXPECT_EQ(SpendingScene::textOf(t->child("name")), s.skins->skinName[size_t(c.tile)]);
  }
  // A tile per skin and the kept "empty"; prices on the tiles not owned only; both markers on the
  // worn one.
  EXPECT_EQ(p.page->gameObject().children().size(), size_t(n) + 1);
  EXPECT_EQ(p.tile(0)->child("cost"), nullptr);
  EXPECT_EQ(p.tile(4)->child("cost"), nullptr);
  EXPECT_EQ(SpendingScene::textOf(p.tile(1)->child("cost")), std::to_string(s.skins->skinPrice[1]));
  EXPECT_EQ(p.at("currentSkin"), p.at(p.tile(4)));
  EXPECT_EQ(p.at("pickSkin"), p.at(p.tile(4)));
  // The preview wears the worn skin, both hands and both legs alike; no button is offered yet.
  EXPECT_EQ(p.sprite("headSkin"), s.skins->head[4].name);
  EXPECT_EQ(p.sprite("bodySkin"), s.skins->body[4].name);
  EXPECT_EQ(p.sprite("hand2Skin"), s.skins->hand[4].name);
  EXPECT_EQ(p.sprite("leg1Skin"), s.skins->leg[4].name);
  EXPECT_EQ(s.textOf("t_hpSkinBonus"), "+" + std::to_string(s.skins->hpBonus[4]));
  EXPECT_FALSE(p.buyShown());
  EXPECT_FALSE(p.useShown());
}

// Twenty tiles show at a time; the pager turns to the rest of the catalogue, both ways round, and
// a skin found there can be bought and worn like any other.
TEST(SkinPageTest, ThePagerReachesEverySkinOfTheCatalogue) {
  SkinPage p({0}, 0, 100000);
  SpendingScene& s = p.s;
  const int n = s.skins->count(), last = n - 1;
  ASSERT_GT(n, 20);
  ASSERT_LE(n, 40) << "these cases are for a catalogue of two pages";
  auto shownOn = [&](int tile, int page) {
    SCOPED_TRACE(tile);
    Vec2 offset = (SelectSkin::tileOffset(tile, page)).xy();
    Vec2 at = p.at(p.tile(tile));
    EXPECT_NEAR(at.x, kPagePos.x + offset.x, 1e-4);
    EXPECT_NEAR(at.y, kPagePos.y + offset.y, 1e-3);
    return at.y > -100;
  };
  EXPECT_EQ(s.textOf("t_skinPage"), "1/2");
  EXPECT_TRUE(shownOn(19, 0));
  EXPECT_FALSE(shownOn(20, 0));

  s.tap(s.engine().find("b_skinNext"));
  EXPECT_EQ(s.textOf("t_skinPage"), "2/2");
  // The rest fill the grid from its first row (a hair off the grid's own place, as every page's
  // first row); the first twenty are out of view.
  for (int i = 20; i < n; ++i) {
    const int column = (i - 20) % 5, row = (i - 20) / 5;
    const Vec2 offset{1.5f * float(column) + (row == 0 ? 0.001f : 0), 0.001f - 1.5f * float(row)};
    EXPECT_TRUE(shownOn(i, 1));
    EXPECT_NEAR(p.at(p.tile(i)).x, kPagePos.x + offset.x, 1e-4);
    EXPECT_NEAR(p.at(p.tile(i)).y, kPagePos.y + offset.y, 1e-3);
  }
  for (int i : {0, 19}) EXPECT_FALSE(shownOn(i, 1));
  // The worn skin's marker went out of view with its tile.
  EXPECT_LT(p.at("currentSkin").y, -100);

  s.tap(p.tile(last));
  EXPECT_TRUE(p.buyShown());
  EXPECT_EQ(p.buy()->tag(), "Button");
  s.tap(p.buy());
  EXPECT_EQ(s.prefs().getInt(keys::skinOwned(last)), 1);
  EXPECT_EQ(s.prefs().getInt(keys::kCurSkin), last);
  EXPECT_EQ(s.prefs().getInt(keys::kGold), 100000 - s.skins->skinPrice[size_t(last)]);
  // Bought on the second page, the grid stays there with the worn marker on the new skin.
  EXPECT_EQ(s.textOf("t_skinPage"), "2/2");
  EXPECT_EQ(p.at("currentSkin"), p.at(p.tile(last)));
  EXPECT_EQ(p.at("pickSkin"), p.at(p.tile(last)));

  // Past the last page is the first, before the first the last; the frame follows its tile.
  s.tap(s.engine().find("b_skinNext"));
  EXPECT_EQ(s.textOf("t_skinPage"), "1/2");
  EXPECT_TRUE(shownOn(0, 0));
  EXPECT_LT(p.at("pickSkin").y, -100);
  s.tap(s.engine().find("b_skinPrev"));
  EXPECT_EQ(s.textOf("t_skinPage"), "2/2");
  EXPECT_EQ(p.at("pickSkin"), p.at(p.tile(last)));

  // Opened again with the last skin worn, the page opens on it.
  SkinPage again({0, last}, last);
  EXPECT_EQ(again.s.textOf("t_skinPage"), "2/2");
  EXPECT_GT(again.at(again.tile(last)).y, -100);
  EXPECT_EQ(again.at("pickSkin"), again.at(again.tile(last)));
  EXPECT_EQ(again.at("currentSkin"), again.at(again.tile(last)));
}

// Ownership decides which button appears: none for the worn skin, use for another owned one, buy
// for one not owned. Gold decides only whether buy is enabled, and a price equal to the gold is
// enough.
TEST(SkinPageTest, SelectingATileOffersTheButtonsThatOwnershipAndGoldAllow) {
  struct Case {
    const char* what;
    int select;
    std::set<int> owned;
    int worn, gold;
    bool buyShown, useShown;
    const char* buyTag;  // when the buy button is shown
  };
  const Case cases[] = {
      {"owned and worn: neither button", 0, {0}, 0, 9999, false, false, nullptr},
      {"owned, not worn: only use", 2, {0, 2}, 0, 0, false, true, nullptr},
      {"not owned, one gold short: buy, disabled", 1, {0}, 0, 499, true, false, "But_NoClick"},
      {"not owned, exactly the price: buy, enabled", 1, {0}, 0, 500, true, false, "Button"},
      {"not owned while another is worn", 3, {0, 2}, 2, 100000, true, false, "Button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinPage p(c.owned, c.worn, c.gold);
    // The rows with 499 and 500 gold rest on this price, so a changed catalogue stops the test
    // here instead of failing in a confusing way later.
    ASSERT_EQ(p.s.skins->skinPrice[1], 500);
    p.s.tap(p.tile(c.select));
    EXPECT_EQ(p.page->selectedSkin, std::to_string(c.select));
    EXPECT_EQ(p.at("pickSkin"), p.at(p.tile(c.select)));
    EXPECT_EQ(p.sprite("headSkin"), p.s.skins->head[size_t(c.select)].name);
    EXPECT_EQ(p.s.textOf("t_hpSkinBonus"), "+" + std::to_string(p.s.skins->hpBonus[size_t(c.select)]));
    EXPECT_EQ(p.buyShown(), c.buyShown);
    EXPECT_EQ(p.useShown(), c.useShown);
    if (c.buyTag) {
      const bool enabled = std::string(c.buyTag) == "Button";
      EXPECT_EQ(p.buy()->tag(), c.buyTag);
      // The tag decides how a press is answered and the tint shows it: green when enabled, grey
      // when not.
      EXPECT_EQ(SpendingScene::tintOf(p.buy()), enabled ? Color(0, 1, 0, 1) : Color(0.5f, 0.5f, 0.5f, 1));
      EXPECT_EQ(p.s.textOf("t_priceSkin"), std::to_string(p.s.skins->skinPrice[size_t(c.select)]));
    }
  }
}

TEST(SkinPageTest, SkinZeroShowsItsBonusAsPlusZero) {
  // Opens with skin 1 worn, so the tap on tile 0 is a real change of selection. A bonus of zero
  // still gets its plus sign.
  SkinPage p({0, 1}, 1);
  ASSERT_EQ(p.s.skins->hpBonus[0], 0);
  p.s.tap(p.tile(0));
  EXPECT_EQ(p.s.textOf("t_hpSkinBonus"), "+0");
}

TEST(SkinPageTest, BuyingChargesThePriceOwnsTheSkinAndWearsIt) {
  SkinPage p({0}, 0, 800);
  p.s.tap(p.tile(1));
  p.s.tap(p.buy());
  // 800 - 500 = 300, charged through the hub in a single call whose pair holds the gold change,
  // then the gem change.
  EXPECT_EQ(p.s.get(keys::kGold), 300);
  EXPECT_EQ(p.s.hub->goldGem, (std::vector<std::pair<int, int>>{{-500, 0}}));
  // The key is spelled out instead of built with keys::skinOwned, so a change of its format, which
  // would lose the skins in saved profiles, fails here.
  EXPECT_EQ(p.s.get("s1"), 1);
  EXPECT_EQ(p.s.get(keys::kCurSkin), 1);
  // The grid is rebuilt: the bought tile shows no price and carries the worn-skin marker.
  ASSERT_NE(p.tile(1), nullptr);
  EXPECT_EQ(p.tile(1)->child("cost"), nullptr);
  EXPECT_EQ(p.at("currentSkin"), p.at(p.tile(1)));
  EXPECT_FALSE(p.buyShown());
  EXPECT_FALSE(p.useShown());

  // Wearing another owned skin again.
  p.s.tap(p.tile(0));
  EXPECT_TRUE(p.useShown());
  p.s.tap(p.use());
  EXPECT_EQ(p.s.get(keys::kCurSkin), 0);
  // Wearing a skin already owned is free.
  EXPECT_EQ(p.s.get(keys::kGold), 300);
  EXPECT_FALSE(p.useShown());
  EXPECT_EQ(p.at("currentSkin"), p.at(p.tile(0)));
}

// The tile is tapped once; after that the gold alone changes, up to the price and down again. The
// page has to notice within a frame, without a new selection.
TEST(SkinPageTest, TheBuyButtonFollowsTheGoldWhileTheSkinIsSelected) {
  SkinPage p({0}, 0, 499);
  p.s.tap(p.tile(1));
  EXPECT_EQ(p.buy()->tag(), "But_NoClick");
  p.s.set(keys::kGold, 500);
  p.s.frames(1);
  EXPECT_EQ(p.buy()->tag(), "Button");
  p.s.set(keys::kGold, 20);
  p.s.frames(1);
  EXPECT_EQ(p.buy()->tag(), "But_NoClick");
}

TEST(SkinPageTest, PressesThatCannotBePaidOrDoNotApplyChangeNothing) {
  struct Case {
    const char* what;
    std::set<int> owned;
    int gold, select;
    std::function<void(SkinPage&)> press;
  };
  const Case cases[] = {
      {"tap on the disabled buy button", {0}, 499, 1, [](SkinPage& p) { p.s.tap(p.buy()); }},
      {"forced buy, one gold short", {0}, 499, 1, [](SkinPage& p) { p.s.engine().sendMessage(&p.page->gameObject(), "BuySkin"); }},
      {"forced buy of an owned skin", {0, 1}, 5000, 1, [](SkinPage& p) { p.page->BuySkin(); }},
      {"forced use of a skin not owned", {0}, 5000, 1, [](SkinPage& p) { p.page->UseSkin(); }},
      {"forced buy of a skin the catalogue lacks", {0}, 5000, 1,
       [](SkinPage& p) {
         p.page->selectedSkin = "99";
         p.page->BuySkin();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinPage p(c.owned, 0, c.gold);
    p.s.tap(p.tile(c.select));
    p.s.expectRefused([&] { c.press(p); });
  }
}

TEST(SkinPageTest, AWornSkinTheCatalogueLacksOffersNothing) {
  // A profile from a larger catalogue: the page opens, names the skin, and offers no button.
  (void)log::drain();
  // The constructor already runs the frame in which the page opens, so the log is emptied before
  // this line and read after it.
  SkinPage p({0}, 99, 5000);
  EXPECT_FALSE(p.buyShown());
  EXPECT_FALSE(p.useShown());
  bool named = false;
  for (const log::Line& l : log::drain()) named |= l.level == log::Level::Error && l.text.find("skin 99") != std::string::npos;
  EXPECT_TRUE(named);
  p.s.tap(p.tile(1));  // the page still works
  // Skin 1 is not owned, so it is offered for sale as usual despite the unknown worn skin.
  EXPECT_TRUE(p.buyShown());
}

}  // namespace
}  // namespace flail

// The offer of the day: which weapons are offered and when the choice is made again, where the
// offers lie, what an offer shows, and buying with gems.
#include <algorithm>
#include <limits>
#include <optional>

#include "game/menus/shop.h"
#include "spending_scene.h"

namespace flail {
namespace {

using test::SpendingScene;

constexpr Color kBuyColour{0.25f, 0.7f, 0.4f, 1};

// The offer-of-the-day sub-page: "weaponsPlaneRnd", the shop's container with its resources tab
// and marker, the offer template and ShopMainMenu.
struct ShopPage {
  SpendingScene s;
  ShopMainMenu* shop = nullptr;
  GameObject* plane = nullptr;
  TemplateRef offerTemplate;

  // Owns one plain item of each weapon number in [0, ownedBelow).
  explicit ShopPage(int ownedBelow = 0, int gems = 0) {
    for (int n = 0; n < ownedBelow; ++n) s.hub->own(n);
    s.set(keys::kGem, gems);
    GameObject* shopMenu = s.object("ShopMenu", nullptr, {0, 0, 0});
    s.button("b_resources", shopMenu, {3, 3.3f, 0});
    s.sprite("shopButtonSelect")->transform().setPosition(Vec3{-3, 3.3f, 0});
    plane = s.object(ShopMainMenu::kPlane, shopMenu, {-2, -1, 0});

    GameObject* tpl = s.templateObject("ShopOffer");
    s.templateComponent<SpriteRenderer>(tpl);
    auto* offer = s.templateComponent<itemShopWeapon>(tpl);
    s.templateComponent<SpriteRenderer>(s.templateObject("bgWeapon", tpl))->color = Color(0.2f, 0.2f, 0.2f, 1);
    s.templateComponent<TextMesh>(s.templateObject("price", tpl));
    GameObject* buy = s.templateObject("b_buyWeap", tpl);
    buy->setTag("Button");
    s.templateComponent<SpriteRenderer>(buy)->color = kBuyColour;
    s.templateComponent<BoxCollider2D>(buy);
    offer->textPrice = tpl->child("price");
    offerTemplate = SpendingScene::ref(tpl);
  }
  // Opens the hub's shop at the given local time (a new page, as a new visit of the hub).
  void open(const char* now) {
    s.engine().clock().set(*DateTime::parse(now));
    if (shop) s.engine().destroy(&shop->gameObject());
    shop = s.engine().addComponent<ShopMainMenu>(s.object("0.OfferDay"));
    shop->itemShopPref = offerTemplate;
    s.frames(2);
  }
  // The offers on the page: slot -> weapon number, in slot order.
  std::vector<std::pair<int, int>> offers() {
    std::vector<std::pair<int, int>> out;
    for (GameObject* o : plane->children())
      if (auto* w = o->getComponent<itemShopWeapon>()) out.emplace_back(std::stoi(o->name().substr(10)), w->weapNum);
    return out;
  }
  itemShopWeapon* offer(int slot) {
    GameObject* o = plane->child("weaponShop" + std::to_string(slot));
    return o ? o->getComponent<itemShopWeapon>() : nullptr;
  }
  std::vector<int> savedSlots() {
    std::vector<int> out;
    for (int i = 1; i <= 4; ++i) out.push_back(s.get(keys::weaponShop(i)));
    return out;
  }
};

using Offers = std::vector<std::pair<int, int>>;

TEST(ShopOfferTest, OwningWeaponsZeroToThreeOffersFourToSevenAtTheirPlaces) {
  ShopPage p(4);
  p.open("2026-12-23T10:00:00");
  EXPECT_EQ(p.offers(), (Offers{{1, 4}, {2, 5}, {3, 6}, {4, 7}}));
  EXPECT_EQ(p.savedSlots(), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(p.s.prefs().getString(keys::kCurWeapon), "0,1,2,3,");
  EXPECT_EQ(p.s.get(keys::kWeaponChange), 23);
  const float xs[] = {-1.8f, 0.72f, 3.22f, 5.72f};
  for (int i = 0; i < 4; ++i) {
    GameObject* o = &p.offer(i + 1)->gameObject();
    EXPECT_EQ(o->parent(), p.plane);
    EXPECT_EQ(o->transform().localPosition(), (Vec3{xs[i], 1.76f, 0}));
    EXPECT_EQ(p.offer(i + 1)->prefsName, "weaponShop" + std::to_string(i + 1));
  }
}

TEST(ShopOfferTest, TheChoiceIsRemadeOnlyOnANewDayOfTheMonth) {
  // One profile through five visits: the first ever, a purchase, the same day again, the same day
  // of the next month, and the next day.
  ShopPage p(4, 1000);
  struct Visit {
    const char* what;
    const char* now;
    std::optional<int> buySlot;  // bought after the visit
    Offers shown;
  };
  const Visit visits[] = {
      {"first ever visit: chosen at once", "2026-12-23T09:00:00", 2, {{1, 4}, {2, 5}, {3, 6}, {4, 7}}},
      {"same day: the bought slot stays empty", "2026-12-23T21:30:00", std::nullopt, {{1, 4}, {3, 6}, {4, 7}}},
      {"same day of the next month: kept", "2027-01-23T08:00:00", std::nullopt, {{1, 4}, {3, 6}, {4, 7}}},
      {"next day: chosen again from what is owned now", "2027-01-24T08:00:00", std::nullopt,
       {{1, 4}, {2, 6}, {3, 7}, {4, 8}}},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.what);
    p.open(v.now);
    EXPECT_EQ(p.offers(), v.shown);
    if (v.buySlot) {
      p.offer(*v.buySlot)->BuyItem();
      p.s.frames(1);
      EXPECT_EQ(p.s.hub->added, std::vector<int>{5});
      EXPECT_EQ(p.offer(*v.buySlot), nullptr);
    }
  }
}

TEST(ShopOfferTest, SlotsBeyondTheWeaponsNotOwnedStayEmpty) {
  struct Case {
    const char* what;
    int ownedBelow;
    std::vector<int> slots;
  };
  const int all = SpendingScene().weapons->count();  // the catalogue as the generator writes it
  ASSERT_GT(all, 4);
  const Case cases[] = {
      {"two weapons left", all - 2, {all - 2, all - 1, -1, -1}},
      {"all owned: no offer at all", all, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShopPage p(c.ownedBelow);
    ASSERT_EQ(p.s.weapons->count(), all);
    p.open("2026-12-23T10:00:00");
    EXPECT_EQ(p.savedSlots(), c.slots);
    EXPECT_EQ(p.offers().size(), size_t(std::count_if(c.slots.begin(), c.slots.end(), [](int n) { return n >= 0; })));
  }
}

TEST(ShopOfferTest, AnOfferShowsTheWeaponsIconPriceAndRarity) {
  ShopPage p(14);
  p.open("2026-12-23T10:00:00");
  ASSERT_EQ(p.offers(), (Offers{{1, 14}, {2, 15}, {3, 16}, {4, 17}}));
  for (int slot = 1; slot <= 4; ++slot) {
    itemShopWeapon* o = p.offer(slot);
    SCOPED_TRACE(o->weapNum);
    EXPECT_EQ(o->getComponent<SpriteRenderer>()->sprite, p.s.weapons->icon(o->weapNum));
    EXPECT_EQ(o->price, p.s.weapons->weaponPrice[size_t(o->weapNum)]);
    EXPECT_EQ(SpendingScene::textOf(o->gameObject().child("price")), std::to_string(o->price));
    Color tier = SpendingScene::tintOf(o->gameObject().child("bgWeapon"));
    EXPECT_EQ(tier, inventory::rarityTint(o->weapNum).value_or(Color(0.2f, 0.2f, 0.2f, 1)));
  }
}

TEST(ShopOfferTest, BuyingTakesGemsOrSendsThePlayerToTheResources) {
  struct Case {
    const char* what;
    int gemsOverPrice;
    bool bought;
  };
  const Case cases[] = {
      {"a price equal to the gems", 0, true},
      {"one gem short", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShopPage p(4);
    p.open("2026-12-23T10:00:00");
    itemShopWeapon* o = p.offer(1);
    const int price = o->price;
    p.s.set(keys::kGem, price + c.gemsOverPrice);
    Ref<itemShopWeapon> offer(o);
    o->BuyItem();
    // A second press buys nothing more (outside a frame a bought offer is gone at once).
    if (itemShopWeapon* again = offer.get()) again->BuyItem();
    p.s.frames(1);
    GameObject* shopMenu = p.s.engine().find("ShopMenu");
    if (c.bought) {
      EXPECT_EQ(p.s.get(keys::kGem), 0);
      EXPECT_EQ(p.s.hub->goldGem, (std::vector<std::pair<int, int>>{{0, -price}}));
      EXPECT_EQ(p.s.hub->added, std::vector<int>{4});
      EXPECT_EQ(p.offer(1), nullptr);
      EXPECT_EQ(shopMenu->transform().localPosition(), (Vec3{0, 0, 0}));
      EXPECT_TRUE(p.s.tips().empty());
    } else {
      EXPECT_EQ(p.s.get(keys::kGem), price - 1);
      EXPECT_TRUE(p.s.hub->goldGem.empty());
      EXPECT_TRUE(p.s.hub->added.empty());
      EXPECT_NE(p.offer(1), nullptr);
      EXPECT_EQ(shopMenu->transform().localPosition(), (Vec3{0, 200, 0}));
      EXPECT_EQ(p.s.engine().find("shopButtonSelect")->transform().position().xy(),
                p.s.engine().find("b_resources")->transform().position().xy());
      EXPECT_EQ(p.s.tips(), (std::vector<std::string>{"钻石不足", "钻石不足"}));
    }
  }
}

// The buy buttons look disabled while the gems do not cover their offer, offer by offer, and
// follow the balance while the page is open; they stay pressable, so a press still names the
// missing gems and opens the resources page.
TEST(ShopOfferTest, BuyButtonsAreGreyWhileTheGemsDoNotCoverTheirPrice) {
  ShopPage p(14);
  p.open("2026-12-23T10:00:00");
  std::vector<int> prices;
  for (int slot = 1; slot <= 4; ++slot) prices.push_back(p.offer(slot)->price);
  const int cheapest = *std::min_element(prices.begin(), prices.end());
  const int dearest = *std::max_element(prices.begin(), prices.end());
  ASSERT_LT(cheapest, dearest);
  for (int gems : {0, cheapest - 1, cheapest, dearest - 1, dearest}) {
    SCOPED_TRACE(gems);
    p.s.set(keys::kGem, gems);
    p.s.frames(1);
    for (int slot = 1; slot <= 4; ++slot) {
      GameObject* buy = p.offer(slot)->gameObject().child("b_buyWeap");
      const bool canPay = gems >= prices[size_t(slot - 1)];
      EXPECT_EQ(SpendingScene::tintOf(buy), canPay ? kBuyColour : Color(0.5f, 0.5f, 0.5f, 1)) << "slot " << slot;
      EXPECT_EQ(buy->tag(), "Button");
    }
  }
}

TEST(ShopOfferTest, AnOfferIsNotSoldWhileNoItemIdIsLeft) {
  ShopPage p(4);
  p.open("2026-12-23T10:00:00");
  itemShopWeapon* o = p.offer(1);
  p.s.set(keys::kGem, o->price + 5);
  p.s.set(keys::kLastItem, std::numeric_limits<int>::max());
  o->BuyItem();
  p.s.frames(1);
  EXPECT_EQ(p.s.get(keys::kGem), o->price + 5) << "nothing is charged";
  EXPECT_TRUE(p.s.hub->goldGem.empty());
  EXPECT_TRUE(p.s.hub->added.empty());
  EXPECT_NE(p.offer(1), nullptr) << "the offer stays";
  EXPECT_EQ(p.s.tips(), std::vector<std::string>{"武器栏已满"});
  (void)log::drain();
}

TEST(ShopOfferTest, ASavedSlotNamingNoWeaponOfTheCatalogueShowsNoOffer) {
  // Saved today by an older catalogue: slot 1 names weapon 99, which this one does not have.
  ShopPage p(4);
  p.s.set(keys::kWeaponChange, 23);
  p.s.prefs().setString(keys::kCurWeapon, "0,1,2,3,");
  p.s.set(keys::weaponShop(1), 99);
  for (int slot = 2; slot <= 4; ++slot) p.s.set(keys::weaponShop(slot), 4 + slot);
  (void)log::drain();
  p.open("2026-12-23T10:00:00");
  EXPECT_EQ(p.offers(), (Offers{{2, 6}, {3, 7}, {4, 8}}));
  bool named = false;
  for (const log::Line& l : log::drain())
    named |= l.level == log::Level::Error && l.text.find("\"weaponShop1\" = 99") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace flail

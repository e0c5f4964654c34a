// The shipped hub "MainMenu", loaded through the whole game: it opens without an error, holds
// every object the hub's code looks up by name, its buttons can be pressed (tagged, with a
// collider, on screen on every supported screen shape), its pages and sub-pages come into view
// at the positions the hub moves its containers to, and the top bar and main tabs stay in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/validate.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "engine/ui/components.h"
#include "game/menus/hub_layout.h"
#include "game/menus/menu.h"
#include "game/presentation/scene_text.h"
#include "game/profile/keys.h"
#include "game/scene/scene_util.h"
#include "support/fixture.h"

namespace flail {
namespace {

// The narrowest supported screen (4:3) shows x in [-6.67, 6.67] and y in [-5, 5].
constexpr float kHalfWidth = 6.67f, kHalfHeight = 5.0f;

const char* const kLookedUp[] = {
    "Menu", "Main Camera", "bg_buttonMain", "weapSelect", "pickItem", "itemsView", "itemsView/empty",
    "itemsCharacteristics", "b_equip", "b_delete", "b_upgrade", "redMarkerItems", "redMarkerOnline",
    "redMarkerAchi", "redMarkerSpin", "0.weapon", "t_numChapter", "t_rankPlace", "t_wins", "t_lose", "t_survDeath",
    "multiplayerSelect", "b_1v1", "b_5players", "b_5noweapon", "b_playMultiplayer", "t_versusArena", "b_play",
    "b_arrowRight",
    "b_arrowLeft", "shopButtonSelect", "itemButtonSelect", "ShopMenu", "ItemMenus", "storyView", "tutorial_Hand",
    "WeekReward", "b_insta", "b_rateIt", "b_notNow", "InputField", "InputField2", "400.Ruletka", "100.Character",
    "200.Craft", "b_spin", "b_freeSpin", "b_skillLevelUp", "b_user", "b_yinsi", "b_fankui", "moreBtn", "s_click",
    "s_skillUpgrade", "t_gold", "t_gem", "gemPack", "coinsPack", "ModeMenu", "ScrollViewWeapon", "friendMatch"};

const char* const kPanelTexts[] = {"t_weapName", "t_weaponLevel", "t_dmg", "t_crit", "t_stun", "t_disarm",
                                   "t_fly", "t_weight", "t_fireDmg", "t_lifeSteal"};

// The buttons the hub's press table names that live in the hub scene itself.
const char* const kButtons[] = {
    "b_arrowRight", "b_arrowLeft", "b_spin", "b_spinMenu", "b_achievements", "b_user", "b_yinsi", "b_fankui",
    "moreBtn", "b_freeSpin", "b_info", "b_sound", "b_shop", "b_story", "b_online", "b_items", "b_shopRew",
    "b_play", "b_rateIt", "b_notNow", "b_insta", "b_playMultiplayer", "b_delete", "b_buyMoney", "b_shopItem",
    "b_equip", "b_upgrade", "b_weapons", "b_character", "b_craft", "b_skin", "b_offerDay", "b_chests",
    "b_resources", "b_other", "b_skillLevelUp", "b_1v1", "b_5players", "b_5noweapon", "b_replay", "b_versus",
    "b_versusLeft", "b_versusRight", "b_friend"};

// The pages and sub-pages as the hub's code shows them (game/menus/hub_layout.h): where "Menu" or
// the container stands while each shows.
struct PageCase {
  const char* root;
  float hubRootX;  // where the hub moves "Menu" to show the page
};
std::vector<PageCase> pages() {
  std::vector<PageCase> out;
  for (const hub::Page& p : hub::kPages) out.push_back({p.root, p.at});
  return out;
}
const std::vector<PageCase> kPages = pages();

struct SubPageCase {
  const char* container;
  const char* page;
  float containerY;  // the container's local y for that sub-page
};
std::vector<SubPageCase> subPages() {
  std::vector<SubPageCase> out;
  for (const hub::SubPage& p : hub::kShopPages) out.push_back({"ShopMenu", p.root, p.y});
  for (const hub::SubPage& p : hub::kItemPages) out.push_back({"ItemMenus", p.root, p.y});
  for (const hub::StoryMode& m : hub::kStoryModes) out.push_back({"storyView", m.root, m.y});
  return out;
}
const std::vector<SubPageCase> kSubPages = subPages();

bool under(GameObject* o, const std::string& name) {
  for (GameObject* p = o->parent(); p; p = p->parent())
    if (p->name() == name) return true;
  return false;
}

void eachIn(GameObject* o, const std::function<void(GameObject*)>& fn) {
  fn(o);
  for (GameObject* c : o->children()) eachIn(c, fn);
}

class HubScene : public ::testing::Test {
 protected:
  void SetUp() override {
    log::drain();
    f.load("MainMenu");  // no frame yet: the scene as shipped, before the hub moves anything
  }
  GameObject* find(const std::string& path) { return f.engine().findPath(path) ? f.engine().findPath(path)
                                                                               : f.engine().findAny(path); }
  test::GameFixture f;
};

TEST_F(HubScene, OpensWithoutAnErrorAndHoldsWhatTheHubLooksUp) {
  // as shipped: the first start removes the calendar and the hub its spent markers (and a new
  // player may be sent on to another scene), so everything is looked up before the first frame
  for (const char* name : kLookedUp) EXPECT_NE(find(name), nullptr) << name;
  GameObject* panel = find("itemsCharacteristics");
  ASSERT_NE(panel, nullptr);
  for (const char* name : kPanelTexts) {
    GameObject* t = panel->child(name);
    ASSERT_NE(t, nullptr) << name << " is not a direct child of the characteristics panel";
    EXPECT_NE(t->getComponent<TextMesh>(), nullptr) << name;
  }
  GameObject* camera = find("Main Camera");
  EXPECT_EQ(camera->tag(), "MainCamera");
  f.frames(3);
  for (const log::Line& l : log::drain()) EXPECT_NE(l.level, log::Level::Error) << l.text;
}

// The widest balances the counters write (shortened past 9999) fit between the counter's icon
// and its end.
TEST_F(HubScene, TheWidestCountsFitBesideTheirIcons) {
  auto* sprites = f.engine().service<SpriteLibrary>();
  ASSERT_NE(sprites, nullptr);
  for (const char* counter : {"TopBar/goldPill", "TopBar/gemPill"}) {
    SCOPED_TRACE(counter);
    GameObject* pill = find(counter);
    ASSERT_NE(pill, nullptr);
    GameObject* icon = pill->child("icon");
    GameObject* text = pill->child(std::string(counter).ends_with("goldPill") ? "t_gold" : "t_gem");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    const Sprite* picture = sprites->find(icon->getComponent<SpriteRenderer>()->sprite.name);
    ASSERT_NE(picture, nullptr);
    const float iconRight = icon->transform().position().x + picture->max.x * icon->transform().lossyScale().x;
    auto* mesh = text->getComponent<TextMesh>();
    ASSERT_NE(mesh, nullptr);
    TextStyle st;
    st.size = mesh->emSize();
    st.bold = mesh->bold;
    const float right = text->transform().position().x;  // the count ends here
    EXPECT_LT(iconRight, right);
    for (int amount : {9999, 999999, 99999999, 2147483647, -999999}) {
      const std::string shown = shortCount(amount);
      const float wide = TextEngine::shared().measure(shown, st).x;
      EXPECT_LE(right - wide, right) << shown;
      EXPECT_GE(right - wide, iconRight) << shown << " reaches over the icon";
    }
  }
}

// The texts that tell the player how many weapons the day's shop offers say as many as it offers.
TEST_F(HubScene, TextsAboutTheShopCountItsOffers) {
  const char* const inWords[] = {"零", "一", "两", "三", "四", "五", "六"};
  ASSERT_LT(size_t(keys::kWeaponShopSlots), std::size(inWords));
  const std::string count = std::string(inWords[keys::kWeaponShopSlots]) + "件";  // "四件": four (weapons)
  std::function<std::string(GameObject*)> allText = [&](GameObject* o) {
    std::string all = textOf(o);
    for (GameObject* c : o->children()) all += "|" + allText(c);
    return all;
  };
  for (const char* where : {"ModeMenu/modePanel/window/body/panelShop", "Menu/-100.Shop/ShopMenu/0.OfferDay/hintBg"}) {
    GameObject* o = find(where);
    ASSERT_NE(o, nullptr) << where;
    const std::string text = allText(o);
    EXPECT_NE(text.find(count), std::string::npos) << where << ": " << text;
  }
}

TEST_F(HubScene, EveryButtonIsTaggedAndHasACollider) {
  for (const char* name : kButtons) {
    SCOPED_TRACE(name);
    GameObject* b = find(name);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->tag() == "Button" || b->tag() == "But_NoClick") << b->tag();
    EXPECT_TRUE(b->getComponent<BoxCollider2D>() || b->getComponent<CircleCollider2D>());
  }
}

TEST_F(HubScene, EachPageComesIntoViewWhereTheHubMovesItsRoot) {
  GameObject* menu = find("Menu");
  for (const PageCase& p : kPages) {
    SCOPED_TRACE(p.root);
    GameObject* page = menu->child(p.root);
    ASSERT_NE(page, nullptr) << "not a page under \"Menu\"";
    menu->transform().setPosition(Vec3{p.hubRootX, 0, 0});
    EXPECT_NEAR(page->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(page->transform().position().y, 0, 1e-4);
  }
  menu->transform().setPosition(Vec3{0, 0, 0});
  for (const SubPageCase& s : kSubPages) {
    SCOPED_TRACE(s.page);
    GameObject* container = find(s.container);
    ASSERT_NE(container, nullptr);
    GameObject* sub = container->child(s.page);
    ASSERT_NE(sub, nullptr);
    Vec3 keep = container->transform().localPosition();
    container->transform().setLocalPosition({0, s.containerY, 0});
    EXPECT_NEAR(sub->transform().position().y, 0, 1e-4);
    container->transform().setLocalPosition(keep);
  }
}

TEST_F(HubScene, TheTopBarAndTheTabsStayInView) {
  for (const char* name : {"t_gold", "t_gem", "b_buyMoney", "b_shop", "b_story", "b_online", "b_items", "b_info",
                           "b_spinMenu", "b_achievements", "b_sound", "bg_buttonMain", "redMarkerItems",
                           "InputField", "InputField2"}) {
    GameObject* o = find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_FALSE(under(o, "Menu")) << name << " moves with the pages";
  }
}

// Shown the way the hub shows it (the page's root, the sub-page's container, the selected
// item's panel in place), every button lies whole inside the narrowest screen.
TEST_F(HubScene, EveryButtonOfEveryPageIsOnTheNarrowestScreen) {
  GameObject* menu = find("Menu");
  find("itemsCharacteristics")->transform().setLocalPosition({0, 0, 0});
  auto check = [&](GameObject* view) {
    eachIn(view, [&](GameObject* o) {
      if (o->tag() != "Button" && o->tag() != "Item") return;
      Vec3 c = o->transform().position();
      Vec2 half{0, 0};
      if (auto* box = o->getComponent<BoxCollider2D>()) half = box->size * 0.5f;
      if (auto* circle = o->getComponent<CircleCollider2D>()) half = {circle->radius, circle->radius};
      EXPECT_LE(std::fabs(c.x) + half.x, kHalfWidth) << o->path();
      EXPECT_LE(std::fabs(c.y) + half.y, kHalfHeight) << o->path();
    });
  };
  for (const PageCase& p : kPages) {
    menu->transform().setPosition(Vec3{p.hubRootX, 0, 0});
    GameObject* page = menu->child(p.root);
    for (GameObject* c : page->children())
      if (c->name() != "ShopMenu" && c->name() != "ItemMenus" && c->name() != "storyView") check(c);
    for (const SubPageCase& s : kSubPages) {
      GameObject* container = page->findPath(s.container);
      if (!container || !container->child(s.page)) continue;
      container->transform().setLocalPosition({0, s.containerY, 0});
      check(container->child(s.page));
      container->transform().setLocalPosition({0, 0, 0});
    }
  }
  menu->transform().setPosition(Vec3{0, 0, 0});
  for (const char* bar : {"TopBar", "TabBar"}) check(find(bar));
}

// The inventory's visible slots, where the hub draws them (rows of five, 1.5 apart), fit on the
// screen.
TEST_F(HubScene, TheVisibleInventoryGridFitsOnTheNarrowestScreen) {
  find("Menu")->transform().setPosition(Vec3{Menu::kItemsRoot, 0, 0});
  Vec3 first = find("itemsView")->transform().position();
  const int columns = hub::kGridColumns, shown = hub::kGridColumns * hub::kGridRows;
  for (int slot : {0, columns - 1, shown - columns, shown - 1}) {
    SCOPED_TRACE(slot);
    Vec2 c = first.xy() + Menu::slotOffset(slot).xy();
    EXPECT_LE(std::fabs(c.x) + 0.65f, kHalfWidth) << c.x;
    EXPECT_LE(std::fabs(c.y) + 0.65f, kHalfHeight) << c.y;
  }
}

TEST(HubTemplates, SlotAndUpgradePopupAreShapedAsTheHubUsesThem) {
  test::GameFixture f;
  GameObject* slot = f.engine().templateRoot("itemPrefab");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->tag(), "Item");
  EXPECT_NE(slot->getComponent<SpriteRenderer>(), nullptr);
  EXPECT_TRUE(slot->getComponent<BoxCollider2D>() || slot->getComponent<CircleCollider2D>());
  ASSERT_FALSE(slot->children().empty());
  for (GameObject* c : slot->children()) EXPECT_NE(c->getComponent<SpriteRenderer>(), nullptr) << c->name();

  // The upgrade popup closes itself through its "b_close", pressed like its runes.
  GameObject* popup = f.engine().templateRoot("upgradeWeaponPanel");
  ASSERT_NE(popup, nullptr);
  GameObject* close = nullptr;
  eachIn(popup, [&](GameObject* o) { if (o->name() == "b_close") close = o; });
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->tag(), "Rune");
  EXPECT_TRUE(close->getComponent<BoxCollider2D>() || close->getComponent<CircleCollider2D>());
}

TEST(ShippedContent, PassesTheValidator) {
  std::ostringstream out;
  EXPECT_EQ(runValidate(FLAIL_SOURCE_DIR "/content", "", out), 0) << out.str();
}

}  // namespace
}  // namespace flail

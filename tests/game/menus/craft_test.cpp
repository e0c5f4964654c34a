// Crafting: the selected recipe's costs against the balances, crafting a weapon or a resource,
// the list pages, and crafts that must refuse.
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "game/menus/craft.h"
#include "spending_scene.h"

namespace flail {
namespace {

using test::SpendingScene;

// The tests build a crafting page in code, drive it and read the outcome back. CraftPage turns a
// list of Recipe values into a page object with one craftItem each, on top of a SpendingScene that
// holds the profile balances and a hub that records what it is asked to do. A test writes
// balances, runs a frame so the page weighs them, then taps the button, sends the craft message or
// calls CraftThisItem directly. Results are read from the profile, the hub's lists, and the texts,
// tags and tints on the page.
struct Recipe {
  std::string name;
  bool resource;
  // The catalogue number as text for a weapon ("0"), or the profile key that gains a unit for a
  // resource ("starRune").
  std::string what;
  std::map<std::string, int> costs;  // material key, "gold" or "gem"
  // Copied to targetFirst. The sword has it and is selected without a tap; a recipe without it is
  // tapped before its costs or the button are checked.
  bool first = false;
};

// The page "200.Craft" with its texts, button, marker, list arrows and list "_CraftView" holding
// the recipes (page 0), each a pressable object tagged "CraftItem".
struct CraftPage {
  SpendingScene s;
  mainCraftSystem* page = nullptr;

  explicit CraftPage(const std::vector<Recipe>& recipes, uint64_t seed = 1) : s(options(seed)) {
    GameObject* root = s.object("200.Craft");
    for (const auto& m : craftItem::materials()) s.text(std::string("t_") + m.key, root);
    s.text("t_goldNeed", root);
    s.text("t_gemNeed", root);
    s.text("t_craftListNum", root);
    s.button("b_craftItem", root, {4, -3, 0});
    s.button("b_craftListL", root, {-6, -3, 0});
    s.button("b_craftListR", root, {-4, -3, 0});
    // Parked at y 50, far from the recipes at y 2, so finding it on a recipe later proves that the
    // page moved it.
    s.sprite("selectCraft", root)->transform().setPosition(Vec3{0, 50, -1});
    s.engine().addComponent<AudioSource>(s.object("s_blacksmith", root));
    page = s.engine().addComponent<mainCraftSystem>(root);
    page->createEffect = SpendingScene::ref(s.templateObject("craftEffect"));
    GameObject* list = s.object("_CraftView", root);
    float x = -6;
    for (const Recipe& r : recipes) {
      // x grows before it is used: the first recipe stands at -4, the second at -2, so each can be
      // tapped on its own.
      GameObject* o = s.button(r.name, list, {x += 2, 2, 0}, "CraftItem");
      o->setActive(false);  // fields are set before it wakes, as the scene sets them
      auto* c = s.engine().addComponent<craftItem>(o);
      c->itsResource = r.resource;
      c->identificator = r.what;
      c->targetFirst = r.first;
      for (auto& [key, cost] : r.costs) {
        // Each material's cost is reached through a member pointer, matched by key. A key that
        // matches no material, nor "gold" or "gem" below, is skipped without an error, so a
        // misspelled cost would simply not be set.
        for (const auto& m : craftItem::materials())
          if (key == m.key) c->*m.cost = cost;
        if (key == "gold") c->gold = cost;
        if (key == "gem") c->gem = cost;
      }
      o->setActive(true);
    }
    s.frames(1);
  }
  // Static because the constructor's initializer list calls it to build s, before any member
  // exists.
  static test::FixtureOptions options(uint64_t seed) {
    test::FixtureOptions o;
    o.seed = seed;
    return o;
  }
  // The balances the recipes are weighed against, then a frame for the page to show them.
  void setBalances(int wood, int iron, int gold, int gem) {
    // Only these four balances are written; a recipe that costs rock needs its own s.set and a
    // frame after it.
    s.set("wood", wood);
    s.set("iron", iron);
    s.set("gold", gold);
    s.set("gem", gem);
    s.frames(1);
  }
  GameObject* part(const std::string& name) { return s.engine().find(name); }
  craftItem* recipe(const std::string& name) { return part(name)->getComponent<craftItem>(); }
  // Both channels are tested because white also has full red; the low green tells the two apart.
  bool red(const std::string& text) { return SpendingScene::textColor(part(text)).r > 0.9f && SpendingScene::textColor(part(text)).g < 0.5f; }
};

const Recipe kSword{"swordRecipe", false, "0", {{"wood", 20}, {"iron", 5}, {"gold", 1000}, {"gem", 2}}, true};
const Recipe kStarRune{"starRecipe", true, "starRune", {{"rock", 3}, {"gold", 100}}};

TEST(CraftTest, TheFirstRecipeIsSelectedAndItsCostsShownAgainstTheBalances) {
  struct Case {
    const char* what;
    int wood, gold, gem;
    bool enabled;
    std::set<std::string> red;
  };
  // A balance equal to the cost is enough: 20 wood covers 20, while 19 disables the craft and
  // reddens t_wood alone.
  const Case cases[] = {
      {"everything exactly covered", 20, 1000, 2, true, {}},
      {"one wood short", 19, 1000, 2, false, {"t_wood"}},
      {"gold and gems short", 20, 999, 1, false, {"t_goldNeed", "t_gemNeed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CraftPage p({kSword, kStarRune});
    p.setBalances(c.wood, 5, c.gold, c.gem);
    EXPECT_EQ(p.page->selectedItemCraft.get(), p.part("swordRecipe"));
    EXPECT_EQ(p.part("selectCraft")->transform().position().xy(), p.part("swordRecipe")->transform().position().xy());
    EXPECT_EQ(p.s.textOf("t_wood"), std::to_string(c.wood) + " / 20");
    EXPECT_EQ(p.s.textOf("t_iron"), "5 / 5");
    EXPECT_EQ(p.s.textOf("t_lava"), "0 / 0");
    EXPECT_EQ(p.s.textOf("t_goldNeed"), "1000");
    EXPECT_EQ(p.s.textOf("t_gemNeed"), "2");
    // All eight texts are checked, so a shortage that reddened a neighbouring text would fail too.
    for (const char* t : {"t_wood", "t_iron", "t_rock", "t_powder", "t_lava", "t_diamond", "t_goldNeed", "t_gemNeed"})
      EXPECT_EQ(p.red(t), c.red.count(t) == 1) << t;
    EXPECT_EQ(p.recipe("swordRecipe")->canCreate, c.enabled);
    EXPECT_EQ(p.part("b_craftItem")->tag(), c.enabled ? "Button" : "But_NoClick");
    EXPECT_EQ(SpendingScene::tintOf(p.part("b_craftItem")), c.enabled ? Color(0, 1, 0, 1) : Color(0.5f, 0.5f, 0.5f, 1));
  }
}

TEST(CraftTest, CraftingAWeaponChargesEveryCostAndAddsACraftedItem) {
  CraftPage p({kSword, kStarRune});
  // Iron starts at 7 against a cost of 5, so the 2 left over show that the cost is subtracted and
  // the balance not just emptied.
  p.setBalances(20, 7, 1000, 2);
  p.s.tap(p.part("b_craftItem"));
  EXPECT_EQ(p.s.get("wood"), 0);
  EXPECT_EQ(p.s.get("iron"), 2);
  EXPECT_EQ(p.s.get("gold"), 0);
  EXPECT_EQ(p.s.get("gem"), 0);
  // Gold and gems reach the hub as one change holding both negative amounts, not as two.
  EXPECT_EQ(p.s.hub->goldGem, (std::vector<std::pair<int, int>>{{-1000, -2}}));
  ASSERT_EQ(p.s.hub->created.size(), 1u);
  auto r = inventory::parseRecord(p.s.hub->created[0]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->weaponNumber, 0);
  EXPECT_EQ(r->origin, "crafted");
  EXPECT_TRUE(p.s.hub->added.empty());
  // The effect at the recipe, the blacksmith's sound, and the button now disabled.
  EXPECT_NE(p.part("craftEffect(Clone)"), nullptr);
  EXPECT_EQ(p.part("b_craftItem")->tag(), "But_NoClick");
  p.s.frames(100);  // the effect goes by itself
  EXPECT_EQ(p.part("craftEffect(Clone)"), nullptr);
}

TEST(CraftTest, CraftedWeaponsDrawEveryStatInItsRangeIndependently) {
  SpendingScene s;
  struct Range {
    int lo, hi;
    int inventory::ItemRecord::*field;
  };
  // Both ends of each range are included. Flight has the single value 0.
  const Range ranges[] = {
      {2, 11, &inventory::ItemRecord::level},     {-5, 20, &inventory::ItemRecord::damage},
      {0, 10, &inventory::ItemRecord::critChance}, {10, 109, &inventory::ItemRecord::stun},
      {0, 10, &inventory::ItemRecord::disarm},    {0, 0, &inventory::ItemRecord::flight},
      {0, 9, &inventory::ItemRecord::weight},
  };
  std::vector<std::set<int>> seen(std::size(ranges));
  // Enough draws to meet every value: the widest range, stun, has 100 values, and with even odds
  // one of them is missed with a chance of about 0.99 to the power 3000.
  for (int i = 0; i < 3000; ++i) {
    inventory::ItemRecord r = craftItem::drawWeapon(s.engine(), 12);
    EXPECT_EQ(inventory::formatRecord(r).substr(0, 11), "12;crafted;");
    for (size_t k = 0; k < std::size(ranges); ++k) {
      const Range& g = ranges[k];
      ASSERT_GE(r.*g.field, g.lo);
      ASSERT_LE(r.*g.field, g.hi);
      seen[k].insert(r.*g.field);
    }
  }
  // The draws were already held inside their ranges, so an equal count means every value came up,
  // for example 26 different damages from -5 to 20.
  for (size_t k = 0; k < std::size(ranges); ++k) EXPECT_EQ(seen[k].size(), size_t(ranges[k].hi - ranges[k].lo + 1)) << k;

  // Two crafts of one recipe: two items, each with its own draws.
  CraftPage p({kSword});
  // Exactly twice the sword's costs, so the button is still enabled for the second tap.
  p.setBalances(40, 10, 2000, 4);
  p.s.tap(p.part("b_craftItem"));
  p.s.tap(p.part("b_craftItem"));
  ASSERT_EQ(p.s.hub->created.size(), 2u);
  EXPECT_NE(p.s.hub->created[0], p.s.hub->created[1]);
  EXPECT_EQ(p.s.prefs().getString(keys::kItems), "1;2");
}

TEST(CraftTest, AResourceRecipeAddsExactlyOneUnitAndNoItem) {
  CraftPage p({kSword, kStarRune});
  p.s.set("rock", 3);
  p.s.set("gold", 150);
  p.s.set("starRune", 4);
  // The sword is selected at the start; without this tap the button would work on the wrong
  // recipe.
  p.s.tap(p.part("starRecipe"));
  EXPECT_EQ(p.page->selectedItemCraft.get(), p.part("starRecipe"));
  EXPECT_EQ(p.s.textOf("t_rock"), "3 / 3");
  p.s.tap(p.part("b_craftItem"));
  EXPECT_EQ(p.s.get("starRune"), 5);
  EXPECT_EQ(p.s.get("rock"), 0);
  EXPECT_EQ(p.s.get("gold"), 50);
  EXPECT_TRUE(p.s.hub->created.empty());
  EXPECT_TRUE(p.s.hub->added.empty());
}

TEST(CraftTest, TheButtonFollowsTheBalancesWhileThePageIsOpen) {
  CraftPage p({kStarRune});
  p.s.tap(p.part("starRecipe"));
  EXPECT_EQ(p.part("b_craftItem")->tag(), "But_NoClick");
  p.s.set("rock", 3);
  p.s.set("gold", 100);
  // One frame is enough for the open page to notice the new balances; the recipe is not tapped
  // again.
  p.s.frames(1);
  EXPECT_EQ(p.part("b_craftItem")->tag(), "Button");
  EXPECT_EQ(p.s.textOf("t_rock"), "3 / 3");
}

TEST(CraftTest, CraftsThatCannotBePaidOrNameNothingChangeNothing) {
  struct Case {
    const char* what;
    Recipe recipe;
    std::function<void(CraftPage&)> press;
  };
  // Sends the message straight to the recipe, past the disabled button, so craftItem itself has to
  // refuse.
  auto forced = [](CraftPage& p) { p.s.engine().sendMessage(p.part("r"), "CraftThisItem"); };
  // The last case matters because a plain comparison would accept it: 20 wood is more than -100,
  // and charging that cost would add 100 wood.
  const Case cases[] = {
      {"tap on the disabled button", {"r", false, "0", {{"wood", 21}}, true}, [](CraftPage& p) { p.s.tap(p.part("b_craftItem")); }},
      {"forced: one wood short", {"r", false, "0", {{"wood", 21}}, true}, forced},
      {"forced: one gem short", {"r", true, "fireRune", {{"gem", 6}}, true}, forced},
      {"forced: not a weapon of the catalogue", {"r", false, "99", {{"wood", 1}}, true}, forced},
      {"forced: not a resource of the profile", {"r", true, "goldd", {{"wood", 1}}, true}, forced},
      {"forced: a negative cost", {"r", true, "fireRune", {{"wood", -100}}, true}, forced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CraftPage p({c.recipe});
    p.s.set("wood", 20);
    p.s.set("gem", 5);
    p.s.set("gold", 100);
    p.s.frames(1);
    EXPECT_EQ(p.part("b_craftItem")->tag(), "But_NoClick");
    p.s.expectRefused([&] { c.press(p); });
    EXPECT_TRUE(p.s.hub->created.empty());
  }
  (void)log::drain();
}

TEST(CraftTest, AWeaponIsNotCraftedWhileNoItemIdIsLeft) {
  CraftPage p({kSword, kStarRune});
  // Covers both recipes together, gold included (1000 + 100 of 2000), so a shortage cannot be what
  // stops the sword.
  for (auto [key, n] : {std::pair{"wood", 20}, {"iron", 5}, {"rock", 3}, {"gold", 2000}, {"gem", 2}}) p.s.set(key, n);
  // With the last id at the largest int, there is no next one to give.
  p.s.set(keys::kLastItem, std::numeric_limits<int>::max());
  p.s.frames(1);
  auto before = p.s.profile();
  EXPECT_FALSE(p.recipe("swordRecipe")->CraftThisItem());
  EXPECT_EQ(p.s.profile(), before) << "no material, gold or gem is spent";
  EXPECT_TRUE(p.s.hub->goldGem.empty());
  EXPECT_TRUE(p.s.hub->created.empty());
  EXPECT_EQ(p.s.tips(), std::vector<std::string>{"武器栏已满"});
  // A resource recipe needs no item id.
  EXPECT_TRUE(p.recipe("starRecipe")->CraftThisItem());
  EXPECT_EQ(p.s.get("starRune"), 1);
  (void)log::drain();
}

TEST(CraftTest, TheListArrowsCycleThroughThreePages) {
  CraftPage p({kSword});
  EXPECT_EQ(p.s.textOf("t_craftListNum"), "1 / 3");
  struct Step {
    const char* arrow;
    int page;
    const char* counter;
  };
  // The pages wrap at both ends: left from page 0 goes to 2, right from 2 goes to 0. The counter
  // shows the page plus one.
  const Step steps[] = {{"b_craftListL", 2, "3 / 3"}, {"b_craftListL", 1, "2 / 3"}, {"b_craftListR", 2, "3 / 3"},
                        {"b_craftListR", 0, "1 / 3"}};
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << st.arrow << " to " << st.page);
    p.s.tap(p.part(st.arrow));
    EXPECT_EQ(p.page->craftView, st.page);
    EXPECT_EQ(p.s.textOf("t_craftListNum"), st.counter);
    // The whole list slides 20 units per page, so page 2 puts it at x 40.
    EXPECT_EQ(p.part("_CraftView")->transform().localPosition(), (Vec3{20.0f * float(st.page), 0, 0}));
  }
}

}  // namespace
}  // namespace flail

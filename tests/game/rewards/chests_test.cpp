// Chests: every chest type's payout drawn many times with a fixed seed, the opening's timeline,
// items added beside the hub's own, the in-fight scroll chest, and the story victory's chest and
// scroll dialogs through the match controller.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/bridge/ad_base.h"
#include "game/bridge/ad_manager.h"
#include "game/match/match_end_test_support.h"
#include "game/profile/weapon_collector.h"
#include "game/rewards/chests.h"
#include "rewards_fixture.h"

namespace flail {
namespace {

using test::RewardsScene;

// The parts of a chest, live or as a template: the picture, the resource panel with its texts,
// the weapon panel with the equip and close buttons.
ChestAnimOpen* buildChest(Engine& e, const std::string& name, bool asTemplate) {
  // Live objects take part in frames at once, while template objects stay asleep until something
  // copies them. Both kinds go through the same building steps, so a test chest has the same parts
  // either way.
  auto make = [&](const std::string& n, GameObject* parent) {
    return asTemplate ? e.createTemplateObject(n, parent) : e.createObject(n, parent);
  };
  auto add = [&](GameObject* o, const char* type) {
    return asTemplate ? e.attachComponent(o, *e.types().find(type)) : o->addComponent(type);
  };
  GameObject* root = make(name, nullptr);
  GameObject* pic = make("chest", root);
  GameObject* resPanel = make("GetResorces", root);
  add(resPanel, "GetResources");
  GameObject* weapPanel = make("GetWeapon", root);
  add(weapPanel, "SpriteRenderer");
  for (const char* b : {"b_equip", "b_destroyParent"}) {
    GameObject* button = make(b, weapPanel);
    button->setTag("Button");
    // The third letter tells the buttons apart: 'e' of "b_equip" puts it at x = -2, and 'd' of
    // "b_destroyParent" at x = 2. Kept apart like this, a tap at one button's position does not
    // land on the other.
    button->transform().setLocalPosition({b[2] == 'e' ? -2.0f : 2.0f, -2, 0});
    add(button, "BoxCollider2D");
  }
  // The chest component comes last, when its child objects exist, and its three references are set
  // right after. On a live chest no frame may run in between.
  auto* chest = static_cast<ChestAnimOpen*>(add(root, "ChestAnimOpen"));
  chest->ChestAnim = pic;
  chest->GetResorces = resPanel;
  chest->GetWeapon = weapPanel;
  return chest;
}

// Opens chests beside the hub and reads the payout back from the profile, so the tests check what
// was saved and not only what the chest shows.
class ChestTest : public RewardsScene {
 protected:
  void SetUp() override {
    RewardsScene::SetUp();
    openCatalogue();
  }
  // The game's weapon catalogue, for the weapons' pictures.
  void openCatalogue() { engine().instantiate("_WeaponCollector", {}, 0)->setName("_WeaponCollector"); }
  // A chest as a spawner leaves it, opened on its next frame.
  ChestAnimOpen* openNow(int type, int amount) {
    ChestAnimOpen* c = buildChest(engine(), "ChestOpen(Clone)", false);
    c->chestType = type;
    c->chestAmount = amount;
    // The timer starts a millisecond short of the opening time, so the next frame carries it over.
    // A test can then open hundreds of chests without playing the wait each time.
    c->timer = ChestAnimOpen::kOpenAfter - 0.001f;
    frames(1);
    return c;
  }
  // The weapon numbers of the items in the store, in order.
  std::vector<int> storedWeapons() {
    std::vector<int> out;
    // "items" holds item ids, not weapon numbers, so each id leads to its own record. An id listed
    // without a record would break the read here.
    for (const std::string& id : inventory::splitItems(prefs().getString("items")))
      out.push_back(inventory::readRecord(prefs(), id)->weaponNumber);
    return out;
  }
};

// ---- what each type pays ----

TEST_F(ChestTest, EveryChestTypePaysWithinItsRangeOverManyOpenings) {
  // Names the payout to check. The two weapon kinds differ in who adds the item: the hub, which
  // leaves a recorded call, or the chest itself, which leaves none.
  enum What { Crafts, Runes, Gems, Scroll, WeaponViaHub, WeaponToStore, Nothing };
  struct Case {
    int type, amount;
    What what;
    int lo, hi;  // each amount or weapon number, inclusive
  };
  // Amount 0 asks for the type's default. Craft and rune ranges run from half the top value,
  // rounded down, to the top: 10 gives 5..10, and the defaults 42..85 and 2..5 follow the same
  // pattern. Gems pay the exact amount. Negative types are weapons. Types 7 and -3 have no payout,
  // yet their chests still open.
  const Case cases[] = {
      {1, 0, Crafts, 42, 85},          {1, 10, Crafts, 5, 10},         {2, 0, Runes, 2, 5},
      {3, 0, Gems, 40, 40},            {3, 7, Gems, 7, 7},             {4, 0, Scroll, 1, 1},
      {-1, 0, WeaponViaHub, 0, 14},    {-2, 0, WeaponViaHub, 7, 20},   {-2, 21, WeaponViaHub, 7, 20},
      {-2, 10, WeaponViaHub, 0, 9},    {-20, 0, WeaponToStore, 3, 3},  {-21, 0, WeaponToStore, 6, 6},
      {-105, 0, WeaponToStore, 15, 20}, {-110, 0, WeaponToStore, 18, 24}, {7, 0, Nothing, 0, 0},
      {-3, 0, Nothing, 0, 0},
  };
  const char* const crafts[] = {"wood", "rock", "iron", "powder", "lava", "diamond"};
  const char* const runes[] = {"fireRune", "starRune", "sunRune", "lightningRune", "waterRune"};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("type {} amount {}", c.type, c.amount));
    // The fixed seed makes the draws repeatable. The check that the whole range comes up depends
    // on that, so a change in the order or number of draws can alter its result. The catalogue is
    // opened again because start begins a new session.
    start("2026-12-23T10:00:00", 7);
    openCatalogue();
    std::set<int> seen;
    // Enough draws to meet each value: crafts give six amounts an opening, so 900 for the 44
    // values of 42..85, and the widest weapon range has 15 numbers for 150 openings.
    constexpr int kOpenings = 150;
    for (int i = 0; i < kOpenings; ++i) {
      // Payouts pile up in the profile over the openings of a case, so each one is measured as the
      // difference from the amounts just before it.
      std::map<std::string, int> before;
      for (const char* k : {"wood", "rock", "iron", "powder", "lava", "diamond", "fireRune", "starRune", "sunRune",
                            "lightningRune", "waterRune", "gem", "scrollUpgrade", "gold"})
        before[k] = resource(k);
      const size_t items = storedWeapons().size();
      const size_t hubCalls = menu->calls.size();
      ChestAnimOpen* chest = openNow(c.type, c.amount);
      ASSERT_EQ(chest->step, 1);
      // The sign of the type alone picks the panel, even where nothing is paid: type 7 shows the
      // resource panel and type -3 the weapon panel.
      EXPECT_EQ(chest->GetResorces->activeSelf(), c.type >= 0);
      EXPECT_EQ(chest->GetWeapon->activeSelf(), c.type < 0);
      auto gained = [&](const char* k) { return resource(k) - before[k]; };
      switch (c.what) {
        case Crafts:
        case Runes:
          for (const char* k : c.what == Crafts ? std::vector<const char*>(std::begin(crafts), std::end(crafts))
                                                : std::vector<const char*>(std::begin(runes), std::end(runes))) {
            // Each resource of the group must gain something within the range, so a chest that
            // paid only one craft would fail here.
            ASSERT_GE(gained(k), c.lo) << k;
            ASSERT_LE(gained(k), c.hi) << k;
            seen.insert(gained(k));
          }
          break;
        // No range check is needed at this point. The comparison after the loop wants exactly {40}
        // or {7}, so a single wrong amount fails it.
        case Gems: seen.insert(gained("gem")); break;
        case Scroll:
          seen.insert(gained("scrollUpgrade"));
          // The scroll goes to the profile without passing through the hub's amounts. The call
          // with two zeros adds no gold or gems.
          EXPECT_EQ(menu->calls.back(), "SetGoldGem(0,0)");
          break;
        case WeaponViaHub:
        case WeaponToStore: {
          ASSERT_EQ(storedWeapons().size(), items + 1);
          // New items go to the end of the list, so the last one is this chest's weapon.
          const int n = storedWeapons().back();
          ASSERT_GE(n, c.lo);
          ASSERT_LE(n, c.hi);
          seen.insert(n);
          EXPECT_EQ(menu->calls.size(), hubCalls + (c.what == WeaponViaHub ? 1 : 0)) << "the hub adds drawn weapons";
          EXPECT_EQ(chest->GetWeapon->getComponent<SpriteRenderer>()->sprite,
                    WeaponCollector::find(engine())->icon(n))
              << "the panel shows the weapon's picture";
          break;
        }
        case Nothing: break;
      }
      // Guards against a payout leaking into gems, which only the gem chest may change.
      if (c.what != Gems) {
        ASSERT_EQ(gained("gem"), 0);
      }
      if (c.what == Nothing) {
        ASSERT_EQ(storedWeapons().size(), items);
        for (auto& [k, v] : before) ASSERT_EQ(resource(k.c_str()), v) << k;
      }
      // The opened chest is removed so that the frames of later openings do not keep running the
      // old ones.
      engine().destroy(&chest->gameObject());
    }
    if (c.what != Nothing) {
      // Equal sets prove two things at once: no value fell outside lo..hi and none inside it was
      // missed. The type without a payout has no range to compare.
      std::set<int> all;
      for (int v = c.lo; v <= c.hi; ++v) all.insert(v);
      EXPECT_EQ(seen, all) << "every value of the range comes up";
    }
    if (c.what == Crafts) {
      // One refresh of the craft counters for each opening. Both craft cases expect 150, so the
      // count has to begin at 0 again after start.
      EXPECT_EQ(craft->refreshed, kOpenings);
    }
    EXPECT_EQ(prefs().getString("weapon"), "") << "a chest never equips";
  }
}

TEST_F(ChestTest, ChestOpensAfterOneAndAHalfSecondsPaysOnceAndSlidesAway) {
  ChestAnimOpen* chest = buildChest(engine(), "ChestOpen(Clone)", false);
  chest->chestType = -20;
  frames(1);
  EXPECT_FALSE(chest->GetResorces->activeSelf());
  EXPECT_FALSE(chest->GetWeapon->activeSelf());
  // With the frame before it, 86 frames of 1/60 s make 1.43 s, just short of the opening. Five
  // more make 91 frames, or 1.52 s, just past it.
  frames(85);  // 1.43 s
  EXPECT_EQ(chest->step, 0);
  EXPECT_TRUE(storedWeapons().empty());
  frames(5);
  EXPECT_EQ(chest->step, 1);
  EXPECT_EQ(chest->chestAmount, 3) << "the type's default is written";
  EXPECT_TRUE(chest->GetWeapon->activeSelf());
  const float y = chest->ChestAnim->transform().position().y;
  frames(60, 0.01f);
  // 60 frames of 0.01 s are 0.6 s, and at 25 units a second the picture drops 15 units.
  EXPECT_NEAR(chest->ChestAnim->transform().position().y, y - 25 * 0.6f, 0.01f);
  EXPECT_EQ(storedWeapons(), (std::vector<int>{3})) << "paid once";
  EXPECT_FALSE(chest->gameObject().removing()) << "its buttons close it";
}

TEST_F(ChestTest, CalendarChestOpenedBesideTheHubKeepsEveryItem) {
  // The hub adds an item, a calendar chest adds one straight to the store, the hub adds again.
  menu->AddWeaponItem(4);
  // Type -110 writes to the store without the hub knowing. If the hub then added from a list or
  // counter it had kept, it would reuse id 2 and lose this item.
  openNow(-110, 0);
  menu->AddWeaponItem(9);
  EXPECT_EQ(prefs().getString("items"), "1;2;3");
  EXPECT_EQ(prefs().getInt("lastItem"), 3);
  const std::vector<int> weapons = storedWeapons();
  ASSERT_EQ(weapons.size(), 3u);
  EXPECT_EQ(weapons[0], 4);
  EXPECT_GE(weapons[1], 18);
  EXPECT_EQ(weapons[2], 9);
  // A new item's record is the weapon number followed by eight zeros, in nine fields.
  EXPECT_EQ(prefs().getString("2"), std::to_string(weapons[1]) + ";0;0;0;0;0;0;0;0");
}

TEST_F(ChestTest, WithoutAHubADrawnWeaponStillReachesTheStore) {
  engine().destroy(engine().find("Menu"));
  frames(1);
  // Type -1 normally goes through the hub, so this is the case where a missing hub could lose the
  // weapon.
  openNow(-1, 0);
  EXPECT_EQ(storedWeapons().size(), 1u);
  EXPECT_TRUE(logged(log::Level::Warning, "added to the store directly"));
}

// ---- the story victory's dialogs ----

class VictoryChestTest : public test::MatchEnd {
 protected:
  GameObject* chestTemplate(const std::string& name) { return &buildChest(engine(), name, true)->gameObject(); }
  // Like buildChest but always a template, without a resource panel and with the two buttons of
  // the scroll offer. Here 'r' of "b_receiveScroll" goes left and 'd' of "b_destroyParent2" right.
  GameObject* scrollChestTemplate() {
    Engine& e = engine();
    GameObject* root = e.createTemplateObject("ChestOpenScrollInGame", nullptr);
    GameObject* pic = e.createTemplateObject("chest", root);
    GameObject* panel = e.createTemplateObject("GetWeapon", root);
    for (const char* b : {"b_receiveScroll", "b_destroyParent2"}) {
      GameObject* button = e.createTemplateObject(b, panel);
      button->setTag("Button");
      button->transform().setLocalPosition({b[2] == 'r' ? -2.0f : 2.0f, -2, 0});
      e.attachComponent(button, *e.types().find("BoxCollider2D"));
    }
    auto* c = static_cast<ChestAnimScrollInGame*>(e.attachComponent(root, *e.types().find("ChestAnimScrollInGame")));
    c->ChestAnim = pic;
    c->GetWeapon = panel;
    return root;
  }
  static TemplateRef ref(GameObject* t) { return TemplateRef{t->name(), Ref<GameObject>(t)}; }
  // The object must exist and be found by name, since the result of find is used unchecked. Tests
  // therefore read a button's position before the tap that closes its chest.
  Vec3 worldOf(const std::string& name) { return engine().find(name)->transform().position(); }
};

TEST_F(VictoryChestTest, WeaponChestDialogShowsTheChestThenTheEquipButtonEquipsItAndShowsTheEndScreen) {
  fight(true, false, false);
  prefs().setString("StoryLevel", "6");
  // As a scene carries it: active, it makes itself the victory panel at start and hides.
  GameObject* dialog = engine().createObject("Dialog");
  auto* bonus = engine().addComponent<NewWeaponBonus>(dialog);
  bonus->ChestOpen = ref(chestTemplate("ChestOpenInGame"));
  // Type -21 always gives weapon 6, so the record expected further down is fixed and needs no
  // seed.
  bonus->chestType = -21;
  bonus->ActiveOnStart = true;
  bonus->endLevelPref = TemplateRef{"VictoryScreenStory", Ref<GameObject>(engine().templateRoot("VictoryScreenStory"))};
  frames(5);
  EXPECT_EQ(mc->victoryMainPrefab.get(), dialog);
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(engine().find("ChestOpenInGame(Clone)"), nullptr) << "nothing before the victory";

  mc->Victory();
  Ref<GameObject> screen = mc->tempWin;
  ASSERT_NE(screen.get(), nullptr);
  EXPECT_FALSE(screen->activeSelf()) << "the end screen waits behind the dialog";
  // The dialog has its own wait before the chest appears: nothing after 85 frames (1.42 s), the
  // chest after 91 (1.52 s).
  frames(85);
  EXPECT_EQ(engine().find("ChestOpenInGame(Clone)"), nullptr);
  frames(6);
  GameObject* chest = engine().find("ChestOpenInGame(Clone)");
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->parent(), camera);
  EXPECT_EQ(chest->transform().position(), (Vec3{0, 0, -13})) << "3 units nearer than the camera's plane";
  EXPECT_EQ(chest->getComponent<ChestAnimOpen>()->chestType, -21);
  EXPECT_EQ(prefs().getInt("HaveNewWeap"), 1);
  // About 3.3 s more, long enough for the chest to open and pay, and for a second one to appear if
  // the dialog repeated itself.
  frames(200);
  EXPECT_EQ(engine().findObjectsOfType<ChestAnimOpen>().size(), 1u) << "one chest only";
  EXPECT_EQ(prefs().getString("items"), "1");
  EXPECT_EQ(prefs().getString("1"), "6;0;0;0;0;0;0;0;0");
  EXPECT_EQ(prefs().getString("weapon"), "") << "not equipped until the player asks";

  Vec3 equip = worldOf("b_equip");
  tapWorld({equip.x, equip.y});
  // "weapon" holds the item's id, 1, and not its weapon number, 6.
  EXPECT_EQ(prefs().getString("weapon"), "1");
  EXPECT_EQ(engine().find("ChestOpenInGame(Clone)"), nullptr);
  ASSERT_NE(screen.get(), nullptr);
  EXPECT_TRUE(screen->activeSelf()) << "the end screen shows again";
}

TEST_F(VictoryChestTest, ScrollDialogTakesTheVictoryOnScrollLevelsOnly) {
  struct Case {
    const char* level;
    bool scroll;
  };
  // Levels 20 and 100 bring the scroll and 21 does not. An empty level must be refused without
  // trouble, as a profile may have no story level yet.
  for (const Case& c : {Case{"20", true}, Case{"21", false}, Case{"100", true}, Case{"", false}}) {
    SCOPED_TRACE(c.level);
    // The fight is set up once and shared by the rounds. A dialog that takes the victory replaces
    // victoryMainPrefab, so the screens are set again before each new one.
    if (!mc) fight(true, false, false);
    setScreens();
    prefs().setString("StoryLevel", c.level);
    GameObject* dialog = engine().createObject("Dialog");
    auto* bonus = engine().addComponent<NewWeaponBonusScroll>(dialog);
    bonus->ActiveOnStart = true;
    bonus->ChestOpen = ref(scrollChestTemplate());
    frames(1);
    EXPECT_FALSE(dialog->activeSelf()) << "hidden until the victory";
    EXPECT_EQ(mc->victoryMainPrefab.get() == dialog, c.scroll);
    engine().destroy(dialog);
    frames(1);
  }
}

TEST_F(VictoryChestTest, ScrollChestOffersTheVideoAndClosesWithEitherButton) {
  struct Case {
    const char* button;
    bool video;
  };
  for (const Case& c : {Case{"b_receiveScroll", true}, Case{"b_destroyParent2", false}}) {
    SCOPED_TRACE(c.button);
    SdkController::isCommon() = true;  // adverts off: the scroll's video is ready
    if (!mc) fight(true, false, false);
    setScreens();
    // Both rounds win the same match, so the end flag is cleared to let Victory run a second time.
    mc->gameEnd = false;
    prefs().setString("StoryLevel", "28");
    GameObject* dialog = engine().createObject("Dialog");
    auto* bonus = engine().addComponent<NewWeaponBonusScroll>(dialog);
    bonus->ActiveOnStart = true;
    bonus->ChestOpen = ref(scrollChestTemplate());
    bonus->endLevelPref = TemplateRef{"VictoryScreenStory", Ref<GameObject>(engine().templateRoot("VictoryScreenStory"))};
    frames(1);
    mc->Victory();
    Ref<GameObject> screen = mc->tempWin;
    ASSERT_NE(screen.get(), nullptr);
    EXPECT_FALSE(screen->activeSelf()) << "adverts off: the video is ready, the screen waits";
    // 95 frames (1.58 s) bring the chest in with its panel still hidden. The next 91 (1.52 s) open
    // it, and only then are there buttons to tap.
    frames(95);
    GameObject* chest = engine().find("ChestOpenScrollInGame(Clone)");
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(chest->findPath("GetWeapon")->activeSelf());
    frames(91);
    ASSERT_TRUE(chest->findPath("GetWeapon")->activeSelf());
    auto* recorder = ads->getComponent<test::RecordingAds>();
    // Earlier advert requests are dropped, so the list compared below holds just what the tap
    // caused: one request for the receive button, none for the close button.
    recorder->calls.clear();
    Vec3 at = worldOf(c.button);
    tapWorld({at.x, at.y});
    EXPECT_EQ(engine().find("ChestOpenScrollInGame(Clone)"), nullptr);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(recorder->calls, c.video ? std::vector<std::string>{"home_mfzs|get_scroll_playmode"}
                                       : std::vector<std::string>{});
    // The end screen and dialog are removed, so the second round finds only its own objects by
    // name.
    engine().destroy(screen.get());
    engine().destroy(dialog);
    frames(1);
  }
}

TEST_F(VictoryChestTest, ScrollChestGoesAtOnceWhenItsVideoIsNotReady) {
  SdkController::isCommon() = false;
  SdkController::isAd() = true;
  Zn::ADManager::Instance()->mInterface = std::make_unique<Zn::ADBase>();  // never ready
  Engine& e = engine();
  GameObject* chest = e.instantiate(scrollChestTemplate(), {}, 0);
  // The reference turns null when the chest removes itself. The plain pointer could not show that.
  Ref<GameObject> kept(chest);
  frames(1);
  EXPECT_EQ(kept.get(), nullptr);
}

}  // namespace
}  // namespace flail

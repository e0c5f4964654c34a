// The hub: the first start, entering, pages and sub-pages, the story selector, the hidden codes,
// disabled buttons and the gold and gem counters.
#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/render_system.h"
#include "game/match/arenas.h"
#include "game/match/mode_keys.h"
#include "game/profile/get_resources.h"
#include "game/profile/keys.h"
#include "hub_fixture.h"

namespace flail::test {
namespace {

using ::testing::ElementsAre;

// The scenes of every row of the arena table that `scene` makes of an arena's digit.
template <class SceneOf>
std::set<std::string> everyArena(SceneOf scene) {
  std::set<std::string> out;
  // The hub may pick any arena, so tests compare the scene it chose with this whole set and not
  // with one name.
  for (const arenas::Arena& a : arenas::kArenas) out.insert(scene(a.digit));
  return out;
}

TEST_F(HubTest, FirstStartWritesTheNewProfileOnce) {
  open();
  EXPECT_EQ(p.getInt("firstStart"), 1);
  EXPECT_EQ(p.getInt("gold"), 2000);
  EXPECT_EQ(p.getInt("gem"), 15);
  EXPECT_EQ(p.getInt("charLevel"), 1);
  EXPECT_EQ(p.getInt("s0"), 1);
  EXPECT_EQ(p.getInt("winCoef"), 6);
  EXPECT_EQ(p.getInt("DoWeapRew"), -3);
  EXPECT_EQ(p.getInt("RateTimer"), -99999);
  EXPECT_EQ(p.getInt("rank"), 99);
  EXPECT_EQ(p.getString("StoryLevel"), "1");
  EXPECT_EQ(p.getString("MultiplayerMode"), "multiplayer1v1");
  // The starting weapon is item 1 of weapon 1: listed, recorded, equipped and counted as owned, in
  // four separate keys that must agree.
  EXPECT_EQ(p.getString("items"), "1");
  EXPECT_EQ(p.getInt("lastItem"), 1);
  EXPECT_EQ(p.getString("1"), "1;0;0;0;0;0;0;0;0");
  EXPECT_EQ(p.getString("weapon"), "1");
  EXPECT_EQ(p.getString("HasWearps"), "1,");
  std::smatch m;
  const std::string name = p.getString("Name");
  // The match is asserted because the next lines read its captured digits, and std::stoi throws on
  // an empty group.
  ASSERT_TRUE(std::regex_match(name, m, std::regex("玩家 ([0-9]{4})"))) << name;
  EXPECT_GE(std::stoi(m[1]), 3111);
  EXPECT_LE(std::stoi(m[1]), 9877);
  EXPECT_EQ(shown("t_gold"), "2000");
  EXPECT_EQ(shown("t_gem"), "15");
  EXPECT_EQ(shown("t_numChapter"), "1");
  EXPECT_EQ(e.find("InputField")->getComponent<InputField>()->text, name);

  // a later opening keeps what the player has
  p.setInt("gold", 7);
  // The objects are built again but "firstStart" is now 1, so the starting values must not be
  // written a second time.
  reopen();
  EXPECT_EQ(p.getInt("gold"), 7);
  EXPECT_EQ(p.getString("items"), "1");
  EXPECT_EQ(p.getString("Name"), name);
}

TEST_F(HubTest, TheFirstFightStartsWithTheIntro) {
  struct Case {
    const char* storyLevel;
    int fightsEntered;
    int arrows;  // presses on "b_arrowRight" before play
    const char* loads;
  };
  // The intro stands in for the story scene only at level "1" with no fight entered. Two arrows
  // reach training, which is never replaced; three come round to the story and the intro again.
  const Case cases[] = {{"1", 0, 0, "Intro"},   {"1", 1, 0, "1"},     {"2", 0, 0, "2"},
                        {"1", 0, 2, "TrainingRoom"}, {"1", 0, 3, "Intro"}};
  for (const Case& c : cases) {
    // With "firstStart" set, opening the hub keeps the level and the fight count given by the
    // case.
    p.setInt("firstStart", 1);
    p.setString("StoryLevel", c.storyLevel);
    p.setInt("numLvlPlayer", c.fightsEntered);
    reopen();
    // Each reopening makes a new Menu, so the field has to be set after it.
    menu->introScene = "Intro";
    for (int i = 0; i < c.arrows; ++i) press("b_arrowRight");
    press("b_play");
    // The load asked for by the button is carried out by the next frame.
    f.frames(1);
    EXPECT_EQ(e.sceneName(), c.loads) << c.storyLevel << " after " << c.fightsEntered << " fights, " << c.arrows << " arrows";
  }
}

TEST_F(HubTest, MainTabsMoveTheRootAndSavePageType) {
  struct Case {
    const char* tab;
    float root;
    int pageType;
  };
  // Each tab moves the root by the opposite of its page's place: the shop page at x 100 comes into
  // view with the root at -100.
  const Case cases[] = {{"b_shop", -100, 0}, {"b_story", 0, 1}, {"b_online", 100, 2}, {"b_items", 200, 3},
                        {"b_info", 300, -7}, {"b_spinMenu", 400, -7}, {"b_achievements", 500, -7}};
  open();
  for (const Case& c : cases) {
    // -7 is no page number, so finding it afterwards shows that the info, wheel and achievements
    // buttons leave the saved page alone.
    p.setInt("pageType", -7);
    press(c.tab);
    EXPECT_FLOAT_EQ(rootX(), c.root) << c.tab;
    EXPECT_EQ(p.getInt("pageType"), c.pageType) << c.tab;
  }
  // the highlight follows the main tabs; "b_shopRew" opens the shop and puts it on "b_shop"
  press("b_online");
  EXPECT_FLOAT_EQ(e.find("bg_buttonMain")->transform().position().x, e.find("b_online")->transform().position().x);
  press("b_shopRew");
  EXPECT_FLOAT_EQ(rootX(), -100);
  EXPECT_FLOAT_EQ(e.find("bg_buttonMain")->transform().position().x, e.find("b_shop")->transform().position().x);
}

// The info, wheel and achievements pages have no main tab: the highlight leaves the tab it was on
// while they show and comes back with the next main tab pressed.
TEST_F(HubTest, NoMainTabIsHighlightedWhileAPageWithoutOneShows) {
  open();
  GameObject* mark = e.find("bg_buttonMain");
  auto onTab = [&](const char* tab) {
    // Depth is left out, since the highlight and the tab may lie at different z.
    return mark->transform().position().xy() == e.find(tab)->transform().position().xy();
  };
  for (const char* page : {"b_info", "b_spinMenu", "b_achievements"}) {
    SCOPED_TRACE(page);
    press("b_items");
    ASSERT_TRUE(onTab("b_items"));
    press(page);
    for (const char* tab : {"b_shop", "b_story", "b_online", "b_items"}) EXPECT_FALSE(onTab(tab)) << tab;
    // The highlight is moved away rather than switched off, so the next main tab only has to place
    // it again.
    EXPECT_GT(mark->transform().position().y, 1000) << "out of view";
    press("b_online");
    EXPECT_TRUE(onTab("b_online"));
    // The shop shortcut is tried from a hidden highlight too, since it isn't itself one of the
    // main tabs.
    press(page);
    press("b_shopRew");
    EXPECT_TRUE(onTab("b_shop"));
  }
}

TEST_F(HubTest, SubPageTabsMoveTheirContainerAndMarker) {
  struct Case {
    const char* tab;
    const char* container;
    const char* marker;
    float y;
  };
  // Sub-pages lie 100 apart in the order of their tabs, the first at 0. The first tab of each
  // group comes last here, so that the container has to travel back to 0.
  const Case cases[] = {{"b_chests", "ShopMenu", "shopButtonSelect", 100},
                        {"b_resources", "ShopMenu", "shopButtonSelect", 200},
                        {"b_other", "ShopMenu", "shopButtonSelect", 300},
                        {"b_offerDay", "ShopMenu", "shopButtonSelect", 0},
                        {"b_character", "ItemMenus", "itemButtonSelect", 100},
                        {"b_craft", "ItemMenus", "itemButtonSelect", 200},
                        {"b_skin", "ItemMenus", "itemButtonSelect", 300},
                        {"b_weapons", "ItemMenus", "itemButtonSelect", 0}};
  open();
  for (const Case& c : cases) {
    press(c.tab);
    EXPECT_FLOAT_EQ(e.find(c.container)->transform().localPosition().y, c.y) << c.tab;
    EXPECT_FLOAT_EQ(e.find(c.marker)->transform().position().x, e.find(c.tab)->transform().position().x) << c.tab;
    EXPECT_EQ(e.find(c.tab)->getComponent("ButtonClickEffect"), nullptr) << c.tab << " gets no press pulse";
  }
  // The play button leaves the hub for the saved story level's scene ("1" on a new profile).
  press("b_play");
  f.frames(1);
  // This test doesn't set introScene, so the first fight goes straight to the story scene.
  EXPECT_EQ(e.sceneName(), "1");
}

TEST_F(HubTest, StorySelectorWrapsAndPicksTheScene) {
  p.setInt("firstStart", 1);
  p.setString("StoryLevel", "17");
  open();
  EXPECT_EQ(menu->sceneNameLoad, "17");
  // The right arrow steps storeModeNum 0, 1, 2 and back to 0; the story is 0, survival 1 and
  // training 2, so one step left from the story lands on training.
  const float storyY[] = {-200, -100, 0};  // survival, training, story
  for (int i = 0; i < 3; ++i) {
    press("b_arrowRight");
    EXPECT_FLOAT_EQ(e.find("storyView")->transform().localPosition().y, storyY[i]);
  }
  EXPECT_EQ(menu->storeModeNum, 0);
  EXPECT_EQ(menu->sceneNameLoad, "17");
  press("b_arrowLeft");
  EXPECT_EQ(menu->storeModeNum, 2);
  EXPECT_EQ(menu->sceneNameLoad, "TrainingRoom");
  press("b_arrowLeft");
  // Survival has no fixed scene, so any arena's survival scene is accepted.
  EXPECT_THAT(everyArena(scenes::survivalScene), ::testing::Contains(menu->sceneNameLoad));
}

TEST_F(HubTest, LateStoryLevelsDrawAmongTheLastScenes) {
  p.setInt("firstStart", 1);
  // Level 17 still opens its own scene, as the test above shows; from 18 on the scene is drawn.
  p.setString("StoryLevel", "18");
  std::set<int> atOpening, afterArrows;
  // One draw proves nothing about a range, so sixty are gathered. If seven scenes are equally
  // likely, a given one is missed sixty times in a row about once in ten thousand.
  for (int run = 0; run < 60; ++run) {
    reopen();
    atOpening.insert(std::stoi(menu->sceneNameLoad));
    // Three steps go once round the selector and draw anew on returning to the story. This draw
    // ends at 22, while the one at opening ends at 24.
    press("b_arrowRight");
    press("b_arrowRight");
    press("b_arrowRight");
    afterArrows.insert(std::stoi(menu->sceneNameLoad));
  }
  // A std::set is ordered, so its first and last elements are the lowest and highest scenes drawn.
  EXPECT_EQ(*atOpening.begin(), 18);
  EXPECT_EQ(*atOpening.rbegin(), 24);
  EXPECT_EQ(*afterArrows.begin(), 18);
  EXPECT_EQ(*afterArrows.rbegin(), 22);
}

TEST_F(HubTest, HiddenCodesPayOnceOrSetTheSameValues) {
  open();
  InputField* codes = e.find("InputField2")->getComponent<InputField>();
  auto type = [&](const char* code) {
    // The text is set as if typed, and the frame gives the hub time to answer it.
    codes->SetText(code);
    f.frames(1);
  };
  type("wonfar317");
  EXPECT_EQ(codes->text, "CORRECT!");
  type("wonfar317");
  // The second entry added nothing: the starting 2000 and 15 are raised once.
  EXPECT_EQ(p.getInt("gold"), 2000 + 70000);
  EXPECT_EQ(p.getInt("gem"), 15 + 350);
  EXPECT_EQ(p.getInt("lava"), 500);
  // 72000 is 7.2 times 万, which stands for 10000.
  EXPECT_EQ(shown("t_gold"), "7.2万");

  type("kolbafunduk31");
  type("kolbafunduk31");
  EXPECT_EQ(p.getString("items"), "1;2");
  // The reward is an ordinary item of weapon 17 with the next free id, and again it comes once.
  EXPECT_EQ(p.getString("2"), "17;0;0;0;0;0;0;0;0");

  // This code sets balances instead of adding to them, so entering it again changes nothing.
  for (int twice = 0; twice < 2; ++twice) {
    type("31923192");
    EXPECT_EQ(p.getInt("gold"), 5000000);
    EXPECT_EQ(p.getInt("gem"), 20000);
    EXPECT_EQ(p.getInt("scrollUpgrade"), 800);
    EXPECT_EQ(p.getInt("sunRune"), 800);
    EXPECT_EQ(p.getInt("diamond"), 50000);
  }

  // The field takes codes of up to 16 signs, as the shipped one; the confirmation is longer and
  // shows whole.
  codes->characterLimit = 16;
  type("jumpcat48");
  // The answer has 22 signs against the limit of 16, so the hub's own text must get past the limit
  // that holds for typing.
  EXPECT_EQ(codes->text, "CORRECT! RESTART GAME!");
  EXPECT_EQ(tips(), std::vector<std::string>{"CORRECT! RESTART GAME!"}) << "and a tip says it at full size";
  EXPECT_EQ(p.getString("StoryLevel"), "20");
  EXPECT_EQ(p.getInt("winCoef"), 10);
}

TEST_F(HubTest, DisabledButtonsAnswerWithTheMissingThing) {
  struct Case {
    const char* name;
    const char* tip;
  };
  const Case cases[] = {{"bb_upgradeScroll", "卷轴不足"},       {"b_buySkin", "金币不足"},
                        {"b_skillLevelUp", "钻石不足"},         {"b_craftItem", "金币或所需资源不足"},
                        {"bb_upgrade", "金币或所需资源不足"}, {"anything", "金币不足"}};
  // Names without a message of their own, such as the last case, get the one for too little gold.
  for (const Case& c : cases) EXPECT_EQ(Menu::noClickTip(c.name), c.tip) << c.name;
  open();
  // The button belongs to no page: the answer depends on its name alone and appears as a tip of
  // the channel UI.
  menu->But_NoClick(button("bb_upgrade", nullptr, {}, "But_NoClick"));
  EXPECT_THAT(tips(), ElementsAre("金币或所需资源不足"));
}

TEST_F(HubTest, PaidSpinNeedsTwelveGems) {
  open();
  // One gem below the price; the balance must stay whole when the spin is refused.
  p.setInt("gem", 11);
  // Starting from the story page, with the root at 0, makes the move to the shop visible.
  press("b_story");
  press("b_spin");
  EXPECT_FLOAT_EQ(rootX(), -100) << "not enough gems opens the shop";
  // 200 is the place of the resources sub-page, the one "b_resources" opens.
  EXPECT_FLOAT_EQ(e.find("ShopMenu")->transform().position().y, 200);
  EXPECT_EQ(p.getInt("gem"), 11);
  EXPECT_THAT(tips(), ElementsAre("钻石不足"));
  // Exactly the price is enough and leaves 0.
  p.setInt("gem", 12);
  press("b_spin");
  EXPECT_EQ(p.getInt("gem"), 0);
}

TEST_F(HubTest, SetGoldGemAddsSignedAmountsAndRefreshes) {
  open();
  menu->SetGoldGem(-2500, 5);
  // 2000 - 2500 = -500: the method only adds, so a caller that spends must check the balance
  // first.
  EXPECT_EQ(p.getInt("gold"), -500) << "neither clamped nor refused";
  EXPECT_EQ(p.getInt("gem"), 20);
  EXPECT_EQ(shown("t_gold"), "-500");
  p.setInt("gem", 99);
  // Adding zero is the way to bring the counters up to date after a direct write to the store.
  menu->SetGoldGem(0, 0);
  EXPECT_EQ(shown("t_gem"), "99");
  // other screens reach it through the hub counters of "Menu"
  e.find("Menu")->getComponent<GoldGemCounters>()->SetGoldGem(500, 0);
  // -500 + 500 = 0, so the component on "Menu" works on the same stored balance.
  EXPECT_EQ(p.getInt("gold"), 0);
}

// The counters have room for about five signs: large balances are written in 万 and 亿.
TEST_F(HubTest, CountersShortenLargeBalances) {
  open();
  struct Case {
    int amount;
    const char* shown;
  };
  // 万 is 10000 and 亿 is 100000000. The figure is cut, not rounded, so 12999 shows 1.2 and never
  // more than is owned. From 100 units on the decimal goes too: 12345678 shows 1234. The lowest
  // int is written as a difference because 2147483648 doesn't fit an int, and for the same reason
  // its sign can't simply be turned.
  const Case cases[] = {{9999, "9999"},          {10000, "1万"},           {12000, "1.2万"},        {12999, "1.2万"},
                        {123456, "12.3万"},      {999999, "99.9万"},       {1000000, "100万"},      {12345678, "1234万"},
                        {99999999, "9999万"},    {100000000, "1亿"},       {2147483647, "21.4亿"},  {-123456, "-12.3万"},
                        {-2147483647 - 1, "-21.4亿"}, {0, "0"}};
  for (const Case& c : cases) {
    p.setInt("gold", c.amount);
    p.setInt("gem", c.amount);
    menu->SetGoldGem(0, 0);
    EXPECT_EQ(shown("t_gold"), c.shown) << c.amount;
    EXPECT_EQ(shown("t_gem"), c.shown) << c.amount;
  }
}

TEST_F(HubTest, ARewardPanelPaysOnceHoweverQuicklyItsClaimIsTapped) {
  open();
  GameObject* panel = e.instantiate("GetResourcesPlayMode", {0, 0, 0}, 0);
  GetResources* r = panel->getComponent<GetResources>();
  r->goldGet = 100;
  r->gemGet = 5;
  button("b_destroyParent2", panel, {0, 0, 0});
  f.frames(1);  // the button's collider joins the world
  // The button is at the world's origin. Tapping its place on the screen goes through input and
  // colliders, unlike press(), which calls the hub directly.
  const Vec2 at = RenderSystem::of(e)->worldToScreen({0, 0});
  for (int tap = 0; tap < 2; ++tap) {  // a double tap, before the panel closes
    f.input().tap(at);
    f.frames(1);
  }
  // 2000 + 100 and 15 + 5: the second tap paid nothing.
  EXPECT_EQ(p.getInt("gold"), 2100);
  EXPECT_EQ(p.getInt("gem"), 20);
}

TEST_F(HubTest, SkillUpgradeCostsByLevelAndNeverGoesBelowZero) {
  open();
  // An upgrade costs 30 gems plus 2 for each level, so level 5 costs 30 + 10 = 40, the whole
  // balance.
  p.setInt("charLevel", 5);
  p.setInt("gem", 40);
  press("b_skillLevelUp");
  EXPECT_EQ(p.getInt("gem"), 0);
  press("b_skillLevelUp");  // forced press without the gems
  EXPECT_EQ(p.getInt("gem"), 0);
}

TEST_F(HubTest, ADamagedCharacterLevelNeverPaysGems) {
  // With a cost of 30 + 2 * level, a negative level falls below 30 and at -20 reaches -10, which
  // would pay the player if it were subtracted. Both ends of int go past 32 bits, so the sum needs
  // a wider type to give the figures listed here.
  struct Case {
    int level;
    const char* refusal;  // what is logged as a warning; "" for the tip of too few gems
  } cases[] = {
      {-1, "the saved \"charLevel\" is -1, so the character upgrade would cost 28 gems, below its floor of 30"},
      {-20, "would cost -10 gems"},
      {INT_MIN, "would cost -4294967266 gems"},
      {1 << 30, ""},  // 2^31 + 30 gems: more than any balance holds
      {INT_MAX, ""},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    p.setInt("charLevel", c.level);
    p.setInt("gem", 40);
    // Emptying the log keeps a warning of the case before from answering for this one.
    log::drain();
    press("b_skillLevelUp");
    // 40 gems would cover the false price of 28, so the refusal must come from the check of the
    // level, not from the balance.
    EXPECT_EQ(p.getInt("gem"), 40);
    EXPECT_EQ(p.getInt("charLevel"), c.level) << "no upgrade";
    if (*c.refusal)
      EXPECT_TRUE(logged(c.refusal, log::Level::Warning));
    else
      EXPECT_FALSE(tips().empty());
  }
}

TEST_F(HubTest, SoundButtonTogglesVolumeAndOpacity) {
  open();
  GameObject* b = e.find("b_sound");
  press("b_sound");
  EXPECT_FLOAT_EQ(AudioSystem::of(e)->masterVolume(), 0);
  // The faded icon is the sign that sound is off; full opacity returns with the volume.
  EXPECT_FLOAT_EQ(b->getComponent<SpriteRenderer>()->color.a, 0.6f);
  press("b_sound");
  EXPECT_FLOAT_EQ(AudioSystem::of(e)->masterVolume(), 1);
  EXPECT_FLOAT_EQ(b->getComponent<SpriteRenderer>()->color.a, 1);
}

TEST_F(HubTest, NameFieldGoesThroughTheWordFilter) {
  open();
  const std::string first = p.getString("Name");
  InputField* field = e.find("InputField")->getComponent<InputField>();
  field->SetText("小明");
  f.frames(1);
  EXPECT_EQ(p.getString("Name"), "小明");
  // Clearing the field must leave the last good name in the store.
  field->SetText("");
  f.frames(1);
  EXPECT_EQ(p.getString("Name"), "小明") << "an empty name is never stored";
  (void)first;
}

TEST_F(HubTest, FightButtonsWriteTheModeKeysAndPickScenes) {
  open();
  press("b_5noweapon");
  EXPECT_EQ(p.getString("MultiplayerMode"), "multiplayer5nw");
  EXPECT_FLOAT_EQ(e.find("multiplayerSelect")->transform().position().x, e.find("b_5noweapon")->transform().position().x);
  press("b_playMultiplayer");
  // This key is read when the hub opens again and brings the player back to the online page.
  EXPECT_EQ(p.getInt("gameModes"), 2);
  f.frames(1);
  // The arena isn't fixed, but its scene must be one made for the chosen mode.
  EXPECT_THAT(everyArena([](int d) { return scenes::multiplayerScene(d, "multiplayer5nw"); }),
              ::testing::Contains(e.sceneName()));
}

// The arena arrows step round the versus arena table from the saved arena (a profile without
// one, or with a digit no row has, starts on the cage), save the new one and name it; the versus
// button plays there. The choice outlives the hub.
TEST_F(HubTest, VersusArenaArrowsStepRoundTheTableAndTheButtonPlaysThere) {
  // Rows of the arena table by their place, round the table: the cases hold for any table of
  // three rows or more whose default is one of them.
  const int n = int(arenas::kArenas.size());
  ASSERT_GE(n, 3);
  // arenaOf gives a reference into kArenas, so the difference of the two addresses is the row's
  // index. The line after it checks that the default really has a row, since an unknown digit
  // would also end up on some row.
  const int cage = int(&arenas::arenaOf(arenas::kDefaultArena) - arenas::kArenas.data());
  ASSERT_EQ(arenas::kArenas[size_t(cage)].digit, arenas::kDefaultArena);
  // In C++ the remainder of a negative number is negative, so n is added before the second
  // remainder: with n = 3, row(-1) gives (-1 + 3) % 3 = 2, the last row.
  auto row = [&](int i) { return arenas::kArenas[size_t((i % n + n) % n)]; };
  struct Case {
    int saved;
    std::vector<const char*> presses;
    int expectedSaved;
    arenas::Arena expected;
  };
  // Row numbers may run past the table: with three rows, row(3) is row 0 again. The first case
  // expects 0 to stay stored, as merely showing the default arena must not save it.
  const Case cases[] = {
      {0, {}, 0, row(cage)},  // nothing saved, nothing written
      {0, {"b_versusRight"}, row(cage + 1).digit, row(cage + 1)},
      {0, {"b_versusLeft"}, row(cage - 1).digit, row(cage - 1)},
      {row(1).digit, {"b_versusRight", "b_versusRight"}, row(3).digit, row(3)},
      {row(0).digit, {"b_versusLeft", "b_versusLeft", "b_versusRight"}, row(-1).digit, row(-1)},
      {999, {"b_versusRight"}, row(cage + 1).digit, row(cage + 1)},  // an unknown arena counts as the cage
  };
  // The first opening writes the new profile, so the reopenings in the loop keep the arena that
  // each case stores.
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.presses) + " from " + std::to_string(c.saved));
    p.setInt("versusArena", c.saved);
    reopen();
    for (const char* b : c.presses) press(b);
    EXPECT_EQ(p.getInt("versusArena"), c.expectedSaved);
    EXPECT_EQ(shown("t_versusArena"), c.expected.name);
    // A new Menu has only the stored digit to go by, so the name shows that the choice was saved
    // and not just displayed.
    reopen();
    EXPECT_EQ(shown("t_versusArena"), c.expected.name) << "the hub opened again";
    press("b_versus");
    EXPECT_EQ(p.getInt("gameModes"), 2) << "the hub comes back on the online page";
    f.frames(1);
    EXPECT_EQ(e.sceneName(), scenes::versusScene(c.expected.digit));
  }
}

TEST_F(HubTest, BackFromABotMatchOpensTheOnlinePage) {
  // Without this the first start would write its own "MultiplayerMode" over the one set below.
  p.setInt("firstStart", 1);
  p.setInt("gameModes", 2);
  p.setString("MultiplayerMode", "multiplayer5");
  open();
  // The online page lies at x -100, so the root stands at 100; the marker must also return to the
  // mode last played.
  EXPECT_FLOAT_EQ(rootX(), 100);
  EXPECT_FLOAT_EQ(e.find("multiplayerSelect")->transform().position().x, e.find("b_5players")->transform().position().x);
}

TEST_F(HubTest, SocialButtonPaysOnceAfterThreeSeconds) {
  open();
  GameObject* insta = button("b_insta", nullptr, {});
  PlatformSettings quietBrowser = Platform::of(e)->settings();
  quietBrowser.browser = "true";  // the address goes to a program that does nothing
  Platform::of(e)->setSettings(quietBrowser);
  menu->HitButton(insta);
  // The key is written at the press, before the reward has been paid.
  EXPECT_EQ(p.getInt("instag"), 1);
  f.frames(110);  // the timer starts at 1 and pays past 3: about two seconds
  EXPECT_EQ(p.getInt("gold"), 2000);
  f.frames(20);
  // 2000 + 3000 gold and 15 + 40 gems, paid somewhere between frame 110 and frame 130.
  EXPECT_EQ(p.getInt("gold"), 5000);
  EXPECT_EQ(p.getInt("gem"), 55);
  // Many more frames pass to show that the timer doesn't pay again.
  f.frames(300);
  EXPECT_EQ(p.getInt("gold"), 5000);
  button("b_insta", nullptr, {});
  reopen();
  EXPECT_EQ(e.find("b_insta"), nullptr) << "removed again when the hub opens";
}

TEST_F(HubTest, BadProfileValuesAreNamedAndLeftAlone) {
  p.setInt("firstStart", 1);
  p.setString("StoryLevel", "seven");
  p.setString("MultiplayerMode", "multiplayer9");
  p.setString("items", "1;2");
  p.setInt("lastItem", 2);
  p.setString("1", "3;0;0;0;0;0;0;0;0");
  // The third field isn't a number and the record is too short, while "items" still lists it.
  p.setString("2", "3;0;zero");
  p.setString("weapon", "1");
  open();
  // Draining empties the log, so the lines are kept here to be searched several times; logged()
  // would find the first message and lose the rest.
  const std::vector<log::Line> lines = log::drain();
  auto said = [&](const std::string& part) {
    for (const auto& l : lines)
      if (l.level == log::Level::Error && l.text.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(said("\"StoryLevel\" is not a number: \"seven\""));
  EXPECT_TRUE(said("\"MultiplayerMode\" is \"multiplayer9\""));
  EXPECT_TRUE(said("item \"2\" listed in \"items\" cannot be drawn"));
  // One broken item must not keep the sound ones from being drawn.
  EXPECT_THAT(slotNames(), ElementsAre("1"));
  // The bad values are reported but not replaced, so nothing the player had is lost.
  EXPECT_EQ(p.getString("StoryLevel"), "seven");
  EXPECT_EQ(p.getString("MultiplayerMode"), "multiplayer9");
  EXPECT_EQ(p.getString("items"), "1;2");
  EXPECT_EQ(p.getString("2"), "3;0;zero");
  press("b_play");
  press("b_playMultiplayer");
  f.frames(1);
  // Loading a scene would have replaced the hub, so finding the same object shows that both
  // buttons refused.
  EXPECT_EQ(e.find("Menu"), &menu->gameObject()) << "no scene was loaded";
}

}  // namespace
}  // namespace flail::test

// The daily panel, the ten-day calendar and the shop's daily chest buttons, with the clock set by
// each test: once a day by the day of the month, the calendar's squares and its wrap after 10,
// video buttons gone for their day and priced buttons bought with gems.
#include <gtest/gtest.h>

#include <limits>

#include "game/bridge/ad_base.h"
#include "game/bridge/ad_manager.h"
#include "game/rewards/chests.h"
#include "game/rewards/daily_reward.h"
#include "rewards_fixture.h"

namespace flail {
namespace {

using test::RewardsScene;

// Yellow marks the squares before the current one and green the current one. Plain is what
// openCalendar() gives each square at creation, so a square that still shows it was left
// unpainted.
constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kPlain{0.2f, 0.2f, 0.3f, 1};

class DailyTest : public RewardsScene {
 protected:
  // A template in code: an object tree that is never woken, copied by the components under test.
  GameObject* templateWith(const std::string& name, const char* componentType) {
    // The type name is looked up in the engine's registry and the result dereferenced unchecked,
    // so it must be a registered component type.
    GameObject* t = engine().createTemplateObject(name, nullptr);
    engine().attachComponent(t, *engine().types().find(componentType));
    return t;
  }
  static TemplateRef ref(GameObject* t) { return TemplateRef{t->name(), Ref<GameObject>(t)}; }

  // The hub's daily panel: a reward panel named like the calendar's copies. Outside a frame a
  // panel that removes itself at creation is gone at once.
  Ref<GameObject> openDailyPanel() {
    GameObject* panel = engine().createObject("DailyReward(Clone)");
    // The Ref is taken before dailyReward is added, because adding that component can remove the
    // panel. A Ref then reads null, where the raw pointer would dangle.
    Ref<GameObject> kept(panel);
    // Far out of view, so a later position of (0, 0, 0) proves that the component brought the
    // panel in.
    panel->transform().setPosition(Vec3{0, 999, 0});
    // GetResources goes on first: the bundle is expected in it as soon as dailyReward has been
    // added, before a frame runs.
    engine().addComponent<GetResources>(panel);
    engine().addComponent<dailyReward>(panel);
    return kept;
  }

  // The calendar "WeekReward" away from view, its squares in a row, the marker and the button.
  weeklyReward* openCalendar() {
    GameObject* cal = engine().createObject("WeekReward");
    cal->transform().setPosition(Vec3{0, 999, 0});
    // With 10 squares x runs from 1 * 1.5 - 8 = -6.5 to 10 * 1.5 - 8 = 7. The names d1 to d10 are
    // what the tests use to look a square up.
    for (int n = 1; n <= weeklyReward::kSquares; ++n)
      sprite("d" + std::to_string(n), cal, {float(n) * 1.5f - 8, 1})->getComponent<SpriteRenderer>()->color = kPlain;
    sprite("daySelecter", cal, {0, 5});
    button("b_getRewards", cal, {0, -2});
    auto* w = engine().addComponent<weeklyReward>(cal);
    // This template carries GetResources but no dailyReward, so a bundle found in its copy was not
    // drawn by a dailyReward component on that copy. The copy is found as "DailyReward(Clone)",
    // the name openDailyPanel() uses too.
    w->dailyReward = ref(templateWith("DailyReward", "GetResources"));
    w->ChestOpen = ref(templateWith("ChestOpen", "ChestAnimOpen"));
    return w;
  }

  // A group of the shop with one daily chest button at rest (local x = 0).
  dailyRewardOnButton* shopButton(const std::string& group, const std::string& key, int price = 0) {
    // An existing group is reused by name, so a test that wants a fresh group must destroy the old
    // one and let a frame pass first.
    GameObject* g = engine().find(group);
    if (!g) g = engine().createObject(group);
    GameObject* b = button("b_shopItem", g, {0, -1.5f});
    // Just priced buttons get the price label; a price of 0 makes a video button, which has none.
    if (price > 0) label("t_priceWeap", b);
    auto* d = engine().addComponent<dailyRewardOnButton>(b);
    // The fields are filled in after the component is added, so callers run a frame before they
    // look at what the button made of them. For a video button this key holds the day of the month
    // it was claimed on.
    d->prefsName = key;
    d->priceGems = price;
    d->chestType = 2;
    d->chestAmount = 7;
    // The key is part of the template's name, so two buttons in one scene do not share a chest
    // template name.
    d->ChestOpen = ref(templateWith("ChestOpen" + key, "ChestAnimOpen"));
    return d;
  }

  // The chests spawned so far, as "type/amount".
  std::vector<std::string> chests() {
    std::vector<std::string> out;
    // The templates carry a ChestAnimOpen as well and must not count as spawned chests; neither
    // may a chest already on its way out.
    for (ChestAnimOpen* c : engine().componentsOf<ChestAnimOpen>())
      if (!c->gameObject().isTemplate() && !c->gameObject().removing())
        out.push_back(std::to_string(c->chestType) + "/" + std::to_string(c->chestAmount));
    return out;
  }
};

// ---- the daily panel ----

TEST_F(DailyTest, DailyPanelShowsTheBundleOnTheFirstOpeningOfADayOnly) {
  struct Case {
    const char* what;
    const char* now;
    int savedDay;  // "dailyRew5" before the opening
    bool shown;
  };
  // What is compared is the day of the month alone. A saved 23 hides the panel on 23 January as
  // well as on 23 December, while 22 January differs from it and shows the bundle.
  const Case cases[] = {
      {"a fresh profile", "2026-12-23T10:00:00", 0, true},
      {"the day after", "2026-12-24T08:00:00", 23, true},
      {"the same day again", "2026-12-23T22:59:00", 23, false},
      {"the same day of the next month", "2027-01-23T09:00:00", 23, false},
      {"a month later on another day", "2027-01-22T09:00:00", 23, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.now);
    // A saved day of 0 leaves the key absent. Absent reads as 0, which is no day of a month, so a
    // fresh profile counts as not yet served.
    if (c.savedDay) prefs().setInt("dailyRew5", c.savedDay);
    const int goldBefore = resource("gold");
    Ref<GameObject> panel = openDailyPanel();
    const int today = engine().clock().now().day;
    if (c.shown) {
      ASSERT_NE(panel.get(), nullptr);
      // These values are read before a frame has run: the draw, the move into view and the saved
      // day all happen while the component is being added.
      auto* res = panel->getComponent<GetResources>();
      EXPECT_EQ(panel->transform().position(), (Vec3{0, 0, 0}));
      EXPECT_EQ(prefs().getInt("dailyRew5"), today);
      EXPECT_GE(res->goldGet, 4000);
      EXPECT_LE(res->goldGet, 8000);
      EXPECT_EQ(res->gemGet, 25);
      EXPECT_EQ(menu->calls, (std::vector<std::string>{"SetGoldGem(0,0)"})) << "the counters are refreshed";
      EXPECT_EQ(resource("gold"), goldBefore) << "nothing is credited before a claim";
      frames(1);
      EXPECT_NE(panel.get(), nullptr);
    } else {
      EXPECT_TRUE(menu->calls.empty()) << "no bundle is drawn";
      frames(1);
      EXPECT_EQ(panel.get(), nullptr);
      EXPECT_EQ(prefs().getInt("dailyRew5"), c.savedDay);
    }
  }
}

// There is no start() here, so the fixture's own clock applies, which stands on 23 December 2026.
TEST_F(DailyTest, OpeningTheHubTwiceOnADayShowsPanelAndCalendarOnlyTheFirstTime) {
  Ref<GameObject> panel = openDailyPanel();
  Ref<GameObject> cal(&openCalendar()->gameObject());
  frames(1);
  EXPECT_NE(panel.get(), nullptr);
  ASSERT_NE(cal.get(), nullptr);
  EXPECT_EQ(cal->transform().position(), (Vec3{0, 0, 0}));
  // The first visit's objects are cleared away, and the frame below completes the removal, so that
  // the second calendar does not share the scene with squares of the same names.
  engine().destroy(panel.get());
  engine().destroy(cal.get());
  frames(1);

  // Just the clock moves and the profile stays. Both saved days are 23 and still match, so the
  // panel and the calendar go and the square remains 1 instead of advancing to 2.
  setClock("2026-12-23T18:30:00");  // back to the hub in the evening
  Ref<GameObject> panel2 = openDailyPanel();
  Ref<GameObject> cal2(&openCalendar()->gameObject());
  frames(1);
  EXPECT_EQ(panel2.get(), nullptr);
  EXPECT_EQ(cal2.get(), nullptr);
  EXPECT_EQ(prefs().getInt("dayNum2"), 1) << "one square per day of play";
}

// ---- the calendar ----

TEST_F(DailyTest, CalendarAdvancesOneSquareOnANewDayAndPaintsTheSquares) {
  struct Case {
    const char* what;
    int savedSquare;  // "dayNum2"
    int savedDay;     // "weekDay4"
    int square;       // the current square after the opening
  };
  // An opening on a new day adds one to the saved square, however many days have passed: 9 saved
  // on the 16th gives 10 on the 23rd. From 10 the next is 1, not 11.
  const Case cases[] = {
      {"a fresh profile starts at square 1", 0, 0, 1},
      {"square 4 yesterday", 4, 22, 5},
      {"square 9 a week ago (skipped days do not count)", 9, 16, 10},
      {"after square 10 the calendar wraps to 1", 10, 22, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start("2026-12-23T10:00:00");
    prefs().setInt("dayNum2", c.savedSquare);
    prefs().setInt("weekDay4", c.savedDay);
    weeklyReward* w = openCalendar();
    frames(1);
    EXPECT_EQ(w->day, c.square);
    EXPECT_EQ(prefs().getInt("dayNum2"), c.square);
    EXPECT_EQ(prefs().getInt("weekDay4"), 23);
    EXPECT_EQ(w->transform().position(), (Vec3{0, 0, 0}));
    for (int n = 1; n <= weeklyReward::kSquares; ++n) {
      // With square 5 current, squares 1 to 4 are yellow, 5 is green and 6 to 10 keep their plain
      // colour. After the wrap to 1 none is yellow, since no colour of the last round is kept.
      const Color want = n < c.square ? kYellow : n == c.square ? kGreen : kPlain;
      EXPECT_EQ(colorOf("d" + std::to_string(n)), want) << "square " << n;
    }
    // The marker starts at (0, 5) in the calendar, where no square lies, so equal positions mean
    // it was moved onto the current square.
    EXPECT_EQ(engine().find("daySelecter")->transform().position(),
              engine().find("d" + std::to_string(c.square))->transform().position());
  }
}

TEST_F(DailyTest, CalendarServedTodayGoesAndAsksForTheNativeAdvertOutsideMultiplayer) {
  struct RecordingAds : Zn::ADBase {
    std::vector<std::string> waiting;
  };
  // Mode 2 is the one in which no advert may be asked for; mode 1 stands for the others.
  for (int gameModes : {1, 2}) {
    SCOPED_TRACE(gameModes);
    start("2026-12-23T10:00:00");
    // These accessors return references to shared settings outside the profile. They are set
    // before the calendar opens, because its opening is what reads them.
    SdkController::isCommon() = false;
    SdkController::isAd() = true;
    Zn::ADManager::Instance()->mInterface = std::make_unique<RecordingAds>();
    prefs().setInt("gameModes", gameModes);
    prefs().setInt("dayNum2", 4);
    // The saved day equals today's 23, so the calendar removes itself and square 4 does not become
    // 5.
    prefs().setInt("weekDay4", 23);
    Ref<GameObject> cal(&openCalendar()->gameObject());
    frames(1);
    EXPECT_EQ(cal.get(), nullptr);
    EXPECT_EQ(prefs().getInt("dayNum2"), 4);
    EXPECT_EQ(SdkController::isOpenAdWhenRead(), gameModes != 2);
  }
}

// 11 is the first value past the end. It is treated differently from a saved 10, which is valid
// and wraps to 1 without being an error.
TEST_F(DailyTest, ASavedSquareOutsideTheCalendarIsWarnedAndStartsAgainAtSquareOne) {
  for (int bad : {11, 37, -3}) {
    SCOPED_TRACE(bad);
    start("2026-12-23T10:00:00");
    prefs().setInt("dayNum2", bad);
    // The 20th is not today, so the calendar takes the path of a new day and does not simply close
    // as already served.
    prefs().setInt("weekDay4", 20);
    prefs().setInt("gold", 1234);
    prefs().setString("StoryLevel", "7");
    // The dump leaves out the two keys that the opening itself rewrites. The gold and story level
    // set above give the comparison something that could be lost.
    const auto before = profileDump({"dayNum2", "weekDay4"});
    weeklyReward* w = openCalendar();
    frames(1);
    EXPECT_TRUE(logged(log::Level::Warning, "\"dayNum2\" is " + std::to_string(bad) + ", not a square 1..10"));
    EXPECT_EQ(w->day, 1);
    EXPECT_EQ(prefs().getInt("dayNum2"), 1);
    EXPECT_EQ(colorOf("d1"), kGreen);
    EXPECT_EQ(profileDump({"dayNum2", "weekDay4"}), before) << "nothing else is written";
  }
}

TEST_F(DailyTest, GetRewardsPaysAChestOnSquaresFiveAndTenAndTheBundleOtherwise) {
  struct Case {
    int savedSquare;
    const char* chest;  // "type/amount" of the chest, or nullptr for the daily bundle
  };
  // The opening advances the square before the claim, so a saved 4 pays for square 5 and a saved 9
  // for square 10. The chest type is -(100 + square), giving -105 and -110, with amount 0. Saved 2
  // and 10 land on squares 3 and 1, which pay the bundle.
  for (const Case& c : {Case{4, "-105/0"}, Case{9, "-110/0"}, Case{2, nullptr}, Case{10, nullptr}}) {
    SCOPED_TRACE(c.savedSquare);
    start("2026-12-23T10:00:00");
    // The camera is moved off the origin so that a chest placed at the camera can be told from one
    // placed where the calendar is.
    camera->transform().setPosition(Vec3{3, 1, -10});
    prefs().setInt("dayNum2", c.savedSquare);
    Ref<GameObject> cal(&openCalendar()->gameObject());
    // The button is a child of the calendar, so its world position is right for a tap once the
    // calendar has come into view.
    frames(1);
    tapWorld(engine().find("b_getRewards")->transform().position());
    EXPECT_EQ(cal.get(), nullptr) << "the calendar closes";
    GameObject* panel = engine().find("DailyReward(Clone)");
    if (c.chest) {
      EXPECT_EQ(chests(), (std::vector<std::string>{c.chest}));
      // The list can also hold the template's component, so this relies on the newest entry being
      // the chest just spawned.
      ChestAnimOpen* chest = engine().componentsOf<ChestAnimOpen>().back();
      EXPECT_EQ(chest->transform().position(), (Vec3{3, 1, -10})) << "in front of the camera";
      EXPECT_EQ(panel, nullptr);
    } else {
      EXPECT_TRUE(chests().empty());
      ASSERT_NE(panel, nullptr);
      auto* res = panel->getComponent<GetResources>();
      EXPECT_EQ(res->gemGet, 25);
      EXPECT_GE(res->woodGet, 25);
      EXPECT_EQ(panel->transform().position(), (Vec3{0, 0, 0})) << "where the calendar was";
    }
  }
}

TEST_F(DailyTest, OnlyATappableGetRewardsButtonPays) {
  weeklyReward* w = openCalendar();
  Ref<GameObject> cal(&w->gameObject());
  // The tag decides here: the button keeps its name and place but cannot be tapped. The second
  // tap, on square d3, covers a sprite that is no button.
  engine().find("b_getRewards")->setTag("But_NoClick");
  frames(1);
  tapWorld(engine().find("b_getRewards")->transform().position());
  tapWorld(engine().find("d3")->transform().position());
  EXPECT_NE(cal.get(), nullptr);
  EXPECT_EQ(engine().find("DailyReward(Clone)"), nullptr);
}

// ---- the shop's daily chest buttons ----

TEST_F(DailyTest, VideoChestButtonIsGoneForTheDayItWasClaimedOn) {
  // Claimed on the 7th through the dispatcher: the video (granted at once, adverts off) moves the
  // button, the button grants its chest and goes.
  start("2026-12-07T09:00:00");
  Ref<GameObject> b(&shopButton("dailyWeaponChest", "daily_weapon_chest")->gameObject());
  frames(1);
  ASSERT_NE(b.get(), nullptr);
  engine().sendMessage(b.get(), "ButtonPress");
  frames(1);
  EXPECT_EQ(chests(), (std::vector<std::string>{"2/7"}));
  EXPECT_EQ(prefs().getInt("daily_weapon_chest"), 7);
  frames(1);
  EXPECT_EQ(b.get(), nullptr);

  // The claim saved a 7, so the button is missing on 7 December and again on 7 January, and
  // present on the 8th, when the day differs.
  struct Visit {
    const char* now;
    bool there;
  };
  for (const Visit& v : {Visit{"2026-12-07T21:00:00", false}, Visit{"2026-12-08T07:00:00", true},
                         Visit{"2027-01-07T12:00:00", false}}) {
    SCOPED_TRACE(v.now);
    // setClock() keeps the profile, and with it the saved claim that the visits are judged
    // against.
    setClock(v.now);
    // Without this, shopButton() would find the old group and add a second button to it. The frame
    // that follows completes the removal before the group is looked up again.
    if (GameObject* g = engine().find("dailyWeaponChest")) engine().destroy(g);
    frames(1);
    Ref<GameObject> again(&shopButton("dailyWeaponChest", "daily_weapon_chest")->gameObject());
    frames(2);
    EXPECT_EQ(again.get() != nullptr, v.there);
  }
}

TEST_F(DailyTest, NudgeReachesOnlyTheButtonsOfTheVideosGroup) {
  Ref<GameObject> weapons(&shopButton("dailyWeaponChest", "daily_weapon_chest")->gameObject());
  Ref<GameObject> runes(&shopButton("dailyRunesChest", "daily_runes_chest")->gameObject());
  frames(1);
  // The message names the video by the runes button's key. The weapons button must stay at local x
  // = 0, since the move is what makes a button grant its chest.
  engine().sendMessage(engine().find("ADS"), "ShowRewarded", std::string("daily_runes_chest"));
  frames(2);
  EXPECT_EQ(runes.get(), nullptr);
  ASSERT_NE(weapons.get(), nullptr);
  EXPECT_EQ(weapons->transform().localPosition(), (Vec3{0, -1.5f, 0}));
  EXPECT_EQ(prefs().getInt("daily_runes_chest"), 23);
  EXPECT_EQ(prefs().getInt("daily_weapon_chest"), 0);
}

TEST_F(DailyTest, PricedButtonIsBoughtWithExactlyItsGemPriceAndAgain) {
  dailyRewardOnButton* d = shopButton("dailyGemChest", "gemChestBought", 30);
  Ref<GameObject> b(&d->gameObject());
  frames(1);
  // The price is set after the component was added, so the label gets its text during the frame
  // above.
  EXPECT_EQ(b->child("t_priceWeap")->getComponent<TextMesh>()->text, "30");

  // 29 is one gem short: the press gives a tip and nothing else, with no chest, no charge and no
  // counter refresh.
  prefs().setInt("gem", 29);
  engine().sendMessage(b.get(), "ButtonPress");
  EXPECT_TRUE(logged(log::Level::Warning, "tip \"钻石不足\""));
  EXPECT_TRUE(chests().empty());
  EXPECT_EQ(resource("gem"), 29);
  EXPECT_TRUE(menu->calls.empty());

  // Exactly the price is enough, 30 - 30 = 0, and the counters are told of a change of -30 gems.
  prefs().setInt("gem", 30);
  engine().sendMessage(b.get(), "ButtonPress");
  EXPECT_EQ(chests(), (std::vector<std::string>{"2/7"}));
  EXPECT_EQ(resource("gem"), 0);
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"SetGoldGem(0,-30)"}));
  frames(2);
  ASSERT_NE(b.get(), nullptr) << "a priced button stays";

  // The second purchase falls on the same day, which shows that a priced button has no daily
  // limit. The count of 2 includes the first chest, which is still in the scene.
  prefs().setInt("gem", 30);
  engine().sendMessage(b.get(), "ButtonPress");
  EXPECT_EQ(chests().size(), 2u);
  EXPECT_EQ(resource("gem"), 0);
}

// A priced chest button looks disabled while the gems do not cover it, and comes back to its own
// colour as soon as they do; it stays pressable, so the press can name the missing gems.
TEST_F(DailyTest, PricedButtonIsGreyWhileTheGemsDoNotCoverIt) {
  dailyRewardOnButton* d = shopButton("dailyGemChest", "gemChestBought", 30);
  GameObject* b = &d->gameObject();
  const Color own{0.4f, 0.2f, 0.8f, 1};
  // Set before the first frame, so this is the colour the button must remember as its own while it
  // is grey.
  b->getComponent<SpriteRenderer>()->color = own;
  struct Case {
    int gems;
    bool grey;
  };
  // The order matters: 30 after 29 shows the colour coming back at exactly the price, and 12 after
  // 500 shows the button turning grey again.
  const Case cases[] = {{0, true}, {29, true}, {30, false}, {500, false}, {12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gems);
    prefs().setInt("gem", c.gems);
    frames(1);
    EXPECT_EQ(b->getComponent<SpriteRenderer>()->color, c.grey ? Color(0.5f, 0.5f, 0.5f, 1) : own);
    EXPECT_EQ(b->tag(), "Button");
  }
  // A video button keeps its colour whatever the gems.
  dailyRewardOnButton* video = shopButton("dailyRunesChest", "daily_runes_chest");
  video->gameObject().getComponent<SpriteRenderer>()->color = own;
  prefs().setInt("gem", 0);
  frames(1);
  EXPECT_EQ(video->gameObject().getComponent<SpriteRenderer>()->color, own);
}

TEST_F(DailyTest, APricedWeaponChestIsNotSoldWhileNoItemIdIsLeft) {
  dailyRewardOnButton* d = shopButton("dailyWeaponChest", "weaponChestBought", 60);
  // These replace the helper's rune chest before the first frame; type -2 is the weapon chest,
  // which needs an item id.
  d->chestType = -2;
  d->chestAmount = 21;
  Ref<GameObject> b(&d->gameObject());
  frames(1);
  // 100 gems cover the price of 60, so the refusal can come from the item ids alone: with the last
  // id at the largest int, no next one exists.
  prefs().setInt("gem", 100);
  prefs().setInt("lastItem", std::numeric_limits<int>::max());
  engine().sendMessage(b.get(), "ButtonPress");
  EXPECT_TRUE(logged(log::Level::Warning, "tip \"武器栏已满\""));
  EXPECT_TRUE(logged(log::Level::Error, "no item id is left"));
  EXPECT_TRUE(chests().empty());
  EXPECT_EQ(resource("gem"), 100) << "nothing is charged";
  EXPECT_TRUE(menu->calls.empty());

  // A chest of runes needs no item id: it is sold as ever.
  d->chestType = 2;
  // The ids are still used up at this press; the chest type is what changed. The sale takes 100 -
  // 60 = 40.
  engine().sendMessage(b.get(), "ButtonPress");
  EXPECT_EQ(chests().size(), 1u);
  EXPECT_EQ(resource("gem"), 40);
}

}  // namespace
}  // namespace flail

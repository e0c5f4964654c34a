// Rewarded videos and adverts: the dispatcher "ADS" and its reward table, the advert facade with
// adverts on (a scripted advert back end) and off, the native-advert toggles and the two
// availability components.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/bridge/ad_manager.h"
#include "game/bridge/register.h"
#include "game/rewards/daily_reward.h"
#include "game/scene/hub_counters.h"
#include "game/services/ads_go.h"
#include "game/services/event_contrl.h"
#include "game/services/sdk_controller.h"
#include "game/services/sdk_use_ui.h"
#include "support/fixture.h"

namespace flail {
namespace {

using Level = log::Level;

// ---- test doubles ----

// Every operation a reward may reach, recorded as "<object>.<operation>".
std::vector<std::string>& calls() {
  // One list serves all probes, so the order of calls on different objects can be compared too. It
  // outlives a single game and is therefore emptied in AdsTest::reset.
  static std::vector<std::string> c;
  return c;
}

// One class takes every operation a reward can call for; which receiver was reached shows in the
// object's name, which rec puts before the operation. A test can thus put the same probe on each
// possible receiver and see at once if a grant went astray.
class RewardProbe : public Component, public GoldGemCounters {
 public:
  void Revive() { rec("Revive"); }
  void CreateWeapon() { rec("CreateWeapon"); }
  void SetResource(bool isDouble) { rec(isDouble ? "SetResource(true)" : "SetResource(false)"); }
  void ShowResource() { rec("ShowResource"); }
  void DoSpin() { rec("DoSpin"); }
  // This one is called through the GoldGemCounters interface, so it is missing from the messages
  // declared below.
  void SetGoldGem(int gold, int gem) override { rec(fmt::format("SetGoldGem({},{})", gold, gem)); }
  static void reflect(TypeBuilder<RewardProbe>& t) {
    t.FLAIL_MESSAGE(Revive);
    t.FLAIL_MESSAGE(CreateWeapon);
    t.FLAIL_MESSAGE(SetResource);
    t.FLAIL_MESSAGE(ShowResource);
    t.FLAIL_MESSAGE(DoSpin);
  }

 private:
  void rec(const std::string& what) { calls().push_back(gameObject().name() + "." + what); }
};

// An advert back end that is ready or not and records what it was asked to show.
class ScriptedAds : public Zn::ADBase {
 public:
  std::map<std::string, bool> ready;  // by position; missing = `anyReady`
  bool anyReady = true;
  std::vector<std::string> asked, opened, closed, nativeOpened;
  // The question is recorded before it is answered, so a test can check which position was asked
  // about and how often. An entry in ready wins over anyReady.
  bool IsAdReady(const std::string& p) override {
    asked.push_back(p);
    auto it = ready.find(p);
    return it == ready.end() ? anyReady : it->second;
  }
  void OpenAd(const std::string& p) override { opened.push_back(p); }
  // The four numbers of the placement are dropped; only the fact and the order of opening are
  // recorded.
  void OpenYsAd(const std::string& p, int, int, int, int) override { nativeOpened.push_back(p); }
  void CloseAd(const std::string& p) override { closed.push_back(p); }
};

// Draining empties the engine's log, so drained lines are kept here and can be asked about
// repeatedly. The list is shared by all tests of the file and starts empty after each reset.
std::vector<log::Line> lines;
void collect() {
  for (auto& l : log::drain()) lines.push_back(l);
}
// Because lines are kept, questions may come in any order, but a line from an earlier step still
// matches. A loop that expects the same message in every round has to clear lines in between.
bool logged(Level level, const std::string& text) {
  collect();
  for (auto& l : lines)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

class AdsTest : public ::testing::Test {
 protected:
  std::unique_ptr<test::GameFixture> f;

  void SetUp() override {
    // The registry is global while games come and go, so the probe type is registered once for the
    // whole run.
    if (!TypeRegistry::global().find("RewardProbe")) TypeRegistry::global().FLAIL_TYPE(RewardProbe);
    reset();
  }
  // A fresh game (a fresh facade state) with adverts off, as on the desktop channel "common".
  void reset(const std::string& now = "2026-12-23T10:00:00") {
    // The old game is torn down before the new one is built, so two engines never exist side by
    // side. Pointers to objects, dispatchers or back ends from before a reset are invalid
    // afterwards, which is why the looping tests make them anew in each round.
    f.reset();
    f = std::make_unique<test::GameFixture>(test::FixtureOptions{.now = now, .contentRoot = {}});
    SdkController::isCommon() = true;
    calls().clear();
    (void)log::drain();
    lines.clear();
  }
  Engine& engine() { return f->engine(); }
  Prefs& prefs() { return f->prefs(); }

  ads_go* makeAds(const std::string& redirect = "") {
    GameObject* o = engine().createObject("ADS");
    auto* a = o->addComponent<ads_go>();  // nullptr when it removed itself at once
    // The scene name is set after the component was added, so the dispatcher can only use it from
    // its first frame on. Left empty, no scene is loaded.
    if (a) a->redirectToScene = redirect;
    return a;
  }
  GameObject* probe(const std::string& name) {
    GameObject* o = engine().createObject(name);
    o->addComponent<RewardProbe>();
    return o;
  }
  // Adverts on, with the scripted back end behind the advert manager.
  ScriptedAds* advertsOn() {
    // Both switches are needed: adverts are off as soon as the channel is common or isAd is false.
    SdkController::isCommon() = false;
    SdkController::isAd() = true;
    auto backEnd = std::make_unique<ScriptedAds>();
    // The plain pointer is taken before the move, because the manager then owns the back end. It
    // stays usable only as long as the manager keeps this interface, so not beyond the next reset.
    ScriptedAds* raw = backEnd.get();
    Zn::ADManager::Instance()->mInterface = std::move(backEnd);
    return raw;
  }
  // What a reward could have changed in the profile.
  std::vector<std::string> profileSnapshot() {
    // A number missing from the profile and one stored as 0 look alike here, so tests that want to
    // notice a lost value store something else first.
    std::vector<std::string> s;
    for (const char* k : {"gold", "gem", "scrollUpgrade", "continue"}) s.push_back(std::to_string(prefs().getInt(k)));
    s.push_back(prefs().getString("spine"));
    return s;
  }
};

// ---- the reason table ----

TEST(BtnTypeTest, EveryReasonHasItsPositionAndOthersFallBackToTheDefault) {
  // The values 0 to 8 are the known reasons, of which 0 and 4 share a position. The values 9 and
  // -1 lie just outside the range on either side and fall back to the position of 0, as does the
  // far-off 1000.
  const std::pair<int, const char*> cases[] = {
      {0, "dj_mfzs"},   {1, "home_mfzs"}, {2, "shop_mfzs"},       {3, "double_mfzs"}, {4, "dj_mfzs"},
      {5, "box_mfzs"},  {6, "gift_mfzs"}, {7, "skin_mfzs"},       {8, "add_energy_mfzs"},
      {9, "dj_mfzs"},   {-1, "dj_mfzs"},  {1000, "dj_mfzs"},
  };
  for (auto [value, position] : cases) EXPECT_STREQ(AdPositionOf(value), position) << value;
  // The named reasons must keep their numbers, since the position hangs on the number: this one
  // has the position of 3 in the table above, the next that of 8.
  EXPECT_STREQ(AdPositionOf(btnType::复活), "double_mfzs");
  EXPECT_STREQ(AdPositionOf(btnType::签到三倍), "add_energy_mfzs");
  ASSERT_EQ(btnTypeNames().size(), 9u);
  EXPECT_EQ(btnTypeNames()[5].first, "商店免费获取资源");
}

// ---- the dispatcher's life ----

TEST_F(AdsTest, DispatcherStartsTheGameAndLoadsTheHubSceneStayingAlive) {
  ads_go* ads = makeAds("Sandbox");
  EXPECT_EQ(ads->gameObject().name(), "ADS");
  // The dispatcher has to outlive the change of scene it starts itself; after the frame the same
  // object must still be found under its name.
  EXPECT_TRUE(ads->gameObject().persistent());
  f->frames(1);
  EXPECT_EQ(engine().sceneName(), "Sandbox");
  ASSERT_EQ(engine().find("ADS"), &ads->gameObject());
  collect();
  std::vector<std::string> events;
  // A match at position 0 means the line begins with the prefix, so other log lines that merely
  // mention an event are left out. The list is compared whole, which also fixes the order of the
  // two events.
  for (auto& l : lines)
    if (l.text.rfind("_event***", 0) == 0) events.push_back(l.text);
  EXPECT_EQ(events, (std::vector<std::string>{"_event***app_loading_show", "_event***app_home_show"}));
}

TEST_F(AdsTest, SecondDispatcherDestroysItselfAndTheFirstKeepsServing) {
  ads_go* first = makeAds();
  // The references turn null when their object is destroyed, so they can be read after the frame,
  // where a plain pointer could not.
  Ref<GameObject> firstObj(&first->gameObject());
  GameObject* o = engine().createObject("ADS");
  Ref<GameObject> secondObj(o);
  o->addComponent<ads_go>();
  f->frames(1);
  EXPECT_EQ(secondObj.get(), nullptr);
  ASSERT_NE(firstObj.get(), nullptr);
  EXPECT_EQ(engine().find("ADS"), firstObj.get());
  EXPECT_EQ(engine().find("qwe"), nullptr);
  collect();
  int startEvents = 0;
  // The whole text is compared, and each match adds 1; a second dispatcher that got as far as
  // starting the game would make it 2.
  for (auto& l : lines) startEvents += l.text == "_event***app_loading_show";
  EXPECT_EQ(startEvents, 1) << "only the first dispatcher starts the game";
  EXPECT_EQ(engine().sceneName(), "");

  // The reward is sent by name to whatever "ADS" is found, which shows that the survivor still
  // answers: the count goes from 4 to 5.
  prefs().setInt("scrollUpgrade", 4);
  engine().sendMessage(engine().find("ADS"), "ShowRewarded", std::string("get_scroll_playmode"));
  EXPECT_EQ(prefs().getInt("scrollUpgrade"), 5);
  prefs().setInt("scrollUpgrade", 2147483647);  // a profile may hold anything: the count stays at the limit
  engine().sendMessage(engine().find("ADS"), "ShowRewarded", std::string("get_scroll_playmode"));
  EXPECT_EQ(prefs().getInt("scrollUpgrade"), 2147483647);
}

// ---- adverts off: granted at once ----

TEST_F(AdsTest, AdvertsOffGrantsAtOnceWithoutAVideoOrItsEvent) {
  struct Case {
    const char* what;
    bool isCommon, isAd;
  };
  // Each row turns adverts off by one switch alone, with the other in the position that would
  // allow them.
  for (const Case& c : {Case{"channel without adverts", true, true}, Case{"developer switch", false, false}}) {
    SCOPED_TRACE(c.what);
    reset();
    SdkController::isCommon() = c.isCommon;
    SdkController::isAd() = c.isAd;
    ads_go* ads = makeAds();
    probe("Menu");
    SdkController::VideoParm(AdPositionOf(btnType::免费获得金币));
    // The grant happens inside this call. No frame is run before the checks, so a grant put off to
    // a later frame would fail here.
    engine().sendMessage(engine().find("ADS"), "ShowRewarded", std::string("coins1k"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"Menu.SetGoldGem(1000,0)"})) << "granted before any frame";
    // The pending reward is cleared after the grant, so a later answer cannot grant it a second
    // time.
    EXPECT_EQ(ads->paramReward, "");
    EXPECT_FALSE(logged(Level::Info, "ad_video_ready"));
    EXPECT_FALSE(logged(Level::Info, "打开视频"));
    // With adverts off a position counts as ready without a back end, which keeps the video
    // buttons usable.
    EXPECT_TRUE(SdkController::adReady("gift_mfzs"));
  }
}

// ---- adverts on ----

TEST_F(AdsTest, WatchedVideoSendsItsEventAndGrantsWhenTheAnswerArrives) {
  ScriptedAds* backEnd = advertsOn();
  makeAds();
  prefs().setInt("scrollUpgrade", 2);
  // The position is set first and the reward asked for second, because the video opens at whatever
  // position was set last; here that is "home_mfzs".
  SdkController::VideoParm(AdPositionOf(btnType::马上装备));
  engine().sendMessage(engine().find("ADS"), "ShowRewarded", std::string("get_scroll_playmode"));

  EXPECT_EQ(backEnd->opened, (std::vector<std::string>{"home_mfzs"}));
  EXPECT_TRUE(logged(Level::Info, "_event***ad_video_ready"));
  EXPECT_TRUE(logged(Level::Info, "TJCustomEvent ad_video_ready"));
  EXPECT_TRUE(logged(Level::Info, "ad_pos"));
  EXPECT_EQ(prefs().getInt("scrollUpgrade"), 2) << "nothing is granted before the answer";

  f->frames(3);  // the answer may come frames later
  // The answer is one text with fields separated by "#". The first is the position and the second
  // says whether the video was watched, which must be "true" for the reward to be granted.
  Zn::ADManager::Instance()->VideoCallBack("home_mfzs#true#1000#sid#agent#video");
  EXPECT_EQ(prefs().getInt("scrollUpgrade"), 3);
  EXPECT_TRUE(logged(Level::Info, "打开视频Success"));
  EXPECT_EQ(engine().find("ADS")->getComponent<ads_go>()->paramReward, "");
}

TEST_F(AdsTest, NotReadyAndFailedAnswersLeaveTheProfileAndTheDispatcherUntouched) {
  struct Case {
    const char* result;
    bool ready;
    const char* answer;  // the Java side's message; none when the manager answers at once
  };
  // The first row is answered by the manager itself because no advert is ready. The other two are
  // answers from outside, and an empty second field counts as a failure just as "false" does.
  const Case cases[] = {
      {"NotReady", false, nullptr},
      {"Failed", true, "shop_mfzs#false#0#sid#agent#video"},
      {"Failed", true, "shop_mfzs##0#sid#agent#video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : c.result);
    reset();
    ScriptedAds* backEnd = advertsOn();
    backEnd->anyReady = c.ready;
    ads_go* ads = makeAds();
    probe("GetResourcesPlayMode");
    // A granted end reward would remove this button, so its survival is a further sign that
    // nothing was granted.
    engine().createObject("b_receive2");
    // Both counters start above zero, so a reset to zero would show up as well as an unwanted
    // grant.
    prefs().setInt("gold", 120);
    prefs().setInt("scrollUpgrade", 1);
    const auto before = profileSnapshot();

    SdkController::VideoParm(AdPositionOf(btnType::结算三倍));
    ads->ShowRewarded("get_resources_playmode");
    if (c.answer) Zn::ADManager::Instance()->VideoCallBack(c.answer);
    f->frames(1);

    EXPECT_TRUE(logged(Level::Info, std::string("打开视频") + c.result));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(profileSnapshot(), before);
    EXPECT_EQ(ads->paramReward, "");
    EXPECT_NE(engine().find("b_receive2"), nullptr) << "the screen stays as it was";
  }
}

// ---- the reward table ----

TEST_F(AdsTest, EachRewardIsAskedAtItsPositionWithTheParameterItIsGrantedBy) {
  // The parameters and positions as the service bridge and the saved statistics know them.
  using V = rewarded::Video;
  struct Case {
    V video;
    const char* param;
    const char* position;
  };
  // Each row ties one reward to two texts: the parameter, which chooses what is granted, and the
  // position, which chooses where the video is shown. Several rewards share a position, for
  // example the four chests, so the position alone cannot tell which reward is meant.
  const Case cases[] = {
      {V::DailyWeaponChest, "daily_weapon_chest", "box_mfzs"},
      {V::DailyResourceChest, "daily_resource_chest", "box_mfzs"},
      {V::DailyRunesChest, "daily_runes_chest", "box_mfzs"},
      {V::DailyGemChest, "daily_gem_chest", "box_mfzs"},
      {V::GameWeapon, "receive_game_weapon", "home_mfzs"},
      {V::Revive, "receive_revive", "double_mfzs"},
      {V::DailyTriple, "b_receive2dailyRew", "add_energy_mfzs"},
      {V::DailyReward, "daily_reward", "dj_mfzs"},
      {V::EndTriple, "get_resources_playmode", "shop_mfzs"},
      {V::Scroll, "get_scroll_playmode", "home_mfzs"},
      {V::FreeSpin, "free_speen", "dj_mfzs"},
      {V::Gems5, "gem5", "skin_mfzs"},
      {V::Gold1k, "coins1k", "gift_mfzs"},
  };
  ScriptedAds* backEnd = advertsOn();
  ads_go* ads = makeAds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    EXPECT_STREQ(rewarded::parameter(c.video), c.param);
    EXPECT_EQ(rewarded::named(c.param), std::optional<V>(c.video));
    EXPECT_STREQ(rewarded::position(c.video), c.position);
    // Emptied for every reward, so the check below proves that exactly one video was opened for
    // this request.
    backEnd->opened.clear();
    EXPECT_TRUE(rewarded::ask(engine(), c.video, "the test"));
    EXPECT_EQ(SdkController::VideoParm(), c.position);
    EXPECT_EQ(backEnd->opened, (std::vector<std::string>{c.position}));
    // Granted under the same parameter once the video was watched: nothing of this scene takes
    // it, so the warning names it (the scroll goes straight into the profile).
    Zn::ADManager::Instance()->VideoCallBack(std::string(c.position) + "#true#1000#sid#agent#video");
    if (c.video != V::Scroll) EXPECT_TRUE(logged(Level::Warning, std::string("reward \"") + c.param + "\" not granted"));
    EXPECT_EQ(ads->paramReward, "");
  }
  // The scroll is the one reward here that needs no receiver in the scene. One grant among all the
  // rows gives 1; a higher count would mean that another answer had granted it too.
  EXPECT_EQ(prefs().getInt("scrollUpgrade"), 1);
  EXPECT_EQ(rewarded::named("no_such_reward"), std::nullopt);
  EXPECT_EQ(rewarded::named(""), std::nullopt);
  EXPECT_EQ(rewarded::named("GEM5"), std::nullopt) << "names are compared exactly";
}

TEST_F(AdsTest, AnUnknownRewardIsRefusedBeforeAnyVideoAndAskingWithoutTheDispatcherSaysSo) {
  ScriptedAds* backEnd = advertsOn();
  // Without a dispatcher nobody could take the answer, so the request is turned down and no video
  // is opened.
  EXPECT_FALSE(rewarded::ask(engine(), rewarded::Video::FreeSpin, "the wheel's button"));
  EXPECT_TRUE(logged(Level::Warning, "the wheel's button: no \"ADS\" to show the video \"free_speen\""));
  EXPECT_TRUE(backEnd->opened.empty());

  makeAds();
  // The last name has a trailing blank. Names are compared exactly, so it is refused like an
  // unknown one.
  for (const char* param : {"no_such_reward", "", "gem5 "}) {
    SCOPED_TRACE(param);
    engine().sendMessage(engine().find("ADS"), "ShowRewarded", std::string(param));
    EXPECT_TRUE(backEnd->opened.empty()) << "no video for a reward nobody grants";
    EXPECT_TRUE(logged(Level::Warning, "no reward of that name"));
    // Without this the warning about the first name would satisfy the check for the next two.
    lines.clear();
  }

  // A daily button of the scene whose parameter is no reward's says so when pressed.
  GameObject* button = engine().createObject("b_shopItem");
  auto* daily = button->addComponent<dailyRewardOnButton>();
  // The button passes its prefsName on as the reward's parameter, so a name outside the table can
  // never lead to a video. It is reported as an error when the button is pressed, and no
  // dispatcher is asked to show anything.
  daily->prefsName = "daily_ruby_chest";
  daily->ButtonPress();
  EXPECT_TRUE(logged(Level::Error, "\"daily_ruby_chest\" is the parameter of no rewarded video"));
  EXPECT_TRUE(backEnd->opened.empty());
}

TEST_F(AdsTest, EveryFreeDailyButtonOfTheHubAsksForARewardedVideo) {
  f->load("MainMenu");
  int free = 0;
  for (const dailyRewardOnButton* b : engine().findObjectsOfType<dailyRewardOnButton>()) {
    // Only free buttons depend on the reward table; for one with a price in gems the name need not
    // be a parameter.
    if (b->priceGems > 0) continue;  // bought with gems, no video
    ++free;
    EXPECT_TRUE(rewarded::named(b->prefsName).has_value()) << b->gameObject().path() << ": \"" << b->prefsName << "\"";
  }
  // Guards against an empty pass: if the scene loaded without these buttons, the loop above would
  // check nothing and still succeed.
  EXPECT_GE(free, 6) << "the four daily chests, the gems and the gold";
}

TEST_F(AdsTest, EachRewardParameterGrantsItsOwnRewardAndNothingElse) {
  struct Case {
    const char* param;
    std::vector<std::string> calls;
    std::vector<std::string> removed;  // objects gone after the frame
  };
  // The calls are compared as a whole list, so their order counts: for the end reward the
  // resources are shown first and only then paid, with true. The true and false of SetResource
  // also tell the tripled daily reward from the plain one.
  const Case cases[] = {
      {"receive_game_weapon", {"rewardWeapon.CreateWeapon"}, {}},
      {"receive_revive", {"HERO.Revive"}, {"reviveHero"}},
      {"b_receive2dailyRew", {"DailyReward(Clone).SetResource(true)"}, {}},
      {"daily_reward", {"DailyReward.SetResource(false)"}, {"DailyReward"}},
      {"get_resources_playmode", {"GetResourcesPlayMode.ShowResource", "GetResourcesPlayMode.SetResource(true)"}, {"b_receive2"}},
      {"get_scroll_playmode", {}, {}},
      {"free_speen", {"400.Ruletka.DoSpin"}, {}},
      {"gem5", {"Menu.SetGoldGem(0,5)"}, {}},
      {"coins1k", {"Menu.SetGoldGem(1000,0)"}, {}},
      {"no_such_reward", {}, {}},
      {"", {}, {}},
  };
  const char* probes[] = {"rewardWeapon", "HERO", "DailyReward(Clone)", "DailyReward", "GetResourcesPlayMode",
                          "400.Ruletka", "Menu"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    reset();
    ads_go* ads = makeAds();
    // Every possible receiver is present in every round, so a grant that goes to the wrong object,
    // or to one too many, shows up in the list.
    for (const char* p : probes) probe(p);
    for (const char* o : {"reviveHero", "b_receive2"}) engine().createObject(o);
    engine().time().timeScale = 0;  // the revive offer pauses the fight
    ads->ShowRewarded(c.param);
    EXPECT_EQ(calls(), c.calls);
    EXPECT_EQ(ads->paramReward, "");
    const bool revive = std::string(c.param) == "receive_revive";
    // Only the revive may set time going again. Every other reward, the unknown and the empty one
    // included, has to leave the pause as it found it.
    EXPECT_EQ(engine().time().timeScale, revive ? 1.0f : 0.0f);
    EXPECT_EQ(prefs().getInt("continue"), revive ? 1 : 0);
    EXPECT_EQ(prefs().getInt("scrollUpgrade"), std::string(c.param) == "get_scroll_playmode" ? 1 : 0);
    // The free spin is the only reward that writes the wheel's clock, so for the others the text
    // must still be empty.
    EXPECT_EQ(prefs().getString("spine").empty(), std::string(c.param) != "free_speen");
    // Time runs again before the frame in which the screens' removal is checked, so the pause set
    // up above has no part in the result.
    engine().time().timeScale = 1;
    f->frames(1);
    for (const char* o : {"reviveHero", "b_receive2", "DailyReward"}) {
      bool gone = std::find(c.removed.begin(), c.removed.end(), o) != c.removed.end();
      // Checks both directions: the objects listed for the reward are gone, and those not listed
      // are still there.
      EXPECT_EQ(engine().find(o) == nullptr, gone) << o;
    }
  }
}

TEST_F(AdsTest, GrantToAMissingObjectWarnsAndChangesNothing) {
  struct Case {
    const char* param;
    const char* object;
    bool objectWithoutReceiver;  // the object exists but nothing on it takes the grant
  };
  // A grant can miss in two ways: the object is not in the scene, or it is there but carries
  // nothing that takes the reward. Both must end in the same kind of warning, so the flag only
  // decides whether a bare object is made.
  const Case cases[] = {
      {"receive_revive", "HERO", false},
      {"receive_revive", "HERO", true},
      {"receive_game_weapon", "rewardWeapon", false},
      {"b_receive2dailyRew", "DailyReward(Clone)", false},
      {"daily_reward", "DailyReward", true},
      {"get_resources_playmode", "GetResourcesPlayMode", false},
      {"free_speen", "400.Ruletka", false},
      {"gem5", "Menu", false},
      {"coins1k", "Menu", true},
      {"daily_gem_chest", "dailyGemChest", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.param) + (c.objectWithoutReceiver ? " (bare object)" : ""));
    reset();
    ads_go* ads = makeAds();
    if (c.objectWithoutReceiver) engine().createObject(c.object);
    engine().createObject("reviveHero");
    engine().time().timeScale = 0;
    // The snapshot includes the wheel's clock and the continue count. A free spin without its
    // wheel must therefore not start the hour, and a revive without its hero must not be counted.
    const auto before = profileSnapshot();
    ads->ShowRewarded(c.param);
    collect();
    bool warned = false;
    // Reward and object must be named in the same line; two separate warnings with one name each
    // would not do.
    for (auto& l : lines)
      warned |= l.level == Level::Warning && l.text.find(std::string("reward \"") + c.param + "\" not granted") != std::string::npos &&
                l.text.find(std::string("\"") + c.object + "\"") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_EQ(profileSnapshot(), before);
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    EXPECT_EQ(ads->paramReward, "");
    f->frames(1);
    // The revive offer has to stay open when nobody was revived, or the player would lose it for
    // nothing.
    EXPECT_NE(engine().find("reviveHero"), nullptr);
  }
}

TEST_F(AdsTest, ChestRewardNudgesOnlyTheDirectButtonsOfItsGroupAlongTheirOwnAxes) {
  const std::pair<const char*, const char*> groups[] = {
      {"daily_weapon_chest", "dailyWeaponChest"},
      {"daily_resource_chest", "dailyResourceChest"},
      {"daily_runes_chest", "dailyRunesChest"},
      {"daily_gem_chest", "dailyGemChest"},
  };
  for (auto [param, groupName] : groups) {
    SCOPED_TRACE(param);
    reset();
    ads_go* ads = makeAds();
    std::map<std::string, std::vector<GameObject*>> built;
    // All four groups are built in every round, so a chest that nudges a neighbour's buttons is
    // caught too.
    for (auto [p, g] : groups) {
      GameObject* group = engine().createObject(g);
      // The group is moved off the origin, so a button that was set to a place in the world rather
      // than moved from its own would end up at the wrong local position.
      group->transform().setLocalPosition({10, 5, 0});
      GameObject* plain = engine().createObject("b_shopItem", group);
      GameObject* turned = engine().createObject("b_shopItem", group);
      turned->transform().setLocalRotation(90);
      GameObject* other = engine().createObject("b_other", group);
      GameObject* nested = engine().createObject("b_shopItem", other);
      built[g] = {plain, turned, other, nested};
    }
    ads->ShowRewarded(param);
    for (auto& [g, objs] : built) {
      const bool mine = g == groupName;
      auto near = [](Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && a.z == b.z; };
      // The button moves by one unit along each of its own axes, so an unturned one goes from (0,
      // 0) to (1, 1).
      EXPECT_TRUE(near(objs[0]->transform().localPosition(), mine ? Vec3(1, 1, 0) : Vec3(0, 0, 0))) << g;
      // Turned by 90 degrees, its x axis points along (0, 1) and its y axis along (-1, 0). The
      // same step therefore adds up to (-1, 1) in the group's coordinates, and the turn is why the
      // comparison allows a small rounding error.
      EXPECT_TRUE(near(objs[1]->transform().localPosition(), mine ? Vec3(-1, 1, 0) : Vec3(0, 0, 0))) << g;
      EXPECT_TRUE(near(objs[2]->transform().localPosition(), Vec3(0, 0, 0))) << g;
      // This button has the right name but hangs under "b_other", so it is no direct child of the
      // group and must stay where it is.
      EXPECT_TRUE(near(objs[3]->transform().localPosition(), Vec3(0, 0, 0))) << g;
    }
    EXPECT_TRUE(calls().empty());
  }
}

TEST_F(AdsTest, FreeSpinRestartsTheSpinClockOneHourAheadAndSpins) {
  // The stored text is the time one hour later as year, month, day, hour, minute and second, two
  // digits each, followed by the minutes once more: 10:15:00 on 23 December 2026 gives 26 12 23 11
  // 15 00 15. The other rows carry the hour over the end of a year and over the end of February in
  // a year without a leap day.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-12-23T10:15:00", "26122311150015"},
      {"2026-12-31T23:30:07", "27010100300730"},
      {"2026-02-28T23:59:59", "26030100595959"},
  };
  for (auto [now, spine] : cases) {
    SCOPED_TRACE(now);
    reset(now);
    ads_go* ads = makeAds();
    probe("400.Ruletka");
    ads->ShowRewarded("free_speen");
    EXPECT_EQ(prefs().getString("spine"), spine);
    EXPECT_EQ(calls(), (std::vector<std::string>{"400.Ruletka.DoSpin"}));
  }
}

// ---- plain and native adverts ----

TEST_F(AdsTest, PlainAdvertsAndClosingGoThroughOnlyWithAdvertsOn) {
  ScriptedAds* backEnd = advertsOn();
  SdkController::creatAd("level_win");
  SdkController::closeAd("banner");
  EXPECT_EQ(backEnd->opened, (std::vector<std::string>{"level_win"}));
  EXPECT_EQ(backEnd->closed, (std::vector<std::string>{"banner"}));
  EXPECT_TRUE(Zn::ADManager::Instance()->callFunDt.empty()) << "a plain advert waits for no answer";

  // The back end stays in place while the channel is switched, so the unchanged counts below show
  // that the facade itself holds back both opening and closing.
  SdkController::isCommon() = true;
  SdkController::creatAd("level_fail");
  SdkController::closeAd("banner");
  SdkController::creatYsAD(true);
  SdkController::OpenYsAdWhenRead(true);
  EXPECT_EQ(backEnd->opened.size(), 1u);
  EXPECT_EQ(backEnd->closed.size(), 1u);
  EXPECT_TRUE(backEnd->nativeOpened.empty());
  // A request made while adverts are off must not be remembered as an open advert, or a later
  // request to open would be taken for no change.
  EXPECT_FALSE(SdkController::isYsAdOpen());
}

TEST_F(AdsTest, NativeAdvertTogglesActOnlyOnAChange) {
  ScriptedAds* backEnd = advertsOn();
  // The native advert counts as closed at the start, so asking to close it changes nothing and
  // does not reach the back end.
  SdkController::creatYsAD(false);  // already closed
  EXPECT_TRUE(backEnd->closed.empty());
  SdkController::creatYsAD(true);
  SdkController::creatYsAD(true);
  EXPECT_EQ(backEnd->nativeOpened, (std::vector<std::string>{"load_msg"}));
  SdkController::creatYsAD(false);
  SdkController::creatYsAD(false);
  EXPECT_EQ(backEnd->closed, (std::vector<std::string>{"load_msg"}));

  // The second toggle has its own state and its own position. It opens although the first one has
  // just been closed, and closing it leaves the first one alone.
  SdkController::OpenYsAdWhenRead(true);
  SdkController::OpenYsAdWhenRead(true);
  EXPECT_EQ(backEnd->nativeOpened, (std::vector<std::string>{"load_msg", "mini_video"}));
  SdkController::OpenYsAdWhenRead(false);
  EXPECT_EQ(backEnd->closed, (std::vector<std::string>{"load_msg", "mini_video"}));
  EXPECT_FALSE(SdkController::isOpenAdWhenRead());
}

TEST_F(AdsTest, FacadeStateStartsOverWithEachEngine) {
  SdkController::VideoParm("box_mfzs");
  SdkController::isAd() = false;
  // reset only sets isCommon itself, so the default position and the switch being on again must
  // come from the new engine.
  reset();
  EXPECT_EQ(SdkController::VideoParm(), "dj_mfzs");
  EXPECT_TRUE(SdkController::isAd());
}

// ---- availability components ----

TEST_F(AdsTest, AdReadyButtonShowsOnlyWhileItsPositionIsReady) {
  struct Case {
    int btntype;
    const char* position;
    bool ready;
  };
  const Case cases[] = {
      {0, "dj_mfzs", true}, {9, "dj_mfzs", false}, {3, "double_mfzs", true}, {3, "double_mfzs", false}, {7, "skin_mfzs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("btntype {} ready {}", c.btntype, c.ready));
    reset();
    ScriptedAds* backEnd = advertsOn();
    // Every other position gets the opposite answer, so a button that asks about the wrong
    // position ends up in the wrong state.
    backEnd->anyReady = !c.ready;
    backEnd->ready[c.position] = c.ready;
    GameObject* button = engine().createObject("b_video");
    // The object is switched off while the component is added and given its type. Awake then runs
    // on activation with the final value; otherwise it would ask for the default type's position.
    button->setActive(false);
    auto* vis = button->addComponent<adReadyvis>();
    vis->btntype = btnType(c.btntype);
    button->setActive(true);  // created: Awake runs
    EXPECT_EQ(button->activeSelf(), c.ready);
    // Exactly one question is expected, and for the type 9, which is in no table row, it goes to
    // the fallback position.
    EXPECT_EQ(backEnd->asked, (std::vector<std::string>{c.position}));
  }
  reset();  // adverts off: every button shows
  GameObject* button = engine().createObject("b_video");
  button->addComponent<adReadyvis>();
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(AdsTest, RewardStatusMarkerComesIntoViewOnceTheDispatcherIsReady) {
  ads_go* ads = makeAds();
  GameObject* parent = engine().createObject("panel");
  GameObject* marker = engine().createObject("marker", parent);
  marker->transform().setLocalPosition({3, 4, 0});
  marker->addComponent<CheckRewardStat>();
  // The component moves its marker out of view as soon as it is added, before any frame has run.
  EXPECT_EQ(marker->transform().localPosition().y, 9999.0f);
  f->frames(2);
  EXPECT_EQ(marker->transform().localPosition().y, 9999.0f);
  // The flag is set by hand, standing for the moment the dispatcher becomes ready. The frames
  // before it show that waiting alone does not bring the marker back.
  ads->rewardReady = true;
  f->frames(1);
  Vec3 p = marker->transform().localPosition();
  // The marker comes to its parent's centre and not back to (3, 4), where it stood before the
  // component hid it.
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
}

// ---- the channel UI's rectangles ----

class MeasuringOverlay : public Zn::OverlayGeometry {
 public:
  std::vector<std::string> measured;
  // Each rectangle gets the same fixed bounds, since only the name noted here matters: it tells
  // which rectangle was measured for which advert. A null rectangle is noted as "(none)" so that
  // it cannot crash the test.
  std::optional<Bounds> bounds(GameObject* rect) override {
    measured.push_back(rect ? rect->name() : "(none)");
    return Bounds{{0, 0, 10, 10}, {0, 0, 100, 100}};
  }
  Vec2 screenSize() override { return {1000, 1000}; }
};

TEST_F(AdsTest, NativeAdvertsArePlacedInTheChannelUiRectangles) {
  // The test keeps its own share of the service, so it can read the measured names while the
  // engine uses the same object.
  auto overlay = std::make_shared<MeasuringOverlay>();
  engine().setService<Zn::OverlayGeometry>(overlay);
  GameObject* uiObj = engine().createObject("SDKUseUI");
  auto* ui = uiObj->addComponent<SDKUseUI>();
  // The two rectangles get different names, so the test can tell that realTrans places "load_msg"
  // and content places "mini_video".
  ui->realTrans = engine().createObject("loadMsgRect", uiObj);
  ui->content = engine().createObject("miniVideoRect", uiObj);
  ScriptedAds* backEnd = advertsOn();  // after the channel UI settled the channel

  SdkController::creatYsAD(true);
  SdkController::OpenYsAdWhenRead(true);
  EXPECT_EQ(overlay->measured, (std::vector<std::string>{"loadMsgRect", "miniVideoRect"}));
  EXPECT_EQ(backEnd->nativeOpened, (std::vector<std::string>{"load_msg", "mini_video"}));
  EXPECT_EQ(ChannelUiObjectField(engine(), "missing"), nullptr);

  // The toggle acts only on a change, so the advert has to be closed first; otherwise opening it
  // again below would do nothing and the missing rectangle would go unnoticed.
  SdkController::creatYsAD(false);
  ui->realTrans = nullptr;  // a channel UI without its rectangle still opens the advert, unplaced
  SdkController::creatYsAD(true);
  EXPECT_TRUE(logged(Level::Warning, "no rectangle realTrans"));
  // The third opening is "load_msg" again: it went ahead without a rectangle, with the warning as
  // the only difference.
  EXPECT_EQ(backEnd->nativeOpened.size(), 3u);
}

}  // namespace
}  // namespace flail

// The story-fight weapon offer "rewardWeapon": when it comes, which weapons it offers, and its
// two buttons with the rewarded video behind the first one. Built on the shipped templates
// (the offer, the marker "weaponHere", the weapon catalogue) and the real dispatcher "ADS".
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/store/prefs.h"
#include "game/bridge/ad_base.h"
#include "game/bridge/ad_manager.h"
#include "game/fight/reward_weapon_in_game.h"
#include "game/fight/weapon_main.h"
#include "game/match/main_config.h"
#include "game/profile/weapon_collector.h"
#include "game/services/ads_go.h"
#include "game/services/sdk_controller.h"
#include "support/fixture.h"

namespace flail {
namespace {

// An advert back end whose videos are ready or not and never answer by themselves.
class HeldAds : public Zn::ADBase {
 public:
  // Answers the readiness question for whichever position is asked about; false makes the offer
  // leave its fight count untouched.
  bool readyNow = true;
  // Positions passed to OpenAd, in order. Opening only records the name and reports nothing back,
  // so a video asked for here stays unwatched.
  std::vector<std::string> opened;
  bool IsAdReady(const std::string&) override { return readyNow; }
  void OpenAd(const std::string& p) override { opened.push_back(p); }
};

// A story scene named "1": camera, match controller, "HERO", the catalogue, the marker, "ADS".
class OfferScene {
 public:
  // The seed goes to the fixture before the scene is built, so a test that passes its own seed
  // gets repeatable weapon draws.
  explicit OfferScene(bool story = true, uint64_t seed = 1) : f(options(seed)) {
    Engine& e = f.engine();
    e.setSceneName("1");
    SdkController::isCommon() = true;  // adverts off: every video is ready and watched at once
    camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition(Vec3{2, 1, -10});
    e.addComponent<Camera>(camera);
    GameObject* mcObject = e.createObject("_MainConfig");
    // Kept inactive while the component is added, so StoryMode already holds the wanted value when
    // the controller becomes active.
    mcObject->setActive(false);
    e.addComponent<MainConfig>(mcObject)->StoryMode = story;
    mcObject->setActive(true);
    hero = e.createObject("HERO");
    // The x of -4 is what the drop test measures from: a weapon 4.5 to the right lands at 0.5.
    hero->transform().setPosition(Vec3{-4, -1.5f, 0});
    e.instantiate("_WeaponCollector", Vec3{}, 0)->setName(WeaponCollector::kObjectName);
    catalogue = WeaponCollector::find(e);
    // Renamed to the plain name so that a copy made from it later is called "weaponHere(Clone)"
    // and can be told apart from this marker.
    e.instantiate("weaponHere", Vec3{0, 999, 0}, 0)->setName("weaponHere");
    e.addComponent<ads_go>(e.createObject("ADS"));
    (void)log::drain();
  }

  static test::FixtureOptions options(uint64_t seed) {
    test::FixtureOptions o;
    o.seed = seed;
    return o;
  }
  Engine& engine() { return f.engine(); }
  Prefs& prefs() { return f.prefs(); }

  // Adverts on, behind a back end that holds every video.
  HeldAds* advertsOn(bool ready) {
    SdkController::isCommon() = false;
    SdkController::isAd() = true;
    auto backEnd = std::make_unique<HeldAds>();
    backEnd->readyNow = ready;
    // The plain pointer is taken before ownership moves to the manager; it is valid only as long
    // as the manager keeps this back end.
    HeldAds* raw = backEnd.get();
    Zn::ADManager::Instance()->mInterface = std::move(backEnd);
    return raw;
  }

  // A fresh offer as a story scene carries it, after its first frame.
  rewardWeaponInGame* offer() {
    GameObject* o = engine().instantiate("rewardWeapon", Vec3{0, 9999, 0}, 0);
    o->setName(rewardWeaponInGame::kObjectName);
    current = o;
    f.frames(1);
    return offerNow();
  }
  // An offer the player is owed ("DoWeapRew" 2), shown; the weapon drawn is kept in offerNum.
  rewardWeaponInGame* owedOffer() {
    // A stored 2 becomes 3 when this fight is counted, which is the value that brings the offer
    // up.
    prefs().setInt("DoWeapRew", 2);
    rewardWeaponInGame* o = offer();
    // Copied now because the offer object is gone by the time the tests look for the weapon it
    // handed out.
    if (o) offerNum = o->weaponNum;
    return o;
  }
  rewardWeaponInGame* offerNow() {
    GameObject* o = current.get();
    return o ? o->getComponent<rewardWeaponInGame>() : nullptr;
  }
  // Needs a live offer: current is dereferenced unchecked, so call it before a button has closed
  // the offer.
  GameObject* button(const std::string& name) { return current.get()->findPath("buttons/" + name); }
  // A primary-pointer press on the button, then the frame of the release.
  void tap(const std::string& name) {
    // The input takes screen points, so the button's world position is converted through the
    // camera first.
    Vec3 p = button(name)->transform().position();
    Vec2 world{p.x, p.y};
    f.input().tap(RenderSystem::of(engine())->worldToScreen(world));
    f.frames(1);
    f.frames(1);
  }
  // Relies on offerNum, which only owedOffer() sets; after a plain offer() it would look for the
  // weapon at the old index.
  GameObject* offeredCopy() {
    return engine().find(catalogue->Weapons[size_t(offerNum)].name + "(Clone)");
  }

  test::GameFixture f;
  GameObject* camera = nullptr;
  GameObject* hero = nullptr;
  WeaponCollector* catalogue = nullptr;
  // Reads as null once the object is removed, which is how the tests see that the offer has
  // closed.
  Ref<GameObject> current;
  int offerNum = 0;
};

// One row of the count table: the stored "DoWeapRew" before the fight, whether the offer shows,
// and the stored value after it.
struct CounterCase {
  const char* what;
  bool story;
  bool ready;
  int before;
  bool shown;
  int after;
};

TEST(WeaponOfferTest, TheOfferComesOnTheThirdCountedStoryFight) {
  const CounterCase cases[] = {
      {"third fight with the video ready", true, true, 2, true, 0},
      {"counted, not yet", true, true, 1, false, 2},
      {"the first-start value", true, true, -3, false, -2},
      {"well past the count", true, true, 7, true, 0},
      {"a count at the 32-bit limit (a profile may hold anything) does not wrap", true, true, 2147483647, true, 0},
      {"video not ready: not counted", true, false, 2, false, 2},
      {"not a story fight: not counted", false, true, 2, false, 2},
  };
  // Each row gets its own scene, so a stopped clock or a saved count cannot carry over into the
  // next.
  for (const CounterCase& c : cases) {
    SCOPED_TRACE(c.what);
    OfferScene s(c.story);
    if (!c.ready) s.advertsOn(false);
    s.prefs().setInt("DoWeapRew", c.before);
    rewardWeaponInGame* o = s.offer();
    EXPECT_EQ(s.prefs().getInt("DoWeapRew"), c.after);
    EXPECT_EQ(o != nullptr, c.shown);
    // A shown offer stops game time; a fight without one keeps running at normal speed.
    EXPECT_FLOAT_EQ(s.engine().time().timeScale, c.shown ? 0.0f : 1.0f);
    if (!o) continue;
    EXPECT_TRUE(o->shown());
    EXPECT_EQ(o->gameObject().parent(), s.camera) << "hung on the main camera";
    // The offer was created at y 9999, so a zero local position proves it was moved onto the
    // camera and not merely parented.
    EXPECT_EQ(o->transform().localPosition(), (Vec3{0, 0, 0}));
    SpriteRef icon = s.catalogue->icon(o->weaponNum);
    EXPECT_FALSE(icon.empty());
    EXPECT_EQ(o->weapon_icon.get()->getComponent<SpriteRenderer>()->sprite, icon);
  }
}

// From -3, five fights raise the count to 2 and the sixth reaches 3, which shows the offer and
// resets it to 0. Three more fights are then needed each time: 9, then 12.
TEST(WeaponOfferTest, FromTheFirstStartTheSixthStoryFightOffersThenEveryThird) {
  OfferScene s;
  s.prefs().setInt("DoWeapRew", -3);
  std::vector<int> offered;
  for (int fight = 1; fight <= 12; ++fight) {
    if (s.offer()) {
      offered.push_back(fight);
      // Declining removes the offer and restarts time, so the next fight begins from a clean
      // state.
      s.tap("b_notNeedWeap");
    }
  }
  EXPECT_EQ(offered, (std::vector<int>{6, 9, 12}));
}

TEST(WeaponOfferTest, TheOfferedWeaponComesFromTheLevelsRange) {
  // The top of the range is 16 plus the scene number, capped at 33: scene 16 gives 32, while 17
  // and 20 both give 33. The bottom stays at 15.
  const std::pair<const char*, int> cases[] = {{"1", 17}, {"2", 18}, {"16", 32}, {"17", 33}, {"20", 33}};
  for (auto [scene, highest] : cases) {
    SCOPED_TRACE(std::string("scene ") + scene);
    OfferScene s(true, 42);
    s.engine().setSceneName(scene);
    std::set<int> seen;
    // The widest range, 15 to 33, holds 19 weapons, so 300 draws average nearly 16 for each and a
    // missed one is very unlikely.
    for (int draw = 0; draw < 300; ++draw) {
      // Showing the offer resets the count to 0, so it has to be set again before each draw.
      s.prefs().setInt("DoWeapRew", 2);
      rewardWeaponInGame* o = s.offer();
      ASSERT_NE(o, nullptr);
      seen.insert(o->weaponNum);
      s.engine().destroy(&o->gameObject());
      // Removal is deferred to the end of a frame; this one lets the old offer go before the next
      // is made.
      s.f.frames(1);
    }
    EXPECT_EQ(*seen.begin(), 15);
    EXPECT_EQ(*seen.rbegin(), highest);
    // With both ends already checked, the size rules out gaps: scene 1 must give 17 - 15 + 1 = 3
    // different weapons.
    EXPECT_EQ(int(seen.size()), highest - 15 + 1) << "every weapon of the range is drawn";
  }
}

TEST(WeaponOfferTest, DecliningResumesTheFightAndRemovesTheOffer) {
  OfferScene s;
  ASSERT_NE(s.owedOffer(), nullptr);
  s.tap("b_notNeedWeap");
  EXPECT_EQ(s.current.get(), nullptr);
  EXPECT_FLOAT_EQ(s.engine().time().timeScale, 1);
  EXPECT_EQ(s.offeredCopy(), nullptr);
  EXPECT_EQ(s.engine().find("weaponHere(Clone)"), nullptr);
}

TEST(WeaponOfferTest, WatchingTheVideoDropsTheOfferedWeaponNextToThePlayer) {
  OfferScene s;
  ASSERT_NE(s.owedOffer(), nullptr);
  // With adverts off the video counts as watched at once, so the reward arrives within the two
  // frames of the tap.
  s.tap("b_receiveWeapon");
  EXPECT_EQ(SdkController::VideoParm(), "home_mfzs");
  EXPECT_EQ(s.current.get(), nullptr) << "the offer goes once the weapon is handed out";
  EXPECT_FLOAT_EQ(s.engine().time().timeScale, 1);
  GameObject* w = s.offeredCopy();
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->transform().position().x, -4 + 4.5f, 0.1f);
  GameObject* marker = s.engine().find("weaponHere(Clone)");
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->transform().position().x, -4 + 4.5f, 0.1f);
  // The catalogue entry is the template the copy was made from, so equal damage shows that nothing
  // was added on the way.
  auto* original = s.catalogue->Weapons[size_t(s.offerNum)].get()->getComponent<WeaponMain>();
  EXPECT_FLOAT_EQ(w->getComponent<WeaponMain>()->damage, original->damage) << "template values, no upgrades";
  // The marker goes after a while; the weapon stays.
  s.f.frames(int(rewardWeaponInGame::kMarkerSeconds * 60) + 5);
  EXPECT_EQ(s.engine().find("weaponHere(Clone)"), nullptr);
  EXPECT_NE(s.offeredCopy(), nullptr);
}

TEST(WeaponOfferTest, AVideoNotWatchedKeepsTheOfferOpenAndItCanStillBeDeclined) {
  OfferScene s;
  // Ready but never answering: the offer may show, yet the reward does not come after the button
  // is pressed.
  HeldAds* ads = s.advertsOn(true);
  ASSERT_NE(s.owedOffer(), nullptr);
  s.tap("b_receiveWeapon");
  EXPECT_EQ(ads->opened, (std::vector<std::string>{"home_mfzs"}));
  EXPECT_NE(s.current.get(), nullptr);
  // Time stays stopped while the video is unanswered, so the fight cannot go on behind the open
  // offer.
  EXPECT_FLOAT_EQ(s.engine().time().timeScale, 0);
  EXPECT_EQ(s.offeredCopy(), nullptr);
  s.tap("b_notNeedWeap");
  EXPECT_EQ(s.current.get(), nullptr);
  EXPECT_FLOAT_EQ(s.engine().time().timeScale, 1);
  EXPECT_EQ(s.offeredCopy(), nullptr);
}

TEST(WeaponOfferTest, ARepeatedRewardHandsOutOneWeapon) {
  OfferScene s;
  ASSERT_NE(s.owedOffer(), nullptr);
  // Sent straight to the offer, skipping the button and the video, to imitate a reward reported
  // twice.
  s.engine().sendMessage(s.current.get(), "CreateWeapon");
  s.engine().sendMessage(s.current.get(), "CreateWeapon");  // the same frame: the offer still exists
  s.f.frames(1);
  int copies = 0;
  const std::string name = s.catalogue->Weapons[size_t(s.offerNum)].name + "(Clone)";
  // Counts matches among all root objects, since a lookup by name returns a single object and
  // would hide a second copy.
  for (GameObject* r : s.engine().roots()) copies += r->name() == name;
  EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace flail

/*
 * Carries a rewarded video from the request to its payout through one constant table, read by enum
 * index or by parameter. rewarded::ask stores the advert position and messages the dispatcher;
 * ShowRewarded checks the parameter and hands SdkController a callback; the callback fills
 * paramReward, and HandleRewardBasedVideoRewarded runs the matching row's grant. The grants use
 * paramReward only to word their warnings. The position has to be stored before the message goes
 * out, because the message carries the parameter alone. The two small components at the end only
 * read advert or dispatcher state.
 */
#include "game/services/ads_go.h"

#include <iterator>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/utf8_check.h"
#include "engine/store/prefs.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/scene/scene_util.h"
#include "game/services/event_contrl.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

constexpr const char* kName = "ADS";

}  // namespace

// Every part is padded to two digits, so the text is always 14 characters for ParseSpinTime: 7
// March 2025, 09:05:30 gives "25030709053005".
std::string FormatSpinTime(const DateTime& t) {
  return fmt::format("{:02}{:02}{:02}{:02}{:02}{:02}{:02}", t.year % 100, t.month, t.day, t.hour, t.minute, t.second,
                     t.minute);
}

// ---- the rewarded videos ----

struct ads_go::Rewards {
  using Grant = void (*)(ads_go&);
  struct Row {
    rewarded::Video video;
    // Must be unique in the table: named() returns the first match, so a later row with the same
    // text would never be reached.
    const char* parameter;
    btnType reason;  // its advert position: AdPositionOf(reason)
    Grant grant;
  };

  // The hero has to take "Revive" before anything else changes; otherwise time scale, offer and
  // saved flag stay as they were. A missing offer object only warns, and the flag is still saved.
  static void revive(ads_go& a) {
    Engine& e = a.engine();
    if (!a.grant("HERO", "Revive")) return;
    e.time().timeScale = 1;
    if (GameObject* offer = e.find("reviveHero"))
      e.destroy(offer);
    else
      log::warnf("reward \"{}\": no object \"reviveHero\" to remove", a.paramReward);
    if (Prefs* prefs = e.service<Prefs>()) prefs->setInt(keys::kContinue, 1);
  }
  // Sends false for the single bundle, where the DailyTriple row sends true. The panel is looked
  // up only after the message was taken, so an unanswered grant leaves it open.
  static void dailyReward(ads_go& a) {
    if (a.grant("DailyReward", "SetResource", false))
      if (GameObject* panel = a.engine().find("DailyReward")) a.engine().destroy(panel);
  }
  // "ShowResource" goes first, and if nothing answers it "SetResource" is not sent. The button is
  // removed only after both were taken, so a failed grant leaves it in place.
  static void endTriple(ads_go& a) {
    if (!a.grant("GetResourcesPlayMode", "ShowResource") || !a.grant("GetResourcesPlayMode", "SetResource", true))
      return;
    if (GameObject* button = a.engine().find("b_receive2"))
      a.engine().destroy(button);
    else
      log::warnf("reward \"{}\": no object \"b_receive2\" to remove", a.paramReward);
  }
  // Adds to the saved profile directly, so unlike the grants that send messages it depends on no
  // object in the current scene.
  static void scroll(ads_go& a) {
    if (Prefs* prefs = a.engine().service<Prefs>())
      profile::addInt(*prefs, keys::kScrollUpgrade, 1);
    else
      log::warnf("reward \"{}\" not granted: no profile", a.paramReward);
  }

  // In the order of rewarded::Video. A shop button's reward is named by its profile key, which
  // holds the day it was last granted.
  static constexpr Row kRows[] = {
      {rewarded::Video::DailyWeaponChest, keys::kDailyWeaponChest, btnType::商店免费获取资源,
       [](ads_go& a) { a.nudgeChestButtons("dailyWeaponChest"); }},
      {rewarded::Video::DailyResourceChest, keys::kDailyResourceChest, btnType::商店免费获取资源,
       [](ads_go& a) { a.nudgeChestButtons("dailyResourceChest"); }},
      {rewarded::Video::DailyRunesChest, keys::kDailyRunesChest, btnType::商店免费获取资源,
       [](ads_go& a) { a.nudgeChestButtons("dailyRunesChest"); }},
      {rewarded::Video::DailyGemChest, keys::kDailyGemChest, btnType::商店免费获取资源,
       [](ads_go& a) { a.nudgeChestButtons("dailyGemChest"); }},
      {rewarded::Video::GameWeapon, "receive_game_weapon", btnType::马上装备,
       [](ads_go& a) { a.grant("rewardWeapon", "CreateWeapon"); }},
      {rewarded::Video::Revive, "receive_revive", btnType::复活, revive},
      {rewarded::Video::DailyTriple, "b_receive2dailyRew", btnType::签到三倍,
       [](ads_go& a) { a.grant("DailyReward(Clone)", "SetResource", true); }},
      // No screen of the game asks for this one; it is served where every unnamed video is.
      {rewarded::Video::DailyReward, "daily_reward", btnType::默认, dailyReward},
      {rewarded::Video::EndTriple, "get_resources_playmode", btnType::结算三倍, endTriple},
      {rewarded::Video::Scroll, "get_scroll_playmode", btnType::马上装备, scroll},
      {rewarded::Video::FreeSpin, "free_speen", btnType::转盘, [](ads_go& a) { a.freeSpin(); }},
      {rewarded::Video::Gems5, keys::kGem5, btnType::免费获得钻石, [](ads_go& a) { a.payThroughHub(0, 5); }},
      {rewarded::Video::Gold1k, keys::kCoins1k, btnType::免费获得金币, [](ads_go& a) { a.payThroughHub(1000, 0); }},
  };

  // The enum value is the index: Video::Revive is 5 and its row is kRows[5]. There is no search or
  // range check, so this relies on the order asserted below the struct.
  static const Row& of(rewarded::Video v) { return kRows[size_t(v)]; }
  static const Row* named(std::string_view parameter) {
    for (const Row& r : kRows)
      if (parameter == r.parameter) return &r;
    return nullptr;
  }
  static std::string names() {
    std::string out;
    for (const Row& r : kRows) out += (out.empty() ? "\"" : ", \"") + std::string(r.parameter) + "\"";
    return out;
  }
  // Runs at compile time, so two swapped rows stop the build instead of paying the wrong reward. A
  // new video needs its row at the same place as its enumerator.
  static constexpr bool inOrder() {
    for (size_t i = 0; i < std::size(kRows); ++i)
      if (size_t(kRows[i].video) != i) return false;
    return true;
  }
};

// Stands outside the struct because a constexpr member function can be evaluated only once its
// class is complete.
static_assert(ads_go::Rewards::inOrder(), "the rows of the rewarded videos follow rewarded::Video");

// ---- ads_go ----

void ads_go::reflect(TypeBuilder<ads_go>& t) {
  t.FLAIL_FIELD(redirectToScene);
  t.FLAIL_FIELD(paramReward);
  t.FLAIL_FIELD(rewardReady);
  t.FLAIL_MESSAGE(ShowRewarded);
  t.FLAIL_MESSAGE(HandleRewardBasedVideoRewarded);
}

void ads_go::Awake() {
  // Drops the name first so that the lookup below cannot find this very object and take it for an
  // earlier dispatcher.
  gameObject().setName("qwe");
  if (engine().find(kName)) {
    // Makes Start do nothing, should it still run on the object being destroyed: no second pair of
    // events and no second scene load.
    duplicate_ = true;
    engine().destroy(&gameObject());
    return;
  }
  gameObject().setName(kName);
  engine().dontDestroyOnLoad(&gameObject());
}

void ads_go::Start() {
  if (duplicate_) return;
  EventContrl::Event("app_loading_show");
  EventContrl::Event("app_home_show");
  if (redirectToScene.empty()) {
    log::warn("ads_go on \"" + gameObject().path() + "\": redirectToScene is empty; no scene to load");
    return;
  }
  engine().loadScene(redirectToScene);
}

void ads_go::ShowRewarded(const std::string& param) {
  if (!rewarded::named(param)) {
    log::warn(fmt::format("rewarded video \"{}\" not shown: no reward of that name (one of {})",
                          utf8::forMessage(param, 80), Rewards::names()));
    return;
  }
  // The callback may run after this object is gone, so it holds a Ref to test rather than a bare
  // pointer, and its own copy of the parameter.
  Ref<ads_go> self(this);
  SdkController::creatVideoAD([self, param]() {
    ads_go* me = self.get();
    if (!me) {
      log::warn("reward \"" + param + "\" not granted: the dispatcher \"ADS\" no longer exists");
      return;
    }
    // Set when the reward is due, not when the video is requested, so a later request cannot
    // change the name this callback grants.
    me->paramReward = param;
    me->HandleRewardBasedVideoRewarded();
  });
}

// True means some component took the message, not that the reward was really paid; callers use it
// to decide whether to go on with their follow-up steps.
bool ads_go::grant(const char* object, const char* message, const MessageArg& arg) {
  GameObject* obj = engine().find(object);
  if (!obj) {
    log::warn(fmt::format("reward \"{}\" not granted: no object \"{}\" in the scene", paramReward, object));
    return false;
  }
  if (!engine().sendMessage(obj, message, arg)) {
    log::warn(fmt::format("reward \"{}\" not granted: nothing on \"{}\" answers \"{}\"", paramReward, object, message));
    return false;
  }
  return true;
}

// Changing positions is all this does: no message is sent and nothing is saved here. Children with
// other names are skipped, and a group without a single match is reported as not granted.
void ads_go::nudgeChestButtons(const char* group) {
  GameObject* g = engine().find(group);
  if (!g) {
    log::warn(fmt::format("reward \"{}\" not granted: no object \"{}\" in the scene", paramReward, group));
    return;
  }
  int moved = 0;
  for (GameObject* child : g->children()) {
    if (child->name() != "b_shopItem") continue;
    Transform& t = child->transform();
    // For an unrotated child this is (1, 1); for one turned 90 degrees counter-clockwise, right is
    // (0, 1) and up is (-1, 0), which gives (-1, 1).
    Vec2 d = t.right() + t.up();  // one unit along each of the child's own axes
    t.translate(Vec3(d.x, d.y, 0));
    ++moved;
  }
  if (moved == 0)
    log::warn(fmt::format("reward \"{}\" not granted: \"{}\" has no child \"b_shopItem\"", paramReward, group));
}

void ads_go::payThroughHub(int gold, int gem) {
  // The flail:: prefix is needed because this member hides the free function of the same name. The
  // text passed becomes the start of the hub's warning.
  flail::payThroughHub(engine(), gold, gem, fmt::format("reward \"{}\" not granted", paramReward));
}

void ads_go::freeSpin() {
  // The wheel only starts turning on "DoSpin"; the next free spin's time is saved once it took it.
  if (!grant("400.Ruletka", "DoSpin")) return;
  if (Prefs* p = engine().service<Prefs>()) {
    // Adding 3600 seconds to the serial carries over into the next day or year: 31 December 2025,
    // 23:30:00 becomes 1 January 2026, 00:30:00, saved as "26010100300030".
    DateTime next = DateTime::fromSerial(engine().clock().now().serial() + 3600);
    p->setString(keys::kSpine, FormatSpinTime(next));
  }
}

void ads_go::HandleRewardBasedVideoRewarded() {
  const std::string r = paramReward;  // a grant may start another video; the row is found with this one
  if (const Rewards::Row* row = Rewards::named(r))
    row->grant(*this);
  else
    log::warn(fmt::format("reward \"{}\" not granted: no reward of that name", utf8::forMessage(r, 80)));
  // Cleared whether or not a row was found or its grant succeeded, so a failed reward is not kept
  // for another try.
  paramReward.clear();
}

namespace rewarded {

const char* parameter(Video video) { return ads_go::Rewards::of(video).parameter; }

std::optional<Video> named(std::string_view parameter) {
  const ads_go::Rewards::Row* row = ads_go::Rewards::named(parameter);
  return row ? std::optional<Video>(row->video) : std::nullopt;
}

const char* position(Video video) { return AdPositionOf(ads_go::Rewards::of(video).reason); }

bool ready(Video video) { return SdkController::adReady(position(video)); }

bool ask(Engine& engine, Video video, std::string_view who) {
  // Comes before the message because ShowRewarded may start the video at once. It stays set even
  // when this function then returns false.
  SdkController::VideoParm(position(video));
  GameObject* ads = engine.find(kName);
  if (!ads) {
    log::warnf("{}: no \"{}\" to show the video \"{}\" in scene \"{}\" (start the game from its first scene)", who,
               kName, parameter(video), engine.sceneName());
    return false;
  }
  // True says only that the dispatcher took the request; the video may still be refused or not
  // watched, so callers must not pay anything on it.
  if (!engine.sendMessage(ads, "ShowRewarded", std::string(parameter(video)))) {
    log::warnf("{}: nothing on \"{}\" takes \"ShowRewarded\" for the video \"{}\"", who, ads->path(), parameter(video));
    return false;
  }
  return true;
}

}  // namespace rewarded

// ---- adReadyvis ----

void adReadyvis::reflect(TypeBuilder<adReadyvis>& t) { t.enumField("btntype", &adReadyvis::btntype, btnTypeNames()); }

// Switches the object on first, then lets the advert check decide whether it stays on.
void adReadyvis::Awake() {
  gameObject().setActive(true);
  refreshBtn(btntype);
}

void adReadyvis::refreshBtn(btnType) { gameObject().setActive(SdkController::adReady(AdPositionOf(btntype))); }

// ---- CheckRewardStat ----

void CheckRewardStat::Awake() { transform().setLocalPosition({0, 9999, 0}); }

// Looks the dispatcher up every frame, so it may appear later than this object. Nothing here moves
// the object out of view again once it was shown.
void CheckRewardStat::Update() {
  GameObject* ads = engine().find(kName);
  if (!ads) return;
  if (auto* d = ads->getComponent<ads_go>(); d && d->rewardReady) transform().setLocalPosition({0, 0, 0});
}

}  // namespace flail

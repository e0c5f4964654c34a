#include "game/services/ads_go.h"

#include <fmt/format.h>

#include "engine/core/log.h"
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

std::string FormatSpinTime(const DateTime& t) {
  return fmt::format("{:02}{:02}{:02}{:02}{:02}{:02}{:02}", t.year % 100, t.month, t.day, t.hour, t.minute, t.second,
                     t.minute);
}

// ---- ads_go ----

void ads_go::reflect(TypeBuilder<ads_go>& t) {
  t.FLAIL_FIELD(redirectToScene);
  t.FLAIL_FIELD(paramReward);
  t.FLAIL_FIELD(rewardReady);
  t.FLAIL_MESSAGE(ShowRewarded);
  t.FLAIL_MESSAGE(HandleRewardBasedVideoRewarded);
}

void ads_go::Awake() {
  gameObject().setName("qwe");
  if (engine().find(kName)) {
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
  Ref<ads_go> self(this);
  SdkController::creatVideoAD([self, param]() {
    ads_go* me = self.get();
    if (!me) {
      log::warn("reward \"" + param + "\" not granted: the dispatcher \"ADS\" no longer exists");
      return;
    }
    me->paramReward = param;
    me->HandleRewardBasedVideoRewarded();
  });
}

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
    Vec2 d = t.right() + t.up();  // one unit along each of the child's own axes
    t.translate(Vec3(d.x, d.y, 0));
    ++moved;
  }
  if (moved == 0)
    log::warn(fmt::format("reward \"{}\" not granted: \"{}\" has no child \"b_shopItem\"", paramReward, group));
}

void ads_go::payThroughHub(int gold, int gem) {
  flail::payThroughHub(engine(), gold, gem, fmt::format("reward \"{}\" not granted", paramReward));
}

void ads_go::freeSpin() {
  // The wheel only starts turning on "DoSpin"; the next free spin's time is saved once it took it.
  if (!grant("400.Ruletka", "DoSpin")) return;
  if (Prefs* p = engine().service<Prefs>()) {
    DateTime next = DateTime::fromSerial(engine().clock().now().serial() + 3600);
    p->setString(keys::kSpine, FormatSpinTime(next));
  }
}

void ads_go::HandleRewardBasedVideoRewarded() {
  const std::string r = paramReward;  // a grant may start another video; every comparison uses this one
  Prefs* prefs = engine().service<Prefs>();

  if (r == "daily_weapon_chest") nudgeChestButtons("dailyWeaponChest");
  if (r == "daily_resource_chest") nudgeChestButtons("dailyResourceChest");
  if (r == "daily_runes_chest") nudgeChestButtons("dailyRunesChest");
  if (r == "daily_gem_chest") nudgeChestButtons("dailyGemChest");
  if (r == "receive_game_weapon") grant("rewardWeapon", "CreateWeapon");
  if (r == "receive_revive") {
    if (grant("HERO", "Revive")) {
      engine().time().timeScale = 1;
      if (GameObject* offer = engine().find("reviveHero"))
        engine().destroy(offer);
      else
        log::warn("reward \"receive_revive\": no object \"reviveHero\" to remove");
      if (prefs) prefs->setInt(keys::kContinue, 1);
    }
  }
  if (r == "b_receive2dailyRew") grant("DailyReward(Clone)", "SetResource", true);
  if (r == "daily_reward") {
    if (grant("DailyReward", "SetResource", false)) {
      if (GameObject* panel = engine().find("DailyReward")) engine().destroy(panel);
    }
  }
  if (r == "get_resources_playmode") {
    if (grant("GetResourcesPlayMode", "ShowResource") && grant("GetResourcesPlayMode", "SetResource", true)) {
      if (GameObject* button = engine().find("b_receive2"))
        engine().destroy(button);
      else
        log::warn("reward \"get_resources_playmode\": no object \"b_receive2\" to remove");
    }
  }
  if (r == "get_scroll_playmode") {
    if (prefs)
      profile::addInt(*prefs, keys::kScrollUpgrade, 1);
    else
      log::warn("reward \"get_scroll_playmode\" not granted: no profile");
  }
  if (r == "free_speen") freeSpin();
  if (r == "gem5") payThroughHub(0, 5);
  if (r == "coins1k") payThroughHub(1000, 0);

  paramReward.clear();
}

// ---- adReadyvis ----

void adReadyvis::reflect(TypeBuilder<adReadyvis>& t) { t.enumField("btntype", &adReadyvis::btntype, btnTypeNames()); }

void adReadyvis::Awake() {
  gameObject().setActive(true);
  refreshBtn(btntype);
}

void adReadyvis::refreshBtn(btnType) { gameObject().setActive(SdkController::adReady(AdPositionOf(btntype))); }

// ---- CheckRewardStat ----

void CheckRewardStat::Awake() { transform().setLocalPosition({0, 9999, 0}); }

void CheckRewardStat::Update() {
  GameObject* ads = engine().find(kName);
  if (!ads) return;
  if (auto* d = ads->getComponent<ads_go>(); d && d->rewardReady) transform().setLocalPosition({0, 0, 0});
}

}  // namespace flail

#include "game/services/ads_go.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/profile/hub_counters.h"
#include "game/profile/profile.h"
#include "game/profile/keys.h"
#include "game/services/event_contrl.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

constexpr const char* kName = "ADS";

bool answers(GameObject* obj, const std::string& message) {
  for (const auto& c : obj->components())
    if (c->type().message(message)) return true;
  return false;
}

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
  if (!answers(obj, message)) {
    log::warn(fmt::format("reward \"{}\" not granted: nothing on \"{}\" answers \"{}\"", paramReward, object, message));
    return false;
  }
  engine().sendMessage(obj, message, arg);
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
  GameObject* hub = engine().find("Menu");
  GoldGemCounters* counters = nullptr;
  if (hub)
    for (const auto& c : hub->components())
      if ((counters = dynamic_cast<GoldGemCounters*>(c.get()))) break;
  if (!counters) {
    log::warn(fmt::format("reward \"{}\" not granted: {}", paramReward,
                          hub ? "the object \"Menu\" has no hub counters (SetGoldGem)" : "no object \"Menu\" in the scene"));
    return;
  }
  counters->SetGoldGem(gold, gem);
}

void ads_go::freeSpin() {
  GameObject* wheel = engine().find("400.Ruletka");
  if (!wheel || !answers(wheel, "DoSpin")) {
    grant("400.Ruletka", "DoSpin");  // only for its warning
    return;
  }
  if (Prefs* p = engine().service<Prefs>()) {
    DateTime next = DateTime::fromSerial(engine().clock().now().serial() + 3600);
    p->setString(keys::kSpine, FormatSpinTime(next));
  }
  engine().sendMessage(wheel, "DoSpin");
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
    GameObject* panel = engine().find("GetResourcesPlayMode");
    if (panel && answers(panel, "ShowResource") && answers(panel, "SetResource")) {
      engine().sendMessage(panel, "ShowResource");
      engine().sendMessage(panel, "SetResource", true);
      if (GameObject* button = engine().find("b_receive2"))
        engine().destroy(button);
      else
        log::warn("reward \"get_resources_playmode\": no object \"b_receive2\" to remove");
    } else {
      grant("GetResourcesPlayMode", panel ? "SetResource" : "ShowResource");  // only for its warning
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

/*
 * Static entry points that pass advert, store and policy requests to the publisher's managers.
 * Advert calls first consult the per-engine State through AdsOn(), then fetch the manager, which
 * may be null. The two native placements also remember the last request and take their rectangle
 * from the channel UI, through the free functions at the end, which work on whichever engine they
 * are given.
 */
#include "game/services/sdk_controller.h"

#include <memory>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/bridge/ad_manager.h"
#include "game/bridge/android_bridge.h"
#include "game/bridge/managers.h"
#include "game/services/event_contrl.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

namespace {

// `what` names the caller in the exception text.
Engine& runningEngine(const char* what) {
  Engine* e = Engine::current();
  if (!e) throw std::logic_error(std::string("SdkController.") + what + ": no engine is running");
  return *e;
}

}  // namespace

SdkController::State& SdkController::state() {
  Engine& e = runningEngine("state");
  if (auto* s = e.service<State>()) return *s;
  auto s = std::make_shared<State>();
  // The engine shares ownership, which keeps the returned reference valid after the local pointer
  // goes.
  e.setService<State>(s);
  return *s;
}

bool SdkController::AdsOn() {
  const State& s = state();
  return s.isAd && !s.isCommon;
}

void SdkController::creatVideoAD(std::function<void()> callback) {
  if (!AdsOn()) {
    if (callback) callback();
    return;
  }
  // One copy serves both the event and the request, so they name the same position even if
  // VideoParm changes in between.
  const std::string position = VideoParm();
  EventContrl::Event("ad_video_ready", {{"ad_pos", position}});
  Zn::ADManager* ads = Zn::ADManager::Instance();
  // With no manager the callback does not run, unlike the adverts-off case above.
  if (!ads) return;
  // The callback is captured by value because the answer may come after this function has
  // returned.
  ads->OpenAd(position, Zn::ADCallback([callback](Zn::ADResult result, const Zn::ADParam*) {
    log::info(std::string("打开视频") + Zn::ADResultName(result));
    if (result == Zn::ADResult::Success && callback) callback();
  }));
}

void SdkController::creatAd(const std::string& position) {
  if (!AdsOn()) return;
  if (Zn::ADManager* ads = Zn::ADManager::Instance()) ads->OpenAd(position);
}

void SdkController::creatYsAD(bool isOpen) {
  // Repeated requests stop here: from false, a first true opens the advert, a second true does
  // nothing, and false then closes it.
  if (!AdsOn() || isOpen == state().isYsAdOpen) return;
  state().isYsAdOpen = isOpen;
  if (isOpen) {
    Engine& e = runningEngine("creatYsAD");
    GameObject* rect = ChannelUiObjectField(e, "realTrans");
    if (!rect) log::warn("creatYsAD: the channel UI has no rectangle realTrans; \"load_msg\" opens without a box");
    if (Zn::ADManager* ads = Zn::ADManager::Instance()) ads->OpenYsAd(rect, "load_msg");
  } else {
    closeAd("load_msg");
  }
}

void SdkController::OpenYsAdWhenRead(bool isVis) {
  if (!AdsOn() || isVis == state().isOpenAdWhenRead) return;
  // This flag is separate from isYsAdOpen, so the two native placements open and close
  // independently.
  state().isOpenAdWhenRead = isVis;
  if (isVis) {
    Engine& e = runningEngine("OpenYsAdWhenRead");
    GameObject* rect = ChannelUiObjectField(e, "content");
    if (!rect) log::warn("OpenYsAdWhenRead: the channel UI has no rectangle content; \"mini_video\" opens without a box");
    if (Zn::ADManager* ads = Zn::ADManager::Instance()) ads->OpenYsAdWhenReady(rect, "mini_video");
  } else {
    closeAd("mini_video");
  }
}

void SdkController::closeAd(const std::string& position) {
  if (!AdsOn()) return;
  if (Zn::ADManager* ads = Zn::ADManager::Instance()) ads->CloseAd(position);
}

bool SdkController::adReady(const std::string& position) {
  // True matches creatVideoAD, which grants the reward at once when adverts are off.
  if (!AdsOn()) return true;
  Zn::ADManager* ads = Zn::ADManager::Instance();
  return ads && ads->IsAdReady(position);
}

// This and the three methods below do not consult AdsOn(), so they work with adverts off too.
void SdkController::onMoreBtn() {
  log::info("点击了更多游戏");
  if (Zn::PayManager* pay = Zn::PayManager::Instance()) pay->OpenMoreGame();
}

void SdkController::UserAgreementBy() {
  if (Zn::CoreManager* core = Zn::CoreManager::Instance()) core->OpenUserAgreementByWeb();
}

void SdkController::PrivacyPolicy() {
  if (Zn::CoreManager* core = Zn::CoreManager::Instance()) core->OpenPrivacyPolicy();
}

void SdkController::OnClickOpenDaemonScreenDebugDialog() {
  Zn::AndroidBridge::Instance()->CallActivityFun("screenDebugDialog");
}

// ---- the channel UI ----

SDKUseUI* ChannelUiInstance(Engine& engine) {
  Engine* current = Engine::current();
  // Instance() takes no engine argument, so the wanted engine is made current for the lookup and
  // the previous one restored afterwards.
  if (current != &engine) engine.makeCurrent();  // the instance is kept per engine
  SDKUseUI* ui = SDKUseUI::Instance();
  if (current && current != &engine) current->makeCurrent();
  return ui;
}

GameObject* ChannelUiObjectField(Engine& engine, const std::string& field) {
  SDKUseUI* ui = ChannelUiInstance(engine);
  if (!ui) return nullptr;
  if (field == "realTrans") return ui->realTrans.get();
  if (field == "content") return ui->content.get();
  if (field == "panelExit") return ui->panelExit.get();
  if (field == "vivoEmail") return ui->vivoEmail.get();
  // An unknown field name ends here without a log line.
  return nullptr;
}

void ChannelUiShowTip(Engine& engine, const std::string& tip) {
  SDKUseUI* ui = ChannelUiInstance(engine);
  if (!ui) {
    log::warn("tip \"" + tip + "\" not shown: there is no channel UI (SDKUseUI)");
    return;
  }
  ui->creatShowTips(tip);
}

}  // namespace flail

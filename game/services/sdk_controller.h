#pragma once
// SdkController: the one door to every advert the game shows. It forwards to the publisher's
// advert manager (Zn::ADManager) and switches all adverts off at once.
//
// Adverts are on when isAd is true and isCommon is false; every operation checks this first.
// With adverts off no advert is ever shown, adReady answers true everywhere and a rewarded video
// runs its callback at once (the reward is granted without a video).
//
// The facade's state is one copy per running engine (an engine service), so a new engine
// starts from the initial values below.
#include <functional>
#include <string>

namespace flail {

class Component;
class SDKUseUI;
class Engine;
class GameObject;

class SdkController {
 public:
  struct State {
    std::string m_videoParm = "dj_mfzs";  // the position of the next rewarded video
    bool isAd = true;                     // master switch (the developer panel clears it)
    bool isCommon = false;                // no adverts on this build: channel "common" or the editor
    bool isYsAdOpen = false;              // "load_msg" native advert requested open
    bool isOpenAdWhenRead = false;        // "mini_video" native advert requested
  };

  // The state of the running engine, created with the initial values on first use. Throws
  // std::logic_error when no engine runs.
  static State& state();

  static const std::string& VideoParm() { return state().m_videoParm; }
  static void VideoParm(const std::string& position) { state().m_videoParm = position; }
  static bool& isAd() { return state().isAd; }
  static bool& isCommon() { return state().isCommon; }
  static bool& isYsAdOpen() { return state().isYsAdOpen; }
  static bool& isOpenAdWhenRead() { return state().isOpenAdWhenRead; }
  // isAd && !isCommon.
  static bool AdsOn();

  // A rewarded video at VideoParm. Adverts off: the callback runs now. Otherwise the statistics
  // event "ad_video_ready" ("ad_pos" = VideoParm) goes out and the advert manager opens the
  // video; the callback runs once the answer says Success (NotReady and Failed grant nothing).
  // Every answer is logged as "打开视频" followed by the result's name.
  static void creatVideoAD(std::function<void()> callback);
  // A plain advert at the position (adverts on only).
  static void creatAd(const std::string& position);
  // The "load_msg" native advert in the channel UI's rectangle realTrans; acts only when the
  // request differs from the state held.
  static void creatYsAD(bool isOpen);
  // The "mini_video" native advert in the channel UI's rectangle content, shown once ready;
  // acts only when the request differs from the state held.
  static void OpenYsAdWhenRead(bool isVis);
  static void closeAd(const std::string& position);
  static bool adReady(const std::string& position);

  static void onMoreBtn();
  static void UserAgreementBy();
  static void PrivacyPolicy();
  static void OnClickOpenDaemonScreenDebugDialog();
};

// The channel UI of the engine (SDKUseUI::Instance(), the one created last), or nullptr.
SDKUseUI* ChannelUiInstance(Engine& engine);
// One of the channel UI's object fields by name ("realTrans", "content", "panelExit",
// "vivoEmail"); nullptr when there is no channel UI, no such field or the field is empty.
GameObject* ChannelUiObjectField(Engine& engine, const std::string& field);
// Shows a tip through the channel UI's creatShowTips; a warning when there is no channel UI.
void ChannelUiShowTip(Engine& engine, const std::string& tip);

}  // namespace flail

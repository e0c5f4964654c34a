/*
 * Carries advert requests to the platform: the Android back end names a Java method and passes its
 * arguments in order, while the desktop one goes straight back into ADManager::VideoCallBack. That
 * happens inside OpenAd, so a callback has to be stored before the desktop back end is asked, or
 * its answer finds nobody waiting.
 */
#include "game/bridge/ad_base.h"

#include "game/bridge/ad_manager.h"
#include "game/bridge/android_bridge.h"

namespace flail::Zn {

void ADPc::OpenAd(const std::string& adName) {
  ADManager::Instance()->VideoCallBack(adName + kWatchedAnswer);
}

namespace {
AndroidBridge& bridge() { return *AndroidBridge::Instance(); }
}  // namespace

void ADAndroid::OpenAd(const std::string& adName) { bridge().CallFun("openAd", {adName}); }

void ADAndroid::OpenAd(const std::string& adName, int width, int height, int x, int y) {
  bridge().CallFun("openYsAd", {adName, width, height, x, y});
}

void ADAndroid::OpenYsAd(const std::string& adName, int width, int height, int x, int y) {
  // The trailing 1 is all that sets this apart from the sized OpenAd, which calls the same Java
  // method.
  bridge().CallFun("openYsAd", {adName, width, height, x, y, 1});
}

void ADAndroid::CloseAd(const std::string& adName) { bridge().CallFun("closeAd", {adName}); }

bool ADAndroid::IsAdReady(const std::string& adName) { return bridge().CallFun<bool>("isAdReady", {adName}); }

bool ADAndroid::IsAdBeOpenInLevel(const std::string& adName, int level) {
  return bridge().CallFun<bool>("isAdBeOpenInLevel", {adName, level});
}

std::string ADAndroid::GetAdPositionParam(const std::string& adName, const std::string& param) {
  return bridge().CallFun<std::string>("getAdPositionParam", {adName, param});
}

bool ADAndroid::IsAdTypeExist(const std::string& adName) { return bridge().CallFun<bool>("isAdTypeExist", {adName}); }

int ADAndroid::GetVideoLimitOpenNum() { return bridge().CallFun<int>("getVideoLimitOpenNum", {}); }

}  // namespace flail::Zn

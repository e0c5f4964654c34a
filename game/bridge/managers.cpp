/*
 * Carries out the publisher's channel, agreement, exit, quit and statistics requests. A manager
 * forwards a request to the back end in its mInterface: an Android one calls a Java method by name
 * through bridge(), while a desktop one answers from the shared BridgeSettings, opens a page, asks
 * the platform to quit or writes a log line. The settings have to be in place before a desktop
 * request, since each one reads them at the moment it is made.
 */
#include "game/bridge/managers.h"

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/platform.h"
#include "game/bridge/android_bridge.h"

namespace flail::Zn {

namespace {

// The dereference relies on AndroidBridge keeping its constructor private: with a public one
// Instance() answers nullptr. The instance is fetched anew for each call, so nothing here holds on
// to one that DestroyInstance has deleted.
AndroidBridge& bridge() { return *AndroidBridge::Instance(); }

// Null when no engine is current, so callers test the result before using it.
Platform* platform() {
  Engine* e = Engine::current();
  return e ? Platform::of(*e) : nullptr;
}

// Opens a build-settings page on the desktop, or says why not.
void openPage(const char* what, const std::string& address) {
  // An empty address is an ordinary setting, not an error, so it is tested before a platform is
  // looked for.
  if (address.empty()) {
    log::info(std::string(what) + ": no address in the build settings");
    return;
  }
  if (Platform* p = platform())
    p->openURL(address);
  else
    log::warn(std::string(what) + ": no platform services to open " + address);
}

}  // namespace

// ---- settings ----
BridgeSettings& BridgeSettings::current() {
  static BridgeSettings s;
  return s;
}

// Starts from the defaults, so an absent key keeps its default: settings holding only "prjid"
// still give the channel "common". The result is a separate object, so a ContentError thrown
// halfway leaves current() untouched.
BridgeSettings BridgeSettings::read(const json_reader::Value& settings, const std::string& file) {
  BridgeSettings s;
  if (!settings.isObject()) throw ContentError(file, settings.line, "the settings must be an object");
  auto str = [&](const char* key, std::string& out) { json_reader::readString(settings, key, out, file); };
  str("channel", s.channel);
  str("prjid", s.prjid);
  str("userAgreementAddress", s.userAgreementAddress);
  str("privacyPolicyAddress", s.privacyPolicyAddress);
  str("moreGamesAddress", s.moreGamesAddress);
  return s;
}

// ---- core ----
std::string CoreAndroid::GetChannel() { return bridge().CallFun<std::string>("getChannel"); }
std::string CoreAndroid::GetPrjid() { return bridge().CallFun<std::string>("getPrjid"); }
void CoreAndroid::OpenUserAgreementByWeb() { bridge().CallFun("openUserAgreementByWeb"); }
void CoreAndroid::OpenPrivacyPolicy() { bridge().CallFun("openPrivacyPolicy"); }

std::string CorePc::GetChannel() { return BridgeSettings::current().channel; }
std::string CorePc::GetPrjid() { return BridgeSettings::current().prjid; }
void CorePc::OpenUserAgreementByWeb() { openPage("user agreement", BridgeSettings::current().userAgreementAddress); }
void CorePc::OpenPrivacyPolicy() { openPage("privacy policy", BridgeSettings::current().privacyPolicyAddress); }

// Runs after Instance() has tried to create the back end by name. When that gave nothing, the
// Android one fills the gap, because the forwarding methods dereference mInterface without a test.
// Without a Java VM it drops its calls and answers "". The pay, tool and tj managers follow the
// same pattern.
void CoreManager::init() {
  if (!mInterface) mInterface = std::make_unique<CoreAndroid>();
}
void CoreManager::reflect(TypeBuilder<CoreManager>& t) { t.FLAIL_FIELD(mTag); }

// ---- pay ----
bool PayAndroid::IsSupportExit() { return bridge().CallFun<bool>("isSupportExit"); }
void PayAndroid::OpenExitGame() { bridge().CallFun("openExitGame"); }
void PayAndroid::OpenMoreGame() { bridge().CallFun("openMoreGame"); }

void PayPc::OpenExitGame() { log::info("openExitGame: the desktop has no publisher exit dialog"); }
void PayPc::OpenMoreGame() { openPage("more games", BridgeSettings::current().moreGamesAddress); }

void PayManager::init() {
  if (!mInterface) mInterface = std::make_unique<PayAndroid>();
}
void PayManager::reflect(TypeBuilder<PayManager>& t) { t.FLAIL_FIELD(mTag); }

// ---- tool ----
void ToolAndroid::ApplicationExit() { bridge().CallFun("applicationExit"); }

void ToolPc::ApplicationExit() {
  if (Platform* p = platform())
    p->requestQuit();
  else
    log::warn("applicationExit: no platform services to quit through");
}

void ToolManager::init() {
  if (!mInterface) mInterface = std::make_unique<ToolAndroid>();
}
void ToolManager::reflect(TypeBuilder<ToolManager>& t) { t.FLAIL_FIELD(mTag); }

// ---- tj ----
void TjAndroid::TJCustomEvent(const std::string& eventId) { bridge().CallFun("TJCustomEvent", {eventId}); }

void TjAndroid::TJCustomEvent(const std::string& eventId, const std::string& label) {
  bridge().CallFun("TJCustomEvent", {eventId, label});
}

void TjAndroid::TJCustomEvent(const std::string& eventId, const TjAttributes& attributes) {
  // DicToMap: a java.util.HashMap filled in the attributes' order.
  JavaBridge& java = JavaBridge::instance();
  // Tested here because the map below is a Java object and needs a running VM before CallFun gets
  // its chance to drop the call.
  if (!java.running()) {
    log::warn("TJCustomEvent(\"" + eventId + "\"): no Java VM; not sent");
    return;
  }
  JavaObject map = java.newObject("java.util.HashMap");
  // HashMap.put is declared with Object parameters and JNI finds methods by exact signature, so
  // both strings are passed as java.lang.Object; as plain strings they would ask for a put(String,
  // String) that does not exist. A repeated key keeps its last value.
  for (const auto& [key, value] : attributes)
    java.call(map, "put", {JavaValue(key).as("java.lang.Object"), JavaValue(value).as("java.lang.Object")},
              JavaType::Object);
  bridge().CallFun("TJCustomEvent", {eventId, map});
}

namespace {
// Joins the pairs in order, with the separator before every pair but the first: a=1 and b=2 give
// "{a=1, b=2}", no pairs give "{}". A repeated key shows each time, unlike in the Java map.
std::string describe(const TjAttributes& attributes) {
  std::string s = "{";
  for (size_t k = 0; k < attributes.size(); ++k) {
    if (k) s += ", ";
    s += attributes[k].first + "=" + attributes[k].second;
  }
  return s + "}";
}
}  // namespace

void TjPc::TJCustomEvent(const std::string& eventId) { log::info("TJCustomEvent " + eventId); }
void TjPc::TJCustomEvent(const std::string& eventId, const std::string& label) {
  log::info("TJCustomEvent " + eventId + " " + label);
}
void TjPc::TJCustomEvent(const std::string& eventId, const TjAttributes& attributes) {
  log::info("TJCustomEvent " + eventId + " " + describe(attributes));
}

void TjManager::init() {
  if (!mInterface) mInterface = std::make_unique<TjAndroid>();
}
void TjManager::reflect(TypeBuilder<TjManager>& t) { t.FLAIL_FIELD(mTag); }

}  // namespace flail::Zn

/*
 * Decides which platform's back ends the managers get and builds them by class name.
 * AssemblyCreate joins a manager's tag to the suffix of the current platform and looks the result
 * up in the table here, whose factory makes the object. Platform choice and table are shared by
 * the whole process, so a change to either has to come before the manager's first request;
 * existing managers keep their back end.
 */
#include "game/bridge/singleton.h"

#include "game/bridge/ad_base.h"
#include "game/bridge/managers.h"

namespace flail::Zn {

namespace {

BridgePlatform& platformSlot() {
  // The web build is the phone's game: its publisher calls go to the page's bridge.
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
  static BridgePlatform p = BridgePlatform::Android;
#else
  static BridgePlatform p = BridgePlatform::Pc;
#endif
  return p;
}

// Each call of the factory makes a new B, so managers of different engines do not share a back
// end.
template <typename B>
SingletonInterfaceExtend::Factory make() {
  return [] { return std::unique_ptr<BackendObject>(new B()); };
}

// Every back end of the bridge by its class name.
std::map<std::string, SingletonInterfaceExtend::Factory>& backends() {
  // Keys must equal "Zn." + tag + suffix: tag "Core" on Pc looks up "Zn.CorePc".
  static std::map<std::string, SingletonInterfaceExtend::Factory> table = {
      {"Zn.ADAndroid", make<ADAndroid>()},     {"Zn.ADPc", make<ADPc>()},
      {"Zn.CoreAndroid", make<CoreAndroid>()}, {"Zn.CorePc", make<CorePc>()},
      {"Zn.PayAndroid", make<PayAndroid>()},   {"Zn.PayPc", make<PayPc>()},
      {"Zn.ToolAndroid", make<ToolAndroid>()}, {"Zn.ToolPc", make<ToolPc>()},
      {"Zn.TjAndroid", make<TjAndroid>()},     {"Zn.TjPc", make<TjPc>()},
  };
  return table;
}

}  // namespace

BridgePlatform SingletonInterfaceExtend::platform() { return platformSlot(); }
void SingletonInterfaceExtend::setPlatform(BridgePlatform p) { platformSlot() = p; }

const char* SingletonInterfaceExtend::platformName(BridgePlatform p) {
  return p == BridgePlatform::Android ? "ANDROID" : "PC";
}

const char* SingletonInterfaceExtend::platformSuffix(BridgePlatform p) {
  return p == BridgePlatform::Android ? "Android" : "Pc";
}

// Replaces an entry of the same name; an empty factory removes it, after which createByName
// answers nullptr for that name.
void SingletonInterfaceExtend::registerBackend(const std::string& name, Factory factory) {
  if (factory)
    backends()[name] = std::move(factory);
  else
    backends().erase(name);
}

std::unique_ptr<BackendObject> SingletonInterfaceExtend::createByName(const std::string& name) {
  auto it = backends().find(name);
  return it == backends().end() ? nullptr : it->second();
}

}  // namespace flail::Zn

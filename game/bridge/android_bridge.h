#pragma once
// The bridge helper: calls into the publisher's Java bridge class "com.morvani.game.AndroidBridge"
// and into the application's current activity.
//
// CallFun calls a static method of the bridge class, or, when the class is missing, the method
// of the same name on the current activity. A call whose Java method is missing (or raises) is
// the Java side's failure and is thrown as a JavaError. With neither the class nor an activity
// (no Java VM at all, as in the desktop game) the call is dropped with a warning and a typed
// call answers false, 0 or "".
#include <string>
#include <vector>

#include "engine/platform/java_bridge.h"
#include "game/bridge/singleton.h"

namespace flail::Zn {

class AndroidBridge : public Singleton<AndroidBridge> {
 public:
  static constexpr const char* kBridgeClass = "com.morvani.game.AndroidBridge";
  // The class opened at creation (kBridgeClass; a test may name a missing one).
  static std::string& bridgeClassName();

  JavaObject androidBridgeClass;  // the Java class; empty when missing
  JavaObject curActivity;         // the current activity; empty when there is none

  void CallFun(const std::string& name, const std::vector<JavaValue>& args = {});
  // Typed: R is bool, int or std::string.
  template <typename R>
  R CallFun(const std::string& name, const std::vector<JavaValue>& args = {});

  void CallActivityFun(const std::string& name, const std::vector<JavaValue>& args = {});

 protected:
  void OnSingletonInit() override;

 private:
  friend class Singleton<AndroidBridge>;
  AndroidBridge() = default;
  JavaResult call(const std::string& name, const std::vector<JavaValue>& args, JavaType result);
};

template <>
bool AndroidBridge::CallFun<bool>(const std::string& name, const std::vector<JavaValue>& args);
template <>
int AndroidBridge::CallFun<int>(const std::string& name, const std::vector<JavaValue>& args);
template <>
std::string AndroidBridge::CallFun<std::string>(const std::string& name, const std::vector<JavaValue>& args);

}  // namespace flail::Zn

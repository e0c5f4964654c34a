/*
 * Calls Java methods by name: every CallFun form goes through the private call(), which prefers
 * the static bridge class and falls back to the activity, and the typed forms then read the
 * matching field of the result. Both handles are looked up once, when the singleton is created, so
 * a later class or activity is seen only after DestroyInstance and a new Instance. CallActivityFun
 * skips that choice and uses the activity alone.
 */
#include "game/bridge/android_bridge.h"

namespace flail::Zn {

// Read only in OnSingletonInit, so a new name must be assigned before the first Instance().
std::string& AndroidBridge::bridgeClassName() {
  static std::string name = kBridgeClass;
  return name;
}

void AndroidBridge::OnSingletonInit() {
  JavaBridge& java = JavaBridge::instance();
  androidBridgeClass = java.findClass(bridgeClassName());
  if (!androidBridgeClass) log::warn("AndroidBridge:OnsingletonInit can't find '" + bridgeClassName() + "'");
  curActivity = java.activity();
  if (!curActivity) log::warn("AndroidBridge:OnsingletonInit: AndroidManger curActivity is null !");
}

JavaResult AndroidBridge::call(const std::string& name, const std::vector<JavaValue>& args, JavaType result) {
  JavaBridge& java = JavaBridge::instance();
  if (androidBridgeClass) return java.callStatic(androidBridgeClass, name, args, result);
  if (curActivity) return java.call(curActivity, name, args, result);
  log::warn("AndroidBridge.CallFun(\"" + name + "\"): no Java bridge class and no activity; not called");
  JavaResult none;
  none.type = result;
  return none;
}

void AndroidBridge::CallFun(const std::string& name, const std::vector<JavaValue>& args) {
  call(name, args, JavaType::Void);
}

template <>
bool AndroidBridge::CallFun<bool>(const std::string& name, const std::vector<JavaValue>& args) {
  return call(name, args, JavaType::Bool).b;
}

template <>
int AndroidBridge::CallFun<int>(const std::string& name, const std::vector<JavaValue>& args) {
  return call(name, args, JavaType::Int).i;
}

template <>
std::string AndroidBridge::CallFun<std::string>(const std::string& name, const std::vector<JavaValue>& args) {
  return call(name, args, JavaType::String).s;
}

void AndroidBridge::CallActivityFun(const std::string& name, const std::vector<JavaValue>& args) {
  // Unlike call(), this drops the call without a log line.
  if (!curActivity) return;
  JavaBridge::instance().call(curActivity, name, args, JavaType::Void);
}

}  // namespace flail::Zn

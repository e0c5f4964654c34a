// The parts of the Java bridge that do not need a Java VM, shared by the desktop's JNI bridge
// (java_bridge.cpp) and the web build's (java_bridge_web.cpp): argument types and signatures,
// the current activity, the queue of messages for the game.
#include "engine/platform/java_bridge.h"

namespace flail {

namespace {

std::string descriptorOfClass(const std::string& dotted) {
  std::string d = "L" + dotted + ";";
  for (char& c : d)
    if (c == '.') c = '/';
  return d;
}

std::string resultDescriptor(JavaType t, const std::string& resultClass) {
  switch (t) {
    case JavaType::Void: return "V";
    case JavaType::Int: return "I";
    case JavaType::Bool: return "Z";
    case JavaType::String: return "Ljava/lang/String;";
    case JavaType::Object: return descriptorOfClass(resultClass);
  }
  return "V";
}

}  // namespace

JavaValue JavaValue::as(const std::string& dottedClassName) const {
  JavaValue v = *this;
  v.descriptor = descriptorOfClass(dottedClassName);
  return v;
}

std::string JavaValue::typeDescriptor() const {
  if (!descriptor.empty()) return descriptor;
  switch (kind) {
    case Kind::String: return "Ljava/lang/String;";
    case Kind::Int: return "I";
    case Kind::Bool: return "Z";
    case Kind::Object: return descriptorOfClass(obj ? obj.className() : "java.lang.Object");
  }
  return "I";
}

std::string JavaBridge::signature(const std::vector<JavaValue>& args, JavaType result,
                                  const std::string& resultClass) {
  std::string s = "(";
  for (const JavaValue& a : args) s += a.typeDescriptor();
  return s + ")" + resultDescriptor(result, resultClass);
}

JavaObject JavaBridge::activity() const {
  std::lock_guard lock(activityMutex_);
  return activity_;
}

void JavaBridge::setActivity(JavaObject a) {
  std::lock_guard lock(activityMutex_);
  activity_ = std::move(a);
}

void JavaBridge::queueMessage(JavaMessage m) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(m));
}

std::vector<JavaMessage> JavaBridge::takeMessages() {
  std::lock_guard lock(queueMutex_);
  std::vector<JavaMessage> out;
  out.swap(queue_);
  return out;
}

}  // namespace flail

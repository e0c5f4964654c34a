#pragma once
// Starts the process's Java VM on the desktop stand-in of the publisher's library (once per test
// program) and gives it a current activity.
#include <gtest/gtest.h>

#include "engine/platform/java_bridge.h"

namespace flail::testing_java {

inline JavaBridge& startJvm() {
  JavaBridge& java = JavaBridge::instance();
  if (!java.running()) {
    JavaBridge::Options o;
    o.classPath = FLAIL_JAVA_CLASSPATH;
    o.vmOptions = {"-Xcheck:jni", "-Xmx64m"};
    java.start(o);
  }
  if (!java.activity()) java.setActivity(java.newObject("com.morvani.game.DesktopActivity"));
  return java;
}

// The calls the stand-in recorded since the last take, as "receiver.method(Type value, …)".
inline std::vector<std::string> takeCalls() {
  JavaBridge& java = JavaBridge::instance();
  JNIEnv* env = java.env();
  JavaObject standIn = java.findClass("com.morvani.game.StandIn");
  jclass cls = static_cast<jclass>(standIn.get());
  jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;");
  auto arr = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, take));
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "StandIn.takeCalls raised";
    return {};
  }
  std::vector<std::string> out;
  for (jsize i = 0, n = env->GetArrayLength(arr); i < n; ++i) {
    auto s = static_cast<jstring>(env->GetObjectArrayElement(arr, i));
    out.push_back(java.toUtf8(env, s));
    env->DeleteLocalRef(s);
  }
  env->DeleteLocalRef(arr);
  return out;
}

// A static call on the stand-in's bridge class (its test settings).
inline void standIn(const std::string& method, const std::vector<JavaValue>& args = {}) {
  JavaBridge& java = JavaBridge::instance();
  java.callStatic(java.findClass("com.morvani.game.AndroidBridge"), method, args);
}

}  // namespace flail::testing_java

// The game's native library as an Android build loads it: a Java VM loads libflailgame through
// the activity's class (System.loadLibrary), the library's JNI_OnLoad hands the VM to the game's
// Java bridge, the activity hands itself over, and then what the game does reaches the Java side:
// the publisher's statistics call, the four reminders on the device's notification service and
// the question for the device's language (Russian here, so the reminders are Russian).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/java_bridge.h"
#include "engine/platform/java_test_env.h"

namespace flail {
namespace {

// This program's own VM: the stand-in classes and the folder of the native library.
JavaBridge& startJvmWithTheLibrary() {
  JavaBridge& java = JavaBridge::instance();
  if (!java.running()) {
    JavaBridge::Options o;
    o.classPath = FLAIL_JAVA_CLASSPATH;
    o.vmOptions = {"-Xcheck:jni", "-Xmx64m", std::string("-Djava.library.path=") + FLAIL_NATIVE_LIBRARY_DIR};
    java.start(o);
  }
  return java;
}

std::vector<std::string> startingWith(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

TEST(NativeLibrary, LoadedByTheActivityItAttachesAndTheGameReachesJava) {
  JavaBridge& java = startJvmWithTheLibrary();
  java.callStatic(java.findClass("flail.engine.AndroidSystem"), "setLanguage", {"ru-RU"});
  java.callStatic(java.findClass("flail.engine.AndroidNotifications"), "reset", {});
  (void)testing_java::takeCalls();

  // Creating the activity loads the library (its JNI_OnLoad runs) and attaches the activity.
  JavaObject activity = java.newObject("flail.engine.GameActivity");
  ASSERT_TRUE(activity);
  JavaObject game = java.findClass("flail.engine.NativeGame");
  ASSERT_TRUE(game);
  EXPECT_EQ(java.callStatic(game, "attachedActivity", {}, JavaType::String).s, "flail.engine.GameActivity");

  // The first scene: the dispatcher "ADS" and the channel UI with its reminders.
  std::string summary = java.callStatic(game, "run", {"Loading", int32_t(3)}, JavaType::String).s;
  EXPECT_NE(summary.find(" 0 errors"), std::string::npos) << summary;

  std::vector<std::string> calls = testing_java::takeCalls();
  auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
  EXPECT_TRUE(has("AndroidBridge.TJCustomEvent(String app_loading_show)"))
      << "the publisher's statistics call of the first scene";
  EXPECT_TRUE(has("system.language()")) << "the reminders ask the device for its language";
  EXPECT_TRUE(has("notifications.registerChannel(String channel_id, String Default Channel, "
                  "String Generic notifications, int 4)"));
  std::vector<std::string> sent = startingWith(calls, "notifications.send(");
  ASSERT_EQ(sent.size(), 4u) << "four reminders";
  EXPECT_EQ(sent[0].rfind("notifications.send(String БЕСПЛАТНЫЙ СУНДУК!, String Награда ждет тебя. Забирай скорей!, "
                          "String icon_1, String ", 0),
            0u)
      << sent[0];
  for (const std::string& s : sent) EXPECT_NE(s.find(", String channel_id)"), std::string::npos) << s;
  EXPECT_TRUE(startingWith(calls, "notifications.cancel(").empty()) << "a first start cancels nothing";
}

}  // namespace
}  // namespace flail

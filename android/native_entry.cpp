// libflailgame: the game as the native library an Android build loads. The activity's class
// loads it (System.loadLibrary("flailgame")); JNI_OnLoad hands the Java VM to the game's Java
// bridge, so the publisher's calls, the reminders and the system language go to the Java side;
// the activity hands itself over through NativeGame.attachActivity. NativeGame.run plays a scene
// without a window (what the desktop test of this library drives).
#include <jni.h>

#include <string>

#include "app/game.h"
#include "engine/core/log.h"
#include "engine/platform/java_bridge.h"
#include "game/bridge/singleton.h"

using namespace flail;

namespace {

std::string fromJava(JNIEnv* env, jstring s) { return s ? JavaBridge::instance().toUtf8(env, s) : std::string(); }

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JavaBridge::instance().attach(vm, nullptr);
  // The publisher's managers create their Android back ends.
  Zn::SingletonInterfaceExtend::setPlatform(Zn::BridgePlatform::Android);
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_flail_engine_NativeGame_attachActivity(JNIEnv* env, jclass, jobject activity) {
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK) return;
  JavaBridge::instance().attach(vm, activity);
}

JNIEXPORT jstring JNICALL Java_flail_engine_NativeGame_attachedActivity(JNIEnv* env, jclass) {
  JavaObject a = JavaBridge::instance().activity();
  return JavaBridge::instance().newString(env, a ? a.className() : "");
}

JNIEXPORT jstring JNICALL Java_flail_engine_NativeGame_run(JNIEnv* env, jclass, jstring scene, jint frames) {
  std::string summary;
  try {
    log::init(false);
    GameOptions o;
    o.profilePath = ":memory:";
    o.window = false;
    o.nullAudio = true;
    Game game(o);
    std::string name = fromJava(env, scene);
    game.engine().loadSceneNow(name.empty() ? game.firstScene() : name);
    for (int i = 0; i < frames; ++i) game.frame(1.0f / 60.0f);
    int warnings = 0, errors = 0;
    for (const auto& l : log::drain()) {
      warnings += l.level == log::Level::Warning;
      errors += l.level == log::Level::Error;
    }
    summary = "scene " + game.engine().sceneName() + ": " + std::to_string(frames) + " frames, " +
              std::to_string(warnings) + " warnings, " + std::to_string(errors) + " errors";
  } catch (const std::exception& e) {
    summary = std::string("failed: ") + e.what();
  }
  return JavaBridge::instance().newString(env, summary);
}

}  // extern "C"

#pragma once
// A headless engine with the platform services, a silent audio device and the bridge's
// components, with the process's JVM running the desktop stand-in of the publisher's library.
// Back ends are the Android ones unless a test chooses the desktop.
#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/java_test_env.h"
#include "engine/platform/platform.h"
#include "game/bridge/ad_manager.h"
#include "game/bridge/android_bridge.h"
#include "game/bridge/managers.h"
#include "game/bridge/register.h"
#include "game/bridge/sound.h"

namespace flail::Zn {

class BridgeTest : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  Platform* platform = nullptr;
  std::shared_ptr<AudioDevice> audio;

  void SetUp() override {
    testing_java::startJvm();
    testing_java::standIn("reset");
    SingletonInterfaceExtend::setPlatform(BridgePlatform::Android);
    registerBridgeComponents(TypeRegistry::global());
    engine = std::make_unique<Engine>(TypeRegistry::global());
    platform = &Platform::install(*engine);
    audio = std::shared_ptr<AudioDevice>(AudioDevice::createNull());
    engine->setService<AudioDevice>(audio);
    Sound::SoundOpen();  // no mute left over from another test
    engine->frame(0.02f);
    (void)testing_java::takeCalls();
    (void)JavaBridge::instance().takeMessages();
    (void)log::drain();
  }
  void TearDown() override {
    SingletonInterfaceExtend::setPlatform(BridgePlatform::Android);
    engine.reset();
  }

  void frame(float dt = 0.02f) { engine->frame(dt); }
  std::vector<std::string> calls() { return testing_java::takeCalls(); }
  // Whether a line containing `text` was written at `level` since the last look.
  static bool logged(log::Level level, const std::string& text) {
    bool found = false;
    for (auto& l : log::drain()) found |= l.level == level && l.text.find(text) != std::string::npos;
    return found;
  }
};

// Records every answer a callback receives.
struct Answers {
  struct One {
    ADResult result;
    bool hasParam;
    std::string position, sid;
    int ecpm;
    int tag;
  };
  std::vector<One> got;
  ADCallback callback(int tag = 0) {
    return ADCallback([this, tag](ADResult r, const ADParam* p) {
      got.push_back({r, p != nullptr, p ? p->GetPositionName() : "", p ? p->GetSid() : "", p ? p->GetEcpm() : 0, tag});
    });
  }
};

}  // namespace flail::Zn

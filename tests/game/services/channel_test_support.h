#pragma once
// A headless game with the channel UI object copied from its template, the publisher's desktop
// answers (channel, project identifier) chosen per test and restored afterwards.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/ui/components.h"
#include "game/bridge/managers.h"
#include "game/services/sdk_controller.h"
#include "game/services/sdk_use_ui.h"
#include "support/fixture.h"

namespace flail::test {

class ChannelTest : public ::testing::Test {
 protected:
  GameFixture f;
  Engine& engine = f.engine();
  Zn::BridgeSettings savedBridge = Zn::BridgeSettings::current();

  void SetUp() override {
    setChannel("vivo");  // adverts on unless a test says otherwise
    setEditor(false);
    log::drain();
  }
  void TearDown() override { Zn::BridgeSettings::current() = savedBridge; }

  static void setChannel(const std::string& channel, const std::string& prjid = "desktop") {
    Zn::BridgeSettings::current().channel = channel;
    Zn::BridgeSettings::current().prjid = prjid;
  }
  void setEditor(bool on) { Platform::of(engine)->setEditor(on); }

  // The channel UI, copied from its template as the first scene would create it.
  SDKUseUI* makeUi() {
    GameObject* o = engine.instantiate("SDKUseUI", {0, 0, 0}, 0);
    return o->getComponent<SDKUseUI>();
  }
  void frames(int n, float dt = 1.0f / 60.0f) { f.frames(n, dt); }

  // Whether a line containing `text` was written since the last look.
  static bool logged(const std::string& text) {
    bool found = false;
    for (const auto& l : log::drain()) found |= l.text.find(text) != std::string::npos;
    return found;
  }
};

}  // namespace flail::test

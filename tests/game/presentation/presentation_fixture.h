#pragma once
// A headless game (in-memory profile, fixed clock and seed) for the presentation helpers, with
// small object trees built in the test.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/fixture.h"

namespace flail::test {

class PresentationTest : public ::testing::Test {
 protected:
  Engine& engine() { return fx.engine(); }
  GameObject* make(const std::string& name, GameObject* parent = nullptr, Vec3 pos = {}) {
    GameObject* o = engine().createObject(name, parent);
    o->transform().setLocalPosition(pos);
    return o;
  }
  void frames(int n, float dt = 1.0f / 60.0f) { fx.frames(n, dt); }

  GameFixture fx;
};

}  // namespace flail::test

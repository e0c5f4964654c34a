#pragma once
// A bare engine with the game's components, a main camera and a followed object.
#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/render/components.h"
#include "game/match/camera_movement.h"
#include "game/match/camera_shake.h"

namespace flail::test {

class CameraTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    registerAllComponents(TypeRegistry::global());
    engine = std::make_unique<Engine>(TypeRegistry::global());
    engine->makeCurrent();
    camera = engine->createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition(Vec3{0, 0, -10});
    camera->addComponent<Camera>();
    hero = engine->createObject("_BodyMain");
  }

  // A follow with bounds wide enough not to matter unless a test sets them.
  CameraMovement* addFollow() {
    auto* m = camera->addComponent<CameraMovement>();
    m->hero = hero;
    m->minX = m->minY = -1000;
    m->maxX = m->maxY = 1000;
    return m;
  }

  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine->frame(dt);
  }
  Vec3 cameraPos() const { return camera->transform().position(); }

  std::unique_ptr<Engine> engine;
  GameObject* camera = nullptr;
  GameObject* hero = nullptr;
};

}  // namespace flail::test

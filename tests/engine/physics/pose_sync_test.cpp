// Poses set by code move a body only when they really change: a transform set to the value it
// already has leaves a resting body asleep where it is, a real change wakes and moves it.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace flail {
namespace {

struct PoseSync : ::testing::Test {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  GameObject* holder = nullptr;
  GameObject* body = nullptr;
  Rigidbody2D* rb = nullptr;

  void SetUp() override {
    log::init(true);
    registerPhysicsComponents(types);
    engine = std::make_unique<Engine>(types);
    PhysicsWorld::install(*engine);
    holder = engine->createObject("holder");
    holder->transform().setPosition(Vec3(1, 2, 0));
    body = engine->createObject("body", holder);
    body->transform().setLocalPosition({0.5f, 0, 0});
    body->transform().setLocalRotation(30);
    rb = body->addComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    body->addComponent<CircleCollider2D>()->rebuild();
    for (int i = 0; i < 60 && rb->isAwake(); ++i) engine->frame(0.02f);
    ASSERT_FALSE(rb->isAwake()) << "a body at rest without gravity falls asleep";
  }
};

TEST_F(PoseSync, SameValuesDoNotTeleport) {
  Vec2 at = rb->position();
  float angle = rb->rotation();
  struct Case {
    const char* what;
    std::function<void()> set;
  } cases[] = {
      {"local position", [&] { body->transform().setLocalPosition(body->transform().localPosition()); }},
      {"local rotation", [&] { body->transform().setLocalRotation(body->transform().localRotation()); }},
      {"local scale", [&] { body->transform().setLocalScale(body->transform().localScale()); }},
      {"parent's position", [&] { holder->transform().setLocalPosition(holder->transform().localPosition()); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    engine->frame(0.02f);
    EXPECT_FALSE(rb->isAwake());
    EXPECT_EQ(rb->position(), at);
    EXPECT_EQ(rb->rotation(), angle);
  }
}

TEST_F(PoseSync, RealChangesTeleport) {
  holder->transform().setLocalPosition({4, 2, 0});  // the parent moves: the body goes with it
  engine->frame(0.02f);
  EXPECT_TRUE(rb->isAwake());
  EXPECT_NEAR(rb->position().x, 4.5f, 1e-4);
  EXPECT_NEAR(rb->position().y, 2, 1e-4);

  GameObject* other = engine->createObject("other");
  other->transform().setPosition(Vec3(-3, 0, 0));
  body->setParent(other, false);  // same local values under a new parent
  engine->frame(0.02f);
  EXPECT_NEAR(rb->position().x, -2.5f, 1e-4);
  EXPECT_NEAR(rb->position().y, 0, 1e-4);
}

}  // namespace
}  // namespace flail

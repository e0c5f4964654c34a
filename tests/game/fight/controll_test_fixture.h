#pragma once
// A fighter built in code on a headless game: root "HERO" with Stats, main body "_BodyMain" with
// a weightless, drag-free body, Controll and an inactive "bashEffect", an on-screen joystick and
// the drop-weapon button. Physics has no gravity, so a velocity stays what the controller made it.
// frame() runs one frame of exactly one physics step (0.02 s).
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/components.h"
#include "game/fight/controll.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "support/fixture.h"

namespace flail::test {

class ControllTest : public ::testing::Test {
 protected:
  GameFixture f;
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  GameObject* bash = nullptr;
  GameObject* button = nullptr;
  Rigidbody2D* rb = nullptr;
  Controll* ctl = nullptr;
  Stats* stats = nullptr;

  static constexpr float kStep = 0.02f;

  Engine& engine() { return f.engine(); }
  Input& input() { return f.input(); }

  // bot: a bot's fighter; button: put "ButtonReleaseWeap" in the scene.
  void build(bool bot = false, bool withButton = true, float speed = 10, float limit = 0) {
    Engine& e = engine();
    e.time().fixedDeltaTime = kStep;
    PhysicsWorld::install(e).setGravity({0, 0});
    e.createObject("Joystick")->addComponent<Joystick>();
    if (withButton) button = e.createObject("ButtonReleaseWeap");
    root = e.createObject(bot ? "Bot" : "HERO");
    stats = root->addComponent<Stats>();
    stats->hp = 100;
    body = e.createObject("_BodyMain", root);
    rb = body->addComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->linearDrag = 0;
    rb->angularDrag = 0;
    bash = e.createObject("bashEffect", body);
    bash->setActive(false);
    ctl = body->addComponent<Controll>();
    ctl->bot = bot;
    ctl->speed = speed;
    ctl->limitVelocity = limit;
    frame();  // Start runs; the fight has not started yet
    (void)log::drain();
  }

  void start() { ctl->startFight = true; }
  void frame(int n = 1) { f.frames(n, kStep); }

  // A weapon hanging from the main body on an enabled distance joint, held by the controller.
  GameObject* giveWeapon() {
    GameObject* w = engine().createObject("weapon");
    auto* wrb = w->addComponent<Rigidbody2D>();
    wrb->gravityScale = 0;
    wrb->linearDrag = 0;
    w->transform().setPosition(Vec2{1.5f, 0});
    auto* joint = w->addComponent<DistanceJoint2D>();
    joint->distance = 1.5f;
    joint->autoConfigureDistance = false;
    joint->maxDistanceOnly = true;
    joint->setConnectedBody(rb);
    auto* wm = w->addComponent<WeaponMain>();
    wm->player = body;
    wm->lastPlayer = body;
    ctl->SetWeapon(w);
    return w;
  }
};

}  // namespace flail::test

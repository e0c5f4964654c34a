#pragma once
// A small fight built in code for the health and weapon tests: a match controller, fighters with
// a main body and one loose limb, the floating-number and effect objects, and a way to run code
// inside a frame (removals are deferred only there, as in a real fight).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/fight/controll.h"
#include "game/fight/dmg_text_effect.h"
#include "game/fight/fire_damage.h"
#include "game/fight/hp_bar.h"
#include "game/fight/on_weapon.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/match/camera_shake.h"
#include "game/match/main_config.h"
#include "game/services/sdk_controller.h"
#include "support/fixture.h"

namespace flail::test {

// Runs a function from its Update (so the function runs inside a frame).
class CombatProbe : public Component {
 public:
  std::function<void()> run;
  void Update() override {
    if (run) {
      auto f = std::move(run);
      run = nullptr;
      f();
    }
  }
};

// Counts "DoScript" on the revive offer object.
class ReviveOfferProbe : public Component {
 public:
  int shown = 0;
  void DoScript() { ++shown; }
  static void reflect(TypeBuilder<ReviveOfferProbe>& t) { t.FLAIL_MESSAGE(DoScript); }
};

inline void registerCombatProbes() {
  TypeRegistry& types = TypeRegistry::global();
  if (!types.find("CombatProbe")) types.FLAIL_TYPE(CombatProbe);
  if (!types.find("ReviveOfferProbe")) types.FLAIL_TYPE(ReviveOfferProbe);
}

struct Fighter {
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  GameObject* limb = nullptr;
  Stats* stats = nullptr;
  Controll* ctrl = nullptr;
};

class CombatWorld : public ::testing::Test {
 protected:
  GameFixture f;
  Engine& e = f.engine();
  MainConfig* mc = nullptr;
  CombatProbe* probe = nullptr;

  void SetUp() override {
    registerCombatProbes();
    e.makeCurrent();
    SdkController::isAd() = false;  // adverts off: every video position answers ready
    PhysicsWorld::install(e).setGravity({0, 0});
    GameObject* m = e.createObject("_MainConfig");
    mc = m->addComponent<MainConfig>();
    probe = e.createObject("probe")->addComponent<CombatProbe>();
    // The objects copied by name: floating numbers (their effect disabled) and effects.
    numberObject("dmgText");
    numberObject("restoreHp");
    e.createObject("effectRevive")->transform().setPosition(Vec3(-10000, -10000, 0));
    for (const char* n : {"flameEffect", "fireWeapon", "electicWeapon", "sunWeapon"})
      e.createObject(n)->transform().setPosition(Vec3(-10000, -10000, 0));
  }

  GameObject* numberObject(const std::string& name) {
    GameObject* o = e.createObject(name);
    o->transform().setPosition(Vec3(-10000, -10000, 0));
    o->addComponent<TextMesh>();
    o->addComponent<dmgTextEffect>()->setEnabled(false);
    return o;
  }

  // A fighter: root with Stats, a main body "_BodyMain" (Controll, body, box) and a limb "HEAD"
  // hinged to it. Fighters are added to the controller's list in creation order.
  Fighter fighter(const std::string& name, Vec2 at, float hp) {
    Fighter fi;
    fi.root = e.createObject(name);
    fi.root->transform().setPosition(Vec3(at, 0));
    fi.body = e.createObject("_BodyMain", fi.root);
    fi.body->setTag("Hero");
    auto* rb = fi.body->addComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    fi.body->addComponent<BoxCollider2D>()->size = {0.5f, 1.2f};
    fi.ctrl = fi.body->addComponent<Controll>();
    fi.ctrl->bot = true;  // no joystick, no skin lookups
    fi.limb = e.createObject("HEAD", fi.root);
    fi.limb->setTag("Hero");
    fi.limb->transform().setLocalPosition({0, 0.9f, 0});
    fi.limb->addComponent<Rigidbody2D>()->gravityScale = 0;
    fi.limb->addComponent<CircleCollider2D>()->radius = 0.3f;
    fi.limb->addComponent<HingeJoint2D>()->setConnectedBody(rb);
    fi.stats = fi.root->addComponent<Stats>();
    fi.stats->hp = hp;
    fi.stats->SetHpMax();
    mc->players.push_back(fi.body);
    return fi;
  }

  // A weapon lying free: body, circle, a disabled distance joint, WeaponMain, OnWeapon and the
  // child "freeWeapon".
  WeaponMain* weapon(const std::string& name, Vec2 at) {
    GameObject* w = e.createObject(name);
    w->transform().setPosition(Vec3(at, 0));
    w->addComponent<Rigidbody2D>()->gravityScale = 0;
    w->addComponent<CircleCollider2D>()->radius = 0.3f;
    auto* joint = w->addComponent<DistanceJoint2D>();
    joint->autoConfigureDistance = false;
    joint->setEnabled(false);
    w->addComponent<LineRenderer>();
    e.createObject("freeWeapon", w);
    auto* wm = w->addComponent<WeaponMain>();
    w->addComponent<OnWeapon>();
    return wm;
  }

  // Hands a weapon to a fighter as the pickup does.
  void give(WeaponMain* wm, Fighter& fi) {
    fi.ctrl->SetWeapon(&wm->gameObject());
    auto* joint = wm->getComponent<DistanceJoint2D>();
    joint->connectedBody = fi.body->getComponent<Rigidbody2D>();
    joint->setEnabled(true);
    wm->SetPlayer(fi.body);
  }

  // Runs `fn` inside one frame (in an Update), then that frame's end: deferred removals.
  void inFrame(std::function<void()> fn, float dt = 1.0f / 60.0f) {
    probe->run = std::move(fn);
    f.frames(1, dt);
  }
  void frames(int n, float dt = 1.0f / 60.0f) { f.frames(n, dt); }
  // Runs frames of dt until `seconds` of scaled time have passed.
  void run(float seconds, float dt = 1.0f / 60.0f) { frames(int(seconds / dt + 0.5f), dt); }

  // A touch of the weapon on a fighter part, as the physics reports it.
  void touch(WeaponMain* wm, GameObject* part) {
    Collision2D c;
    c.gameObject = part;
    wm->OnCollisionEnter2D(c);
  }
  void setSpeed(WeaponMain* wm, Vec2 v) { wm->getComponent<Rigidbody2D>()->setVelocity(v); }

  int countNamed(const std::string& name) const {
    int n = 0;
    for (GameObject* r : e.roots()) n += r->name() == name && !r->removing();
    return n;
  }
  GameObject* lastNamed(const std::string& name) const {
    GameObject* found = nullptr;
    for (GameObject* r : e.roots())
      if (r->name() == name && !r->removing()) found = r;
    return found;
  }
};

}  // namespace flail::test

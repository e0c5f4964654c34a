// The physics world's cost over Box2D's: N stick figures (torso, head, two-part arms and legs on
// hinges, a weapon on a distance joint, each part a child of the figure's root) on a ground,
// steered every physics step. Measured on the same world: the raw Box2D step alone, and the
// engine's whole frame with one fixed step (sync in, step, write-back, contact delivery, the
// frame's hooks). BM_EngineOverRaw times both alternately and reports their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "engine/physics/physics.h"

namespace {

using namespace flail;

// Keeps a figure running back and forth the way a fighter's controller sets its body's velocity.
struct Steer : Component {
  float phase = 0;
  void FixedUpdate() override {
    auto* rb = getComponent<Rigidbody2D>();
    float t = float(engine().time().fixedTime);
    Vec2 v = rb->velocity();
    rb->setVelocity({std::sin(t * 2 + phase) > 0 ? 4.0f : -4.0f, v.y});
  }
};

struct Arena {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  PhysicsWorld* world = nullptr;

  explicit Arena(int figures) {
    registerPhysicsComponents(types);
    types.FLAIL_TYPE(Steer);
    engine = std::make_unique<Engine>(types);
    world = &PhysicsWorld::install(*engine);
    world->raw()->SetAllowSleeping(false);  // fighters never rest in a fight
    GameObject* ground = engine->createObject("Ground");
    ground->transform().setPosition(Vec2(0, -0.5f));
    ground->addComponent<BoxCollider2D>()->size = {float(figures) * 3 + 20, 1};
    for (int i = 0; i < figures; ++i) figure(i, Vec2(float(i) * 3 - float(figures) * 1.5f, 2.2f));
    for (int i = 0; i < 50; ++i) engine->frame(0.02f);  // settle onto the ground
  }

  GameObject* part(GameObject* root, const char* name, Vec2 local, Vec2 box, int group, float radius = 0) {
    GameObject* o = engine->createObject(name, root);
    o->transform().setLocalPosition(Vec3(local, 0));
    auto* rb = o->addComponent<Rigidbody2D>();
    rb->mass = 0.5f;
    rb->angularDrag = 1;
    Collider2D* c;
    if (radius > 0) {
      auto* circle = o->addComponent<CircleCollider2D>();
      circle->radius = radius;
      c = circle;
    } else {
      auto* b = o->addComponent<BoxCollider2D>();
      b->size = box;
      c = b;
    }
    c->collisionGroup = group;  // a figure's parts do not collide with each other
    c->rebuild();
    return o;
  }

  void hinge(GameObject* o, GameObject* to, Vec2 anchor, float lo, float hi) {
    auto* h = o->addComponent<HingeJoint2D>();
    h->anchor = anchor;
    h->useLimits = true;
    h->lowerAngle = lo;
    h->upperAngle = hi;
    h->setConnectedBody(to->getComponent<Rigidbody2D>());
  }

  void figure(int i, Vec2 at) {
    int group = -(i + 1);
    GameObject* root = engine->createObject("Fighter" + std::to_string(i));
    root->transform().setPosition(at);
    GameObject* torso = part(root, "_BodyMain", {0, 0}, {0.4f, 1}, group);
    torso->getComponent<Rigidbody2D>()->mass = 1;
    torso->addComponent<Steer>()->phase = float(i);
    hinge(part(root, "head", {0, 0.8f}, {}, group, 0.25f), torso, {0, -0.3f}, -30, 30);
    for (float side : {-1.0f, 1.0f}) {
      GameObject* upper = part(root, "arm", {side * 0.3f, 0.25f}, {0.15f, 0.5f}, group);
      hinge(upper, torso, {0, 0.25f}, -160, 160);
      hinge(part(root, "hand", {side * 0.3f, -0.25f}, {0.12f, 0.5f}, group), upper, {0, 0.25f}, -120, 0);
      GameObject* thigh = part(root, "leg", {side * 0.12f, -0.75f}, {0.18f, 0.5f}, group);
      hinge(thigh, torso, {0, 0.25f}, -90, 90);
      hinge(part(root, "foot", {side * 0.12f, -1.25f}, {0.15f, 0.5f}, group), thigh, {0, 0.25f}, 0, 120);
    }
    GameObject* weapon = part(root, "weapon", {1.0f, 0}, {0.1f, 1.0f}, group);
    auto* d = weapon->addComponent<DistanceJoint2D>();
    d->autoConfigureDistance = false;
    d->distance = 1.0f;
    d->setConnectedBody(torso->getComponent<Rigidbody2D>());
  }
};

void labels(benchmark::State& state, const Arena& a) {
  state.counters["bodies"] = double(const_cast<Arena&>(a).world->raw()->GetBodyCount());
}

void BM_RawStep(benchmark::State& state) {
  Arena a(int(state.range(0)));
  for (auto _ : state) a.world->raw()->Step(0.02f, 8, 3);
  labels(state, a);
}
BENCHMARK(BM_RawStep)->Arg(2)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_EngineFrame(benchmark::State& state) {
  Arena a(int(state.range(0)));
  for (auto _ : state) a.engine->frame(0.02f);
  labels(state, a);
}
BENCHMARK(BM_EngineFrame)->Arg(2)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// Both on one world, alternately, so they see the same scene.
void BM_EngineOverRaw(benchmark::State& state) {
  Arena a(int(state.range(0)));
  using clock = std::chrono::steady_clock;
  double raw = 0, full = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    a.world->raw()->Step(0.02f, 8, 3);
    auto t1 = clock::now();
    a.engine->frame(0.02f);
    auto t2 = clock::now();
    raw += std::chrono::duration<double, std::micro>(t1 - t0).count();
    full += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  double n = double(state.iterations());
  state.counters["raw_us"] = raw / n;
  state.counters["engine_us"] = full / n;
  state.counters["ratio"] = raw > 0 ? full / raw : 0;
  labels(state, a);
}
BENCHMARK(BM_EngineOverRaw)->Arg(2)->Arg(5)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

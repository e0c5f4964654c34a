// The cost of a real fight over Box2D's: the training room (the player's fighter against one bot,
// two weapons on the floor) loaded from the game's content into a headless game, the player's
// stick swept back and forth so both figures keep moving and swinging. Measured on the same world:
//   BM_FightRawStep      Box2D's step of the fight's world alone
//   BM_FightFrame        the game's whole frame with one fixed step (every component's hooks,
//                        sync in, step, write-back, contact delivery, the headless draw pass)
//   BM_FightFrameOverRaw both alternately on one world, so they see the same scene; reports
//                        raw_us, frame_us and their ratio
//   BM_FightEngineOverRaw the same without the draw pass (the engine's frame alone): the part of
//                        the cost that is the object model, the components and the physics sync
// The machine may be busy: run with --benchmark_repetitions and read the "min" rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/game.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "game/fight/stats.h"

namespace {

using namespace flail;

constexpr float kStep = 0.02f;  // one frame = one fixed physics step

struct Fight {
  std::unique_ptr<Game> game;
  PhysicsWorld* world = nullptr;
  int frame = 0;

  Fight() {
    log::setQuiet(true);
    GameOptions o;
    o.profilePath = ":memory:";
    o.seed = 1;
    game = std::make_unique<Game>(o);
    Engine& e = game->engine();
    e.makeCurrent();
    e.time().fixedDeltaTime = kStep;
    e.loadSceneNow("TrainingRoom");
    world = PhysicsWorld::of(e);
    if (!world) throw std::runtime_error("TrainingRoom has no physics world");
    world->raw()->SetAllowSleeping(false);  // fighters never rest in a fight
    // Nobody falls during the measurement: the fight would end in the victory screen.
    for (const char* name : {"HERO", "Bot1"})
      if (GameObject* f = e.find(name))
        if (auto* s = f->getComponent<Stats>()) s->hp = 1e9f;
    // Past the countdown, into the fight.
    for (int i = 0; i < 200; ++i) step();
  }

  // The player's stick: toward the bot and back every second, a little up.
  void steer() {
    float x = (frame / 50) % 2 == 0 ? 1.0f : -1.0f;
    game->input().setStick({x, 0.3f});
    ++frame;
  }
  void step() {
    steer();
    game->frame(kStep);
    // A headless game draws nothing; draw through the null renderer as a window's frame would.
    RenderSystem::of(game->engine())->draw(game->engine(), true);
  }
  void engineStep() {
    steer();
    game->engine().frame(kStep);
  }
  void rawStep() { world->raw()->Step(kStep, world->velocityIterations, world->positionIterations); }
};

void labels(benchmark::State& state, Fight& f) {
  state.counters["bodies"] = double(f.world->raw()->GetBodyCount());
  state.counters["joints"] = double(f.world->raw()->GetJointCount());
}

void BM_FightRawStep(benchmark::State& state) {
  Fight f;
  for (auto _ : state) f.rawStep();
  labels(state, f);
}

void BM_FightFrame(benchmark::State& state) {
  Fight f;
  for (auto _ : state) f.step();
  labels(state, f);
}

template <bool Draw>
void frameOverRaw(benchmark::State& state) {
  Fight f;
  using clock = std::chrono::steady_clock;
  double raw = 0, full = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    f.rawStep();
    auto t1 = clock::now();
    if (Draw) f.step();
    else f.engineStep();
    auto t2 = clock::now();
    raw += std::chrono::duration<double, std::micro>(t1 - t0).count();
    full += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["raw_us"] = raw / n;
  state.counters["frame_us"] = full / n;
  state.counters["ratio"] = raw > 0 ? full / raw : 0;
  labels(state, f);
}

void BM_FightFrameOverRaw(benchmark::State& state) { frameOverRaw<true>(state); }
void BM_FightEngineOverRaw(benchmark::State& state) { frameOverRaw<false>(state); }

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_FightRawStep)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minOf);
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minOf);
BENCHMARK(BM_FightFrameOverRaw)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minOf);
BENCHMARK(BM_FightEngineOverRaw)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minOf);

}  // namespace

BENCHMARK_MAIN();

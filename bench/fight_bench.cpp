// The cost of a real fight over Box2D's, on the game's own content in a headless game:
//   1v1   the training room as it stands: the player's fighter against one bot, two weapons on
//         the floor; the player's stick swept back and forth so both figures keep moving.
//   five  a five-fighter match: the training room with three more bot fighters copied from the
//         "Fighter" template (each with its own brain), every fighter handed a weapon the way a
//         pickup does; bots that throw or lose theirs go for the free ones. With a scene
//         "1multiplayer5" in the content, BM_Multiplayer5* run it as the scene sets it up.
// Nobody falls during the measurement (the fight would end in the end screen): health is huge.
// Measured on the same world:
//   BM_*RawStep        Box2D's step of the fight's world alone (the figures go limp)
//   BM_*EngineFrame    the engine's whole frame with one fixed step (every component's hooks,
//                      sync in, step, write-back, contact delivery)
//   BM_*EngineOverRaw  both alternately on one world, so they see the same fight; reports raw_us,
//                      frame_us and their ratio: the part of the cost that is the object model,
//                      the components and the physics sync
//   BM_FightFrameOverRaw the same with the headless draw pass a window's frame would add
// Counters describe the fight: bodies, joints, contacts touching, weapons held and free.
// The machine may be busy: run with --benchmark_repetitions=9 and read the median rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "game/fight/controll.h"
#include "game/fight/on_weapon.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/match/main_config.h"
#include "game/opponents/bot.h"

namespace {

using namespace flail;

constexpr float kStep = 0.02f;  // one frame = one fixed physics step

enum class Setup { TrainingRoom, FiveFighters, Multiplayer5 };

// Hands `weapon` to the fighter whose main body is `body`, as picking it up does.
void equip(Engine& e, GameObject* body, GameObject* weapon) {
  auto* ctl = body->getComponent<Controll>();
  if (!ctl || ctl->weapon.get() == weapon) return;
  if (ctl->weapon) ctl->ReleaseWeapon();
  weapon->transform().setPosition(body->transform().position());
  e.sendMessage(body, "SetWeapon", MessageArg(weapon));
  auto* joint = weapon->getComponent<DistanceJoint2D>();
  auto* bodyRb = body->getComponent<Rigidbody2D>();
  if (!joint || !bodyRb) throw std::runtime_error("weapon \"" + weapon->name() + "\" cannot be held");
  joint->connectedBody = bodyRb;
  if (joint->enabled()) joint->setConnectedBody(bodyRb);
  else joint->setEnabled(true);
  if (auto* wm = weapon->getComponent<WeaponMain>()) wm->SetPlayer(body);
  if (auto* pickup = weapon->getComponent<OnWeapon>()) e.destroy(pickup);
}

struct Fight {
  std::unique_ptr<Game> game;
  PhysicsWorld* world = nullptr;
  int frame = 0;

  explicit Fight(Setup setup) {
    log::setQuiet(true);
    GameOptions o;
    o.profilePath = ":memory:";
    o.seed = 1;
    game = std::make_unique<Game>(o);
    Engine& e = game->engine();
    e.makeCurrent();
    e.time().fixedDeltaTime = kStep;
    if (setup == Setup::Multiplayer5) {
      if (!game->content().hasScene("1multiplayer5")) throw std::runtime_error("no scene \"1multiplayer5\"");
      e.loadSceneNow("1multiplayer5");
    } else {
      e.loadSceneNow("TrainingRoom");
    }
    world = PhysicsWorld::of(e);
    if (!world) throw std::runtime_error("the scene has no physics world");
    world->raw()->SetAllowSleeping(false);  // fighters never rest in a fight
    std::vector<std::pair<GameObject*, std::string>> arm;  // main body, weapon template
    if (setup == Setup::FiveFighters) {
      auto* config = e.find("_MainConfig")->getComponent<MainConfig>();
      BOT* model = e.findPath("Bot1/_BodyMain")->getComponent<BOT>();
      const float xs[3] = {-8, 0, 8};
      for (int i = 0; i < 3; ++i) {
        GameObject* f = e.instantiate("Fighter", Vec3(xs[i], -1.5f, 0), 0);
        f->setName("Bot" + std::to_string(i + 2));
        GameObject* body = f->child("_BodyMain");
        BOT* brain = body->addComponent<BOT>();
        brain->Difficult = 7;
        brain->movePivot = model->movePivot;
        brain->CanDropWeapon = true;
        config->players.emplace_back(body);
      }
      model->Difficult = 7;
      model->CanDropWeapon = true;
      const char* weapons[5] = {"weaponSword", "weaponHammer", "weaponAxe", "weaponMace", "weaponSpear"};
      for (size_t i = 0; i < config->players.size() && i < 5; ++i)
        if (GameObject* body = config->players[i].get()) arm.emplace_back(body, weapons[i]);
    }
    for (const auto& r : e.roots())
      if (auto* s = r->getComponent<Stats>()) s->hp = 1e9f;
    // The first frame builds every body and joint; then the weapons go into the hands.
    step();
    for (auto& [body, weapon] : arm)
      equip(e, body, e.instantiate(weapon, body->transform().position(), 0));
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
  }
  void drawnStep() {
    step();
    // A headless game draws nothing; draw through the null renderer as a window's frame would.
    RenderSystem::of(game->engine())->draw(game->engine(), true);
  }
  void rawStep() { world->raw()->Step(kStep, world->velocityIterations, world->positionIterations); }
};

void labels(benchmark::State& state, Fight& f) {
  b2World* w = f.world->raw();
  state.counters["bodies"] = double(w->GetBodyCount());
  state.counters["joints"] = double(w->GetJointCount());
  int touching = 0;
  for (b2Contact* c = w->GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
  state.counters["contacts"] = double(touching);
  Engine& e = f.game->engine();
  int held = 0;
  for (Controll* c : e.componentsOf<Controll>()) held += c->weapon.get() != nullptr;
  state.counters["held"] = double(held);
  int free = 0;  // lying in the arena (the scene parks spare objects far above it)
  for (GameObject* w : e.findAllWithTag("WeaponFree")) free += std::fabs(w->transform().position().y) < 100;
  state.counters["free"] = double(free);
}

std::unique_ptr<Fight> make(benchmark::State& state, Setup setup) {
  try {
    return std::make_unique<Fight>(setup);
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
    return nullptr;
  }
}

void rawStep(benchmark::State& state, Setup setup) {
  auto f = make(state, setup);
  if (!f) return;
  for (auto _ : state) f->rawStep();
  labels(state, *f);
}

void engineFrame(benchmark::State& state, Setup setup) {
  auto f = make(state, setup);
  if (!f) return;
  for (auto _ : state) f->step();
  labels(state, *f);
}

void overRaw(benchmark::State& state, Setup setup, bool draw) {
  auto f = make(state, setup);
  if (!f) return;
  using clock = std::chrono::steady_clock;
  double raw = 0, full = 0, rawStep = 0, frameStep = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    f->rawStep();
    auto t1 = clock::now();
    rawStep += f->world->raw()->GetProfile().step;
    if (draw) f->drawnStep();
    else f->step();
    auto t2 = clock::now();
    frameStep += f->world->raw()->GetProfile().step;
    raw += std::chrono::duration<double, std::micro>(t1 - t0).count();
    full += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  double n = double(std::max<int64_t>(1, state.iterations()));
  state.counters["raw_us"] = raw / n;
  state.counters["frame_us"] = full / n;
  state.counters["ratio"] = raw > 0 ? full / raw : 0;
  // Box2D's own clock of its step (ms): the world's step inside the frame over the raw one, and
  // the share of the frame that is not the world's step.
  state.counters["step_ratio"] = rawStep > 0 ? frameStep / rawStep : 0;
  state.counters["outside_step"] = raw > 0 ? (full - frameStep * 1000) / raw : 0;
  labels(state, *f);
}

void BM_FightRawStep(benchmark::State& s) { rawStep(s, Setup::TrainingRoom); }
void BM_FightEngineFrame(benchmark::State& s) { engineFrame(s, Setup::TrainingRoom); }
void BM_FightEngineOverRaw(benchmark::State& s) { overRaw(s, Setup::TrainingRoom, false); }
void BM_FightFrameOverRaw(benchmark::State& s) { overRaw(s, Setup::TrainingRoom, true); }
void BM_Fight5RawStep(benchmark::State& s) { rawStep(s, Setup::FiveFighters); }
void BM_Fight5EngineFrame(benchmark::State& s) { engineFrame(s, Setup::FiveFighters); }
void BM_Fight5EngineOverRaw(benchmark::State& s) { overRaw(s, Setup::FiveFighters, false); }
void BM_Multiplayer5EngineOverRaw(benchmark::State& s) { overRaw(s, Setup::Multiplayer5, false); }

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// Every run steps the same fight (the game is seeded) through the same frames, so repetitions
// differ only by the machine's noise, and the counters describe the fight where the run ended.
constexpr int kFrames = 1500;  // 30 s of the engine's frames
#define FIGHT_BENCH(name) \
  BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Iterations(kFrames)->ComputeStatistics("min", minOf)
FIGHT_BENCH(BM_FightRawStep);
FIGHT_BENCH(BM_FightEngineFrame);
FIGHT_BENCH(BM_FightEngineOverRaw);
FIGHT_BENCH(BM_FightFrameOverRaw);
FIGHT_BENCH(BM_Fight5RawStep);
FIGHT_BENCH(BM_Fight5EngineFrame);
FIGHT_BENCH(BM_Fight5EngineOverRaw);
FIGHT_BENCH(BM_Multiplayer5EngineOverRaw);

}  // namespace

BENCHMARK_MAIN();

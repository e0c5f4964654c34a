// A fight-sized frame through the SDL software renderer at 1280x720, offscreen: five stick
// figures of ten parts each with their weapons and chains, fifty world texts and a particle
// effect. Reports the median frame time (engine frame + draw) and how long the first frame
// takes from nothing (sprites loaded, font opened, glyphs rasterized); with a DISPLAY also
// from SDL's start to the first frame shown in a window.
//
//   bench_render_bench [--shot=/tmp/frame.png]   (the frame after the warm-up, the same every run)
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/window.h"

using namespace flail;

namespace {

std::string g_shot;

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

GameObject* part(Engine& e, GameObject* parent, const std::string& sprite, Vec2 at, float rot, int order) {
  GameObject* o = e.createObject(sprite, parent);
  o->transform().setLocalPosition(Vec3(at));
  o->transform().setLocalRotation(rot);
  auto* sr = e.addComponent<SpriteRenderer>(o);
  sr->sprite.name = sprite;
  sr->sortingOrder = order;
  return o;
}

struct Scene {
  TypeRegistry types;
  Engine engine{types};
  RenderSystem* rs = nullptr;
  std::vector<GameObject*> fighters;
  std::vector<LineRenderer*> chains;
  std::vector<GameObject*> weapons;

  explicit Scene(std::unique_ptr<Renderer> r, int warmup = 70) {
    registerRenderComponents(types);
    rs = &RenderSystem::install(engine, std::move(r));
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(Vec3(0, 0, -10));
    engine.addComponent<Camera>(cam)->orthographicSize = 6;

    const char* skins[] = {"white", "red", "blue", "green", "yellow"};
    const char* arms[] = {"weapon_flail", "weapon_sword", "weapon_mace", "weapon_axe", "weapon_hammer"};
    for (int i = 0; i < 5; ++i) {
      std::string s = skins[i];
      GameObject* root = engine.createObject("fighter" + std::to_string(i));
      root->transform().setPosition(Vec2{-8.0f + 4 * float(i), -1});
      part(engine, root, "body_" + s, {0, 0}, 0, 1);
      part(engine, root, "head_" + s, {0, 1.05f}, 0, 2);
      for (int side : {-1, 1}) {
        part(engine, root, "hand_" + s, {0.35f * float(side), 0.3f}, 30.0f * float(side), 0);
        part(engine, root, "hand_" + s, {0.6f * float(side), -0.3f}, 10.0f * float(side), 0);
        part(engine, root, "leg_" + s, {0.2f * float(side), -1.0f}, 8.0f * float(side), 0);
        part(engine, root, "leg_" + s, {0.25f * float(side), -1.8f}, 0, 0);
      }
      fighters.push_back(root);

      GameObject* w = engine.createObject(std::string(arms[i]) + "(Clone)");
      w->transform().setPosition(Vec2{-7.0f + 4 * float(i), 1.5f});
      auto* sr = engine.addComponent<SpriteRenderer>(w);
      sr->sprite.name = arms[i];
      sr->sortingOrder = 3;
      auto* chain = engine.addComponent<LineRenderer>(w);
      chain->setWidth(0.06f);
      chain->setColor({0.55f, 0.58f, 0.63f, 1});
      chains.push_back(chain);
      weapons.push_back(w);
    }
    const char* texts[] = {"钻石不足", "БЕСПЛАТНЫЙ СУНДУК!", "Not enough gold", "+25", "Level 12", "VICTORY"};
    for (int i = 0; i < 50; ++i) {
      GameObject* t = engine.createObject("t_label" + std::to_string(i));
      t->transform().setPosition(Vec2{-10.0f + 2.1f * float(i % 10), 5.2f - 0.55f * float(i / 10)});
      auto* tm = engine.addComponent<TextMesh>(t);
      tm->text = texts[i % 6];
      tm->characterSize = 0.3f;
      tm->color = {1, 1, 1, 1};
      tm->sortingOrder = 500;
    }
    GameObject* fx = engine.createObject("Smoke");
    fx->transform().setPosition(Vec2{0, -2});
    auto* ps = engine.addComponent<ParticleSystem>(fx);
    ps->emissionRate = 120;
    ps->lifetime = 1;
    ps->startColor = {1, 0.85f, 0.4f, 1};
    ps->endColor = {1, 0.3f, 0.1f, 0};
    ps->startSize = 0.3f;
    ps->sortingOrder = 4;
    for (int i = 0; i < warmup; ++i) step();  // the effect fills up
  }

  void step() {
    engine.frame(1.0f / 60);
    float t = float(engine.time().time);
    for (size_t i = 0; i < weapons.size(); ++i) {
      Vec2 hand = fighters[i]->transform().position().xy() + Vec2{0.6f, -0.3f};
      Vec2 head = hand + Vec2{1.2f, 0}.rotated(t * 90 + float(i) * 40);
      weapons[i]->transform().setPosition(head);
      weapons[i]->transform().setRotation(t * 90 + float(i) * 40);
      chains[i]->setPosition(0, hand);
      chains[i]->setPosition(1, head);
    }
  }
};

void BM_FightFrameSoftware(benchmark::State& state) {
  Scene scene(SdlRenderer::offscreen(1280, 720));
  std::vector<double> times;
  for (auto _ : state) {
    auto t0 = Clock::now();
    scene.step();
    scene.rs->draw(scene.engine);
    times.push_back(ms(Clock::now() - t0));
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p95_ms"] = times[times.size() * 95 / 100];
  const RenderStats& st = scene.rs->renderer().stats();
  state.counters["draws"] = st.draws;
  state.counters["batches"] = st.batches;
  state.counters["triangles"] = double(st.triangles);
  if (!g_shot.empty()) {
    // A fresh scene after its warm-up, so that every run shows the same frame.
    Scene still(SdlRenderer::offscreen(1280, 720));
    still.rs->draw(still.engine);
    still.rs->renderer().saveScreenshot(g_shot);
  }
}
BENCHMARK(BM_FightFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame with drawing switched off: what the draw itself costs is the difference.
void BM_FightFrameHeadless(benchmark::State& state) {
  Scene scene(std::make_unique<NullRenderer>(1280, 720));
  for (auto _ : state) {
    scene.step();
    scene.rs->draw(scene.engine);
  }
}
BENCHMARK(BM_FightFrameHeadless)->Unit(benchmark::kMillisecond);

// From nothing to the first frame: sprite files, font, glyph atlas, one draw.
void BM_FirstFrameOffscreen(benchmark::State& state) {
  for (auto _ : state) {
    auto t0 = Clock::now();
    TextEngine text;  // a fresh font and atlas
    Scene scene(SdlRenderer::offscreen(1280, 720, &text), 0);
    scene.rs->draw(scene.engine);
    state.counters["first_frame_ms"] = ms(Clock::now() - t0);
  }
}
BENCHMARK(BM_FirstFrameOffscreen)->Unit(benchmark::kMillisecond)->Iterations(1);

// SDL start to the first frame shown in a window (needs a display, e.g. Xvfb).
void BM_FirstFrameWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY");
    for (auto _ : state) {}
    return;
  }
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      TextEngine text;
      Window window;
      SdlRenderer::Options o;
      o.driver = "software";
      o.text = &text;
      auto r = std::make_unique<SdlRenderer>(window.sdl(), o);
      Scene scene(std::move(r), 0);
      scene.rs->draw(scene.engine);  // presents
      state.counters["first_frame_ms"] = ms(Clock::now() - t0);
    }
  }
}
BENCHMARK(BM_FirstFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--shot=", 7) == 0)
      g_shot = argv[i] + 7;
    else
      rest.push_back(argv[i]);
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// The hub as a player meets it, drawn through the SDL software renderer at 1280x720 offscreen
// on the game's own content:
//   BM_HubOpen   loading "MainMenu" to its first drawn frame (the scene built from its file, the
//                hub's opening: profile, counters, inventory grid), a returning player's profile
//                with a dozen weapons
//   BM_HubFrame  one hub frame with its draw while the player browses (the items page shown)
// Counters: the process's peak resident memory (MB) after the run, objects in the scene.
// Run with --benchmark_repetitions=9 and read the median rows; the machine may be busy.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

#include "app/game.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/text.h"
#include "engine/store/prefs.h"

namespace {

using namespace flail;

double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

std::unique_ptr<Game> makeGame() {
  log::init(true);
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 1;
  auto g = std::make_unique<Game>(o);
  RenderSystem::of(g->engine())->setRenderer(SdlRenderer::offscreen(1280, 720, &TextEngine::shared()));
  // a returning player: first start done, a dozen weapons of every tier
  Prefs& p = g->prefs();
  p.setInt("firstStart", 1);
  p.setString("StoryLevel", "7");
  p.setString("Name", "玩家 4242");
  p.setInt("gold", 12345);
  p.setInt("gem", 67);
  std::string items;
  for (int i = 1; i <= 12; ++i) {
    p.setString(std::to_string(i), std::to_string((i * 3) % 30) + ";0;0;0;0;0;0;0;0");
    items += (i > 1 ? ";" : "") + std::to_string(i);
  }
  p.setString("items", items);
  p.setInt("lastItem", 12);
  p.setString("weapon", "1");
  // today's daily reward and calendar square already taken: the hub opens without its popups
  const int today = g->engine().clock().now().day;
  p.setInt("dailyRew5", today);
  p.setInt("weekDay4", today);
  return g;
}

void drawFrame(Game& g) {
  g.engine().frame(1.0f / 60);
  RenderSystem::of(g.engine())->draw(g.engine(), true);
}

void BM_HubOpen(benchmark::State& state) {
  auto g = makeGame();
  g->engine().loadSceneNow("MainMenu");
  drawFrame(*g);  // sprites tessellated and glyphs rasterised once, as a running game has them
  for (auto _ : state) {
    g->engine().loadSceneNow("MainMenu");
    drawFrame(*g);
  }
  state.counters["objects"] = double(g->engine().objectCount());
  state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_HubOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HubFrame(benchmark::State& state) {
  auto g = makeGame();
  g->engine().loadSceneNow("MainMenu");
  for (int i = 0; i < 10; ++i) drawFrame(*g);
  if (GameObject* menu = g->engine().find("Menu")) g->engine().sendMessage(menu, "GameType", MessageArg(g->engine().find("b_items")));
  for (auto _ : state) drawFrame(*g);
  state.counters["objects"] = double(g->engine().objectCount());
  state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

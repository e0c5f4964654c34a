// Loading a story level to its first frame, as "b_nextLevel" or the hub does: the scene file is
// read and built (the arena, the fighters with their rosters, the fight screen), woken, and its
// first frame runs (every Start, the first physics step). Headless: the draw of that frame is
// the render bench's business.
//
//   BM_StoryLoadWarm/N   level N loaded again and again in one game (templates already read),
//                        what a player meets from the second fight of a session on
//   BM_StoryLoadCold/N   the first load of level N in a fresh game (templates read on demand)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"

namespace {

std::unique_ptr<flail::Game> newGame(const std::string& level) {
  flail::GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 1;
  auto g = std::make_unique<flail::Game>(o);
  g->prefs().setString("weapon", "1");
  g->prefs().setString("1", "1;0;0;0;0;0;0;0;0");
  g->prefs().setString("StoryLevel", level);
  return g;
}

void loadToFirstFrame(flail::Game& g, const std::string& scene) {
  g.engine().loadSceneNow(scene);
  g.frame(1.0f / 60.0f);
  (void)flail::log::drain();
}

void BM_StoryLoadWarm(benchmark::State& state) {
  const std::string scene = std::to_string(state.range(0));
  auto g = newGame(scene);
  loadToFirstFrame(*g, scene);
  for (auto _ : state) loadToFirstFrame(*g, scene);
  state.SetLabel("level " + scene);
}
BENCHMARK(BM_StoryLoadWarm)->Arg(1)->Arg(8)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_StoryLoadCold(benchmark::State& state) {
  const std::string scene = std::to_string(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto g = newGame(scene);
    state.ResumeTiming();
    loadToFirstFrame(*g, scene);
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.SetLabel("level " + scene);
}
BENCHMARK(BM_StoryLoadCold)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

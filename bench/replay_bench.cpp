// Replays against real time: a one-against-one bot match recorded with scripted input (the
// player runs, steers with the stick, then stands while the bot comes for it; 3090 frames,
// about 51 s of game time) played again headless. `x_real_time` is game seconds played per wall
// second (the game is built outside the measurement: `flail replay` pays about as much again
// once). The machine may be busy: --benchmark_repetitions=5 and read the median.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game.h"
#include "app/replay.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace {

using namespace flail;

GameOptions headless(bool record) {
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 7;
  o.recordFights = record;
  return o;
}

const Replay& recordedMatch() {
  static const Replay replay = [] {
    log::setQuiet(true);
    Game game(headless(true));
    game.engine().loadSceneNow("1multiplayer1v1");
    Input& in = game.input();
    in.setKey(Key::A, true);
    for (int i = 0; i < 100; ++i) game.frame(1.0f / 60);
    in.setKey(Key::A, false);
    in.setStick({0.6f, 0.8f});
    for (int i = 0; i < 90; ++i) game.frame(0.0213f);
    in.setStick({0, 0});
    for (int i = 0; i < 2900; ++i) game.frame(1.0f / 60);
    return game.recorder()->current();
  }();
  return replay;
}

void BM_ReplayHeadless(benchmark::State& state) {
  const Replay& replay = recordedMatch();
  int mismatches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>(headless(false));
    state.ResumeTiming();
    ReplayOutcome o = playReplay(*game, replay);
    mismatches += o.firstMismatch >= 0;
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["game_s"] = replay.fight.seconds();
  state.counters["x_real_time"] = benchmark::Counter(replay.fight.seconds(), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_ReplayHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

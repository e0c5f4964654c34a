// Replays against real time: a one-against-one bot match recorded with scripted input (the
// player runs, steers with the stick, then stands while the bot comes for it; 3090 frames,
// about 51 s of game time) played again headless. `x_real_time` is game seconds played per wall
// second (the game is built outside the measurement: `flail replay` pays about as much again
// once). BM_VideoExport/FPS renders the first 12 s of the same match (the fight, before any end
// screen) offscreen through the software renderer at 1280 x 720 into an H.264 MP4 with its sound
// track, as `flail replay FILE --video OUT.mp4 --fps FPS` does; BM_VideoExportWhole/FPS the whole
// match, its end screen included (about 30 s of the 51: a shade over the whole picture and the
// payout panel). The export draws on the calling thread while its writer's thread converts and
// encodes (libx264 with threads of its own): the figure depends on how busy the machine is, so
// note the load beside it. BM_VideoExportCage/FPS renders 12 s of two players in the cage, the
// dearest arena to draw (its chain-link mesh: some 900 thin slanted triangles, zoomed out).
// BM_KeptFightsList/0 is the hub's list of kept fights read afresh over a folder anyone could
// have filled (the match above kept, three copies whose clocks or generator would freeze the
// game, a link that loops, a folder and a pipe under replay names, a sparse file of 4 GB): what
// the info page costs the first time it opens; /1 the same list again, read from what the
// first reading kept (every file unchanged). BM_ReplayOpen checks the match's file from end to
// end as a press on its row does (bytes_per_second: what a longer file costs).
// --benchmark_repetitions=5, read the median.
#include <benchmark/benchmark.h>

#include <memory>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "app/game.h"
#include "app/kept_fights.h"
#include "app/replay.h"
#include "app/replay_video.h"

#include <filesystem>
#include <sstream>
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

// A fight in `scene` recorded headless while `play` steers it.
template <typename Play>
Replay record(const char* scene, Play play) {
  log::setQuiet(true);
  Game game(headless(true));
  game.engine().loadSceneNow(scene);
  play(game, game.input());
  return game.recorder()->current();
}

void frames(Game& game, int n, float dt = 1.0f / 60) {
  for (int i = 0; i < n; ++i) game.frame(dt);
}

const Replay& recordedMatch() {
  static const Replay replay = record("1multiplayer1v1", [](Game& game, Input& in) {
    in.setKey(Key::A, true);
    frames(game, 100);
    in.setKey(Key::A, false);
    in.setStick({0.6f, 0.8f});
    frames(game, 90, 0.0213f);
    in.setStick({0, 0});
    frames(game, 2900);
  });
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

// A folder of kept fights anyone could have filled, made once.
const std::string& hostileFolder() {
  static const std::string folder = [] {
    namespace fs = std::filesystem;
    const fs::path d = fs::temp_directory_path() / ("flail-bench-kept-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    auto put = [&](const char* name, const std::function<void(ReplaySegment&)>& spoil) {
      Replay r = recordedMatch();
      spoil(r.fight);
      std::ofstream(d / name, std::ios::binary) << encodeReplay(r);
    };
    put("0009-1multiplayer1v1.flailreplay", [](ReplaySegment&) {});
    put("0008-step.flailreplay", [](ReplaySegment& s) { s.time.fixedDeltaTime = 1e-9f; });
    put("0007-backlog.flailreplay", [](ReplaySegment& s) { s.physicsBacklog = 1e300; });
    put("0006-generator.flailreplay", [](ReplaySegment& s) { s.random = {}; });
    fs::create_symlink(d / "0005-loop.flailreplay", d / "0005-loop.flailreplay");
    fs::create_directories(d / "0004-folder.flailreplay");
    ::mkfifo((d / "0003-pipe.flailreplay").c_str(), 0600);
    { std::ofstream(d / "0002-huge.flailreplay") << "FLAILRPL"; }
    fs::resize_file(d / "0002-huge.flailreplay", uint64_t(4) << 30);
    std::atexit([] { std::error_code ec; fs::remove_all(hostileFolder(), ec); });
    return d.string();
  }();
  return folder;
}

void BM_KeptFightsList(benchmark::State& state) {
  const std::string& folder = hostileFolder();
  Game game(headless(false));
  auto kept = std::make_unique<AppKeptFights>(game, folder, false);
  size_t rows = 0, damaged = 0;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      state.PauseTiming();
      kept = std::make_unique<AppKeptFights>(game, folder, false);  // nothing read before
      state.ResumeTiming();
    }
    auto list = kept->list();
    rows = list.size();
    damaged = 0;
    for (const KeptFight& k : list) damaged += !k.error.empty();
  }
  state.counters["rows"] = double(rows);
  state.counters["damaged"] = double(damaged);
}
BENCHMARK(BM_KeptFightsList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplayOpen(benchmark::State& state) {
  const std::string file = hostileFolder() + "/0009-1multiplayer1v1.flailreplay";
  size_t frames = 0;
  for (auto _ : state) frames = openReplay(file).fight.frameCount();
  state.counters["frames"] = double(frames);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(file)));
}
BENCHMARK(BM_ReplayOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void exportVideo(benchmark::State& state, const Replay& replay, int fps) {
  ReplayCommand c;
  c.file = "bench";
  c.video = (std::filesystem::temp_directory_path() / "flail-bench-video.mp4").string();
  c.fps = fps;
  for (auto _ : state) {
    std::ostringstream out, err;
    exportReplayVideo(replay, c, out, err);
  }
  std::filesystem::remove(c.video);
  state.counters["game_s"] = replay.fight.seconds();
  state.counters["x_real_time"] = benchmark::Counter(replay.fight.seconds(), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VideoExport(benchmark::State& state) {
  static const Replay opening = [] {
    Replay r = recordedMatch();
    double t = 0;
    size_t n = 0;
    while (n < r.fight.frames.size() && t < 12.0) t += r.fight.frames[n++].dt;
    r.fight.frames.resize(n);
    return r;
  }();
  exportVideo(state, opening, int(state.range(0)));
}
BENCHMARK(BM_VideoExport)->Arg(30)->Arg(60)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_VideoExportWhole(benchmark::State& state) { exportVideo(state, recordedMatch(), int(state.range(0))); }
BENCHMARK(BM_VideoExportWhole)->Arg(30)->Arg(60)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The two players run at each other and fight on: 12 s of the cage.
const Replay& recordedCage() {
  static const Replay replay = record("5Versus", [](Game& game, Input& in) {
    in.setKey(Key::D, true);
    in.setKey(Key::Left, true);
    frames(game, 360);
    in.setKey(Key::D, false);
    in.setKey(Key::Left, false);
    frames(game, 360);
  });
  return replay;
}

void BM_VideoExportCage(benchmark::State& state) { exportVideo(state, recordedCage(), int(state.range(0))); }
BENCHMARK(BM_VideoExportCage)->Arg(30)->Arg(60)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

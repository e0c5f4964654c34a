// What online play adds to a frame of versus: the same arena and the same sticks, played by two
// games on their own (local versus, both fighters on each one's two gamepads) and by two games in this
// process that meet through a relay on a thread of their own (each frame of each game runs one
// lockstep frame: its input sampled and sent, the other's polled, the body hash taken, every 30
// frames a hash sent). Times are the game thread's own CPU time per frame (CLOCK_THREAD_CPUTIME_ID),
// so the round trip the lockstep waits for costs nothing here; "waits" says how often it waited.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/game.h"
#include "app/online.h"
#include "app/relay.h"
#include "engine/net/relay_protocol.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace {

using namespace flail;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

GameOptions options(const std::string& relay) {
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 7;
  o.relayAddress = relay;
  return o;
}

// The sticks: each player walks one way for 50 frames, then the other. Online, the stick sampled
// before frame F plays in frame F + the input delay; local versus plays it as late (and the relay's
// seed is the local games' seed), so both fights are alike.
Vec2 stickAt(int frame, int player) {
  if (frame < 0) return {};
  const float dir = (frame / 50) % 2 == 0 ? 1.0f : -1.0f;
  return {player == 0 ? dir : -dir, 0};
}

void BM_VersusFrameLocal(benchmark::State& state) {
  // Two games, frame after frame, as the online case runs them (two engines in one thread share
  // its caches): each plays both fighters on its two gamepads.
  Game a(options("")), b(options(""));
  a.engine().loadSceneNow("1Versus");
  b.engine().loadSceneNow("1Versus");
  int frame = 0;
  for (auto _ : state) {
    double spent = 0;
    for (Game* g : {&a, &b}) {
      g->input().setStick(0, stickAt(frame - net::kInputDelay, 0));
      g->input().setStick(1, stickAt(frame - net::kInputDelay, 1));
      const double t = threadSeconds();
      g->frame(OnlinePlay::kTick);
      spent += threadSeconds() - t;
    }
    state.SetIterationTime(spent / 2);
    ++frame;
  }
}
BENCHMARK(BM_VersusFrameLocal)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_VersusFrameOnline(benchmark::State& state) {
  RelayOptions ro;
  ro.ratePerSecond = 1e9;  // the games run faster than real time
  ro.burst = 1e9;
  ro.seed = 7;
  RelayServer relay(ro);
  std::thread serving([&] { relay.run(); });
  {
    const std::string address = "127.0.0.1:" + std::to_string(relay.port());
    Game a(options(address)), b(options(address));
    a.online().join(1234, 1);
    for (int i = 0; i < 2000 && a.online().phase() != OnlineService::Phase::Waiting; ++i) {
      a.frame(OnlinePlay::kTick);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    b.online().join(1234, 1);
    for (int i = 0; i < 2000 && (a.online().phase() != OnlineService::Phase::Playing ||
                                 b.online().phase() != OnlineService::Phase::Playing); ++i) {
      a.frame(OnlinePlay::kTick);
      b.frame(OnlinePlay::kTick);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (a.online().phase() != OnlineService::Phase::Playing) state.SkipWithError("the match did not start");
    int frame = 0;
    for (auto _ : state) {
      a.input().setStick(0, stickAt(frame, 0));
      b.input().setStick(0, stickAt(frame, 1));
      // Each game's frame until it has run its next lockstep frame; only the game threads' own
      // time is counted.
      double spent = 0;
      for (Game* g : {&a, &b}) {
        const uint32_t before = g->online().report().frames;
        g->online().limitFrames(before + 1);
        for (int k = 0; k < 1000 && g->online().report().frames == before &&
                        g->online().phase() == OnlineService::Phase::Playing; ++k) {
          const double t = threadSeconds();
          g->frame(OnlinePlay::kTick);
          spent += threadSeconds() - t;
        }
      }
      state.SetIterationTime(spent / 2);
      ++frame;
    }
    state.counters["waits"] = double(a.online().report().waits + b.online().report().waits) / 2;
    state.counters["frames"] = double(a.online().report().frames);
  }
  relay.stop();
  serving.join();
}
BENCHMARK(BM_VersusFrameOnline)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  flail::log::init(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// What online play adds to a frame of versus: the same arena and the same sticks, played by two
// games on their own (local versus, both fighters on each one's two gamepads) and by two games in this
// process that meet through a relay on a thread of their own (each frame of each game runs one
// lockstep frame: its input sampled and handed to the link, the other's polled, the body hash taken,
// every 30 frames a hash sent). Times are the game thread's own CPU time per frame (CLOCK_THREAD_CPUTIME_ID),
// so the round trip the lockstep waits for costs nothing here; "waits" says how often it waited.
//
// BM_VersusFrameLocal and BM_VersusFrameOnline run frames back to back: a message between the games
// then takes many frames to cross, so the lockstep often finds the other's input missing and has
// the link send at once (a wake of its thread) before it waits. BM_VersusFramePaced plays at the
// pace of play, each pair a frame every 20 ms, a local and an online frame in turn (each after
// 10 ms of sleep) so that the machine's load falls on both alike; as such a frame starts with cold
// caches and a busy machine stretches a few, it tells the medians beside the means.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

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

double median(std::vector<double> times) {
  if (times.empty()) return 0;
  std::nth_element(times.begin(), times.begin() + ptrdiff_t(times.size() / 2), times.end());
  return times[times.size() / 2];
}

// Two games, frame after frame, as the online case runs them (two engines in one thread share its
// caches): each plays both fighters on its two gamepads.
struct LocalPair {
  Game a{options("")}, b{options("")};
  int frame = 0;
  LocalPair() {
    a.engine().loadSceneNow("1Versus");
    b.engine().loadSceneNow("1Versus");
  }
  // One frame of each game; the game thread's seconds a frame.
  double step() {
    double spent = 0;
    for (Game* g : {&a, &b}) {
      g->input().setStick(0, stickAt(frame - net::kInputDelay, 0));
      g->input().setStick(1, stickAt(frame - net::kInputDelay, 1));
      const double t = threadSeconds();
      g->frame(OnlinePlay::kTick);
      spent += threadSeconds() - t;
    }
    ++frame;
    return spent / 2;
  }
};

// Two games that have met through a relay serving on its own thread.
struct OnlinePair {
  static RelayOptions relayOptions() {
    RelayOptions ro;
    ro.ratePerSecond = 1e9;  // the games run faster than real time
    ro.burst = 1e9;
    ro.seed = 7;
    return ro;
  }
  RelayServer relay{relayOptions()};
  std::thread serving{[this] { relay.run(); }};
  std::string address = "127.0.0.1:" + std::to_string(relay.port());
  std::unique_ptr<Game> a = std::make_unique<Game>(options(address)), b = std::make_unique<Game>(options(address));
  int frame = 0;
  bool started = false;

  OnlinePair() {
    a->online().join(1234, 1);
    for (int i = 0; i < 2000 && a->online().phase() != OnlineService::Phase::Waiting; ++i) {
      a->frame(OnlinePlay::kTick);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    b->online().join(1234, 1);
    for (int i = 0; i < 2000 && !(playing(*a) && playing(*b)); ++i) {
      a->frame(OnlinePlay::kTick);
      b->frame(OnlinePlay::kTick);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    started = playing(*a) && playing(*b);
  }
  ~OnlinePair() {
    a.reset();
    b.reset();
    relay.stop();
    serving.join();
  }
  static bool playing(Game& g) { return g.online().phase() == OnlineService::Phase::Playing; }

  // Each game's frames until it has run its next lockstep frame; the game thread's seconds a frame.
  double step() {
    a->input().setStick(0, stickAt(frame, 0));
    b->input().setStick(0, stickAt(frame, 1));
    double spent = 0;
    for (Game* g : {a.get(), b.get()}) {
      const uint32_t before = g->online().report().frames;
      g->online().limitFrames(before + 1);
      for (int k = 0; k < 1000 && g->online().report().frames == before && playing(*g); ++k) {
        const double t = threadSeconds();
        g->frame(OnlinePlay::kTick);
        spent += threadSeconds() - t;
      }
    }
    ++frame;
    return spent / 2;
  }
  void count(benchmark::State& state) const {
    state.counters["waits"] = double(a->online().report().waits + b->online().report().waits) / 2;
    state.counters["frames"] = double(a->online().report().frames);
  }
};

void BM_VersusFrameLocal(benchmark::State& state) {
  LocalPair pair;
  std::vector<double> times;
  for (auto _ : state) {
    times.push_back(pair.step());
    state.SetIterationTime(times.back());
  }
  state.counters["median_us"] = median(times) * 1e6;
}
BENCHMARK(BM_VersusFrameLocal)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_VersusFrameOnline(benchmark::State& state) {
  OnlinePair pair;
  if (!pair.started) state.SkipWithError("the match did not start");
  std::vector<double> times;
  for (auto _ : state) {
    times.push_back(pair.step());
    state.SetIterationTime(times.back());
  }
  state.counters["median_us"] = median(times) * 1e6;
  pair.count(state);
}
BENCHMARK(BM_VersusFrameOnline)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The benchmark's time is the online frame's; local_us and online_us are the means, local_median_us
// and online_median_us the medians, added_pct what the online median adds to the local one.
void BM_VersusFramePaced(benchmark::State& state) {
  LocalPair local;
  OnlinePair online;
  if (!online.started) state.SkipWithError("the match did not start");
  std::vector<double> l, o;
  for (auto _ : state) {
    // Each pair's frames 20 ms apart, and each frame after 10 ms of sleep, as the other's.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    l.push_back(local.step());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    o.push_back(online.step());
    state.SetIterationTime(o.back());
  }
  double ls = 0, os = 0;
  for (size_t i = 0; i < l.size(); ++i) ls += l[i], os += o[i];
  state.counters["local_us"] = ls / double(std::max<size_t>(1, l.size())) * 1e6;
  state.counters["online_us"] = os / double(std::max<size_t>(1, o.size())) * 1e6;
  const double lm = median(l), om = median(o);
  state.counters["local_median_us"] = lm * 1e6;
  state.counters["online_median_us"] = om * 1e6;
  state.counters["added_pct"] = lm > 0 ? (om / lm - 1) * 100 : 0;
  online.count(state);
}
BENCHMARK(BM_VersusFramePaced)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  flail::log::init(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

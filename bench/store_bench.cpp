// Profile store throughput: each set is a committed write to the profile's write-ahead log (the
// disk is synced at the log's checkpoints only); the in-memory numbers show the store's own cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/prefs.h"
#include "tests/support/temp_dir.h"

namespace {

using flail::test::TempDir;

// range(0): 0 = ":memory:", 1 = a file profile.
struct Profile {
  explicit Profile(const benchmark::State& state)
      : prefs(flail::Prefs::open(state.range(0) ? dir.file("profile.db") : ":memory:")) {
    // Neighbouring keys, so lookups walk a real tree (each set on a file appends to the log).
    for (int i = 0; i < 100; ++i) prefs->setInt("key" + std::to_string(i), i);
  }
  TempDir dir;
  std::unique_ptr<flail::Prefs> prefs;
};

void setLabel(benchmark::State& state) { state.SetLabel(state.range(0) ? "file" : "memory"); }

void BM_SetInt(benchmark::State& state) {
  Profile p(state);
  int i = 0;
  for (auto _ : state) p.prefs->setInt("gold", i++);
  state.SetItemsProcessed(state.iterations());
  setLabel(state);
}
BENCHMARK(BM_SetInt)->Arg(0)->Arg(1)->UseRealTime();

void BM_SetString(benchmark::State& state) {
  Profile p(state);
  // Alternate two values so every set is a real write.
  const std::string values[2] = {"1;2;3;4;5;6;7;8;", "1;2;3;4;5;6;7;9;"};
  int i = 0;
  for (auto _ : state) p.prefs->setString("items", values[i++ & 1]);
  state.SetItemsProcessed(state.iterations());
  setLabel(state);
}
BENCHMARK(BM_SetString)->Arg(0)->Arg(1)->UseRealTime();

// Setting the value a key already holds costs no write.
void BM_SetIntUnchanged(benchmark::State& state) {
  Profile p(state);
  p.prefs->setInt("gold", 2000);
  for (auto _ : state) p.prefs->setInt("gold", 2000);
  state.SetItemsProcessed(state.iterations());
  setLabel(state);
}
BENCHMARK(BM_SetIntUnchanged)->Arg(0)->Arg(1);

void BM_GetInt(benchmark::State& state) {
  Profile p(state);
  p.prefs->setInt("gold", 2000);
  for (auto _ : state) benchmark::DoNotOptimize(p.prefs->getInt("gold"));
  state.SetItemsProcessed(state.iterations());
  setLabel(state);
}
BENCHMARK(BM_GetInt)->Arg(0)->Arg(1);

void BM_GetIntAbsent(benchmark::State& state) {
  Profile p(state);
  for (auto _ : state) benchmark::DoNotOptimize(p.prefs->getInt("neverSet"));
  state.SetItemsProcessed(state.iterations());
  setLabel(state);
}
BENCHMARK(BM_GetIntAbsent)->Arg(0)->Arg(1);

void BM_GetString(benchmark::State& state) {
  Profile p(state);
  p.prefs->setString("name", "钻石不足");
  for (auto _ : state) benchmark::DoNotOptimize(p.prefs->getString("name"));
  state.SetItemsProcessed(state.iterations());
  setLabel(state);
}
BENCHMARK(BM_GetString)->Arg(0)->Arg(1);

// Start-up: opening (and checking) an existing profile of a few hundred keys.
void BM_OpenExisting(benchmark::State& state) {
  TempDir dir;
  std::string path = dir.file("profile.db");
  {
    auto prefs = flail::Prefs::open(path);
    for (int i = 0; i < 300; ++i) prefs->setString("key" + std::to_string(i), "some value");
  }
  for (auto _ : state) benchmark::DoNotOptimize(flail::Prefs::open(path));
}
BENCHMARK(BM_OpenExisting)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

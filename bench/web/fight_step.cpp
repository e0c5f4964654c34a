// A fight's game step without drawing, the same program built for the desktop (bench_fight_step)
// and for WebAssembly (build-web/fight_step.js, run by Node.js), so the two can be set side by
// side in one run (bench/web/web_bench.js). The fight: "1multiplayer5", five fighters with their
// weapons, the player's stick swept back and forth, nobody falling (health is huge). One frame is
// one fixed step of 0.02 s: every component's hooks, the physics step and its contacts.
//   fight_step [ROUNDS] [FRAMES]   prints the median time a frame over ROUNDS rounds of FRAMES
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/fight/stats.h"

using namespace flail;

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  log::init(true);
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 1;
  if (const char* root = std::getenv("FLAIL_CONTENT")) o.contentRoot = root;
  Game game(o);
  Engine& e = game.engine();
  e.time().fixedDeltaTime = 0.02f;
  e.loadSceneNow("1multiplayer5");
  int frame = 0;
  auto step = [&] {
    game.input().setStick({(frame / 50) % 2 == 0 ? 1.0f : -1.0f, 0.3f});
    ++frame;
    game.frame(0.02f);
  };
  step();
  if (PhysicsWorld* w = PhysicsWorld::of(e)) w->raw()->SetAllowSleeping(false);
  for (const auto& r : e.roots())
    if (auto* s = r->getComponent<Stats>()) s->hp = 1e9f;
  for (int i = 0; i < 200; ++i) step();  // past the countdown, into the fight
  std::vector<double> perFrame;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) step();
    perFrame.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames);
  }
  std::sort(perFrame.begin(), perFrame.end());
  std::printf("fight step (%s, %zu objects, no drawing): %.4f ms a frame (median of %d rounds of %d frames; fastest %.4f)\n",
              e.sceneName().c_str(), e.objectCount(), perFrame[perFrame.size() / 2], rounds, frames, perFrame.front());
  return 0;
}

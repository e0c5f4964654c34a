#include "app/game.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"

namespace flail {

namespace {

std::string defaultContentRoot() {
  if (const char* env = std::getenv("FLAIL_CONTENT"); env && *env) return env;
  return std::string(FLAIL_SOURCE_DIR) + "/content";
}

}  // namespace

struct Game::Presentation {};

void registerAllComponents(TypeRegistry& types) {
  (void)types;
}

Game::Game(const GameOptions& options) : options_(options) {
  if (options_.contentRoot.empty()) options_.contentRoot = defaultContentRoot();
  if (options_.settingsPath.empty()) options_.settingsPath = options_.contentRoot + "/settings.json";
  registerAllComponents(TypeRegistry::global());
  engine_ = std::make_unique<Engine>(TypeRegistry::global());
  engine_->makeCurrent();
  uint64_t seed = options_.seed ? *options_.seed
                                : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  engine_->random().setSeed(seed);
  prefs_ = Prefs::open(options_.profilePath.empty() ? Prefs::defaultPath() : options_.profilePath);
  Input::install(*engine_);
}

Game::~Game() = default;

Input& Game::input() { return *Input::of(*engine_); }

void Game::frame(float dt) {
  engine_->makeCurrent();
  engine_->frame(dt);
}

void Game::screenshot(const std::string& file) {
  throw FatalError("screenshot needs a window, and this build has none yet: " + file);
}

bool Game::hasWindow() const { return false; }

Vec2 Game::worldToScreen(Vec2) { throw FatalError("world positions need the main camera, which comes with the renderer"); }

bool Game::pumpEvents() { return true; }

std::string Game::firstScene() const { return "Main"; }

}  // namespace flail

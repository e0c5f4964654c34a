#include "app/game.h"

#include "app/overlay_geometry.h"
#include "app/kept_fights.h"
#include "app/online.h"
#include "app/replay.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "game/bridge/managers.h"
#include "game/bridge/register.h"
#include "game/register.h"
#include "engine/content/content_library.h"
#include "engine/core/content_root.h"
#include "engine/core/error.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/input/input.h"
#include "engine/input/sdl_events.h"
#include "engine/physics/physics.h"
#include "engine/platform/notifications.h"
#include "engine/platform/platform.h"
#include "engine/platform/web_request.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/text.h"
#include "engine/render/window.h"
#include "engine/store/prefs.h"
#include "engine/ui/ui.h"

namespace flail {

namespace {

}  // namespace

// content/settings.json: build settings (first scene, font, addresses of the build).
BuildSettings readBuildSettings(const std::string& root, const std::string& file) {
  // Fills both the parsed document and a flat copy of its values. Without a file the document
  // stays an empty object, and the platform and bridge readers still run on it, just as for a file
  // holding {}.
  BuildSettings s;
  s.file = file.empty() ? root + "/settings.json" : file;
  s.doc.type = json_reader::Type::Object;
  s.values = json::object();
  std::error_code ec;
  if (!std::filesystem::exists(s.file, ec)) {
    if (!file.empty()) throw ContentError(s.file, 0, "no such settings file");
  } else {
    std::ifstream in(s.file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open is neither good nor at its end, so this catches a file that
    // exists but cannot be opened.
    if (!in.good() && !in.eof()) throw ContentError(s.file, 0, "cannot read the settings file");
    s.doc = json_reader::parse(text, s.file);
    if (!s.doc.isObject()) throw ContentError(s.file, s.doc.line, "settings must be an object");
    // The settings are flat: strings, numbers and booleans by key.
    for (const auto& m : s.doc.members) {
      const auto& x = m.value;
      if (x.isString()) s.values[m.key] = x.string;
      else if (x.isNumber()) s.values[m.key] = x.number;
      else if (x.isBool()) s.values[m.key] = x.boolean;
      else throw ContentError(s.file, m.line, "setting \"" + m.key + "\" must be a string, number or boolean");
    }
  }
  s.platform = PlatformSettings::read(s.doc, s.file);
  Zn::BridgeSettings::read(s.doc, s.file);  // only checked here; configureBridge applies it
  return s;
}

// What exists only with a window: SDL's video, the window and its renderer.
struct Game::Presentation {
  // Set once SDL_InitSubSystem has succeeded, so the destructor gives back only what was taken; it
  // stays false in headless and offscreen runs.
  bool sdlStarted = false;
  std::unique_ptr<Window> window;
  ~Presentation() {
    // The window must be gone before the video subsystem it was made with shuts down.
    window.reset();
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  }
};

// The flag speaks for the global registry alone: a second call with that one returns at once,
// while another registry goes through the registrations each time.
void registerAllComponents(TypeRegistry& types) {
  static bool done = false;
  if (done && &types == &TypeRegistry::global()) return;
  registerPhysicsComponents(types);
  registerRenderComponents(types);
  registerAudioComponents(types);
  registerUiComponents(types);
  registerGameComponents(types);
  if (&types == &TypeRegistry::global()) done = true;
}

Game::Game(const GameOptions& options) : options_(options) {
  options_.contentRoot = contentRoot(options_.contentRoot);
  BuildSettings build = readBuildSettings(options_.contentRoot, options_.settingsPath);
  options_.settingsPath = build.file;
  settingsDoc_ = std::move(build.doc);
  auto settings = std::make_shared<Settings>(std::move(build.values));
  registerAllComponents(TypeRegistry::global());

  engine_ = std::make_unique<Engine>(TypeRegistry::global());
  engine_->makeCurrent();
  uint64_t seed = options_.seed ? *options_.seed
                                : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  engine_->random().setSeed(seed);
  const std::string profilePath = options_.profilePath.empty() ? Prefs::defaultPath() : options_.profilePath;
  prefs_ = Prefs::open(profilePath);
  // The game's components reach the profile and the build settings through the engine.
  engine_->setService<Prefs>(prefs_);
  engine_->setService<Settings>(settings);

  if (std::string font = setting("fontPath"); !font.empty()) {
    TextEngine::shared().setFont(false, FontFace{font, 0});
    TextEngine::shared().setFont(true, FontFace{font, 0});
  }

  Input::install(*engine_);
  PhysicsWorld::install(*engine_);
  presentation_ = std::make_unique<Presentation>();
  std::unique_ptr<Renderer> renderer;
  if (options_.window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
      throw FatalError(std::string("cannot start the display: ") + SDL_GetError());
    presentation_->sdlStarted = true;
    Window::Options wo;
    wo.width = options_.width;
    wo.height = options_.height;
    presentation_->window = std::make_unique<Window>(wo);
    SdlRenderer::Options ro;
    if (const char* d = std::getenv("FLAIL_RENDER_DRIVER"); d && *d) ro.driver = d;
    ro.vsync = true;
    renderer = std::make_unique<SdlRenderer>(presentation_->window->sdl(), ro);
  } else if (options_.offscreen) {
    renderer = SdlRenderer::offscreen(options_.width, options_.height);
  } else {
    renderer = std::make_unique<NullRenderer>(options_.width, options_.height);
  }
  // Sprites and sounds come from the same content folder as the scenes.
  engine_->setService<SpriteLibrary>(options_.sprites ? options_.sprites
                                                      : RenderSystem::loadSprites(options_.contentRoot + "/sprites"));
  RenderSystem::install(*engine_, std::move(renderer));
  AudioSystem::install(*engine_, options_.nullAudio).setSoundDir(options_.contentRoot + "/sounds");
  UiSystem::install(*engine_);
  PlatformSettings platform = build.platform;
  platform.scripted = options_.loopbackOnly;  // the same runs that reach no outside address
  Platform::install(*engine_, platform);
  configureBridge(settingsDoc_, options_.settingsPath);
  engine_->setService<Zn::OverlayGeometry>(std::make_shared<UiOverlayGeometry>(*engine_));
  WebRequests::install(*engine_).setLoopbackOnly(options_.loopbackOnly);
  Notifications::install(*engine_, profilePath);  // the desktop keeps its schedule beside the profile

  content_ = std::make_shared<ContentLibrary>(options_.contentRoot);
  engine_->setContent(content_);
  if (options_.recordFights) {
    std::string folder = options_.replayFolder.empty() ? replayFolderFor(profilePath) : options_.replayFolder;
    recorder_ = std::make_unique<ReplayRecorder>(*engine_, folder);
    engine_->addSubsystem(recorder_.get());
  }
  // The hub's list of kept fights reads the same folder the recorder keeps them in.
  keptFights_ = std::make_shared<AppKeptFights>(
      *this, options_.replayFolder.empty() ? replayFolderFor(profilePath) : options_.replayFolder,
      options_.pacedReplays);
  engine_->setService<KeptFights>(keptFights_);
  std::string relay = options_.relayAddress.empty() ? setting("relayAddress") : options_.relayAddress;
  if (relay.empty()) relay = "127.0.0.1:7420";
  // A relay named on the command line is the runner's choice (a test's network namespace); the
  // settings' one is held to this machine in scripted runs.
  online_ = std::make_shared<OnlinePlay>(*this, relay, options_.loopbackOnly && options_.relayAddress.empty());
  engine_->setService<OnlineService>(online_);
}

// After the swap the parameter holds the old profile, which goes back to the caller. The service
// is replaced too, so that components looking up Prefs and callers of prefs() see the same one.
std::shared_ptr<Prefs> Game::swapPrefs(std::shared_ptr<Prefs> p) {
  std::swap(prefs_, p);
  engine_->setService<Prefs>(prefs_);
  return p;
}

// The order matters. The recorder finishes while the engine still exists. The engine goes next,
// because it was given a raw pointer to the recorder and a renderer built on the window; left to
// member order, the recorder and the window would be destroyed before it.
Game::~Game() {
  if (recorder_) recorder_->finish();
  engine_.reset();
  presentation_.reset();
}

Input& Game::input() {
  // In an online match the device's input goes to the match, which plays it as its seat's.
  if (online_)
    if (Input* local = online_->localInput()) return *local;
  return *Input::of(*engine_);
}

void Game::step(float dt) {
  if (recorder_) recorder_->beforeFrame();
  engine_->frame(dt);
  if (recorder_) recorder_->afterFrame(dt);
}

void Game::frame(float dt) {
  engine_->makeCurrent();
  if (!online_->frame(dt)) step(dt);
  // Headless runs (drive, tests, sim) draw nothing: the null renderer would only count the calls.
  if (hasWindow()) RenderSystem::of(*engine_)->draw(*engine_, true);
  // A kept fight asked for from the hub during this frame plays now, from its own start.
  keptFights_->runPending();
}

void Game::screenshot(const std::string& file) {
  if (!hasWindow()) throw FatalError("a screenshot needs a window (flail drive --window)");
  // Draw the current state again without presenting, so the pixels are this frame's.
  RenderSystem* rs = RenderSystem::of(*engine_);
  rs->draw(*engine_, false);
  // The result is kept instead of throwing at once, so that endFrame() closes the frame even when
  // the file cannot be written.
  bool ok = rs->renderer().saveScreenshot(file);
  rs->renderer().endFrame();
  if (!ok) throw FatalError("cannot write the screenshot " + file);
}

bool Game::hasWindow() const { return presentation_ && presentation_->window != nullptr; }

Vec2 Game::worldToScreen(Vec2 world) { return RenderSystem::of(*engine_)->worldToScreen(world); }

// The quit request is tested before the window, so it ends headless loops as well. Without a
// window and a request the answer stays true, and such a loop needs its own frame limit.
bool Game::pumpEvents() {
  // The exit panel's confirm and the publisher's ApplicationExit ask the platform to quit.
  if (quitRequested()) return false;
  if (!hasWindow()) return true;
  return pumpSdlEvents(input(), presentation_->window->width(), presentation_->window->height());
}

bool Game::quitRequested() const {
  Platform* p = Platform::of(*engine_);
  return p && p->quitRequested();
}

std::string Game::setting(const std::string& key) const { return engine_->service<Settings>()->getString(key); }

std::string Game::firstScene() const {
  std::string s = setting("firstScene");
  return s.empty() ? "Sandbox" : s;
}

}  // namespace flail

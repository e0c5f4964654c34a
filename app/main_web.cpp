// flail in a browser page: the game in a canvas, one frame per call of the browser's frame
// callback (requestAnimationFrame through emscripten_set_main_loop); a frame never blocks.
//
// The page (web/flail_page.js) decides before the game starts where the profile lives: the file
// /profile/profile.db in an IndexedDB-backed folder, or a throwaway profile in memory when the
// browser gives the page no IndexedDB. After every frame in which the profile committed a write
// the page is asked to copy the folder to IndexedDB, so nothing the game said was saved is lost
// when the tab closes.
//
// The page talks to the game through a few exported functions: flail_drive (the automation
// protocol of `flail drive`, one command in, one answer out), flail_key ("back"),
// flail_engine_message (the bridge's answers, see engine/platform/java_bridge_web.cpp).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/drive.h"
#include "app/game.h"
#include "app/online.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/net/relay_link.h"
#include "engine/render/text.h"
#include "engine/store/prefs.h"

using namespace flail;

// What the page's flailPage.NAME() answers, as text in memory the caller frees.
EM_JS(char*, page_text_of, (const char* name), {
  const s = String(flailPage[UTF8ToString(name)]());
  const n = lengthBytesUTF8(s) + 1;
  const p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

namespace {

std::string pageText(const char* name) {
  char* p = page_text_of(name);
  std::string s = p;
  std::free(p);
  return s;
}

struct Session {
  std::unique_ptr<Game> game;
  std::unique_ptr<Driver> driver;
  double lastMs = 0;
  uint64_t savedWrites = 0;
  int width = 0, height = 0;
  bool firstFrameSaid = false;
  std::string scene;  // the scene the page was last told of
  // What each frame cost (ms of the game's work in the frame callback) and the time between
  // frame callbacks, for the page's frame figures.
  std::vector<float> costs, intervals;
};
Session* g = nullptr;
constexpr size_t kKeptFrames = 100000;

nlohmann::json summary(std::vector<float> v) {
  if (v.empty()) return {{"frames", 0}};
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (float x : v) sum += x;
  auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
  return {{"frames", v.size()}, {"mean", sum / double(v.size())}, {"p50", at(0.5)}, {"p95", at(0.95)},
          {"max", v.back()}};
}

// The page's size in CSS pixels; the renderer draws at the device's pixel ratio (the window
// asks SDL for high-DPI output).
void pageSize(int& w, int& h) {
  w = EM_ASM_INT({ return window.innerWidth; });
  h = EM_ASM_INT({ return window.innerHeight; });
  if (w < 64) w = 64;
  if (h < 64) h = 64;
}

// The canvas fills the page: a resized page (a phone turned) resizes the game's window.
void followPageSize() {
  int w = 0, h = 0;
  pageSize(w, h);
  if (w == g->width && h == g->height) return;
  g->width = w;
  g->height = h;
  if (SDL_Window* win = SDL_GetWindowFromID(1)) SDL_SetWindowSize(win, w, h);
}

void tick() {
  const double now = emscripten_get_now();
  if (g->lastMs != 0 && g->intervals.size() < kKeptFrames) g->intervals.push_back(float(now - g->lastMs));
  // A hidden tab gets no frames; the first frame after it is one frame long, not the whole gap.
  float dt = float((now - g->lastMs) / 1000.0);
  if (g->lastMs == 0 || dt > 0.1f) dt = 1.0f / 60.0f;
  g->lastMs = now;
  try {
    followPageSize();
    if (!g->game->pumpEvents()) {
      emscripten_cancel_main_loop();
      EM_ASM({ flailPage.quit(); });
      return;
    }
    g->game->frame(dt);
  } catch (const std::exception& e) {
    emscripten_cancel_main_loop();
    log::error(std::string("the game stopped: ") + e.what());
    EM_ASM({ flailPage.fatal(UTF8ToString($0)); }, e.what());
    return;
  }
  if (g->costs.size() < kKeptFrames) g->costs.push_back(float(emscripten_get_now() - now));
  if (g->game->engine().sceneName() != g->scene) {
    g->scene = g->game->engine().sceneName();
    EM_ASM({ flailPage.sceneShown(UTF8ToString($0)); }, g->scene.c_str());
  }
  if (!g->firstFrameSaid) {
    g->firstFrameSaid = true;
    EM_ASM({ flailPage.firstFrame(); });
  }
  // Copy the profile to IndexedDB after each frame that committed to it.
  const uint64_t writes = g->game->prefs().writes();
  if (writes != g->savedWrites) {
    g->savedWrites = writes;
    EM_ASM({ flailPage.saveProfile(); });
  }
}

}  // namespace

extern "C" {

// One drive command (JSON text) in, its answer (JSON text, valid until the next call) out.
EMSCRIPTEN_KEEPALIVE const char* flail_drive(const char* line) {
  static std::string answer;
  if (!g || !g->driver) {
    answer = R"({"ok":false,"error":"the game has not started"})";
    return answer.c_str();
  }
  answer = g->driver->handleLine(line ? line : "").dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

// A key of the device that is no key of the page: "back" (the phone's back key).
EMSCRIPTEN_KEEPALIVE int flail_key(const char* name) {
  if (!g || !g->game || !name) return 0;
  if (std::string(name) == "back") {
    g->game->input().pressBack();
    return 1;
  }
  return 0;
}

// The frames since the last call: what each cost the game and the time between them (ms).
EMSCRIPTEN_KEEPALIVE const char* flail_frame_stats() {
  static std::string answer;
  if (!g) return "{}";
  answer = nlohmann::json{{"cost", summary(g->costs)}, {"interval", summary(g->intervals)}}.dump();
  g->costs.clear();
  g->intervals.clear();
  return answer.c_str();
}

// The page stopped the frames (a second holder of the profile, a test): stop drawing too.
EMSCRIPTEN_KEEPALIVE void flail_stop() { emscripten_cancel_main_loop(); }

}  // extern "C"

int main() {
  log::init(false);
  g = new Session();
  GameOptions o;
  o.window = true;
  o.nullAudio = false;
  o.contentRoot = "/content";
  o.recordFights = true;
  // A kept fight played from the hub runs at once: at its recorded pace it would hold the page's
  // one thread (and show nothing) for the fight's whole length.
  o.pacedReplays = false;
  // The page says where the profile is: "/profile/profile.db", or ":memory:" when the browser
  // gives it no IndexedDB.
  o.profilePath = pageText("profilePath");
  // Automated runs (the browser tests) reach only this machine.
  o.loopbackOnly = EM_ASM_INT({ return flailPage.loopbackOnly() ? 1 : 0; }) != 0;
  // The page's ?relay= names the relay of online matches; an automated run takes only one of
  // this machine (any other is said and left for the settings' relay).
  const std::string relayAddress = pageText("relayAddress");
  if (!relayAddress.empty() && o.loopbackOnly && !net::RelayLink::isLoopback(relayAddress))
    log::warn("the page's relay " + relayAddress + " is not on this machine: an automated run reaches only this machine");
  else
    o.relayAddress = relayAddress;
  pageSize(o.width, o.height);
  g->width = o.width;
  g->height = o.height;
  // The page's font subset replaces the system's font (there is no fontconfig in a page).
  TextEngine::shared().setFont(false, FontFace{"/fonts/flail-regular.otf", 0});
  TextEngine::shared().setFont(true, FontFace{"/fonts/flail-bold.otf", 0});
  try {
    g->game = std::make_unique<Game>(o);
    g->driver = std::make_unique<Driver>(*g->game);
    // Automated runs compare online matches frame by frame (the drive's online.hashes).
    if (o.loopbackOnly) g->game->online().keepFrameHashes(true);
    g->savedWrites = g->game->prefs().writes();
    g->game->engine().loadSceneNow(g->game->firstScene());
    g->scene = g->game->engine().sceneName();
    EM_ASM({ flailPage.sceneShown(UTF8ToString($0)); }, g->scene.c_str());
  } catch (const std::exception& e) {
    // A damaged profile among them: said, and the stored file is left as it is.
    log::error(std::string("flail cannot start: ") + e.what());
    EM_ASM({ flailPage.fatal(UTF8ToString($0)); }, e.what());
    return 1;
  }
  emscripten_set_main_loop(tick, 0, false);
  return 0;
}

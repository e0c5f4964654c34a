#pragma once
// A running game: the engine with every module installed, the profile, the content and (in a
// window) the presentation. `flail` play, `flail drive`, headless runs, tests and `flail sim`
// all build one of these.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/json_reader.h"
#include "engine/platform/platform.h"

namespace flail {

class Prefs;
class Input;
class ContentLibrary;
class SpriteLibrary;
class ReplayRecorder;
class AppKeptFights;
class OnlinePlay;

struct GameOptions {
  std::string profilePath;     // "" = the default profile of this user; ":memory:" for tests
  std::optional<uint64_t> seed;  // none = seeded from the clock
  std::string contentRoot;     // "" = the default content root (engine/core/content_root.h)
  std::string settingsPath;    // "" = <contentRoot>/settings.json, which may be absent
  bool window = false;         // a real window (else headless: null renderer and audio)
  bool offscreen = false;      // headless, but drawn by the software renderer into memory (videos)
  int width = 1280, height = 720;
  bool nullAudio = true;       // headless runs never open a sound device
  // Web requests reach only this machine (tests, drive, sim, benchmarks); play turns it off so
  // the connectivity probe reaches the address of the build settings.
  bool loopbackOnly = true;
  // Sprites already loaded, shared by several games (`flail sim` loads them once for all its
  // fights: the library is only read once loaded); none = the game loads <contentRoot>/sprites/.
  std::shared_ptr<SpriteLibrary> sprites;
  // Records every scene's input for replays and keeps the last fights in `replayFolder`
  // ("" = the folder "replays" beside the profile; nothing is kept for a profile in memory).
  bool recordFights = false;
  std::string replayFolder;
  // A kept fight played from the hub keeps its recorded pace in a window (play); drive plays it
  // at once.
  bool pacedReplays = false;
  // The relay of online matches, "HOST:PORT"; "" = the settings' "relayAddress", else
  // 127.0.0.1:7420. With loopbackOnly the settings' address is used only if it is this machine's.
  std::string relayAddress;
};

// The build settings a game starts with, read and checked as a start checks them (the keys the
// platform and the publisher bridge read included), so `flail validate` finds what would stop
// the game. `file` "" means <contentRoot>/settings.json, which a content folder may lack; a
// file named on purpose must exist. Throws ContentError naming the file and the line.
struct BuildSettings {
  std::string file;
  json_reader::Value doc;    // as read; an empty object when there is no file
  json values;               // flat: strings, numbers and booleans by key
  PlatformSettings platform;
};
BuildSettings readBuildSettings(const std::string& contentRoot, const std::string& file);

class Game {
 public:
  explicit Game(const GameOptions& options);
  ~Game();

  Engine& engine() { return *engine_; }
  Prefs& prefs() { return *prefs_; }
  Input& input();
  ContentLibrary& content() { return *content_; }
  // The recorder of this game's scenes, or nullptr when it records nothing.
  ReplayRecorder* recorder() { return recorder_.get(); }
  // The online matches of this game (the hub's friend match).
  OnlinePlay& online() { return *online_; }
  // Puts another profile in the game's place (the engine's Prefs service too); returns the old.
  std::shared_ptr<Prefs> swapPrefs(std::shared_ptr<Prefs> p);
  const GameOptions& options() const { return options_; }

  // One frame of `dt` seconds: the engine's frame, then drawing and presenting in a window.
  void frame(float dt);
  // The engine's frame of `dt` seconds, recorded, without drawing (an online match runs its
  // lockstep frames through it).
  void step(float dt);
  // Saves what the window shows as a PNG; throws when there is no window.
  void screenshot(const std::string& file);
  bool hasWindow() const;
  // Converts a world point to window pixels through the main camera (the screen's size when
  // headless is the window size of the options).
  Vec2 worldToScreen(Vec2 world);
  // Reads the window's events into the input; false once the player closed the window or the
  // game asked to quit (the exit panel's confirm): the main loops end then.
  bool pumpEvents();
  // Whether the game asked to end (through the platform's quit request).
  bool quitRequested() const;

  // The first scene of a play session (the dispatcher scene), from the settings.
  std::string firstScene() const;
  // A string of content/settings.json, or "" when absent.
  std::string setting(const std::string& key) const;

 private:
  GameOptions options_;
  json_reader::Value settingsDoc_;
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<Prefs> prefs_;  // also the engine's Prefs service
  std::shared_ptr<ContentLibrary> content_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::shared_ptr<AppKeptFights> keptFights_;  // also the engine's KeptFights service
  std::shared_ptr<OnlinePlay> online_;         // also the engine's OnlineService
  struct Presentation;
  std::unique_ptr<Presentation> presentation_;
};

// Registers every component type of the engine and the game (idempotent).
void registerAllComponents(TypeRegistry& types);

}  // namespace flail

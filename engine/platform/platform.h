#pragma once
// Application services: the system language, opening an address in the browser, the quit
// request and the "runs in the editor" flag (the developer build), plus the delivery of messages
// that arrive from Java (see java_bridge.h): the platform is a subsystem whose beginFrame hands
// every queued message to its scene object by name.
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"

namespace flail {

// The languages the game tells apart, by their ISO 639-1 codes.
enum class SystemLanguage {
  Unknown, English, Russian, Chinese, German, French, Spanish, Portuguese, Italian, Japanese, Korean,
  Turkish, Ukrainian, Polish, Arabic, Vietnamese, Indonesian, Thai,
};
const char* systemLanguageName(SystemLanguage l);  // "Russian"
// "ru_RU.UTF-8", "ru", "zh-Hans" -> the language; "", "C", "POSIX" and unknown codes -> Unknown.
SystemLanguage languageFromLocale(const std::string& locale);

struct PlatformSettings {
  std::string language;            // forces the system language: a locale or code ("ru"); "" = the system's
  bool editor = false;             // the developer build ("runs in the editor")
  std::string browser = "xdg-open";  // program that opens an address; it gets the address as its one argument
  // A scripted run (tests, drive, sim, a set number of frames): it reaches nothing outside this
  // machine, so an address to open is logged and no browser starts. Not a settings key.
  bool scripted = false;

  // Reads the keys "language", "editor" and "browser" of the settings object where present.
  // A value of the wrong type is a ContentError naming the file, the line and the key.
  static PlatformSettings read(const json_reader::Value& settings, const std::string& file);
};

class Platform : public Subsystem {
 public:
  explicit Platform(PlatformSettings settings = {});
  ~Platform() override;

  // Installs the platform as a service and subsystem of the engine (once; later calls answer the
  // installed one and leave its settings alone).
  static Platform& install(Engine& engine, PlatformSettings settings = {});
  static Platform* of(Engine& engine);

  // The forced language when set; in a Java VM that loaded the game (Android) the answer of
  // flail.engine.AndroidSystem.language() (a locale code); else LC_ALL, LC_MESSAGES, then LANG
  // (the first that is set).
  SystemLanguage systemLanguage() const;
  static constexpr const char* kJavaSystemClass = "flail.engine.AndroidSystem";

  // Opens an http or https address in the system browser. The address goes to the browser
  // program as a single argument of its own (no shell ever sees it). Anything else — another
  // scheme, no host, spaces or control characters — is refused with a warning. Answers whether
  // the program was started. In a scripted run the address is only logged (and false answered).
  bool openURL(const std::string& address);
  // Whether an address may be handed to the browser.
  static bool isOpenableAddress(const std::string& address);
  // Waits for every browser program started so far to finish (tests, shutdown).
  void waitForOpeners();

  // The application asked to end; the main loop ends after the current frame.
  void requestQuit() {
    if (replaying_) log::info("a replay asked the game to end: it goes on");
    else quitRequested_ = true;
  }
  bool quitRequested() const { return quitRequested_; }

  bool isEditor() const { return settings_.editor; }
  void setEditor(bool editor) { settings_.editor = editor; }
  // Whether this is a desktop build (not Android).
  static bool isDesktop();

  const PlatformSettings& settings() const { return settings_; }
  void setSettings(PlatformSettings s) { settings_ = std::move(s); }

  // While a recorded fight plays in the running game, it reaches nothing of the device: an
  // address it opens is only logged, and its quit request does not end the game.
  void setReplaying(bool on) { replaying_ = on; }
  bool replaying() const { return replaying_; }

  // Delivers the messages Java sent since the last frame.
  void beginFrame(Engine& engine) override;

 private:
  PlatformSettings settings_;
  bool quitRequested_ = false;
  bool replaying_ = false;
  std::vector<std::thread> openers_;
};

}  // namespace flail

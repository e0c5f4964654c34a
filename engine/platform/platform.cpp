/*
 * Answers what the game asks of its surroundings: which language the device speaks, whether an
 * address can go to a browser, and what Java has sent. The settings are consulted before the
 * machine is, so a forced language or a scripted run decides first. openURL starts the browser as
 * a child process and keeps a thread in openers_ to reap it; waitForOpeners joins those threads
 * and the destructor lets go of them. beginFrame empties the Java queue into scene objects.
 */
#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/platform/java_bridge.h"

// POSIX leaves this declaration to the program. posix_spawnp gets it so that the browser inherits
// the game's environment.
extern char** environ;

namespace flail {

// ---- languages ----
namespace {

// One row serves both directions, from code or name to language and from language to name. The
// code must be lower case, because it is compared with lowered input.
struct LanguageRow {
  const char* code;
  SystemLanguage language;
  const char* name;
};

constexpr LanguageRow kLanguages[] = {
    {"en", SystemLanguage::English, "English"},       {"ru", SystemLanguage::Russian, "Russian"},
    {"zh", SystemLanguage::Chinese, "Chinese"},       {"de", SystemLanguage::German, "German"},
    {"fr", SystemLanguage::French, "French"},         {"es", SystemLanguage::Spanish, "Spanish"},
    {"pt", SystemLanguage::Portuguese, "Portuguese"}, {"it", SystemLanguage::Italian, "Italian"},
    {"ja", SystemLanguage::Japanese, "Japanese"},     {"ko", SystemLanguage::Korean, "Korean"},
    {"tr", SystemLanguage::Turkish, "Turkish"},       {"uk", SystemLanguage::Ukrainian, "Ukrainian"},
    {"pl", SystemLanguage::Polish, "Polish"},         {"ar", SystemLanguage::Arabic, "Arabic"},
    {"vi", SystemLanguage::Vietnamese, "Vietnamese"}, {"id", SystemLanguage::Indonesian, "Indonesian"},
    {"th", SystemLanguage::Thai, "Thai"},
};

}  // namespace

const char* systemLanguageName(SystemLanguage l) {
  for (const LanguageRow& r : kLanguages)
    if (r.language == l) return r.name;
  return "Unknown";
}

SystemLanguage languageFromLocale(const std::string& locale) {
  // The language is what comes before the territory, codeset or modifier: "ru" of "ru_RU.UTF-8@x".
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // The cast matters: tolower is undefined for negative values, which a byte of UTF-8 text is
    // where char is signed.
    code.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  }
  for (const LanguageRow& r : kLanguages)
    if (code == r.code) return r.language;
  // Full names are accepted too, so a setting may say "Russian".
  for (const LanguageRow& r : kLanguages) {
    std::string n = r.name;
    for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (code == n) return r.language;
  }
  return SystemLanguage::Unknown;
}

// ---- settings ----
PlatformSettings PlatformSettings::read(const json_reader::Value& settings, const std::string& file) {
  PlatformSettings s;
  if (!settings.isObject()) throw ContentError(file, settings.line, "the settings must be an object");
  auto str = [&](const char* key, std::string& out) { json_reader::readString(settings, key, out, file); };
  str("language", s.language);
  str("browser", s.browser);
  if (const json_reader::Member* m = settings.findMember("editor")) {
    if (!m->value.isBool())
      throw ContentError(file, m->value.line,
                         std::string("\"editor\" must be true or false, not ") + json_reader::describe(m->value.type));
    s.editor = m->value.boolean;
  }
  // Refused here, where the error can still name the line, rather than at the first address that
  // fails to open.
  if (s.browser.empty()) {
    const json_reader::Member* m = settings.findMember("browser");
    throw ContentError(file, m ? m->value.line : settings.line, "\"browser\" must name a program");
  }
  return s;
}

// ---- the platform ----
Platform::Platform(PlatformSettings settings) : settings_(std::move(settings)) {}

// Destroying a joinable std::thread ends the process, so each must be detached or joined first.
// The reaping threads hold only a copied pid, so they can run on after this object is gone.
Platform::~Platform() {
  // A browser program may outlive the game (some stay until the browser closes).
  for (std::thread& t : openers_) t.detach();
}

Platform& Platform::install(Engine& engine, PlatformSettings settings) {
  if (Platform* p = of(engine)) return *p;
  return engine.installSubsystem(std::make_shared<Platform>(std::move(settings)));
}

Platform* Platform::of(Engine& engine) { return engine.service<Platform>(); }

// The first source that has anything to say decides, even when its answer is not recognised: a
// forced "xx" gives Unknown and does not fall through to the environment.
SystemLanguage Platform::systemLanguage() const {
  if (!settings_.language.empty()) return languageFromLocale(settings_.language);
  // In a Java VM that loaded the game (Android), the device's language is the Java side's.
  if (JavaBridge& java = JavaBridge::instance(); java.hosted()) {
    try {
      return languageFromLocale(java.callStatic(java.findClass(kJavaSystemClass), "language", {}, JavaType::String).s);
    } catch (const JavaError& e) {
      log::warn(std::string("the system language cannot be asked of ") + kJavaSystemClass + ": " + e.what());
      return SystemLanguage::Unknown;
    }
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // An empty variable counts as unset, but LC_ALL="C" ends the search with Unknown even if LANG
    // is "ru_RU".
    if (v && *v) return languageFromLocale(v);
  }
  return SystemLanguage::Unknown;
}

bool Platform::isDesktop() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
  // The web build counts as no desktop either.
  return false;
#else
  return true;
#endif
}

bool Platform::isOpenableAddress(const std::string& address) {
  std::string lower;
  for (char c : address.substr(0, 8)) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  size_t rest = 0;
  if (lower.rfind("https://", 0) == 0)
    rest = 8;
  else if (lower.rfind("http://", 0) == 0)
    rest = 7;
  else
    return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F) return false;
  // A host must follow the scheme.
  size_t hostEnd = address.find_first_of("/?#", rest);
  size_t hostLen = (hostEnd == std::string::npos ? address.size() : hostEnd) - rest;
  return hostLen > 0;
}

bool Platform::openURL(const std::string& address) {
  // The replay test comes before the address check, so a replay never warns about a malformed
  // address; a scripted run is tested after it and still does.
  if (replaying_) {
    log::info("a replay opens " + address + ": not opened");
    return false;
  }
  if (!isOpenableAddress(address)) {
    log::warn("not opening \"" + address + "\": only http and https addresses open in the browser");
    return false;
  }
  if (settings_.scripted) {
    log::info("scripted run: not opening " + address + " in the browser");
    return false;
  }
#if defined(__EMSCRIPTEN__)
  // The page opens it: a new tab, or the phone's browser inside the Android package.
  try {
    JavaBridge& java = JavaBridge::instance();
    java.call(java.activity(), "openURL", {address});
    return true;
  } catch (const JavaError& e) {
    log::warn("cannot open " + address + ": " + e.what());
    return false;
  }
#elif defined(__ANDROID__) && __ANDROID_API__ < 28
  // Bionic declares posix_spawnp from API 28 on only: below it no browser program can be started.
  log::warn("not opening " + address + ": no browser program can be started on this Android version");
  return false;
#else
  std::string program = settings_.browser;
  std::string arg = address;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, hence strerror(rc) below.
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log::warn("cannot start \"" + program + "\" to open " + address + ": " + std::strerror(rc));
    return false;
  }
  // Reap the program when it ends, without holding up the game.
  openers_.emplace_back([pid] {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; any other failure ends the thread.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  });
  return true;
#endif
}

// Blocks for as long as a started program keeps running. openers_ has no lock, so this must not
// overlap with openURL on another thread.
void Platform::waitForOpeners() {
  for (std::thread& t : openers_)
    if (t.joinable()) t.join();
  openers_.clear();
}

void Platform::beginFrame(Engine& engine) {
  // The queue is swapped out whole before delivery, so handlers run without the bridge's lock, and
  // a message queued by a handler waits for the next frame.
  for (JavaMessage& m : JavaBridge::instance().takeMessages()) {
    GameObject* target = engine.find(m.object);
    if (!target) {
      log::warn("message \"" + m.message + "\" from Java: no active object named \"" + m.object + "\"");
      continue;
    }
    engine.sendMessage(target, m.message, MessageArg(m.argument));
  }
}

}  // namespace flail

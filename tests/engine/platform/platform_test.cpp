// Application services: the system language, the settings, and opening an address in the
// browser — which addresses are let through and that the address reaches the browser program as
// one untouched argument, never through a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "support/temp_dir.h"

namespace flail {
namespace {

namespace fs = std::filesystem;

struct LocaleCase {
  const char* locale;
  SystemLanguage expected;
};

// Only the part before a separator such as _ - . or @ decides, and case does not matter. A full
// English name is accepted too, but "rus" gives Unknown, so a matching beginning is not enough.
TEST(PlatformLanguage, LocaleStringsNameTheirLanguage) {
  const LocaleCase cases[] = {
      {"ru_RU.UTF-8", SystemLanguage::Russian}, {"ru", SystemLanguage::Russian},
      {"RU_ru", SystemLanguage::Russian},       {"en_US.UTF-8@euro", SystemLanguage::English},
      {"zh_CN.GB18030", SystemLanguage::Chinese}, {"zh-Hans", SystemLanguage::Chinese},
      {"uk_UA", SystemLanguage::Ukrainian},     {"Russian", SystemLanguage::Russian},
      {"C", SystemLanguage::Unknown},           {"POSIX", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},            {"xx_YY", SystemLanguage::Unknown},
      {"rus", SystemLanguage::Unknown},
  };
  for (const LocaleCase& c : cases)
    EXPECT_EQ(languageFromLocale(c.locale), c.expected) << "locale \"" << c.locale << "\"";
  EXPECT_STREQ(systemLanguageName(SystemLanguage::Russian), "Russian");
}

// Saves and restores the locale variables around a test.
class LocaleEnv : public ::testing::Test {
 protected:
  static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // An empty optional means the variable was not set, which differs from set but empty. TearDown
  // needs the difference to put the environment back exactly.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  void SetUp() override {
    for (const char* v : kVars) {
      const char* s = std::getenv(v);
      // The value is copied before unsetenv, because the pointer from getenv may no longer be
      // valid once the environment changes.
      saved_.emplace_back(v, s ? std::optional<std::string>(s) : std::nullopt);
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [k, v] : saved_) v ? (void)setenv(k.c_str(), v->c_str(), 1) : (void)unsetenv(k.c_str());
  }
};

// LC_ALL beats LC_MESSAGES, which beats LANG. The variables are set from the weakest to the
// strongest, so each step must override the one before. The same Platform answers throughout, so
// the environment has to be read at each call and not kept from construction.
TEST_F(LocaleEnv, FirstSetVariableWinsInPosixOrder) {
  Platform p;
  EXPECT_EQ(p.systemLanguage(), SystemLanguage::Unknown);
  setenv("LANG", "ru_RU.UTF-8", 1);
  EXPECT_EQ(p.systemLanguage(), SystemLanguage::Russian);
  setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
  EXPECT_EQ(p.systemLanguage(), SystemLanguage::German);
  setenv("LC_ALL", "", 1);  // empty counts as not set
  EXPECT_EQ(p.systemLanguage(), SystemLanguage::German);
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  EXPECT_EQ(p.systemLanguage(), SystemLanguage::English);
}

TEST_F(LocaleEnv, SettingForcesTheLanguage) {
  // LC_ALL is the strongest variable, so a Russian answer can come only from the setting.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  PlatformSettings s;
  s.language = "ru";
  EXPECT_EQ(Platform(s).systemLanguage(), SystemLanguage::Russian);
}

TEST(PlatformSettingsRead, KeysAndTypeErrorsWithLines) {
  const std::string file = "settings.json";
  auto doc = json_reader::parse(R"({"language": "ru", "editor": true, "browser": "/usr/bin/firefox"})", file);
  PlatformSettings s = PlatformSettings::read(doc, file);
  EXPECT_EQ(s.language, "ru");
  EXPECT_TRUE(s.editor);
  EXPECT_EQ(s.browser, "/usr/bin/firefox");

  // An empty object is valid settings: each key is optional and falls back to its default.
  PlatformSettings d = PlatformSettings::read(json_reader::parse("{}", file), file);
  EXPECT_FALSE(d.editor);
  EXPECT_EQ(d.browser, "xdg-open");

  struct Bad {
    const char* text;
    const char* needle;
  };
  const Bad bad[] = {
      {"{\n\"editor\": \"yes\"}", "\"editor\" must be true or false"},
      {"{\n\"language\": 7}", "\"language\" must be a string"},
      {"{\n\"browser\": \"\"}", "\"browser\" must name a program"},
  };
  for (const Bad& b : bad) {
    try {
      // These texts are valid JSON, so parse accepts them and the error comes from read. It gets
      // the file name again to put "settings.json:2" in its message.
      PlatformSettings::read(json_reader::parse(b.text, file), file);
      ADD_FAILURE() << "accepted " << b.text;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.line(), 2) << b.text;
      EXPECT_NE(std::string(e.what()).find(b.needle), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("settings.json:2"), std::string::npos) << e.what();
    }
  }
}

TEST(PlatformAddress, OnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* address;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/game?id=1&x=2", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a#b", true},
      {"https://example.com/%20space", true},
      {"https://", false},
      {"https:///path", false},
      {"http:/example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"example.com", false},
      {"--help", false},
      {"", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nrm", false},
      {"https://example.com/\t", false},
      {" https://example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Platform::isOpenableAddress(c.address), c.ok) << "\"" << c.address << "\"";
}

// A stand-in browser that writes how many arguments it got and each on a line of its own.
class BrowserStandIn : public ::testing::Test {
 protected:
  // Must stay above dir_, which refers to the path inside it: members are initialized in the order
  // of their declaration.
  test::TempDir tmp_{"flail-browser"};
  const fs::path& dir_ = tmp_.path();
  // The script creates out_ when it runs, so a missing file shows that no browser was started.
  fs::path script_, out_;
  void SetUp() override {
    script_ = dir_ / "browser";
    out_ = dir_ / "args.txt";
    // The shell's printf repeats its format for each argument, so the count comes first and then
    // one argument per line. The stream is a temporary that closes at the end of the statement,
    // since Linux refuses to execute a file still open for writing.
    std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out_.string() << "'\n";
    fs::permissions(script_, fs::perms::owner_all);
    (void)log::drain();
  }
  // A missing file gives an empty list, not an error. Call waitForOpeners first, or the script may
  // not have finished writing.
  std::vector<std::string> args() {
    std::ifstream in(out_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  Platform platform() {
    PlatformSettings s;
    s.browser = script_.string();
    return Platform(s);
  }
};

TEST_F(BrowserStandIn, AddressIsOneArgumentAndNoShellRunsIt) {
  Platform p = platform();
  const fs::path marker = dir_ / "pwned";
  // The address is full of characters a shell would act on: separators, quotes, backticks and $(
  // ). ${IFS} takes the place of a space, because an address with a real space is refused before
  // anything starts. Run by a shell, the touch would create the marker file.
  const std::string address =
      "https://example.com/a?q=1;touch%20x&b='$(touch${IFS}" + marker.string() + ")'`id`|cat&c=\"d\"";
  ASSERT_TRUE(p.openURL(address));
  p.waitForOpeners();
  // A count of 1 shows that the address was not split, and the second line that no character was
  // changed or expanded.
  EXPECT_EQ(args(), (std::vector<std::string>{"1", address}));
  EXPECT_FALSE(fs::exists(marker)) << "the address was run by a shell";
}

TEST_F(BrowserStandIn, RefusedAddressStartsNothing) {
  Platform p = platform();
  EXPECT_FALSE(p.openURL("file:///etc/passwd"));
  // Waiting even though nothing should run gives a browser started by mistake the time to write
  // its file, so the check below cannot pass too early.
  p.waitForOpeners();
  EXPECT_FALSE(fs::exists(out_));
  auto lines = log::drain();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, log::Level::Warning);
  EXPECT_NE(lines.back().text.find("file:///etc/passwd"), std::string::npos);
}

TEST_F(BrowserStandIn, AScriptedRunLogsTheAddressAndStartsNothing) {
  PlatformSettings s;
  s.browser = script_.string();
  s.scripted = true;
  Platform p(s);
  // The address itself is acceptable, so the false comes from the scripted flag. Callers get the
  // same answer as for a refused address.
  EXPECT_FALSE(p.openURL("https://play.example.com/store?id=1"));
  p.waitForOpeners();
  EXPECT_FALSE(fs::exists(out_)) << "a browser started";
  auto lines = log::drain();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "scripted run: not opening https://play.example.com/store?id=1 in the browser");
}

// While a recorded fight plays in the running game it reaches nothing of the device: its
// address is logged and opens nothing, its quit request leaves the game running; afterwards both
// work again.
TEST_F(BrowserStandIn, AReplayOpensNothingAndDoesNotEndTheGame) {
  Platform p = platform();
  p.setReplaying(true);
  EXPECT_FALSE(p.openURL("https://example.com/store"));
  p.requestQuit();
  p.waitForOpeners();
  EXPECT_FALSE(fs::exists(out_)) << "the browser was started";
  EXPECT_FALSE(p.quitRequested());
  auto lines = log::drain();
  ASSERT_FALSE(lines.empty());
  // SetUp emptied the log, so the first line belongs to openURL. Looking at the front keeps the
  // check independent of anything requestQuit logs after it.
  EXPECT_NE(lines.front().text.find("https://example.com/store"), std::string::npos);
  p.setReplaying(false);
  EXPECT_TRUE(p.openURL("https://example.com/store"));
  p.waitForOpeners();
  EXPECT_EQ(args(), (std::vector<std::string>{"1", "https://example.com/store"}));
  p.requestQuit();
  EXPECT_TRUE(p.quitRequested());
}

TEST_F(BrowserStandIn, MissingBrowserProgramIsAWarning) {
  PlatformSettings s;
  s.browser = (dir_ / "no-such-browser").string();
  Platform p(s);
  // The failure to start is already known when openURL returns, so the result is false and the
  // warning is there without waiting for openers.
  EXPECT_FALSE(p.openURL("https://example.com"));
  auto lines = log::drain();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().text.find("no-such-browser"), std::string::npos);
}

TEST(PlatformInstall, OnceAsServiceAndSubsystem) {
  Engine engine;
  PlatformSettings s;
  s.editor = true;
  Platform& p = Platform::install(engine, s);
  EXPECT_EQ(Platform::of(engine), &p);
  // The second install returns the existing Platform and ignores the settings passed to it.
  // Whoever installs first therefore decides the settings for that engine.
  EXPECT_EQ(&Platform::install(engine, {}), &p);
  EXPECT_TRUE(p.isEditor()) << "a second install must not replace the settings";
  EXPECT_FALSE(p.quitRequested());
  p.requestQuit();
  EXPECT_TRUE(p.quitRequested());
}

}  // namespace
}  // namespace flail

// flail validate reads the build settings as a start does, and a game takes everything it loads
// (scenes, sprites, sounds, texts, settings) from one content folder.
#include "app/validate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/game.h"
#include "engine/audio/audio.h"
#include "engine/content/content_files.h"
#include "engine/content/resources.h"
#include "engine/core/error.h"
#include "engine/render/render_system.h"

namespace flail {
namespace {

using test::ContentDir;

// One root object with a name and nothing else, so a folder holding this scene gives a validation
// run nothing to complain about and the only problem in a case is the one in its settings.
constexpr const char* kScene = R"({"objects": [{"name": "Here"}]})";

// One row of the table below. In the last three fields an empty string stands for absence, so a
// settings file that exists but is empty cannot be expressed here.
struct SettingsCase {
  const char* label;
  std::string settings;  // the text of <root>/settings.json; "" = no file
  std::string given;     // --settings, relative to the root; "" = none
  std::string error;     // the report's error line after the root's path; "" = none
};

TEST(ValidateSettings, BrokenSettingsAreErrorsWithFileAndLine) {
  const std::vector<SettingsCase> cases = {
      {"no settings at all", "", "", ""},
      {"good settings", "{\n  \"firstScene\": \"S\",\n  \"editor\": false\n}", "", ""},
      {"not JSON", "{\n  \"firstScene\": \"S\",\n}", "", "/settings.json:3: bad JSON: trailing comma before '}'"},
      {"a list for a setting", "{\n  \"firstScene\": [\"S\"]\n}", "",
       "/settings.json:2: setting \"firstScene\" must be a string, number or boolean"},
      {"a platform key of the wrong type", "{\n  \"editor\": \"yes\"\n}", "",
       "/settings.json:2: \"editor\" must be true or false, not a string"},
      {"a bridge key of the wrong type", "{\n\n  \"channel\": 7\n}", "", "/settings.json:3: \"channel\" must be a string, not a number"},
      {"a first scene that is not there", "{\n  \"firstScene\": \"Lobby\"\n}", "",
       "/settings.json:2: \"firstScene\" names no scene: \"Lobby\""},
      {"a settings file given that does not exist", "", "elsewhere.json", "/elsewhere.json:0: no such settings file"},
      {"a settings file given is read instead", "{\"editor\": 1}", "other.json", ""},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.label);
    ContentDir dir;
    dir.write("scenes/S.json", kScene);
    if (!c.settings.empty()) dir.write("settings.json", c.settings);
    // Only other.json is created; elsewhere.json stays absent, which is the point of its row.
    if (c.given == "other.json") dir.write("other.json", "{\"firstScene\": \"S\"}");
    std::ostringstream out;
    int rc = runValidate(dir.path(), c.given.empty() ? "" : dir.path() + "/" + c.given, out);
    if (c.error.empty()) {
      EXPECT_EQ(rc, 0) << out.str();
      EXPECT_NE(out.str().find(", 0 errors"), std::string::npos) << out.str();
    } else {
      EXPECT_EQ(rc, 1);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the report must open with the error line, and the newline pins where that line ends.
      EXPECT_EQ(out.str().rfind(dir.path() + c.error + "\n", 0), 0u) << out.str();
      // The comma and the newline keep counts such as 11 errors from matching, so one mistake must
      // give exactly one error.
      EXPECT_NE(out.str().find(", 1 error\n"), std::string::npos) << out.str();
    }
  }
}

TEST(ValidateSettings, TheGameRefusesASettingsFileThatIsNotThere) {
  ContentDir dir;
  dir.write("scenes/S.json", kScene);
  GameOptions o;
  o.profilePath = ":memory:";
  o.contentRoot = dir.path();
  o.settingsPath = dir.path() + "/missing.json";
  EXPECT_THROW(Game{o}, ContentError);

  // Input comes from /dev/null so the program meets end of input instead of waiting for commands,
  // and 2>&1 is needed because popen hands over standard output alone.
  const std::string cmd = std::string(FLAIL_BINARY) + " drive --content " + dir.path() + " --settings " +
                          dir.path() + "/missing.json < /dev/null 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[1024];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose waits for the command and returns its wait status, so a failing exit shows up as a
  // nonzero value here.
  EXPECT_NE(pclose(p), 0);
  EXPECT_NE(out.find("missing.json:0: no such settings file"), std::string::npos) << out;
}

TEST(ContentRoot, EverythingComesFromTheContentFolderGiven) {
  ContentDir dir;
  dir.write("scenes/S.json", kScene);
  dir.write("sprites/mine.json",
            R"({"ppu": 100, "sprites": {"mine": {"shapes": [{"shape": "rect", "center": [0, 0], "size": [10, 10], "color": "#ffffff"}]}}})");
  dir.write("texts/Hello.txt", "hi");
  dir.write("settings.json", R"({"firstScene": "S"})");
  GameOptions o;
  o.profilePath = ":memory:";
  o.contentRoot = dir.path();
  Game game(o);
  Engine& e = game.engine();
  EXPECT_EQ(game.firstScene(), "S") << "the settings of that folder";
  SpriteLibrary* sprites = e.service<SpriteLibrary>();
  ASSERT_NE(sprites, nullptr);
  EXPECT_TRUE(sprites->contains("mine"));
  EXPECT_EQ(sprites->size(), 1u) << "none of the built-in sprites";
  // Only the path is compared; no sound file is written in this folder.
  EXPECT_EQ(AudioSystem::of(e)->device().soundDir(), dir.path() + "/sounds");
  EXPECT_EQ(Resources::of(e).text("Hello"), "hi");
  EXPECT_EQ(RenderSystem::of(e)->sprites().size(), 1u) << "the renderer draws from the same library";
}

// The example of content/FORMAT.md is a content folder of its own: every "`PATH`:" followed by a
// json block in its example section is written to PATH, and the folder validates cleanly.
TEST(FormatExample, TheExampleFilesValidateWithNoErrors) {
  std::ifstream in(FLAIL_SOURCE_DIR "/content/FORMAT.md");
  ASSERT_TRUE(in) << "no content/FORMAT.md";
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  // The leading newline makes the heading match only at the start of a line. The text taken from
  // there runs to the end of the document.
  const size_t example = doc.find("\n## Example");
  ASSERT_NE(example, std::string::npos) << "FORMAT.md has no example section";
  const std::string part = doc.substr(example);
  // Group 1 is the path, group 2 the JSON. The body stops at the first backtick, so an example
  // containing one would not match.
  const std::regex block("\n`([a-z]+/[A-Za-z0-9_/]+\\.json)`:\n\n```json\n([^`]*)```");
  ContentDir dir;
  std::vector<std::string> written;
  for (std::sregex_iterator m(part.begin(), part.end(), block), end; m != end; ++m) {
    dir.write((*m)[1].str(), (*m)[2].str());
    written.push_back((*m)[1].str());
  }
  // A block the pattern misses is skipped silently, so the count is checked before the folder is
  // validated.
  ASSERT_EQ(written.size(), 3u) << "a sprite file, a template and a scene";
  std::ostringstream out;
  EXPECT_EQ(runValidate(dir.path(), "", out), 0) << out.str();
  EXPECT_NE(out.str().find(": 1 scenes, 1 templates, 2 sprites, 0 errors"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace flail

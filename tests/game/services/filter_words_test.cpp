// The player-name filter: the word list's line format, the matching rules, loading the list
// through the text resources (and reading an empty list again), and the shipped list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/components.h"
#include "game/services/forbidden_words.h"
#include "game/services/sdk_use_ui.h"
#include "support/fixture.h"

namespace flail {
namespace {

namespace fs = std::filesystem;
using Words = std::set<std::string>;

// Checks the name filter from its list parser up to the tip shown to the player, then the text
// loader and the shipped list. The parser test passes text straight in; the fixture writes a list
// file into a temporary folder and lets the engine's resource service load it. Warnings are
// checked through this helper, which drains the log on each call, so one call uses up all lines
// logged before it, matching or not. A test that expects two separate warnings must therefore ask
// after each action.
bool logged(log::Level level, const std::string& text) {
  bool found = false;
  for (auto& l : log::drain()) found |= l.level == level && l.text.find(text) != std::string::npos;
  return found;
}

TEST(ForbiddenWordsListTest, LinesSplitAtTheIdeographicCommaAndLoseTheirWhiteSpace) {
  struct Case {
    const char* what;
    std::string text;
    Words words;
  };
  // Splitting comes first and white space is removed from each piece afterwards: "a b、cd" gives "a
  // b" and "cd", then "ab" and "cd". A line that starts with two hyphens is dropped whole, so the
  // w in "--z、w" is lost, while a space before the hyphens makes the line ordinary. In the last
  // case the bytes E3 80 80 would form an ideographic space once the tab between them is gone;
  // decoding first turns each into its own U+FFFD. The split literals end the hex escape before
  // the letter b.
  const Case cases[] = {
      {"a note line adds nothing", "--ab", {}},
      {"pieces lose all white space", "a b、cd", {"ab", "cd"}},
      {"empty text", "", {}},
      {"white space only", " \t\v\f ", {}},
      {"empty pieces are dropped", "、x、、 、y、", {"x", "y"}},
      {"duplicates collapse", "dup\ndup、dup", {"dup"}},
      {"\\n, \\r\\n and \\r end lines", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a note only at the line's start", " --x\n-y\n--z、w", {"--x", "-y"}},
      {"an ASCII comma does not split", "a,b", {"a,b"}},
      {"ideographic and no-break spaces are white space", "管\u3000理\u00A0员\u2003", {"管理员"}},
      {"zero-width space is not white space", "a\u200Bb", {"a\u200Bb"}},
      {"a line of commas", "、、、", {}},
      {"stray bytes read as U+FFFD", "a\xFF" "b", {"a\uFFFD" "b"}},
      {"removal does not join stray bytes into a space", "x\xE3\v\x80\x80y", {"x\uFFFD\uFFFD\uFFFDy"}},
  };
  for (const Case& c : cases) {
    // A new set for each case, so no word of an earlier case can make a later one pass.
    Words got;
    ForbiddenWords::ParseList(c.text, got);
    EXPECT_EQ(got, c.words) << c.what;
  }
}

// A list folder of the test's own, served as the engine's text resources.
class ForbiddenWordsTest : public ::testing::Test {
 protected:
  // Named after the process and the running test, so tests running at the same time do not share a
  // list.
  fs::path dir;
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    registerAllComponents(TypeRegistry::global());
    dir = fs::temp_directory_path() / ("flail_words_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "texts");
    engine = std::make_unique<Engine>(TypeRegistry::global());
    engine->makeCurrent();
    // The service must be in place before the first check, because the list is read when a name is
    // first checked.
    engine->setService<Resources>(std::make_shared<Resources>(dir.string()));
    (void)log::drain();
  }
  void TearDown() override {
    // The engine goes first, so nothing still uses the folder when it is deleted.
    engine.reset();
    fs::remove_all(dir);
  }
  // Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
  // so the next check reads a complete file.
  void writeList(const std::string& text) { std::ofstream(dir / "texts" / "ForbiddenWords.txt", std::ios::binary) << text; }
};

TEST_F(ForbiddenWordsTest, NameIsRefusedWhenAnEntryOccursInsideItIgnoringCaseAndWhiteSpace) {
  writeList("ab\nпривет\nStraße\n坏蛋");
  struct Case {
    const char* name;
    bool forbidden;
  };
  // "x a b" becomes "xab" and contains "ab", while the hyphen in "a-b" is kept and separates the
  // letters. Case folding works letter by letter: "STRAßE" matches "Straße", but "STRASSE" does
  // not, since ß is not expanded to ss. Full-width letters are not treated as ASCII. A stray byte
  // between a and b breaks the match; one in front of "ab" does not.
  const Case cases[] = {
      {"xAbY", true},     {"x a b", true},    {"a-b", false},       {"", false},         {"AB", true},
      {"ba", false},      {"a\tb\n", true},   {"   ", false},       {"ＡＢ", false},     {"ПРИВЕТ!", true},
      {"STRASSE", false}, {"STRAßE", true},   {"大坏 蛋", true},    {"玩家 4711", false}, {"a\u3000b", true},
      {"a\xFF" "b", false}, {"\xFF" "ab", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ForbiddenWords::isForbidden(c.name), c.forbidden) << "name: " << c.name;
}

TEST_F(ForbiddenWordsTest, EmptyListIsReadAgainOnEveryCheck) {
  // Without a list no name is refused; the failure shows only in the log.
  EXPECT_FALSE(ForbiddenWords::isForbidden("villain"));
  EXPECT_TRUE(logged(log::Level::Warning, "ForbiddenWords.txt")) << "a missing list says which file";
  EXPECT_TRUE(ForbiddenWords::words().empty());

  writeList("-- nothing yet\n");
  // The file exists now but holds just a note, so the set stays empty and the next check reads the
  // file again.
  EXPECT_FALSE(ForbiddenWords::isForbidden("villain"));

  writeList("villain");
  EXPECT_TRUE(ForbiddenWords::isForbidden("Villain"));

  writeList("hero");  // a list once read is kept
  EXPECT_FALSE(ForbiddenWords::isForbidden("hero"));
  EXPECT_EQ(ForbiddenWords::words(), (Words{"villain"}));
}

TEST_F(ForbiddenWordsTest, ListIsOneCopyPerEngine) {
  writeList("villain");
  EXPECT_TRUE(ForbiddenWords::isForbidden("villain"));
  // The new engine is constructed before the assignment destroys the old one, so it is made
  // current only after both steps.
  engine = std::make_unique<Engine>(TypeRegistry::global());
  engine->makeCurrent();
  // words() reports what this engine has read so far; no name has been checked in it yet.
  EXPECT_TRUE(ForbiddenWords::words().empty());
}

TEST_F(ForbiddenWordsTest, CheckedNameKeepsAnAllowedNameAndReplacesARefusedOne) {
  writeList("admin");
  EXPECT_EQ(ForbiddenWords::CheckedName("玩家 3111", "old"), "玩家 3111");
  // Must come before the refused name, or that name's warning would be found here.
  EXPECT_FALSE(logged(log::Level::Warning, "改名字不可用"));
  EXPECT_EQ(ForbiddenWords::CheckedName("Admin007", "old"), "old");
  // No channel UI in this engine: the tip cannot show, and says so.
  EXPECT_TRUE(logged(log::Level::Warning, "改名字不可用"));
}

TEST(ForbiddenWordsTipTest, RefusedNameShowsTheTipOnTheChannelUi) {
  test::GameFixture f;
  SDKUseUI* ui = f.engine().instantiate("SDKUseUI", {0, 0, 0}, 0)->getComponent<SDKUseUI>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ForbiddenWords::CheckedName("玩家 3111", "old"), "玩家 3111");
  EXPECT_TRUE(ui->shownTips().empty());
  // The space does not help: without it the name contains 管理员.
  EXPECT_EQ(ForbiddenWords::CheckedName("我是 管理员", "old"), "old");
  ASSERT_EQ(ui->shownTips().size(), 1u) << "one tip, though the name is checked twice";
  GameObject* tip = ui->shownTips().front();
  ASSERT_FALSE(tip->children().empty());
  auto* text = tip->children().front()->getComponent<UiText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "改名字不可用");
}

TEST(TextResourcesTest, NamesThatLeaveTheTextsFolderAreRefused) {
  fs::path dir = fs::temp_directory_path() / ("flail_texts_" + std::to_string(::getpid()));
  fs::create_directories(dir / "texts");
  // A real file one level up, so "../secret" would return its text if the name were simply joined
  // to the folder.
  std::ofstream(dir / "secret.txt") << "outside";
  std::ofstream(dir / "texts" / "Hello.txt", std::ios::binary) << "\xEF\xBB\xBFhi\n";
  Resources r(dir.string());
  // Only the three leading bytes EF BB BF are removed; the line end at the close of the text
  // stays.
  EXPECT_EQ(r.text("Hello"), std::optional<std::string>("hi\n")) << "the byte-order mark is dropped";
  for (const char* bad : {"", ".", "..", "../secret", "a/b", "a\\b", "x\ny"}) {
    EXPECT_EQ(r.text(bad), std::nullopt) << bad;
    EXPECT_TRUE(logged(log::Level::Warning, "refused the name")) << bad;
  }
  // This name is acceptable, so the loader does look for the file and warns with the full path it
  // tried.
  EXPECT_EQ(r.text("Missing"), std::nullopt);
  EXPECT_TRUE(logged(log::Level::Warning, (dir / "texts" / "Missing.txt").string()));
  fs::remove_all(dir);
}

TEST(ShippedWordListTest, RefusesStaffAndInsultsAndAcceptsTheDefaultNames) {
  registerAllComponents(TypeRegistry::global());
  Engine engine(TypeRegistry::global());
  engine.makeCurrent();  // no content library: the source tree's content/
  (void)log::drain();
  for (const char* name : {"我是管理员", "官方 客服", "ADMIN", "FuckYou", "傻 逼"}) EXPECT_TRUE(ForbiddenWords::isForbidden(name)) << name;
  // An empty search text is found in every line, so this fails on any warning at all.
  EXPECT_FALSE(logged(log::Level::Warning, "")) << "the shipped list loads without complaint";
  for (int n : {3111, 5000, 9877}) EXPECT_FALSE(ForbiddenWords::isForbidden("玩家 " + std::to_string(n))) << n;
  // Entries match inside longer words, so an entry as short as "ass" would refuse "Grassland".
  // These names guard the list against such pieces.
  for (const char* name : {"Magma", "Сергей", "Shadow Ninja", "小明", "Grassland"}) EXPECT_FALSE(ForbiddenWords::isForbidden(name)) << name;
  for (const std::string& w : ForbiddenWords::words()) {
    // Names lose their white space before they are compared, so an entry that still had some could
    // not match. An empty entry would occur in every name.
    EXPECT_EQ(w, ForbiddenWords::RemoveWhiteSpace(w));
    EXPECT_FALSE(w.empty());
  }
}

}  // namespace
}  // namespace flail

// The profile store's key-value behaviour, on an in-memory profile and on a file that is reopened.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "store_test_util.h"

namespace flail {
namespace {

using test::RawDb;
using test::TempDir;

// Each test runs against both kinds of profile. For the file kind, reopen() closes the profile
// and opens the same file again, so every check after it reads what reached the disk.
class PrefsTest : public ::testing::TestWithParam<bool> {
 protected:
  // Runs before each test body, so a test starts on an empty profile: the file lies in a directory
  // made for this one test object.
  void SetUp() override {
    path_ = onFile() ? dir_.file("profile.db") : ":memory:";
    prefs_ = Prefs::open(path_);
  }
  bool onFile() const { return GetParam(); }
  Prefs& prefs() { return *prefs_; }
  // Closes and reopens a file profile; an in-memory one stays as it is.
  void reopen() {
    // Opening an in-memory database again would give an empty one, and the checks after a reopen
    // would find nothing.
    if (!onFile()) return;
    // The old profile is closed first. With the assignment alone, the new one would open while the
    // old one still held the file.
    prefs_.reset();
    prefs_ = Prefs::open(path_);
  }

  // Members are destroyed in reverse order, so prefs_ closes the database before dir_ removes its
  // directory. Keep dir_ declared first.
  TempDir dir_;
  std::string path_;
  std::unique_ptr<Prefs> prefs_;
};

// The parameter is what onFile() returns: false runs a test in memory, true on a file. The lambda
// makes the test names end in Memory or File.
INSTANTIATE_TEST_SUITE_P(Kinds, PrefsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// These three must stay above the case tables, which copy them while the file's globals are
// initialised in order of definition.
const std::string kChinese = "钻石不足";
const std::string kRussian = "БЕСПЛАТНЫЙ СУНДУК!";
// Pasted into SQL text, this would end the quoted literal and drop the table. It comes back
// unchanged only if it is handled as data.
const std::string kInjection = "'); DROP TABLE prefs; --";

struct IntCase {
  std::string key;
  int32_t value;
};

// Keys must be distinct, because the test compares the number of stored keys with the number of
// rows here. The empty string counts as a key like the others.
const IntCase kIntCases[] = {
    {"gold", 2000},
    {"zero", 0},
    {"minusOne", -1},
    {"gem", -15},
    {"min", INT32_MIN},
    {"max", INT32_MAX},
    {"", 7},
    {kChinese, 15},
    {kRussian, -2},
    {kInjection, 42},
    {"it's \"quoted\"", 3},
    {"%_ LIKE wildcards *?", 9},
    {"s0", 1},
};

TEST_P(PrefsTest, IntegersRoundTripAndSurviveReopen) {
  for (const auto& c : kIntCases) prefs().setInt(c.key, c.value);
  // Pass 0 reads through the profile that did the writing, pass 1 after the reopen that ends pass
  // 0.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : kIntCases) {
      SCOPED_TRACE("key \"" + c.key + "\", pass " + std::to_string(pass));
      EXPECT_TRUE(prefs().hasKey(c.key));
      EXPECT_EQ(prefs().getInt(c.key), c.value);
      // No case stores 12345, so a stored 0 mistaken for an absent key shows up here, though the
      // call without a default would hide it.
      EXPECT_EQ(prefs().getInt(c.key, 12345), c.value);
    }
    reopen();
  }
  EXPECT_EQ(prefs().keys().size(), std::size(kIntCases));
}

struct StringCase {
  std::string key;
  std::string value;
};

// The long value is 200,003 bytes and ends differently from its body, so a cut tail would be
// noticed.
const StringCase kStringCases[] = {
    {"empty", ""},
    {"name", kChinese},
    {"chest", kRussian},
    {kInjection, kInjection},
    {kChinese, kRussian},
    {"quotes", "O'Brien said \"hi\" `x` \\n"},
    {"items", "1;2;3;"},
    // Text that looks like a number stays text.
    {"digits", "007"},
    {"number", "123"},
    {"spaces", "  padded  \t"},
    {"lines", "one\ntwo\r\nthree"},
    {"emoji", "🗡️⚔️"},
    {"big", std::string(200000, 'x') + "end"},
};

TEST_P(PrefsTest, StringsRoundTripAndSurviveReopen) {
  for (const auto& c : kStringCases) prefs().setString(c.key, c.value);
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : kStringCases) {
      SCOPED_TRACE("key \"" + c.key + "\", pass " + std::to_string(pass));
      EXPECT_TRUE(prefs().hasKey(c.key));
      EXPECT_EQ(prefs().getString(c.key), c.value);
      // For the "empty" case this must answer "" and not "default": an empty string is a stored
      // value, not an absence.
      EXPECT_EQ(prefs().getString(c.key, "default"), c.value);
      // A string key read as an integer answers the default, even when it looks numeric.
      EXPECT_EQ(prefs().getInt(c.key, -77), -77);
    }
    reopen();
  }
}

TEST_P(PrefsTest, AbsentKeysAnswerTheDefault) {
  prefs().setInt("present", 5);
  EXPECT_FALSE(prefs().hasKey("absent"));
  EXPECT_EQ(prefs().getInt("absent"), 0);
  EXPECT_EQ(prefs().getInt("absent", -3), -3);
  EXPECT_EQ(prefs().getString("absent"), "");
  EXPECT_EQ(prefs().getString("absent", "fallback"), "fallback");
  // Keys are exact: no case folding, no prefix or pattern matching.
  EXPECT_FALSE(prefs().hasKey("Present"));
  EXPECT_FALSE(prefs().hasKey("pres"));
  EXPECT_FALSE(prefs().hasKey("present "));
  EXPECT_FALSE(prefs().hasKey("%"));
  // Also shows that asking for absent keys, with or without a default, did not create them.
  EXPECT_EQ(prefs().keys(), std::vector<std::string>{"present"});
}

// isInt picks which of i and s counts. The other is filler that the test does not read.
struct Value {
  bool isInt;
  int32_t i;
  std::string s;
};
Value I(int32_t i) { return {true, i, ""}; }
Value S(std::string s) { return {false, 0, std::move(s)}; }

TEST_P(PrefsTest, AKeyHoldsOneValueOfOneType) {
  struct Case {
    const char* name;
    Value first, second;
  };
  const Case cases[] = {
      {"int then string", I(1), S("v2")},
      {"string then int", S("v1"), I(2)},
      // Values that look alike across the two types still replace each other.
      {"zero then empty string", I(0), S("")},
      {"empty string then zero", S(""), I(0)},
      {"number then its digits", I(5), S("5")},
      {"int then another int", I(1), I(-1)},
      {"string then another string", S("a"), S("b")},
      {"same int twice", I(7), I(7)},
      {"same string twice", S("x"), S("x")},
  };
  auto set = [&](const std::string& key, const Value& v) {
    if (v.isInt)
      prefs().setInt(key, v.i);
    else
      prefs().setString(key, v.s);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one profile, so "k" is removed first. Otherwise the first write would
    // replace the previous case's value instead of starting fresh.
    prefs().deleteAll();
    prefs().setInt("neighbour", 99);
    set("k", c.first);
    set("k", c.second);
    for (int pass = 0; pass < 2; ++pass) {
      if (c.second.isInt) {
        EXPECT_EQ(prefs().getInt("k", -5), c.second.i);
        EXPECT_EQ(prefs().getString("k", "def"), "def");
      } else {
        // For "number then its digits", getString answers "5" while getInt answers -5: the old
        // integer is gone and the text is not converted.
        EXPECT_EQ(prefs().getString("k", "def"), c.second.s);
        EXPECT_EQ(prefs().getInt("k", -5), -5);
      }
      EXPECT_EQ(prefs().getInt("neighbour"), 99);
      // "k" is listed once, whichever types it has held, and replacing it leaves the neighbour in
      // place.
      EXPECT_EQ(prefs().keys(), (std::vector<std::string>{"k", "neighbour"}));
      reopen();
    }
  }
}

// The log lines written since the last call, as "warning: text".
std::vector<std::string> logLines() {
  std::vector<std::string> out;
  for (const log::Line& l : log::drain()) out.push_back(std::string(log::levelName(l.level)) + ": " + l.text);
  return out;
}

TEST_P(PrefsTest, AReadOfTheOtherTypeWarnsOnceNamingTheKeyAndWhatItHolds) {
  const std::string longText(100, 'x');
  struct Case {
    const char* key;
    Value held;
    bool readAsInt;
    std::string warning;  // what the one warning says after "profile <path>: "
  } cases[] = {
      {"gold", S("abc"), true, "key \"gold\" holds the text \"abc\", not an integer; it reads as 0"},
      {"gem", S("12"), true, "key \"gem\" holds the text \"12\", not an integer; it reads as 0"},
      {"Name", I(12), false, "key \"Name\" holds the integer 12, not a text; it reads as \"\""},
      {"items", S(longText), true,
       "key \"items\" holds the text \"" + std::string(40, 'x') + "...\" (100 bytes), not an integer; it reads as 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    if (c.held.isInt)
      prefs().setInt(c.key, c.held.i);
    else
      prefs().setString(c.key, c.held.s);
    reopen();
    logLines();
    for (int read = 0; read < 3; ++read) {
      if (c.readAsInt)
        EXPECT_EQ(prefs().getInt(c.key), 0);
      else
        EXPECT_EQ(prefs().getString(c.key), "");
    }
    EXPECT_EQ(logLines(), std::vector<std::string>{"warning: profile " + path_ + ": " + c.warning})
        << "one warning for three reads";
    // Reads of the type it holds, and asking what it holds, say nothing.
    if (c.held.isInt)
      EXPECT_EQ(prefs().getInt(c.key), c.held.i);
    else
      EXPECT_EQ(prefs().getString(c.key), c.held.s);
    EXPECT_EQ(prefs().typeOf(c.key), c.held.isInt ? Prefs::Type::Int : Prefs::Type::String);
    EXPECT_TRUE(logLines().empty());
  }
  EXPECT_EQ(prefs().typeOf("absent"), Prefs::Type::None);
}

TEST_P(PrefsTest, AWriteOfTheOtherTypeIsLoggedAndAWarningWhenItMendsADamagedValue) {
  const std::string where = "profile " + path_ + ": ";
  // The gems stored as text, read as an integer (a warning), then a claim writes the integer.
  prefs().setString("gem", "12");
  EXPECT_EQ(prefs().getInt("gem"), 0);
  logLines();
  prefs().setInt("gem", 15);
  EXPECT_EQ(logLines(), std::vector<std::string>{"warning: " + where + "key \"gem\" held the text \"12\"; the integer 15 replaces it"});
  EXPECT_EQ(prefs().getInt("gem"), 15);
  prefs().setInt("gem", 16);
  EXPECT_TRUE(logLines().empty()) << "writes of the type it holds say nothing";

  // A key that changes type on purpose, never read as the other one: an ordinary line.
  prefs().setString("spine", "2612231000000");
  prefs().setInt("spine", 23);
  prefs().setString("spine", "2612231100000");
  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            "info: " + where + "key \"spine\" held the text \"2612231000000\"; the integer 23 replaces it",
                            "info: " + where + "key \"spine\" held the integer 23; the text \"2612231100000\" replaces it"}));

  // Once mended, a new damage warns again at its first read.
  prefs().setString("gem", "x");
  logLines();
  EXPECT_EQ(prefs().getInt("gem"), 0);
  EXPECT_EQ(logLines().size(), 1u);
  prefs().deleteKey("gem");
  prefs().setString("gem", "y");
  EXPECT_EQ(prefs().getInt("gem"), 0);
  EXPECT_EQ(logLines().size(), 1u) << "a deleted key starts afresh";
}

TEST_P(PrefsTest, DeletingRemovesOnlyWhatWasAsked) {
  prefs().setInt("a", 1);
  prefs().setString("b", "two");
  prefs().setInt("c", 3);
  prefs().setString(kInjection, "x");

  prefs().deleteKey("b");
  prefs().deleteKey("never-set");  // deleting an absent key is not an error
  prefs().deleteKey(kInjection);
  // Reopening before the checks means that, for a file, the deletions themselves must have been
  // saved.
  reopen();
  EXPECT_FALSE(prefs().hasKey("b"));
  EXPECT_EQ(prefs().getString("b", "gone"), "gone");
  EXPECT_EQ(prefs().keys(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(prefs().getInt("c"), 3);

  prefs().deleteAll();
  reopen();
  EXPECT_TRUE(prefs().keys().empty());
  EXPECT_EQ(prefs().getInt("a"), 0);

  // The store stays usable after being emptied.
  prefs().setInt("a", 10);
  reopen();
  EXPECT_EQ(prefs().getInt("a"), 10);
}

TEST_P(PrefsTest, KeysAreListedInByteOrder) {
  const std::vector<std::string> inserted = {"b", "a", "B", kChinese, "", "a0", "_", kRussian,
                                             "10", "9"};
  // Odd positions become integers and even ones strings, so a listing that grouped keys by type
  // would come out in the wrong order.
  for (size_t i = 0; i < inserted.size(); ++i)
    if (i % 2)
      prefs().setInt(inserted[i], static_cast<int>(i));
    else
      prefs().setString(inserted[i], "s");
  std::vector<std::string> expected = inserted;
  // std::string compares bytes as unsigned values, giving "", "10", "9", "B", "_", "a", "a0", "b",
  // then the Russian key and the Chinese one, whose UTF-8 lead bytes are higher.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(prefs().keys(), expected);
  reopen();
  EXPECT_EQ(prefs().keys(), expected);
}

// Other programs (and a later version of the game) can read what the store leaves on disk.
TEST(PrefsFile, IsAWriteAheadLogDatabaseWithTypedColumns) {
  TempDir dir;
  std::string path = dir.file("nested/deeper/profile.db");
  {
    auto prefs = Prefs::open(path);  // makes the missing directories
    prefs->setInt("gold", 2000);
    prefs->setString("name", kChinese);
  }
  // Stops the test here if the file is absent, since RawDb's sqlite3_open would create an empty
  // one and the later errors would mislead.
  ASSERT_TRUE(test::fs::exists(path));
  RawDb raw(path);
  // Write-ahead mode is recorded in the database file, so a new connection reports it without
  // having set it.
  EXPECT_EQ(raw.scalar("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.scalar("PRAGMA user_version"), "1");
  EXPECT_EQ(raw.scalar("SELECT typeof(ival) FROM prefs WHERE key = 'gold'"), "integer");
  EXPECT_EQ(raw.scalar("SELECT sval FROM prefs WHERE key = 'name'"), kChinese);
  EXPECT_EQ(raw.scalar("SELECT count(*) FROM prefs"), "2");
}

// A profile switched to another journal mode by some tool still opens, and is back on the
// write-ahead log afterwards.
TEST(PrefsFile, ReopensAProfileLeftInRollbackMode) {
  TempDir dir;
  std::string path = dir.file("profile.db");
  // The temporary profile closes at the end of this statement. SQLite can leave write-ahead mode
  // only when no other connection has the database open.
  Prefs::open(path)->setInt("gold", 5);
  {
    RawDb raw(path);
    ASSERT_EQ(raw.scalar("PRAGMA journal_mode=DELETE"), "delete");
  }
  {
    auto prefs = Prefs::open(path);
    EXPECT_EQ(prefs->getInt("gold"), 5);
    prefs->setInt("gold", 6);
  }
  RawDb raw(path);
  EXPECT_EQ(raw.scalar("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.scalar("SELECT ival FROM prefs WHERE key = 'gold'"), "6");
}

// Environment variables belong to the whole process, so both are saved before the test and put
// back afterwards, even when a check fails.
class DefaultPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    save("XDG_DATA_HOME", xdg_);
    save("HOME", home_);
  }
  void TearDown() override {
    restore("XDG_DATA_HOME", xdg_);
    restore("HOME", home_);
  }
  // A slot left empty means the variable was unset, which restore() reproduces with unsetenv. A
  // variable set to "" is kept apart from that.
  static void save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restore(const char* name, const std::optional<std::string>& slot) {
    if (slot)
      setenv(name, slot->c_str(), 1);
    else
      unsetenv(name);
  }
  std::optional<std::string> xdg_, home_;
};

TEST_F(DefaultPathTest, FollowsTheDataHomeThenTheHomeDirectory) {
  struct Case {
    const char* name;
    const char* xdg;  // nullptr = unset
    const char* home;
    std::string expected;
  };
  // Only a non-empty absolute data home is used as it is. The other rows fall back to .local/share
  // under HOME.
  const Case cases[] = {
      {"data home wins", "/data/home", "/home/player", "/data/home/flail/profile.db"},
      {"empty data home ignored", "", "/home/player", "/home/player/.local/share/flail/profile.db"},
      {"relative data home ignored", "rel/dir", "/home/player",
       "/home/player/.local/share/flail/profile.db"},
      {"unset data home", nullptr, "/home/player", "/home/player/.local/share/flail/profile.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set or unset explicitly for each case, so nothing carries over from the case before.
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(Prefs::defaultPath(), c.expected);
  }
}

}  // namespace
}  // namespace flail

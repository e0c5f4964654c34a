// The desktop's local notifications: channels, sending and cancelling, the schedule kept in its
// file across sessions, and a damaged file set aside rather than overwritten.
#include "engine/platform/notifications.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace flail {
namespace {

namespace fs = std::filesystem;

// Covers the Notifications service in two stages, first purely in memory and then through a
// schedule file. Inputs come from reminder(), whose default channel is the id of kChannel, so a
// send is accepted only after that channel has been registered. The fixture gives each file test a
// directory of its own, and a second Notifications built on the same path shows what the first one
// left behind. at() dereferences the parse result directly, so the time literals must be valid.
DateTime at(const char* iso) { return *DateTime::parse(iso); }

Notification reminder(const char* title, const char* when, const char* channel = "channel_id") {
  Notification n;
  n.title = title;
  n.text = std::string(title) + " text";
  n.largeIcon = "icon_1";
  n.channel = channel;
  n.fireTime = at(when);
  return n;
}

const NotificationChannel kChannel{"channel_id", "Default Channel", "Generic notifications", 4};

class NotificationFile : public ::testing::Test {
 protected:
  // The process id and the test name keep directories apart when several tests or test programs
  // run at once.
  fs::path dir = fs::temp_directory_path() / ("flail_noty_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (dir / "profile.notifications.json").string();
  void SetUp() override {
    // The directory is removed but not created again, so a test that does not call write() also
    // shows that the service creates the missing directory when it saves.
    fs::remove_all(dir);
    log::drain();
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& text) {
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // service reads it.
    std::ofstream(file, std::ios::binary) << text;
  }
};

TEST(Notifications, SendCancelAndChannels) {
  Notifications n;
  // Zero is the answer for a refused send, which is why accepted identifiers are checked to be
  // above zero.
  EXPECT_EQ(n.send(reminder("early", "2026-12-24T10:00:00")), 0) << "no channel registered yet";
  EXPECT_TRUE(n.scheduled().empty());

  ASSERT_TRUE(n.registerChannel(kChannel));
  int a = n.send(reminder("a", "2026-12-24T10:00:00"));
  int b = n.send(reminder("b", "2026-12-25T10:00:00"));
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_NE(a, b);
  ASSERT_EQ(n.scheduled().size(), 2u);
  EXPECT_EQ(n.find(b)->title, "b");
  EXPECT_EQ(n.find(b)->fireTime, at("2026-12-25T10:00:00"));

  EXPECT_TRUE(n.cancel(a));
  EXPECT_FALSE(n.cancel(a)) << "a second cancel finds nothing";
  EXPECT_FALSE(n.cancel(0));
  EXPECT_FALSE(n.find(a).has_value());
  int c = n.send(reminder("c", "2026-12-26T10:00:00"));
  EXPECT_NE(c, a) << "identifiers are not handed out twice";

  EXPECT_FALSE(n.registerChannel({"", "nameless", "", 3}));
  EXPECT_FALSE(n.registerChannel({"loud", "Loud", "", 9}));
  EXPECT_TRUE(n.registerChannel({"channel_id", "Renamed", "d", 4}));
  ASSERT_EQ(n.channels().size(), 1u) << "registering again replaces the channel";
  EXPECT_EQ(n.channels()[0].name, "Renamed");
}

TEST(Notifications, DueRemindersComeOutInFireOrder) {
  Notifications n;
  n.registerChannel(kChannel);
  // Sent out of time order on purpose, so returning entries in the order they were sent would fail
  // the checks below.
  n.send(reminder("later", "2026-12-27T10:00:00"));
  n.send(reminder("sooner", "2026-12-24T10:00:00"));
  n.send(reminder("future", "2027-01-10T10:00:00"));
  EXPECT_TRUE(n.takeDue(at("2026-12-23T10:00:00")).empty());
  // This moment equals the fire time of "later", so a reminder counts as due at its exact time.
  // Taking also removes: of three entries only "future" stays scheduled.
  auto due = n.takeDue(at("2026-12-27T10:00:00"));
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].title, "sooner");
  EXPECT_EQ(due[1].title, "later");
  ASSERT_EQ(n.scheduled().size(), 1u);
  EXPECT_EQ(n.scheduled()[0].title, "future");
}

TEST(Notifications, ScheduleFileSitsBesideTheProfile) {
  EXPECT_EQ(Notifications::scheduleFileFor("/home/p/.local/share/flail/profile.db"),
            "/home/p/.local/share/flail/profile.notifications.json");
  // A name without an extension gets the suffix appended, whereas ".db" above is replaced by it.
  EXPECT_EQ(Notifications::scheduleFileFor("saves/mine"), "saves/mine.notifications.json");
  EXPECT_EQ(Notifications::scheduleFileFor(":memory:"), "");
  EXPECT_EQ(Notifications::scheduleFileFor(""), "");
}

TEST_F(NotificationFile, ScheduleOutlivesTheSessionAndIdentifiersKeepCounting) {
  int kept = 0, gone = 0;
  {
    // The inner block ends the first session before the second opens the file, so the checks below
    // see only what was saved.
    Notifications first(file);
    first.registerChannel(kChannel);
    kept = first.send(reminder("FREE CHEST!", "2026-12-24T10:00:00"));
    gone = first.send(reminder("gone", "2026-12-25T10:00:00"));
    first.cancel(gone);
  }
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  Notifications second(file);
  ASSERT_EQ(second.channels().size(), 1u);
  EXPECT_EQ(second.channels()[0], kChannel);
  ASSERT_EQ(second.scheduled().size(), 1u);
  Notification n = second.scheduled()[0];
  EXPECT_EQ(n.id, kept);
  EXPECT_EQ(n.title, "FREE CHEST!");
  EXPECT_EQ(n.largeIcon, "icon_1");
  EXPECT_EQ(n.channel, "channel_id");
  EXPECT_EQ(n.fireTime, at("2026-12-24T10:00:00"));
  int next = second.send(reminder("next", "2026-12-26T10:00:00"));
  // The comparison is with the cancelled reminder, the last identifier given out. If kept were 1
  // and gone 2, counting on from the entries still in the file would give 2 again, so the counter
  // itself has to be saved.
  EXPECT_GT(next, gone) << "a new session does not hand out an identifier of the last one";
}

TEST_F(NotificationFile, DamagedScheduleIsMovedAsideWithItsFileAndLine) {
  struct Case {
    const char* text;
    // Text the error line must contain besides the file path. In the second case two line breaks
    // precede "fireTime", hence ":3:".
    const char* fault;
  } cases[] = {
      {"{\"nextId\": 3, \"channels\": [], ", "bad JSON"},
      {"{\"nextId\": 3, \"channels\": [],\n \"scheduled\": [{\"id\": 1, \"title\": \"t\", \"text\": \"x\",\n"
       " \"largeIcon\": \"i\", \"channel\": \"c\", \"fireTime\": \"tomorrow\"}]}",
       ":3: \"fireTime\""},
      {"{\"nextId\": 0, \"channels\": [], \"scheduled\": []}", "\"nextId\""},
      {"[1, 2]", "must be an object"},
  };
  for (const Case& c : cases) {
    write(c.text);
    log::drain();
    Notifications n(file);
    EXPECT_TRUE(n.scheduled().empty());
    EXPECT_FALSE(fs::exists(file)) << c.text;
    ASSERT_TRUE(fs::exists(file + ".damaged")) << c.text;
    std::ifstream in(file + ".damaged");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.text);
    bool named = false;
    for (const log::Line& l : log::drain())
      if (l.level == log::Level::Error && l.text.find(file) != std::string::npos &&
          l.text.find(c.fault) != std::string::npos)
        named = true;
    EXPECT_TRUE(named) << "an error line names " << file << " and " << c.fault;
    // Without this, the next case could find the file set aside by the previous one.
    fs::remove(file + ".damaged");
  }
}

}  // namespace
}  // namespace flail

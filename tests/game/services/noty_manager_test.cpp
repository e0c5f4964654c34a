// The four reminders: scheduled at every start in the device's language, the previous start's
// reminders cancelled, the identifiers kept in the profile and the schedule in its file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/platform/notifications.h"
#include "engine/platform/platform.h"
#include "engine/store/prefs.h"
#include "game/services/noty_manager.h"
#include "support/fixture.h"

namespace flail::test {
namespace {

namespace fs = std::filesystem;

// Compares the scheduled notifications with a fixed table of four reminders. A test sets the
// device language, adds the manager component, which schedules at once without a frame being run,
// and then matches each entry of the schedule with the table and with the identifier saved in the
// preferences. The restart test does this twice over one profile on disk, to show that the second
// start replaces the first start's reminders and does not add to them.
struct Expected {
  // The preference key under which the identifier of the scheduled reminder is saved.
  const char* key;
  // Delay counted from the start of the game. The table follows the scheduling order, which is not
  // the order of firing: 24, 100, 48, 140.
  int hours;
  const char* icon;
  const char* titleEn;
  const char* titleRu;
};
// In the order they are scheduled.
const Expected kReminders[] = {
    {"Notify", 24, "icon_1", "FREE CHEST!", "БЕСПЛАТНЫЙ СУНДУК!"},
    {"Notify4", 100, "icon_1", "FREE EPIC WEAPON!", "БЕСПЛАТНОЕ СУПЕР ОРУЖИЕ!"},
    {"Notify2", 48, "icon_2", "Someone crafted epic weapon!", "Кто-то скрафтил эпик оружие!"},
    {"Notify6", 140, "icon_3", "YOU ARE CALLED TO FIGHT!", "ТЕБЕ БРОСИЛИ ВЫЗОВ!"},
};

// Changes the language alone and writes the other settings back as they were. Call it before
// start(), because the texts are chosen when the reminders are scheduled.
void forceLanguage(Engine& engine, const std::string& language) {
  Platform* p = Platform::of(engine);
  PlatformSettings s = p->settings();
  s.language = language;
  p->setSettings(s);
}

void start(Engine& engine) { engine.addComponent<NotyManager>(engine.createObject("NotyManager")); }

// Checks the four reminders stand scheduled from `from`, each under the id its key saved.
void expectScheduledFrom(Engine& engine, Prefs& prefs, const DateTime& from, bool russian) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  Notifications* n = Notifications::of(engine);
  ASSERT_NE(n, nullptr);
  // Exactly four, so a reminder left over from an earlier start fails here.
  ASSERT_EQ(n->scheduled().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const Expected& e = kReminders[i];
    const Notification& s = n->scheduled()[i];
    EXPECT_EQ(prefs.getInt(e.key), s.id) << e.key;
    EXPECT_EQ(s.title, russian ? e.titleRu : e.titleEn) << e.key;
    EXPECT_EQ(s.largeIcon, e.icon) << e.key;
    EXPECT_EQ(s.channel, "channel_id") << e.key;
    // The serial counts seconds: 24 hours add 86400 and 140 hours add 504000.
    EXPECT_EQ(s.fireTime, DateTime::fromSerial(from.serial() + int64_t(e.hours) * 3600)) << e.key;
  }
}

TEST(NotyManager, FirstStartSchedulesFourRemindersAndSavesTheirIds) {
  GameFixture f;
  forceLanguage(f.engine(), "en_US.UTF-8");
  start(f.engine());
  Notifications* n = Notifications::of(f.engine());
  ASSERT_EQ(n->channels().size(), 1u);
  EXPECT_EQ(n->channels()[0], (NotificationChannel{"channel_id", "Default Channel", "Generic notifications", 4}));
  // Depends on the clock still reading what it read in start(), so no frame is run in between.
  expectScheduledFrom(f.engine(), f.prefs(), f.engine().clock().now(), false);
  EXPECT_EQ(n->find(f.prefs().getInt("Notify4"))->text, "Take it quick! Use promo code: kolbafunduk31");
  EXPECT_EQ(n->find(f.prefs().getInt("Notify"))->text, "The reward is waiting for you. Take quick!");
}

TEST(NotyManager, TextsAreRussianOnlyOnARussianDevice) {
  struct Case {
    const char* language;
    // Both the bare "ru" and the full locale name select Russian; the other languages, Ukrainian
    // included, get English.
    bool russian;
  } cases[] = {{"ru_RU.UTF-8", true}, {"ru", true}, {"uk_UA", false}, {"de_DE", false}, {"C", false}};
  for (const Case& c : cases) {
    // A new game for each language, so one case's reminders and saved identifiers do not reach the
    // next.
    GameFixture f;
    forceLanguage(f.engine(), c.language);
    start(f.engine());
    expectScheduledFrom(f.engine(), f.prefs(), f.engine().clock().now(), c.russian);
    EXPECT_EQ(Notifications::of(f.engine())->find(f.prefs().getInt("Notify6"))->text,
              c.russian ? "Накажи этого неудачника! Он не на того напал!"
                        : "Punish this loser! He thinks he is stronger than you!")
        << c.language;
  }
}

class NotyRestart : public ::testing::Test {
 protected:
  // A real folder, because the second game has to find what the first one saved.
  fs::path dir = fs::temp_directory_path() / ("flail_noty_restart_" + std::to_string(::getpid()));
  // Also cleared beforehand, in case an interrupted run with the same process number left files
  // behind.
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override { fs::remove_all(dir); }
  GameOptions options() {
    GameOptions o;
    // Both games get the same path, which is how the second one learns the identifiers to cancel.
    o.profilePath = (dir / "profile.db").string();
    o.seed = 1;
    return o;
  }
};

TEST_F(NotyRestart, EveryStartReplacesTheFourReminders) {
  // Copied out of the first game, since its preferences are gone by the time of the comparison.
  std::map<std::string, int> firstIds;
  {
    Game g(options());
    // Set before start(), because the firing times are counted from this moment.
    g.engine().clock().set(*DateTime::parse("2026-12-23T10:00:00"));
    forceLanguage(g.engine(), "en");
    start(g.engine());
    for (const Expected& e : kReminders) firstIds[e.key] = g.prefs().getInt(e.key);
  }
  EXPECT_TRUE(fs::exists(dir / "profile.notifications.json")) << "the schedule is kept beside the profile";

  Game g(options());
  DateTime later = *DateTime::parse("2026-12-23T11:00:00");
  g.engine().clock().set(later);
  forceLanguage(g.engine(), "en");
  start(g.engine());
  Notifications* n = Notifications::of(g.engine());
  for (const Expected& e : kReminders) {
    // The old identifier must be gone from the schedule and the saved one must differ; either
    // check alone would miss half of a replacement.
    EXPECT_FALSE(n->find(firstIds[e.key]).has_value()) << e.key << " of the first start is cancelled";
    EXPECT_NE(g.prefs().getInt(e.key), firstIds[e.key]) << e.key;
  }
  // Times count from the second start: the 24-hour reminder is now due at 11:00 the next day, not
  // at 10:00.
  expectScheduledFrom(g.engine(), g.prefs(), later, false);
}

}  // namespace
}  // namespace flail::test

#pragma once
// Local notifications: reminders the device shows at a set local time, even when the game is not
// running. The game registers a channel, sends notifications (title, text, large icon name, fire
// time, channel) and cancels them by the identifier `send` answered.
//
// On the desktop there is no system tray to hand them to, so the service keeps the schedule: every
// change is written at once to a JSON file beside the profile ("profile.db" ->
// "profile.notifications.json"), so the reminders a session scheduled can be listed and checked
// after it ended (`flail drive`, tests, a curious player). The file holds
//   {"nextId": 5, "channels": [{"id", "name", "description", "importance"}],
//    "scheduled": [{"id", "title", "text", "largeIcon", "channel", "fireTime": "2026-12-24T10:00:00"}]}
// A write goes to a temporary file that then replaces the old one, so a crash mid-write leaves the
// old schedule whole. A file that cannot be read as a schedule is never overwritten silently: it is
// moved aside to "<file>.damaged" with an error line naming the file, the line and the fault, and
// the schedule starts empty. An in-memory service (no file) serves tests and ":memory:" profiles.
//
// Identifiers are positive, never 0 (the game saves 0 for "none"), and not reused while the
// schedule lives: they count up from 1 across sessions.
//
// In a Java VM that loaded the game (Android: JavaBridge::hosted()) the service is the Java
// side's instead: registerChannel, send and cancel become calls of the static methods of
// flail.engine.AndroidNotifications (registerChannel(String id, String name, String description,
// int importance), int send(String title, String text, String largeIcon, String fireTime,
// String channel) with the local fire time as "2026-12-24T10:00:00", cancel(int id)); the device
// keeps the schedule, and the lists below stay empty.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"

namespace flail {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // the platform's levels: 0 none ... 3 default, 4 high, 5 max
  bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
  int id = 0;  // given by send()
  std::string title;
  std::string text;
  std::string largeIcon;  // the name of an icon of the platform build ("icon_1")
  std::string channel;
  DateTime fireTime;      // local time
  bool operator==(const Notification&) const = default;
};

class Notifications {
 public:
  // A schedule kept in `file`, read now when it exists; "" keeps it in memory only.
  explicit Notifications(std::string file = "");
  virtual ~Notifications() = default;

  // The engine's service, created on first request beside the profile at `profilePath`.
  static Notifications& install(Engine& engine, const std::string& profilePath);
  static Notifications* of(Engine& engine);
  // Where the schedule of a profile lives: the profile's path with its extension replaced by
  // ".notifications.json"; "" for an in-memory profile (":memory:" or "").
  static std::string scheduleFileFor(const std::string& profilePath);

  // Adds or replaces the channel of that identifier. An empty identifier or an importance outside
  // 0..5 is refused with a warning (answers false).
  virtual bool registerChannel(const NotificationChannel& channel);
  // Schedules the notification on its channel and answers its identifier; the `id` passed in is
  // ignored. A channel that was never registered is refused with a warning and answers 0.
  virtual int send(const Notification& n);
  // Removes a scheduled notification; false (and nothing else) when there is none of that id.
  virtual bool cancel(int id);

  // Everything scheduled, in the order it was sent.
  const std::vector<Notification>& scheduled() const { return scheduled_; }
  std::optional<Notification> find(int id) const;
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  // Takes out the notifications whose fire time is at or before `now`, in fire order (what a
  // device would show at that moment).
  std::vector<Notification> takeDue(const DateTime& now);

  const std::string& file() const { return file_; }

  static constexpr const char* kJavaClass = "flail.engine.AndroidNotifications";

 private:
  void load();
  void save() const;

  std::string file_;
  int nextId_ = 1;
  std::vector<NotificationChannel> channels_;
  std::vector<Notification> scheduled_;
};

}  // namespace flail

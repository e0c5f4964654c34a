/*
 * Keeps the game's schedule of local notifications and mirrors it to a JSON file, or hands the
 * work to Java when the game runs hosted in a Java VM. install picks the variant and registers it
 * under the Notifications type, so callers reach either one through of. In the file-backed variant
 * the constructor loads the old schedule, and registerChannel, send, cancel and takeDue change the
 * lists in memory first and then call save, which rewrites the whole file. A channel has to be
 * registered before send accepts a notification for it. No locking is done here, so calls on one
 * instance must not overlap.
 */
#include "engine/platform/notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "engine/core/error.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/platform/java_bridge.h"

namespace flail {

namespace fs = std::filesystem;

namespace {

// Reads one schedule file; throws ContentError(file, line, what) on anything that is not one.
struct ScheduleReader {
  // Held by reference, so the string must outlive the reader; load passes its own file_.
  const std::string& file;

  // A missing key is reported at the line of the enclosing object, a wrong type at the line of the
  // value itself. The result refers into the parsed document and is valid only as long as that
  // document.
  const json_reader::Value& member(const json_reader::Value& obj, const char* key, json_reader::Type type) const {
    const json_reader::Value* v = obj.find(key);
    if (!v) throw ContentError(file, obj.line, std::string("missing \"") + key + "\"");
    if (v->type != type)
      throw ContentError(file, v->line, std::string("\"") + key + "\" must be " + json_reader::describe(type) +
                                            ", not " + json_reader::describe(v->type));
    return *v;
  }
  std::string str(const json_reader::Value& obj, const char* key) const {
    return member(obj, key, json_reader::Type::String).string;
  }
  // Accepts 5 and 5.0 but refuses 5.5, because flooring changes it. The range test comes before
  // the cast, since converting a double that does not fit an int is undefined behaviour.
  int integer(const json_reader::Value& obj, const char* key, int lo, int hi) const {
    const json_reader::Value& v = member(obj, key, json_reader::Type::Number);
    if (v.number != std::floor(v.number) || v.number < lo || v.number > hi)
      throw ContentError(file, v.line,
                         std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi));
    return int(v.number);
  }
};

}  // namespace

// With an empty name nothing is read, and save returns at once for the same reason, so the
// schedule lives in memory.
Notifications::Notifications(std::string file) : file_(std::move(file)) {
  if (!file_.empty()) load();
}

namespace {

// The device's own notification service, reached through Java.
class JavaNotifications : public Notifications {
 public:
  // The identifier and importance checks of the base class are not applied here. False means that
  // the Java call failed.
  bool registerChannel(const NotificationChannel& c) override {
    return call("registerChannel", {c.id, c.name, c.description, int32_t(c.importance)}, JavaType::Void).has_value();
  }
  // A failed call answers 0, the same value the base class gives for a refused notification.
  int send(const Notification& n) override {
    auto r = call("send", {n.title, n.text, n.largeIcon, n.fireTime.iso(), n.channel}, JavaType::Int);
    return r ? r->i : 0;
  }
  // True means the Java call went through, not that a notification of this id existed; the base
  // class does make that distinction.
  bool cancel(int id) override { return call("cancel", {int32_t(id)}, JavaType::Void).has_value(); }

 private:
  // Turns a JavaError into a warning and an empty result, so a Java failure does not reach the
  // game as an exception. A class that was not found is thrown as a JavaError too and so takes the
  // same path.
  std::optional<JavaResult> call(const char* method, const std::vector<JavaValue>& args, JavaType result) {
    JavaBridge& java = JavaBridge::instance();
    try {
      JavaObject cls = java.findClass(kJavaClass);
      if (!cls) throw JavaError(std::string("no class ") + kJavaClass);
      return java.callStatic(cls, method, args, result);
    } catch (const JavaError& e) {
      log::warn(std::string("notifications: ") + method + " failed: " + e.what());
      return std::nullopt;
    }
  }
};

}  // namespace

// When a service is already installed it is returned as it is and profilePath is ignored. The path
// is also unused in the hosted case.
Notifications& Notifications::install(Engine& engine, const std::string& profilePath) {
  if (Notifications* n = of(engine)) return *n;
  if (JavaBridge::instance().hosted()) {
    std::shared_ptr<Notifications> j = std::make_shared<JavaNotifications>();
    engine.setService<Notifications>(j);
    return *j;
  }
  auto n = std::make_shared<Notifications>(scheduleFileFor(profilePath));
  engine.setService<Notifications>(n);
  return *n;
}

Notifications* Notifications::of(Engine& engine) { return engine.service<Notifications>(); }

std::string Notifications::scheduleFileFor(const std::string& profilePath) {
  if (profilePath.empty() || profilePath == ":memory:") return "";
  fs::path p(profilePath);
  // Only the last extension is replaced: "save.old.db" becomes "save.old.notifications.json". A
  // name without an extension gets the new one appended.
  p.replace_extension(".notifications.json");
  return p.string();
}

bool Notifications::registerChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    log::warn("notification channel \"" + channel.name + "\" refused: it has no identifier");
    return false;
  }
  if (channel.importance < 0 || channel.importance > 5) {
    log::warn("notification channel \"" + channel.id + "\" refused: importance " +
              std::to_string(channel.importance) + " is outside 0..5");
    return false;
  }
  // Replacing in place keeps identifiers unique in the list and leaves the channel at its old
  // position.
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  if (it != channels_.end()) {
    // Registering an unchanged channel again, as a game may do at each start, costs no file write.
    if (*it == channel) return true;
    *it = channel;
  } else {
    channels_.push_back(channel);
  }
  save();
  return true;
}

int Notifications::send(const Notification& n) {
  if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == n.channel; })) {
    log::warn("notification \"" + n.title + "\" not scheduled: no channel \"" + n.channel + "\" was registered");
    return 0;
  }
  // The next identifier not in use, counting up and wrapping past the largest int back to 1.
  auto used = [&](int id) {
    return std::any_of(scheduled_.begin(), scheduled_.end(), [id](const auto& s) { return s.id == id; });
  };
  // With nextId_ at 5 and ids 5 and 6 still scheduled, the loop settles on 7 and nextId_ becomes
  // 8. After INT_MAX the count restarts at 1, where the search again steps over ids in use.
  int id = nextId_;
  while (id <= 0 || used(id)) id = id >= INT_MAX || id <= 0 ? 1 : id + 1;
  nextId_ = id == INT_MAX ? 1 : id + 1;
  Notification copy = n;
  copy.id = id;
  scheduled_.push_back(std::move(copy));
  save();
  return id;
}

// nextId_ is not lowered, so a cancelled id is not handed out again until the count has wrapped
// around.
bool Notifications::cancel(int id) {
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [id](const auto& s) { return s.id == id; });
  if (it == scheduled_.end()) return false;
  scheduled_.erase(it);
  save();
  return true;
}

std::optional<Notification> Notifications::find(int id) const {
  for (const Notification& n : scheduled_)
    if (n.id == id) return n;
  return std::nullopt;
}

std::vector<Notification> Notifications::takeDue(const DateTime& now) {
  std::vector<Notification> due;
  int64_t t = now.serial();
  // erase answers the element after the removed one, so the iterator advances by hand only when
  // the entry stays.
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->fireTime.serial() <= t) {
      due.push_back(*it);
      it = scheduled_.erase(it);
    } else {
      ++it;
    }
  }
  // The stable sort keeps notifications with equal fire times in the order they were sent.
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.fireTime.serial() < b.fireTime.serial(); });
  // Nothing due means nothing changed, so frequent polling does not rewrite the file.
  if (!due.empty()) save();
  return due;
}

// Parses into local variables and assigns the members only after the last check, so a ContentError
// halfway leaves the schedule empty rather than half filled. A missing file is a normal first
// start. A file that exists but cannot be opened is a FatalError, which is not treated as damage
// and leaves the file where it is.
void Notifications::load() {
  if (!fs::exists(file_)) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) throw FatalError("cannot read the notification schedule " + file_ + ": " + std::strerror(errno));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  try {
    json_reader::Value doc = json_reader::parse(text, file_);
    if (!doc.isObject()) throw ContentError(file_, doc.line, "the schedule must be an object");
    ScheduleReader r{file_};
    int nextId = r.integer(doc, "nextId", 1, INT_MAX);
    std::vector<NotificationChannel> channels;
    for (const auto& c : r.member(doc, "channels", json_reader::Type::Array).items) {
      if (!c.isObject()) throw ContentError(file_, c.line, "a channel must be an object");
      channels.push_back({r.str(c, "id"), r.str(c, "name"), r.str(c, "description"), r.integer(c, "importance", 0, 5)});
    }
    std::vector<Notification> scheduled;
    for (const auto& s : r.member(doc, "scheduled", json_reader::Type::Array).items) {
      if (!s.isObject()) throw ContentError(file_, s.line, "a notification must be an object");
      Notification n;
      n.id = r.integer(s, "id", 1, INT_MAX);
      n.title = r.str(s, "title");
      n.text = r.str(s, "text");
      n.largeIcon = r.str(s, "largeIcon");
      n.channel = r.str(s, "channel");
      // Fetched with member rather than str to keep the value's line number for the error below.
      const json_reader::Value& when = r.member(s, "fireTime", json_reader::Type::String);
      auto t = DateTime::parse(when.string);
      if (!t) throw ContentError(file_, when.line, "\"fireTime\" must read yyyy-MM-ddTHH:mm:ss, not \"" + when.string + "\"");
      n.fireTime = *t;
      // find and cancel stop at the first match, so a second entry with the same id would be out
      // of their reach.
      for (const Notification& other : scheduled)
        if (other.id == n.id) throw ContentError(file_, s.line, "notification id " + std::to_string(n.id) + " appears twice");
      scheduled.push_back(std::move(n));
    }
    // The stored nextId may equal an id in the list, because send skips those in use.
    nextId_ = nextId;
    channels_ = std::move(channels);
    scheduled_ = std::move(scheduled);
  } catch (const ContentError& e) {
    std::string aside = file_ + ".damaged";
    std::error_code ec;
    // The error_code form does not throw. If the move fails, the damaged file stays until the next
    // save replaces it; an older ".damaged" file is replaced by a successful move.
    fs::rename(file_, aside, ec);
    log::error(std::string("the notification schedule is damaged: ") + e.what() +
               (ec ? "; it could not be moved aside (" + ec.message() + ") and will be replaced"
                   : "; it was moved to " + aside + " and the schedule starts empty"));
  }
}

void Notifications::save() const {
  if (file_.empty()) return;
  nlohmann::json doc;
  doc["nextId"] = nextId_;
  // Created explicitly, because with no channels the loop would leave the key out and load would
  // then refuse the file.
  doc["channels"] = nlohmann::json::array();
  for (const auto& c : channels_)
    doc["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
  doc["scheduled"] = nlohmann::json::array();
  for (const auto& n : scheduled_)
    doc["scheduled"].push_back({{"id", n.id},
                                {"title", n.title},
                                {"text", n.text},
                                {"largeIcon", n.largeIcon},
                                {"channel", n.channel},
                                {"fireTime", n.fireTime.iso()}});
  std::error_code ec;
  fs::path target(file_);
  // A failure here is not reported by itself; fopen below then fails and raises the error.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Placed beside the target so that the rename stays within one file system.
  std::string tmp = file_ + ".tmp";
  {
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw FatalError("cannot write the notification schedule " + tmp + ": " + std::strerror(errno));
    std::string text = doc.dump(2) + "\n";
    // Each call stands before "&& ok" so that it runs even after an earlier step failed; fclose in
    // particular must run to release the handle.
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    // The data has to reach the disk before the rename, or a power loss could leave the new name
    // on an incomplete file.
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      std::remove(tmp.c_str());
      throw FatalError("cannot write the notification schedule " + tmp + ": " + std::strerror(errno));
    }
  }
  // rename resets ec, so an error left from create_directories does not count here.
  fs::rename(tmp, target, ec);
  if (ec) throw FatalError("cannot replace the notification schedule " + file_ + ": " + ec.message());
}

}  // namespace flail

/*
 * Sends each log line two ways: into a bounded in-memory capture, whatever the quiet setting, and
 * to a stderr console filtered by level. write() feeds both and drain() empties the capture.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <deque>
#include <mutex>

namespace flail::log {
namespace {

struct Capture {
  std::mutex mutex;
  std::deque<Line> lines;
  static constexpr size_t kMax = 10000;  // oldest lines go first if nobody drains
};

Capture& capture() {
  static Capture c;
  return c;
}

std::shared_ptr<spdlog::logger>& console() {
  static std::shared_ptr<spdlog::logger> logger;
  return logger;
}

std::once_flag initOnce;

}  // namespace

void init(bool quiet) {
  std::call_once(initOnce, [] {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console() = std::make_shared<spdlog::logger>("flail", sink);
    console()->set_pattern("%^[%l]%$ %v");
  });
  setQuiet(quiet);
}

void setQuiet(bool quiet) {
  if (console()) console()->set_level(quiet ? spdlog::level::err : spdlog::level::info);
}

void write(Level level, const std::string& text) {
  {
    // The lock covers only the capture and is released before the console is written.
    Capture& c = capture();
    std::lock_guard lock(c.mutex);
    if (c.lines.size() >= Capture::kMax) c.lines.pop_front();
    c.lines.push_back({level, text});
  }
  // A line logged before init() sets up a quiet console. A later init(false) skips the setup but
  // still lowers the level.
  if (!console()) init(true);
  switch (level) {
    case Level::Info: console()->info(text); break;
    case Level::Warning: console()->warn(text); break;
    case Level::Error: console()->error(text); break;
  }
}

std::vector<Line> drain() {
  Capture& c = capture();
  std::lock_guard lock(c.mutex);
  // Copying and clearing under one lock means no line is lost or handed out twice.
  std::vector<Line> out(c.lines.begin(), c.lines.end());
  c.lines.clear();
  return out;
}

const char* levelName(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

}  // namespace flail::log

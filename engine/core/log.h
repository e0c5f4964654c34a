#pragma once
// Logging: ordinary, warning and error lines. Tests and `flail drive` read the lines back from a
// capture that keeps everything written since it was last drained.
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace flail::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

// Installs the console and capture sinks once; safe to call again. `quiet` drops console output
// below errors (used by `drive`, whose standard output carries the protocol).
void init(bool quiet = false);
void setQuiet(bool quiet);

void write(Level level, const std::string& text);
inline void info(const std::string& text) { write(Level::Info, text); }
inline void warn(const std::string& text) { write(Level::Warning, text); }
inline void error(const std::string& text) { write(Level::Error, text); }

template <typename... Args>
void infof(fmt::format_string<Args...> f, Args&&... args) { info(fmt::format(f, std::forward<Args>(args)...)); }
template <typename... Args>
void warnf(fmt::format_string<Args...> f, Args&&... args) { warn(fmt::format(f, std::forward<Args>(args)...)); }
template <typename... Args>
void errorf(fmt::format_string<Args...> f, Args&&... args) { error(fmt::format(f, std::forward<Args>(args)...)); }

// Lines written since the last drain (all threads), oldest first.
std::vector<Line> drain();
const char* levelName(Level level);

}  // namespace flail::log

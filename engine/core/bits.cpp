#include "engine/core/bits.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace flail {

#if defined(__EMSCRIPTEN__)
std::string shortestFloat(float v) {
  // The fewest significant digits that read back as the same float, as std::to_chars finds them.
  char buf[48];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (std::strtof(buf, nullptr) == v || std::isnan(v)) break;
  }
  return buf;
}

std::optional<float> parseFloat(std::string_view s) {
  if (s.empty() || s.front() == '+' || s.front() == ' ' || s.front() == '\t' || s.front() == '\n') return std::nullopt;
  std::string text(s);
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
  // strtof also takes hexadecimal numbers, which from_chars's general format does not
  if (text.find_first_of("xX") != std::string::npos) return std::nullopt;
  return v;
}
#else
std::string shortestFloat(float v) {
  char buf[48];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::optional<float> parseFloat(std::string_view s) {
  float v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}
#endif

}  // namespace flail

#include "game/presentation/scene_text.h"

#include <cstdint>

namespace flail {

namespace {

// v / unit, cut to `decimals` (0 or 1) places, followed by the unit's sign.
std::string inUnits(int64_t v, int64_t unit, int decimals, const char* sign) {
  if (decimals == 0) return std::to_string(v / unit) + sign;
  const int64_t tenths = v * 10 / unit;
  std::string s = std::to_string(tenths / 10);
  if (tenths % 10) s += "." + std::to_string(tenths % 10);
  return s + sign;
}

}  // namespace

std::string shortCount(int n) {
  const int64_t v = n < 0 ? -int64_t(n) : int64_t(n);
  std::string s;
  if (v < 10000) s = std::to_string(v);
  else if (v < 1000000) s = inUnits(v, 10000, 1, "万");
  else if (v < 100000000) s = inUnits(v, 10000, 0, "万");
  else s = inUnits(v, 100000000, 1, "亿");
  return n < 0 ? "-" + s : s;
}

}  // namespace flail

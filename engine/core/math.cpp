/*
 * Turns hex colour text into float channels, writing the result only once all digits have been
 * accepted.
 */
#include "engine/core/math.h"

#include <cstring>

namespace flail {

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Color::parseHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  // Alpha stays 1 when only six digits are given; "#ff8000" gives red 1, green 128/255 (about
  // 0.502) and blue 0.
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < n / 2; ++i) {
    int hi = hexDigit(text[1 + 2 * i]), lo = hexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = float(hi * 16 + lo) / 255.0f;
  }
  out = Color(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

}  // namespace flail

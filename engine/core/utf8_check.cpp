/*
 * Walks byte strings one UTF-8 sequence at a time: sequenceAt judges the bytes at an offset and
 * answers a length, and the other functions advance by it. Its 0 marks a malformed spot, so a loop
 * must stop or step one byte itself, or it would never end.
 */
#include "engine/core/utf8_check.h"

namespace flail::utf8 {

std::size_t sequenceAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong below U+0800
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // overlong below U+10000
    if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
  }
  // Must come before at(1) and at(2) read: E2 82 at the end of `s` needs three bytes but has two,
  // so the answer is 0.
  if (i + n > s.size()) return 0;
  if (at(1) < lo || at(1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((at(k) & 0xC0) != 0x80) return 0;
  return n;
}

std::size_t firstInvalid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = sequenceAt(s, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

std::string escapeInvalid(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = sequenceAt(s, i);
    // Skipping only one byte lets valid text right after a broken sequence survive: E2 82 41
    // becomes "\xE2\x82A".
    if (n == 0) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string forMessage(std::string_view s, std::size_t maxBytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  auto escape = [&](unsigned c, bool wide) {
    out += wide ? "\\u00" : "\\x";
    out += hex[(c >> 4) & 0xF];
    out += hex[c & 0xF];
  };
  std::size_t i = 0;
  // The limit counts input bytes, so escapes can make `out` longer, and a character starting below
  // it is kept whole.
  while (i < s.size() && i < maxBytes) {
    std::size_t n = sequenceAt(s, i);
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (n == 0) {
      escape(c, false);
      n = 1;
    } else if (n == 1 && (c < 0x20 || c == 0x7F)) {
      // After lead C2 the second byte equals the code point: C2 85 is U+0085.
      escape(c, false);
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      escape(static_cast<unsigned char>(s[i + 1]), true);  // U+0080..U+009F: C1 controls
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  if (i < s.size()) out += "… (" + std::to_string(s.size()) + " bytes)";
  return out;
}

}  // namespace flail::utf8

#include "engine/ui/utf8.h"

namespace flail::utf8 {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the code point starting at s[i] (1 for a malformed byte).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if (!continuation(static_cast<unsigned char>(s[i + k]))) return 1;
  return n;
}

}  // namespace

std::size_t length(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += sequenceLength(s, i)) ++count;
  return count;
}

bool popBack(std::string& s) {
  if (s.empty()) return false;
  // Walk to the start of the last whole sequence, so malformed tails go byte by byte.
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); i += sequenceLength(s, i)) last = i;
  s.erase(last);
  return true;
}

std::string prefix(std::string_view s, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < s.size(); ++n) i += sequenceLength(s, i);
  return std::string(s.substr(0, i));
}

std::string withoutControls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) continue;
    out.push_back(ch);
  }
  return out;
}

}  // namespace flail::utf8

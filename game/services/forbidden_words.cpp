/*
 * Checks player names against a word list held as a service of the running engine. The list text
 * is split into lines and pieces, and each piece is stored without white space. A name goes
 * through the same RemoveWhiteSpace before ContainsAny looks for the entries in it, so both sides
 * are compared in the same form. Case is folded only during that comparison; the stored entries
 * keep their spelling.
 */
#include "game/services/forbidden_words.h"

#include <memory>
#include <stdexcept>

#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

namespace {

struct WordList {
  std::set<std::string> words;
};

// Lies in the surrogate range, which decode refuses as a character, so a marked byte cannot be
// mistaken for real text: byte 0xE3 gives 0xDCE3.
constexpr char32_t kInvalidBase = 0xDC00;  // an invalid byte b decodes to kInvalidBase + b

// Decodes one code point at s[i], advancing i. Malformed, overlong and surrogate sequences give
// the first byte as an invalid unit.
char32_t decode(const std::string& s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto invalid = [&] {
    // Only one byte is consumed, so the bytes after it are decoded afresh: in E3 41 the E3 is
    // invalid and the "A" survives. It also means each call advances i and the callers' loops end.
    ++i;
    return kInvalidBase + b0;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  char32_t cp;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; }
  else return invalid();
  if (i + size_t(len) > s.size()) return invalid();
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((b & 0xC0) != 0x80) return invalid();
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point that needs each length, indexed by len. C0 80 decodes to 0, below 0x80,
  // and is refused as overlong.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid();
  i += size_t(len);
  return cp;
}

bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Covers only the ranges listed; other characters come back unchanged. In the paired Latin blocks
// upper and lower case are neighbours, with the lower case odd in the first test (0x101 to 0x100)
// and even in the second (0x13A to 0x139). 0xF7 is left out because it is the division sign, and
// final sigma 0x3C2 joins the ordinary sigma at 0x3A3.
char32_t upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && (c & 1)) return c - 1;
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && !(c & 1)) return c - 1;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
  return c;
}

std::u32string folded(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(upper(decode(s, i)));
  return out;
}

// With the line "ab、 、c d" this adds "ab" and "cd"; the middle piece is empty once its space is
// gone and is dropped. An empty entry would otherwise be found in every name.
void addPieces(const std::string& line, std::set<std::string>& into) {
  static const std::string kComma = "\xE3\x80\x81";  // U+3001
  size_t start = 0;
  while (true) {
    size_t at = line.find(kComma, start);
    std::string piece = ForbiddenWords::RemoveWhiteSpace(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (!piece.empty()) into.insert(std::move(piece));
    if (at == std::string::npos) break;
    start = at + kComma.size();
  }
}

}  // namespace

std::set<std::string>& ForbiddenWords::words() {
  Engine* e = Engine::current();
  if (!e) throw std::logic_error("ForbiddenWords: no engine is running");
  if (auto* l = e->service<WordList>()) return l->words;
  auto l = std::make_shared<WordList>();
  e->setService<WordList>(l);
  return l->words;
}

std::string ForbiddenWords::RemoveWhiteSpace(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t from = i;
    char32_t c = decode(text, i);
    if (c >= kInvalidBase && c <= kInvalidBase + 0xFF)
      out += "\xEF\xBF\xBD";  // U+FFFD: removing white space must not join broken bytes into a character
    else if (!isWhiteSpace(c))
      out.append(text, from, i - from);
  }
  return out;
}

void ForbiddenWords::ParseList(const std::string& text, std::set<std::string>& into) {
  size_t start = 0;
  // start may equal the size when the text ends with a line break; substr then gives an empty
  // line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.rfind("--", 0) != 0) addPieces(line, into);
    if (end == std::string::npos) break;
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
}

// Folds every entry again on each call, so the cost grows with the list. The search is by plain
// substring, without regard to word boundaries.
bool ForbiddenWords::ContainsAny(const std::set<std::string>& entries, const std::string& word) {
  const std::u32string w = folded(word);
  for (const std::string& entry : entries) {
    const std::u32string e = folded(entry);
    if (!e.empty() && w.find(e) != std::u32string::npos) return true;
  }
  return false;
}

bool ForbiddenWords::isForbidden(const std::string& word) {
  std::set<std::string>& list = words();
  // Filled before the empty-name test, so even an empty name loads the list.
  if (list.empty()) {
    if (Engine* e = Engine::current()) {
      if (auto text = Resources::of(*e).text(kResource)) ParseList(*text, list);
    }
  }
  if (word.empty()) return false;
  return ContainsAny(list, RemoveWhiteSpace(word));
}

std::string ForbiddenWords::CheckedName(const std::string& name, const std::string& nameWhileForbiden) {
  if (isForbidden(name)) {
    if (SDKUseUI* ui = SDKUseUI::Instance())
      ui->creatShowTips(kTip);
    else
      log::warn(std::string("name refused, but the tip \"") + kTip + "\" cannot show: there is no channel UI (SDKUseUI)");
  }
  // An allowed name is returned as typed, with its white space and case; nameWhileForbiden is
  // returned without being checked itself.
  return isForbidden(name) ? nameWhileForbiden : name;
}

}  // namespace flail

// Fuzzes the forbidden-word list: its line format, the white-space removal, the case-blind
// matching, and the text resource names the list is loaded by.
//
// Input: a list text, then optionally a 0 byte and a name. Checks: every entry is non-empty,
// holds no white space and no ideographic comma; every entry refuses itself, itself inside
// other text and itself with ASCII letters upper-cased; removing white space twice changes
// nothing (stray bytes become U+FFFD, so they cannot join into white space); a name the
// resource loader accepts stays a file inside texts/.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "game/services/forbidden_words.h"

using namespace flail;

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "word list: %s (%zu bytes)\n", what, detail.size());
  std::abort();
}

std::string asciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::init(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string list = input.substr(0, zero);
  const std::string name = zero == std::string::npos ? std::string() : input.substr(zero + 1);

  std::set<std::string> words;
  ForbiddenWords::ParseList(list, words);
  for (const std::string& w : words) {
    if (w.empty()) fail("empty entry", w);
    if (ForbiddenWords::RemoveWhiteSpace(w) != w) fail("entry keeps white space", w);
    if (w.find("\xE3\x80\x81") != std::string::npos) fail("entry keeps an ideographic comma", w);
    const std::set<std::string> one{w};
    if (!ForbiddenWords::ContainsAny(one, w)) fail("entry does not refuse itself", w);
    if (!ForbiddenWords::ContainsAny(one, "x" + w + "y")) fail("entry not found inside a name", w);
    if (!ForbiddenWords::ContainsAny(one, asciiUpper(w))) fail("entry not found upper-cased", w);
  }

  const std::string stripped = ForbiddenWords::RemoveWhiteSpace(name);
  if (ForbiddenWords::RemoveWhiteSpace(stripped) != stripped) fail("white-space removal is not idempotent", name);
  // Each byte gives at most the three bytes of U+FFFD.
  if (stripped.size() > 3 * name.size()) fail("white-space removal grew the name too much", name);
  (void)ForbiddenWords::ContainsAny(words, stripped);

  if (Resources::isValidName(name)) {
    namespace fs = std::filesystem;
    const Resources r("/content");
    const fs::path p = fs::path(r.textPath(name)).lexically_normal();
    if (p.parent_path() != fs::path("/content/texts")) fail("resource name leaves texts/", name);
  }
  (void)log::drain();
  return 0;
}

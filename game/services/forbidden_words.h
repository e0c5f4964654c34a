#pragma once
// ForbiddenWords: refuses player names that contain a word of the list shipped with the game,
// the text resource "ForbiddenWords" (content/texts/ForbiddenWords.txt).
//
// The list, line by line: empty lines and lines beginning with "--" are skipped; every other
// line is split at the ideographic comma "、" (U+3001); each piece loses all its white space
// (the characters of the regular-expression class \s: tab, line feed, vertical tab, form feed,
// carriage return, U+0085 and the Unicode space separators) and, if anything is left, becomes
// an entry. Lines end with "\n", "\r\n" or "\r".
//
// A name is refused when, with its white space removed, it contains an entry anywhere, compared
// code point by code point ignoring letter case (simple upper-case mapping of the Latin, Greek,
// Cyrillic and full-width Latin letters). Bytes that are not valid UTF-8 read as U+FFFD, the
// way a text field or a text file decodes them, so removing white space cannot join stray
// bytes into a new character (white space included).
//
// The list is one copy per running engine, read on first use; an empty list is read again on
// every check.
#include <set>
#include <string>

namespace flail {

class ForbiddenWords {
 public:
  static constexpr const char* kResource = "ForbiddenWords";
  static constexpr const char* kTip = "改名字不可用";

  // The entries of the running engine (empty until the first check).
  static std::set<std::string>& words();

  // Adds the entries of a list text.
  static void ParseList(const std::string& text, std::set<std::string>& into);
  // The text without its white space; invalid UTF-8 bytes become U+FFFD.
  static std::string RemoveWhiteSpace(const std::string& text);
  // Whether any entry occurs in `word` (white space already removed), ignoring case.
  static bool ContainsAny(const std::set<std::string>& entries, const std::string& word);

  static bool isForbidden(const std::string& word);
  // `name` when allowed; otherwise shows the tip "改名字不可用" and answers nameWhileForbiden.
  static std::string CheckedName(const std::string& name, const std::string& nameWhileForbiden);
};

}  // namespace flail

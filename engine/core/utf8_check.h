#pragma once
// Strict UTF-8 (RFC 3629): what the content reader accepts in a string and what the drive
// protocol may put in an answer. Overlong forms, surrogates (U+D800..U+DFFF), code points
// above U+10FFFF and cut-off sequences are all invalid.
#include <cstddef>
#include <string>
#include <string_view>

namespace flail::utf8 {

// Bytes of the well-formed sequence starting at s[i], or 0 when there is none there.
std::size_t sequenceAt(std::string_view s, std::size_t i);
// The offset of the first byte that starts no well-formed sequence, or npos when `s` is valid.
std::size_t firstInvalid(std::string_view s);
inline bool isValid(std::string_view s) { return firstInvalid(s) == std::string_view::npos; }
// `s` with every byte that starts no well-formed sequence written as the text "\xHH", so an
// error message can show what it was given and still be valid UTF-8.
std::string escapeInvalid(std::string_view s);
// `s` as a message shows a value from outside (a file name, a scene name, a key): invalid bytes,
// control characters (C0, DEL and C1, so no terminal escape reaches a terminal) written as
// "\xHH" or "\u0085", and a value longer than `maxBytes` cut at a character with "… (N bytes)"
// after it, so one hostile value cannot flood a line.
std::string forMessage(std::string_view s, std::size_t maxBytes = 160);

}  // namespace flail::utf8

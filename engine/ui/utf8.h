#pragma once
// UTF-8 editing for text fields: a character is a code point, never a byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace flail::utf8 {

// Code points in the text (a malformed byte counts as one).
std::size_t length(std::string_view s);
// Removes the last code point; false when the text was empty.
bool popBack(std::string& s);
// The first `count` code points.
std::string prefix(std::string_view s, std::size_t count);
// The text without control characters (line breaks, tabs, DEL): a single-line field's input.
std::string withoutControls(std::string_view s);

}  // namespace flail::utf8

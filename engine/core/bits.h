#pragma once
// Small pieces of the standard library that the web build's library (emscripten's libc++) lacks:
// std::bit_cast, and std::to_chars / std::from_chars for floats.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace flail {

// The bits of one value read as another type of the same size (std::bit_cast).
template <typename To, typename From>
constexpr To bitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

// A float in its shortest decimal form that reads back as the same float (std::to_chars).
std::string shortestFloat(float v);

// The whole of `s` as a float, in the form std::from_chars reads ("-1.5", "2e3"; no leading
// space or "+"); nothing when any of it is not part of the number or it is out of range.
std::optional<float> parseFloat(std::string_view s);

}  // namespace flail

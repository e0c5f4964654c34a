#pragma once
// The device's local date and time. Normally the system clock; tests and `flail drive` set it,
// after which it runs on with the real (unscaled) time of the frames.
#include <cstdint>
#include <optional>
#include <string>

namespace flail {

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int dayOfWeek = 0;  // 0 = Sunday
  int dayOfYear = 1;
  bool operator==(const DateTime&) const = default;
  // "yyyy-MM-ddTHH:mm:ss"
  std::string iso() const;
  // Whole seconds since 1970-01-01 of this local wall time taken as UTC (a monotone key for
  // comparing and adding times; not a real epoch).
  int64_t serial() const;
  static DateTime fromSerial(int64_t s);
  // Parses "yyyy-MM-ddTHH:mm:ss" (seconds optional); nullopt when malformed.
  static std::optional<DateTime> parse(const std::string& text);
};

class Clock {
 public:
  DateTime now() const;
  // Fixes the clock to `t`; from then on it advances by `advance()`.
  void set(const DateTime& t);
  void useSystem() { fixed_.reset(); }
  bool isSet() const { return fixed_.has_value(); }
  void advance(double seconds);

 private:
  std::optional<int64_t> fixed_;  // serial seconds
  double fraction_ = 0;
};

}  // namespace flail

/*
 * Converts between calendar fields and a serial, the count of seconds from 1970-01-01T00:00:00
 * with no time zone attached, and keeps a clock that is either fixed or follows the system's local
 * time. Parsing, reading and advancing all go through the serial, so carries and the derived day
 * fields are worked out in one place.
 */
#include "engine/core/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace flail {

// Days from civil date (Howard Hinnant's algorithm).
static int64_t daysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last: 1970-01-01 becomes year 1969, era
  // 4, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

static void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = int(yoe) + int(era * 400);
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y += m <= 2;
}

int64_t DateTime::serial() const {
  return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::fromSerial(int64_t s) {
  DateTime t;
  // Rounds down rather than toward zero, keeping rem within 0..86399: -1 gives day -1 and rem
  // 86399, which is 23:59:59 on 1969-12-31.
  int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  int64_t rem = s - days * 86400;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = int(rem / 3600);
  t.minute = int(rem / 60 % 60);
  t.second = int(rem % 60);
  t.dayOfWeek = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.dayOfYear = int(days - daysFromCivil(t.year, 1, 1)) + 1;
  return t;
}

std::string DateTime::iso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

std::optional<DateTime> DateTime::parse(const std::string& text) {
  int y, mo, d, h = 0, mi = 0, s = 0;
  char tail = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  // Five fields mean the seconds were left out; a seventh means text follows them.
  if (n == 5) s = 0;
  if (n < 5 || n == 7) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  DateTime t = fromSerial(daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s);
  // An oversized day has rolled over by now: 2023-02-31 comes back as 3 March, so the day differs.
  if (t.day != d || t.month != mo) return std::nullopt;  // 31 February and the like
  return t;
}

DateTime Clock::now() const {
  if (fixed_) return DateTime::fromSerial(*fixed_);
  std::time_t tt = std::time(nullptr);
  std::tm lt{};
  localtime_r(&tt, &lt);
  DateTime t;
  t.year = lt.tm_year + 1900;
  t.month = lt.tm_mon + 1;
  t.day = lt.tm_mday;
  t.hour = lt.tm_hour;
  t.minute = lt.tm_min;
  t.second = lt.tm_sec;
  // The round trip fills in dayOfWeek and dayOfYear.
  return DateTime::fromSerial(t.serial());
}

void Clock::set(const DateTime& t) {
  fixed_ = t.serial();
  fraction_ = 0;
}

void Clock::advance(double seconds) {
  if (!fixed_) return;
  fraction_ += seconds;
  // The fraction carries over between calls, so short steps add up: 0.75 + 0.5 moves one second
  // and keeps 0.25.
  double whole = std::floor(fraction_);
  *fixed_ += int64_t(whole);
  fraction_ -= whole;
}

}  // namespace flail

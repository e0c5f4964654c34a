// Random draws follow the game's rules; the clock can be set and runs on.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/clock.h"
#include "engine/core/random.h"

namespace flail {
namespace {

// Draws from fixed seeds and compares the values, their spread and their repeatability with the
// expected rules, then moves a clock by hand and parses date strings. Nothing is shared between
// the tests, and a fixed seed gives the same result on each run.
TEST(RandomTest, IntegerDrawsCoverLowToHighMinusOne) {
  Random r(7);
  std::map<int, int> seen;
  for (int i = 0; i < 6000; ++i) ++seen[r.range(-2, 4)];
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen.begin()->first, -2);
  EXPECT_EQ(seen.rbegin()->first, 3);
  for (auto& [v, n] : seen) EXPECT_NEAR(n, 1000, 150) << v;
  EXPECT_EQ(r.range(5, 5), 5) << "an empty range answers its start";
  EXPECT_EQ(r.range(5, 2), 5);
}

TEST(RandomTest, RealDrawsStayOnTheClosedInterval) {
  Random r(3);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 200000; ++i) {
    float v = r.range(0.5f, 1.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, 0.5f);
  EXPECT_LE(hi, 1.5f);
  // About 20 of the 200000 draws should fall within 0.0001 of each end, so both ends are really
  // reached for.
  EXPECT_LT(lo, 0.5001f);
  EXPECT_GT(hi, 1.4999f);
}

TEST(RandomTest, ChanceIsPercentOfIntegerDraws) {
  Random r(11);
  const int table[] = {0, 1, 30, 99, 100};
  for (int c : table) {
    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += r.chance(c);
    // 10000 draws divided by 100 give percent: 3000 hits read as 30.
    EXPECT_NEAR(hits / 100.0, c, 2.0) << c;
  }
  EXPECT_FALSE(Random(1).chance(0));
  EXPECT_TRUE(Random(1).chance(100));
}

TEST(RandomTest, SameSeedSameDraws) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    // One equal draw proves nothing, so a single difference in 100 is enough.
    differs |= x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(ClockTest, SetClockAdvancesWithTimeAndRollsOverDays) {
  Clock c;
  auto t = DateTime::parse("2026-12-31T23:59:59");
  ASSERT_TRUE(t);
  c.set(*t);
  EXPECT_EQ(c.now().iso(), "2026-12-31T23:59:59");
  c.advance(0.6);
  EXPECT_EQ(c.now().second, 59);
  // 0.6 + 0.6 passes one second only if the clock keeps the fraction between calls.
  c.advance(0.6);
  DateTime n = c.now();
  EXPECT_EQ(n.iso(), "2027-01-01T00:00:00");
  EXPECT_EQ(n.dayOfWeek, 5) << "1 January 2027 is a Friday";
  EXPECT_EQ(n.dayOfYear, 1);
}

TEST(ClockTest, ParseRejectsMalformedDates) {
  for (const char* bad : {"", "2026-13-01T00:00:00", "2026-02-30T10:00:00", "2026-01-01", "2026-01-01T25:00:00",
                          "2026-01-01T10:00:00junk"})
    EXPECT_FALSE(DateTime::parse(bad)) << bad;
  // A leap day, and seconds may be left out.
  EXPECT_TRUE(DateTime::parse("2028-02-29T10:15"));
}

}  // namespace
}  // namespace flail

/*
 * Pins down TimeSpan as a signed count of ticks: building it from parts and factories, checked
 * arithmetic, and text in both directions. Most tests walk a local table, so a new case is a new
 * row. Formatting and parsing meet in a round trip, where the text ToString gives without a format
 * must parse back to an equal value. Failures are told apart by type: range errors are
 * std::overflow_error, NaN is std::invalid_argument, and bad formats or text are FormatException.
 */
#include "shared/time/time_span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "shared/text/format_exception.h"

namespace varnhold {
namespace {

TEST(TimeSpanTest, PartsCarryTheSignOfTheWhole) {
  TimeSpan t(1, 2, 3, 4, 5);
  // The 1LL makes the whole chain 64-bit. The product comes to 937,840,050,000, which a 32-bit int
  // could not hold.
  EXPECT_EQ(t.Ticks(), ((((1LL * 24 + 2) * 60 + 3) * 60 + 4) * 1000 + 5) * 10000);
  EXPECT_EQ(t.Days(), 1);
  EXPECT_EQ(t.Hours(), 2);
  EXPECT_EQ(t.Minutes(), 3);
  EXPECT_EQ(t.Seconds(), 4);
  EXPECT_EQ(t.Milliseconds(), 5);
  TimeSpan n = -t;
  // A negative span is not shown as -2 days plus a positive time of day; the days and the smaller
  // parts all turn negative.
  EXPECT_EQ(n.Days(), -1);
  EXPECT_EQ(n.Hours(), -2);
  EXPECT_EQ(n.Milliseconds(), -5);
  EXPECT_DOUBLE_EQ(TimeSpan::FromHours(36).TotalDays(), 1.5);
  EXPECT_DOUBLE_EQ(TimeSpan::FromMilliseconds(1500).TotalSeconds(), 1.5);
  EXPECT_EQ(TimeSpan(0, 90, 0), TimeSpan::FromMinutes(90));  // components may exceed their range
}

TEST(TimeSpanTest, FactoriesAreExactForWholeValuesAndTruncateFractions) {
  // Ten million days is 8.64e18 ticks, inside the 64-bit limit of about 9.22e18, and must come out
  // exact. 0.00019 ms is 1.9 ticks and gives 1, where rounding would give 2.
  struct Case {
    TimeSpan actual;
    std::int64_t ticks;
  } cases[] = {
      {TimeSpan::FromDays(1), 864'000'000'000},  {TimeSpan::FromDays(10'000'000), 8'640'000'000'000'000'000},
      {TimeSpan::FromSeconds(1.5), 15'000'000},  {TimeSpan::FromSeconds(-1.5), -15'000'000},
      {TimeSpan::FromMilliseconds(0.00005), 0},  {TimeSpan::FromMilliseconds(0.00019), 1},
      {TimeSpan::FromMinutes(0.5), 300'000'000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual.Ticks(), c.ticks);
}

TEST(TimeSpanTest, OverflowAndNaNThrow) {
  // Eleven million days would need about 9.50e18 ticks, past the 64-bit maximum.
  EXPECT_THROW(TimeSpan::FromDays(11'000'000), std::overflow_error);
  EXPECT_THROW(TimeSpan::FromSeconds(std::numeric_limits<double>::infinity()), std::overflow_error);
  EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::invalid_argument);
  EXPECT_THROW(TimeSpan::MaxValue + TimeSpan(1), std::overflow_error);
  EXPECT_THROW(TimeSpan::MinValue - TimeSpan(1), std::overflow_error);
  // MinValue has no positive counterpart in 64 bits, so negation and Duration have to throw
  // instead of wrapping around.
  EXPECT_THROW(-TimeSpan::MinValue, std::overflow_error);
  EXPECT_THROW(TimeSpan::MinValue.Duration(), std::overflow_error);
  EXPECT_THROW(TimeSpan::MaxValue * 2.0, std::overflow_error);
}

TEST(TimeSpanTest, ArithmeticAndComparison) {
  TimeSpan a = TimeSpan::FromSeconds(10);
  TimeSpan b = TimeSpan::FromSeconds(4);
  EXPECT_EQ(a - b, TimeSpan::FromSeconds(6));
  EXPECT_EQ((b - a).Duration(), TimeSpan::FromSeconds(6));
  EXPECT_EQ(a * 0.5, TimeSpan::FromSeconds(5));
  EXPECT_EQ(a / 4.0, TimeSpan::FromSeconds(2.5));
  EXPECT_DOUBLE_EQ(a / b, 2.5);
  EXPECT_EQ(TimeSpan(5) * 0.5, TimeSpan(2));  // the tick half goes to even
  // 3.5 ticks goes up to 4 while 2.5 went down to 2, so neither truncation nor rounding half up
  // passes both lines.
  EXPECT_EQ(TimeSpan(7) * 0.5, TimeSpan(4));
  EXPECT_LT(b, a);
  EXPECT_EQ(a.CompareTo(b), 1);
  EXPECT_EQ(TimeSpan::Zero.CompareTo(TimeSpan::Zero), 0);
}

TEST(TimeSpanTest, StandardForms) {
  // In "c" the days and the fraction appear when they are not zero, and the fraction then has
  // seven digits. "g" trims the hour's leading zero and the fraction's trailing zeros; "G" writes
  // both in full, days included.
  struct Case {
    TimeSpan value;
    const char* format;
    const char* text;
  } cases[] = {
      {TimeSpan::Zero, "c", "00:00:00"},
      {TimeSpan(1, 2, 3, 4, 5), "c", "1.02:03:04.0050000"},
      {-TimeSpan(0, 0, 0, 5, 0), "c", "-00:00:05"},
      {TimeSpan(0, 2, 3, 4, 0), "g", "2:03:04"},
      {TimeSpan(1, 2, 3, 4, 500), "g", "1:2:03:04.5"},
      {TimeSpan(0, 2, 3, 4, 0), "G", "0:02:03:04.0000000"},
      {TimeSpan::MaxValue, "c", "10675199.02:48:05.4775807"},
      {TimeSpan::MinValue, "c", "-10675199.02:48:05.4775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.text) << c.format << " " << c.text;
  EXPECT_EQ(TimeSpan(0, 1, 30).ToString(), "00:01:30");
}

TEST(TimeSpanTest, CustomForms) {
  TimeSpan t(3, 4, 5, 6, 789);
  // A run of f cuts the fraction to its length without rounding, so 789 ms under ff is 78.
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"hh\\:mm\\:ss", "04:05:06"},
      {"mm\\:ss", "05:06"},
      {"ss", "06"},
      {"%s", "6"},
      {"%d", "3"},
      {"dd", "03"},
      {"d\\.hh", "3.04"},
      {"ddd", "003"},
      {"h'h 'm'm'", "4h 5m"},
      {"fff", "789"},
      {"FFFFF", "789"},
      {"ff", "78"},
      {"\"day \"d", "day 3"},
      {"hh\\:mm\\:ss\\.f", "04:05:06.7"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.ToString(c.format), c.text) << c.format;
  // Custom forms show magnitudes only.
  EXPECT_EQ((-t).ToString("hh\\:mm"), "04:05");
}

TEST(TimeSpanTest, BadFormatsThrow) {
  TimeSpan t(1, 2, 3);
  // A bare colon is no literal here, which is why hh:mm fails while the escaped form passes.
  for (const char* format : {"x", "hh:mm", "hhh", "'open", "\\", "%", "%%d", "ddddddddd", "ffffffff"}) {
    EXPECT_THROW(t.ToString(format), FormatException) << format;
  }
}

TEST(TimeSpanTest, ParsesTheInvariantForms) {
  // A lone number counts days, and two fields are hours and minutes. The .5 is a decimal fraction,
  // so it means 500 ms.
  struct Case {
    const char* text;
    TimeSpan expected;
  } cases[] = {
      {"5", TimeSpan::FromDays(5)},
      {"01:02", TimeSpan(1, 2, 0)},
      {"01:02:03", TimeSpan(1, 2, 3)},
      {" -01:02:03 ", -TimeSpan(1, 2, 3)},
      {"1.02:03:04.5", TimeSpan(1, 2, 3, 4, 500)},
      {"1:02:03:04", TimeSpan(1, 2, 3, 4)},
      {"00:00:00.0000001", TimeSpan(1)},
      {"10675199.02:48:05.4775807", TimeSpan::MaxValue},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeSpan::TryParse(c.text), c.expected) << c.text;
  for (TimeSpan t : {TimeSpan(1, 2, 3, 4, 5), -TimeSpan(0, 0, 0, 0, 1), TimeSpan::Zero}) {
    EXPECT_EQ(TimeSpan::Parse(t.ToString()), t);
  }
  // Unlike the constructor, parsing holds fields to their range: 01:60 fails although TimeSpan(0,
  // 90, 0) is accepted. The last text is one tick past MaxValue, and TryParse reports that as an
  // empty result.
  for (const char* bad : {"", "-", "24:00", "01:60", "01:02:60", "1.", "1:2:3:4:5", "01:02:03.12345678", "x",
                          "1 2", "99999999", "10675199.02:48:05.4775808"}) {
    EXPECT_FALSE(TimeSpan::TryParse(bad).has_value()) << bad;
  }
  EXPECT_THROW(TimeSpan::Parse("nope"), FormatException);
}

}  // namespace
}  // namespace varnhold

/*
 * Pins DateTime as a tick count with a kind: calendar parts, arithmetic, Unix conversions, the
 * clock behind UtcNow, formatting and parsing. Equality and order look at ticks alone, so a test
 * that cares about the kind checks it separately. Values out of range throw std::out_of_range, an
 * unknown format or bad text given to Parse throws FormatException, and TryParse returns an empty
 * optional. Two pieces of shared state are changed, the clock and the TZ variable; a scope object
 * puts back the one and a fixture the other.
 */
#include "shared/time/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "shared/time/clock.h"
#include "shared/text/format_exception.h"

namespace varnhold {
namespace {

TEST(DateTimeTest, CalendarPartsMatchTicks) {
  // Day 60 shows the leap rule: it is 29 February in 2000 (31 + 29) but 1 March in 1900 (31 + 28 +
  // 1), which is no leap year although divisible by four.
  struct Case {
    std::int64_t ticks;
    int year, month, day, dayOfYear;
    DayOfWeek dayOfWeek;
  } cases[] = {
      {0, 1, 1, 1, 1, DayOfWeek::Monday},
      {DateTime::UnixEpochTicks, 1970, 1, 1, 1, DayOfWeek::Thursday},
      {DateTime::MaxTicks, 9999, 12, 31, 365, DayOfWeek::Friday},
      // Leap-day and last-day-of-cycle boundaries.
      {DateTime(2000, 2, 29).Ticks(), 2000, 2, 29, 60, DayOfWeek::Tuesday},
      {DateTime(2000, 12, 31).Ticks(), 2000, 12, 31, 366, DayOfWeek::Sunday},
      {DateTime(1900, 3, 1).Ticks(), 1900, 3, 1, 60, DayOfWeek::Thursday},
      {DateTime(2024, 12, 31).Ticks(), 2024, 12, 31, 366, DayOfWeek::Tuesday},
      {DateTime(2026, 2, 1).Ticks(), 2026, 2, 1, 32, DayOfWeek::Sunday},
  };
  for (const auto& c : cases) {
    DateTime d(c.ticks);
    EXPECT_EQ(d.Year(), c.year) << c.ticks;
    EXPECT_EQ(d.Month(), c.month) << c.ticks;
    EXPECT_EQ(d.Day(), c.day) << c.ticks;
    EXPECT_EQ(d.DayOfYear(), c.dayOfYear) << c.ticks;
    EXPECT_EQ(d.GetDayOfWeek(), c.dayOfWeek) << c.ticks;
    // The date constructor gives midnight, so the time of day is taken off the expected ticks
    // first.
    EXPECT_EQ(DateTime(c.year, c.month, c.day).Ticks(), c.ticks - c.ticks % TimeSpan::TicksPerDay);
  }
  DateTime t(2024, 5, 17, 12, 30, 15, 250, DateTimeKind::Utc);
  EXPECT_EQ(t.Hour(), 12);
  EXPECT_EQ(t.Minute(), 30);
  EXPECT_EQ(t.Second(), 15);
  EXPECT_EQ(t.Millisecond(), 250);
  EXPECT_EQ(t.Date(), DateTime(2024, 5, 17));
  // Cutting off the time keeps the kind, which the comparison above would not notice.
  EXPECT_EQ(t.Date().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(t.TimeOfDay(), TimeSpan(0, 12, 30, 15, 250));
  EXPECT_EQ(t.ToUnixTimeMilliseconds(), 1715949015250);
}

TEST(DateTimeTest, InvalidValuesThrow) {
  EXPECT_THROW(DateTime(-1), std::out_of_range);
  EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 1, 1, 24, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime::MaxValue.AddTicks(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue.AddSeconds(-1), std::out_of_range);
  // Huge and NaN amounts must be caught as doubles, since converting them to an integer tick count
  // is undefined in C++.
  EXPECT_THROW(DateTime::MinValue.AddDays(1e300), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue.AddDays(std::nan("")), std::out_of_range);
}

TEST(DateTimeTest, ArithmeticKeepsKindAndComparesTicksOnly) {
  DateTime t(2026, 3, 5, 17, 42, 10, DateTimeKind::Utc);
  EXPECT_EQ(t.AddDays(1), DateTime(2026, 3, 6, 17, 42, 10));
  EXPECT_EQ(t.AddDays(1).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(t.AddHours(-18), DateTime(2026, 3, 4, 23, 42, 10));
  EXPECT_EQ(t.AddMinutes(18).AddSeconds(50), DateTime(2026, 3, 5, 18, 1, 0));
  // A tick is 100 ns, so half a millisecond is 5000 ticks; the fraction is not rounded to whole
  // milliseconds.
  EXPECT_EQ(t.AddMilliseconds(0.5).Ticks() - t.Ticks(), 5000);
  EXPECT_EQ(t.AddDays(1.5) - t, TimeSpan::FromHours(36));
  EXPECT_EQ(t + TimeSpan::FromMinutes(1) - TimeSpan::FromMinutes(1), t);
  // The day is cut to the length of the target month: 31 January plus one month is 29 February in
  // leap year 2024.
  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  EXPECT_EQ(DateTime(2024, 3, 15).AddMonths(-14), DateTime(2023, 1, 15));
  // Kind plays no part in equality.
  EXPECT_EQ(DateTime(5, DateTimeKind::Local), DateTime(5, DateTimeKind::Utc));
  EXPECT_LT(DateTime(4, DateTimeKind::Utc), DateTime(5));
}

TEST(DateTimeTest, UnixHelpers) {
  EXPECT_EQ(DateTime::FromUnixTimeSeconds(0), DateTime::UnixEpoch);
  EXPECT_EQ(DateTime::FromUnixTimeSeconds(86400).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-500).Ticks(), DateTime::UnixEpochTicks - 5'000'000);
  // -0.5 s goes down to -1; plain integer division would cut it to 0.
  EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-500).ToUnixTimeSeconds(), -1);  // floor
  EXPECT_THROW(DateTime::FromUnixTimeSeconds(INT64_MAX), std::out_of_range);
}

TEST(DateTimeTest, InjectedClockDrivesUtcNow) {
  ManualClock clock(DateTime(2026, 1, 1, 23, 59, 59, DateTimeKind::Utc));
  {
    ScopedClock scope(clock);
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 1, 1, 23, 59, 59));
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    // Advancing the clock after the scope was set up still shows in UtcNow, so the scope works on
    // this object and clock has to outlive it.
    clock.Advance(TimeSpan::FromSeconds(1));
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 1, 2));
  }
  // The system clock is back.
  EXPECT_GT(DateTime::UtcNow(), DateTime(2026, 1, 3));
}

TEST(DateTimeTest, InvariantFormats) {
  // Month, day and hour differ and 13 lies after noon, so swapped fields or a 12-hour mix-up would
  // show; 25 ms tests the leading zero of fff.
  DateTime t(2024, 5, 7, 13, 4, 9, 25, DateTimeKind::Utc);
  // A single letter is a standard format, and % turns it into a custom one: d gives the whole
  // date, %d the day 7.
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"", "05/07/2024 13:04:09"},
      {"G", "05/07/2024 13:04:09"},
      {"d", "05/07/2024"},
      {"D", "Tuesday, 07 May 2024"},
      {"t", "13:04"},
      {"T", "13:04:09"},
      {"s", "2024-05-07T13:04:09"},
      {"o", "2024-05-07T13:04:09.0250000Z"},
      {"u", "2024-05-07 13:04:09Z"},
      {"r", "Tue, 07 May 2024 13:04:09 GMT"},
      {"M", "May 07"},
      {"Y", "2024 May"},
      {"yyyy-MM-dd HH:mm:ss.fff", "2024-05-07 13:04:09.025"},
      {"d/M/yy h:m:s tt", "7/5/24 1:4:9 PM"},
      {"ddd MMM", "Tue May"},
      {"HH:mm:ss.FFF", "13:04:09.025"},
      {"'at' HH\\h", "at 13h"},
      {"%d", "7"},
      {"%K", "Z"},
      {"zzz", "+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.ToString(c.format), c.text) << c.format;
  EXPECT_EQ(DateTime(2024, 5, 7, 0, 0, 0).ToString("HH:mm:ss.FFF"), "00:00:00");  // point goes too
  EXPECT_EQ(DateTime(2024, 5, 7, 0, 0, 0).ToString("h tt"), "12 AM");
  // An unspecified kind has no zone to write, so K yields nothing.
  EXPECT_EQ(DateTime(2024, 5, 7).ToString("%K"), "");
  EXPECT_THROW(t.ToString("q"), FormatException);
}

// Parsing: the zone-less forms need no time zone; the zoned ones are checked in UTC.
TEST(DateTimeTest, ParsesInvariantAndIsoForms) {
  struct Case {
    const char* text;
    DateTime expected;
  } cases[] = {
      {"05/07/2024 13:04:09", DateTime(2024, 5, 7, 13, 4, 9)},
      {"5/7/2024 1:04:09 PM", DateTime(2024, 5, 7, 13, 4, 9)},
      {"5/7/2024 12:00:00 AM", DateTime(2024, 5, 7)},
      {"5/7/2024", DateTime(2024, 5, 7)},
      {"2024-05-07", DateTime(2024, 5, 7)},
      {"2024-05-07T13:04:09", DateTime(2024, 5, 7, 13, 4, 9)},
      {"2024-05-07 13:04", DateTime(2024, 5, 7, 13, 4, 0)},
      {"  2024-05-07T13:04:09.1234567  ", DateTime(2024, 5, 7, 13, 4, 9).AddTicks(1234567)},
      {"2024-05-07T13:04:09.5", DateTime(2024, 5, 7, 13, 4, 9, 500)},
      {"17 May 2024", DateTime(2024, 5, 17)},
      {"May 17, 2024 08:00", DateTime(2024, 5, 17, 8, 0, 0)},
  };
  for (const auto& c : cases) {
    auto parsed = DateTime::TryParse(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
    // Needs its own check, as the equality above ignores the kind.
    EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified) << c.text;
  }
  // The default text has no fraction and no zone; the round trip holds because t has whole seconds
  // and equality ignores the kind.
  DateTime t(2024, 5, 7, 13, 4, 9, DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Parse(t.ToString()), t);
}

TEST(DateTimeTest, RejectsMalformedText) {
  for (const char* text :
       {"", "hello", "2024-13-01", "2023-02-29", "05/07/2024 25:00:00", "2024-05-07T13",
        "2024-05-07 13:04:09 XYZ", "13:61", "2024-05-07T13:04:09+25:00", "5/7/2024 13:00 PM"}) {
    EXPECT_FALSE(DateTime::TryParse(text).has_value()) << text;
  }
  EXPECT_THROW(DateTime::Parse("nope"), FormatException);
}

class DateTimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // TZ set to empty text is not the same as TZ unset, so a flag records which it was. The value
    // is copied into a string because setenv may invalidate the pointer from getenv.
    _hadTz = tz != nullptr;
    if (tz) _oldTz = tz;
    setenv("TZ", "UTC+03", 1);  // POSIX sign: three hours behind UTC, no daylight saving
    tzset();
  }
  void TearDown() override {
    if (_hadTz) {
      setenv("TZ", _oldTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // Must follow the change in both branches, or the C library could keep using the test zone in
    // later tests.
    tzset();
  }

 private:
  bool _hadTz = false;
  std::string _oldTz;
};

TEST_F(DateTimeZoneTest, ZonedTextBecomesLocalTime) {
  auto parsed = DateTime::TryParse("2024-05-07T13:04:09Z");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->Kind(), DateTimeKind::Local);
  EXPECT_EQ(*parsed, DateTime(2024, 5, 7, 10, 4, 9));
  EXPECT_EQ(parsed->ToUniversalTime(), DateTime(2024, 5, 7, 13, 4, 9));
  // 13:04 at +02:00 is 11:04 UTC; the local zone cancels out on the way back.
  EXPECT_EQ(DateTime::Parse("2024-05-07T13:04:09+02:00").ToUniversalTime(), DateTime(2024, 5, 7, 11, 4, 9));
  EXPECT_EQ(DateTime::Parse("Tue, 07 May 2024 13:04:09 GMT").ToUniversalTime(),
            DateTime(2024, 5, 7, 13, 4, 9));
  // Text without a zone counts as local when converted.
  EXPECT_EQ(DateTime::Parse("05/07/2024 10:00:00").ToUniversalTime(), DateTime(2024, 5, 7, 13, 0, 0));
  // A local kind makes o end in the offset, where a UTC kind writes Z.
  EXPECT_EQ(DateTime(2024, 5, 7, 13, 0, 0, DateTimeKind::Utc).ToLocalTime().ToString("o"),
            "2024-05-07T10:00:00.0000000-03:00");
}

}  // namespace
}  // namespace varnhold

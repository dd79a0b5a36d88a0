/*
 * Converts between calendar fields, Unix times, text and a single count of 100 ns ticks that
 * starts at 0 on 1 January of year 1. DateToTicks and TimeToTicks check fields and build the
 * count; ToCivil splits it again for the accessors, month arithmetic and formatting. Zone
 * conversions ask the C library for the local offset at a given instant. Current time comes from
 * CurrentClock, so Now, Today and the parsing of a time without a date follow an installed clock.
 * TryParse reports bad text as an empty optional, while Parse and bad format strings throw.
 */
#include "shared/time/date_time.h"

#include <array>
#include <cctype>
#include <ctime>
#include <stdexcept>

#include "shared/time/clock.h"
#include "shared/text/format_exception.h"

namespace varnhold {

namespace {

// Days elapsed before each month, indexed from 0, so month m has days[m] - days[m - 1] days; the
// 13th entry makes this work for December.
constexpr std::array<int, 13> kDaysToMonth365 = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysToMonth366 = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;

constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

[[noreturn]] void ThrowOutOfRange() {
  throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
}


// Counts the whole days before the date: 365 per elapsed year plus the leap days among them. For 1
// January 1970, y is 1969 and n = 718685 + 492 - 19 + 4 = 719162.
std::int64_t DateToTicks(int year, int month, int day) {
  // The month must be checked before it indexes the table below.
  if (year < 1 || year > 9999 || month < 1 || month > 12) {
    throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
  }
  const auto& days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  if (day < 1 || day > days[month] - days[month - 1]) {
    throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
  }
  std::int64_t y = year - 1;
  std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
  return n * TimeSpan::TicksPerDay;
}

// Accepts neither hour 24 nor second 60, so the result stays below one day and can be added to a
// date without changing it.
std::int64_t TimeToTicks(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || millisecond < 0 ||
      millisecond >= 1000) {
    throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
  }
  return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
         second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

struct Civil {
  int year, month, day, dayOfYear;
};

// Inverse of DateToTicks: peels off 400-, 100-, 4- and 1-year blocks in turn, leaving n as the
// zero-based day of the year. The time of day is dropped by the first division.
Civil ToCivil(std::int64_t ticks) {
  int n = static_cast<int>(ticks / TimeSpan::TicksPerDay);
  int y400 = n / kDaysPer400Years;
  n -= y400 * kDaysPer400Years;
  int y100 = n / kDaysPer100Years;
  // That day divides to 4 because the cycle has one day more than four centuries; uncapped, 31
  // December 400 would come out as 1 January 401.
  if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
  n -= y100 * kDaysPer100Years;
  int y4 = n / kDaysPer4Years;
  n -= y4 * kDaysPer4Years;
  int y1 = n / 365;
  if (y1 == 4) y1 = 3;  // the last day of a leap cycle
  n -= y1 * 365;
  Civil c{};
  c.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
  c.dayOfYear = n + 1;
  // y1 == 3 marks every fourth year; y4 == 24 marks the century year, which is leap only when it
  // closes the 400-year cycle. 1900 gives y100 = 2 and is common, 2000 gives y100 = 3 and is leap.
  bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
  const auto& days = leap ? kDaysToMonth366 : kDaysToMonth365;
  // Stops at the first month whose end lies beyond n. In a common year n = 59 passes 31 and 59,
  // giving month 3 and day 1.
  int m = 1;
  while (n >= days[m]) ++m;
  c.month = m;
  c.day = n - days[m - 1] + 1;
  return c;
}

// Offset of the device's zone from UTC at the given UTC tick count, in ticks.
std::int64_t LocalOffsetAtUtc(std::int64_t utcTicks) {
  std::int64_t seconds = (utcTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
  auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // A time the C library cannot convert is treated as having no offset, so local time then equals
  // UTC.
  if (!localtime_r(&t, &tm)) return 0;
  return static_cast<std::int64_t>(tm.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// The offset depends on the UTC instant, which is not known yet, so the local reading is first
// taken as UTC and then corrected by the offset found. If a zone moves from +1 to +2 at 01:00 UTC,
// local 01:30 first yields +2, then 23:30 UTC the day before yields the right +1.
std::int64_t LocalOffsetAtLocal(std::int64_t localTicks) {
  std::int64_t guess = LocalOffsetAtUtc(localTicks);
  return LocalOffsetAtUtc(localTicks - guess);
}

// Lets zone conversions at either end of the calendar saturate instead of throwing; a value
// clamped here does not convert back to the original.
std::int64_t Clamp(std::int64_t ticks) {
  return ticks < 0 ? 0 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks;
}

// The width is a minimum and never cuts digits: 2024 at width 3 stays 2024. Callers pass
// non-negative values, as zeros would otherwise land before the minus sign.
void AppendPadded(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// An Unspecified value is formatted with the local offset, just like a Local one.
std::int64_t OffsetForFormat(const DateTime& dt) {
  if (dt.Kind() == DateTimeKind::Utc) return 0;
  return LocalOffsetAtLocal(dt.Ticks());
}

// The style is the number of z letters: for +5:30, 1 gives "+5", 2 gives "+05" and 3 gives
// "+05:30". The sign is written first and the rest uses the magnitude, so -3:30 gives "-03:30".
void AppendOffset(std::string& out, std::int64_t offsetTicks, int style) {
  out.push_back(offsetTicks < 0 ? '-' : '+');
  std::int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
  if (style == 1) {
    out += std::to_string(minutes / 60);
  } else {
    AppendPadded(out, minutes / 60, 2);
    if (style == 3) {
      out.push_back(':');
      AppendPadded(out, minutes % 60, 2);
    }
  }
}

// Walks the format in runs of one repeated letter, whose length picks the width or the short or
// long name. Names are fixed English text, independent of the locale. Branches that set n to 1
// consume a single character of the run, so the next one is handled afresh.
std::string FormatCustom(const DateTime& dt, std::string_view format) {
  Civil c = ToCivil(dt.Ticks());
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    char ch = format[i];
    std::size_t run = 1;
    while (i + run < format.size() && format[i + run] == ch) ++run;
    int n = static_cast<int>(run);
    switch (ch) {
      case 'd':
        if (n <= 2) {
          AppendPadded(out, c.day, n);
        } else {
          std::string name = kDayNames[static_cast<int>(dt.GetDayOfWeek())];
          out += n == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'M':
        if (n <= 2) {
          AppendPadded(out, c.month, n);
        } else {
          std::string name = kMonthNames[c.month - 1];
          out += n == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'y':
        if (n <= 2) {
          AppendPadded(out, c.year % 100, n);
        } else {
          AppendPadded(out, c.year, n);
        }
        break;
      case 'h': {
        // Hours 0 and 12 both show as 12; hour 13 shows as 1.
        int h = dt.Hour() % 12;
        AppendPadded(out, h == 0 ? 12 : h, n > 2 ? 2 : n);
        break;
      }
      case 'H':
        AppendPadded(out, dt.Hour(), n > 2 ? 2 : n);
        break;
      case 'm':
        AppendPadded(out, dt.Minute(), n > 2 ? 2 : n);
        break;
      case 's':
        AppendPadded(out, dt.Second(), n > 2 ? 2 : n);
        break;
      case 'f':
      case 'F': {
        // A second holds seven decimal digits of ticks, so a longer run has nothing to print.
        if (n > 7) FormatException::ThrowBadInput();
        std::string seven;
        // Padding to seven digits first keeps leading zeros: 0.05 s is 500000 ticks, "0500000",
        // and "ff" prints "05". Further digits are cut off, not rounded.
        AppendPadded(seven, dt.Ticks() % TimeSpan::TicksPerSecond, 7);
        std::string part = seven.substr(0, n);
        if (ch == 'F') {
          while (!part.empty() && part.back() == '0') part.pop_back();
          // An empty fraction takes its decimal point with it.
          if (part.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += part;
        break;
      }
      case 't': {
        const char* designator = dt.Hour() < 12 ? "AM" : "PM";
        out += n == 1 ? std::string(1, designator[0]) : std::string(designator);
        break;
      }
      case 'g':
        out += "A.D.";
        break;
      case 'K':
        // An Unspecified value prints nothing here, unlike "z", which prints the local offset for
        // it.
        if (dt.Kind() == DateTimeKind::Utc) {
          out.push_back('Z');
        } else if (dt.Kind() == DateTimeKind::Local) {
          AppendOffset(out, OffsetForFormat(dt), 3);
        }
        n = 1;
        break;
      case 'z':
        AppendOffset(out, OffsetForFormat(dt), n > 3 ? 3 : n);
        break;
      case ':':
      case '/':
        out.push_back(ch);
        n = 1;
        break;
      case '\'':
      case '"': {
        // The search takes the same quote character that opened the text, so the other kind can
        // stand inside it. An unclosed quote is an error.
        std::size_t end = format.find(ch, i + 1);
        if (end == std::string_view::npos) FormatException::ThrowBadInput();
        out.append(format.substr(i + 1, end - i - 1));
        i = end + 1;
        // The index already stands past the closing quote, so the common advance at the end of the
        // loop must be skipped.
        continue;
      }
      case '\\':
        if (i + 1 >= format.size()) FormatException::ThrowBadInput();
        out.push_back(format[i + 1]);
        i += 2;
        continue;
      // Produces no output itself; it makes a one-letter custom format possible. "%d" is two
      // characters long, so ToString sends it here and the day is printed, whereas "d" alone means
      // the short date.
      case '%':
        if (i + 1 >= format.size() || format[i + 1] == '%') FormatException::ThrowBadInput();
        n = 1;
        break;
      default:
        out.push_back(ch);
        n = 1;
        break;
    }
    i += n;
  }
  return out;
}

// ---- parsing ----

struct Cursor {
  // Borrows the text, which must outlive the cursor.
  std::string_view s;
  std::size_t pos = 0;

  bool AtEnd() const { return pos >= s.size(); }
  // The null character stands for the end, so Eat fails there for any ordinary character without a
  // separate check.
  char Peek() const { return AtEnd() ? '\0' : s[pos]; }
  void SkipSpaces() {
    while (!AtEnd() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++pos;
    return true;
  }
  // Up to maxDigits decimal digits; returns the count read.
  int Number(int maxDigits, int& value) {
    // The digit limit also guards the int against overflow; the largest limit passed by the
    // callers is 9. A count of 0 means no digit was there, which a value of 0 alone could not
    // tell.
    int count = 0;
    value = 0;
    while (count < maxDigits && !AtEnd() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
      value = value * 10 + (s[pos] - '0');
      ++pos;
      ++count;
    }
    return count;
  }
  bool Word(std::string& word) {
    word.clear();
    while (!AtEnd() && std::isalpha(static_cast<unsigned char>(s[pos]))) word.push_back(s[pos++]);
    return !word.empty();
  }
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Accepts the full name or its first three letters. Returns 0 for no match, which ParseDate uses
// as false.
int MonthFromName(std::string_view word) {
  for (int m = 0; m < 12; ++m) {
    std::string_view full = kMonthNames[m];
    if (EqualsIgnoreCase(word, full) || EqualsIgnoreCase(word, full.substr(0, 3))) return m + 1;
  }
  return 0;
}

bool IsDayName(std::string_view word) {
  for (const char* d : kDayNames) {
    std::string_view full = d;
    if (EqualsIgnoreCase(word, full) || EqualsIgnoreCase(word, full.substr(0, 3))) return true;
  }
  return false;
}

// The present flag separates text without a date, which may still hold a time, from a date that
// was read. Field ranges are not checked here but later in DateToTicks.
struct ParsedDate {
  int year = 0, month = 0, day = 0;
  bool present = false;
};

// Returns false for a date that starts well but breaks off, and true with present unset when the
// text does not look like a date, so that TryParse can try a time from the same position.
bool ParseDate(Cursor& c, ParsedDate& d) {
  std::size_t start = c.pos;
  std::string word;
  if (c.Word(word)) {
    // The day name is skipped without being compared with the date that follows.
    if (IsDayName(word)) {  // "Fri, 17 May 2024"
      c.Eat(',');
      c.SkipSpaces();
      start = c.pos;
    } else {
      c.pos = start;
    }
  }
  int first;
  int digits = c.Number(9, first);
  if (digits == 0) {
    // "May 17, 2024"
    if (!c.Word(word) || !(d.month = MonthFromName(word))) return c.pos = start, false;
    c.SkipSpaces();
    if (c.Number(2, d.day) == 0) return false;
    c.Eat(',');
    c.SkipSpaces();
    if (c.Number(4, d.year) == 0) return false;
    d.present = true;
    return true;
  }
  char sep = c.Peek();
  // The digit count decides the order: four digits put the year first, one or two put the month
  // first. Eat(sep) demands the same separator twice, so "2024-05/17" fails.
  if (digits == 4 && (sep == '-' || sep == '/' || sep == '.')) {  // year first
    c.pos++;
    d.year = first;
    if (c.Number(2, d.month) == 0 || !c.Eat(sep) || c.Number(2, d.day) == 0) return false;
    d.present = true;
    return true;
  }
  if (digits <= 2 && (sep == '/' || sep == '-' || sep == '.')) {  // the invariant month/day/year
    c.pos++;
    d.month = first;
    int yearDigits;
    if (c.Number(2, d.day) == 0 || !c.Eat(sep) || (yearDigits = c.Number(4, d.year)) == 0) return false;
    // Two-digit years fall in 1950 to 2049: 49 becomes 2049 and 50 becomes 1950. Three or four
    // digits are taken as written.
    if (yearDigits <= 2) d.year += 2000 + (d.year >= 50 ? -100 : 0);
    d.present = true;
    return true;
  }
  if (digits <= 2 && sep == ' ') {  // "17 May 2024"
    std::size_t afterDay = c.pos;
    c.SkipSpaces();
    if (c.Word(word) && (d.month = MonthFromName(word))) {
      d.day = first;
      c.SkipSpaces();
      if (c.Number(4, d.year) == 0) return false;
      d.present = true;
      return true;
    }
    c.pos = afterDay;
  }
  c.pos = start;  // not a date: perhaps a time alone
  return true;
}

}  // namespace

// Rejects a count outside the range, whereas the constructors below rely on DateToTicks and
// TimeToTicks to reject bad fields.
DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
  if (ticks < 0 || ticks > MaxTicks) {
    throw std::out_of_range("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
  }
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : _ticks(DateToTicks(year, month, day)), _kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : _ticks(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second, 0)), _kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : _ticks(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second, millisecond)), _kind(kind) {}

DateTime DateTime::UtcNow() { return CurrentClock().UtcNow(); }
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }

DateTime DateTime::FromUnixTimeSeconds(std::int64_t seconds) {
  std::int64_t ticks;
  // The multiplication is checked here because a wrapped product could land inside the valid range
  // and pass the check in AddTicks.
  if (__builtin_mul_overflow(seconds, TimeSpan::TicksPerSecond, &ticks)) ThrowOutOfRange();
  return UnixEpoch.AddTicks(ticks);
}

DateTime DateTime::FromUnixTimeMilliseconds(std::int64_t milliseconds) {
  std::int64_t ticks;
  if (__builtin_mul_overflow(milliseconds, TimeSpan::TicksPerMillisecond, &ticks)) ThrowOutOfRange();
  return UnixEpoch.AddTicks(ticks);
}

std::int64_t DateTime::ToUnixTimeSeconds() const {
  std::int64_t d = _ticks - UnixEpochTicks;
  std::int64_t s = d / TimeSpan::TicksPerSecond;
  // Division truncates toward zero, so times before 1970 need a step down: one tick before the
  // epoch gives s = 0 with remainder -1 and returns -1.
  return d % TimeSpan::TicksPerSecond < 0 ? s - 1 : s;
}

std::int64_t DateTime::ToUnixTimeMilliseconds() const {
  std::int64_t d = _ticks - UnixEpochTicks;
  std::int64_t ms = d / TimeSpan::TicksPerMillisecond;
  return d % TimeSpan::TicksPerMillisecond < 0 ? ms - 1 : ms;
}

bool DateTime::IsLeapYear(int year) {
  if (year < 1 || year > 9999) throw std::out_of_range("Year must be between 1 and 9999.");
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) throw std::out_of_range("Month must be between one and twelve.");
  const auto& days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return days[month] - days[month - 1];
}

int DateTime::Year() const { return ToCivil(_ticks).year; }
int DateTime::Month() const { return ToCivil(_ticks).month; }
int DateTime::Day() const { return ToCivil(_ticks).day; }
int DateTime::DayOfYear() const { return ToCivil(_ticks).dayOfYear; }

// Common end of the additions in ticks and fixed units. The kind is kept and no zone rule is
// applied, so adding 24 hours to a Local value always keeps its clock reading, even across an
// offset change.
DateTime DateTime::AddTicks(std::int64_t ticks) const {
  std::int64_t r;
  if (__builtin_add_overflow(_ticks, ticks, &r) || r < 0 || r > MaxTicks) ThrowOutOfRange();
  return DateTime(r, _kind, Unchecked{});
}

DateTime DateTime::Add(TimeSpan value) const { return AddTicks(value.Ticks()); }

namespace {
std::int64_t UnitsToTicks(double value, std::int64_t ticksPerUnit) {
  if (!(value > -1e19 && value < 1e19)) ThrowOutOfRange();  // NaN and infinities too
  double whole = value < 0 ? -static_cast<double>(static_cast<std::int64_t>(-value))
                           : static_cast<double>(static_cast<std::int64_t>(value));
  std::int64_t ticks;
  if (__builtin_mul_overflow(static_cast<std::int64_t>(whole), ticksPerUnit, &ticks)) ThrowOutOfRange();
  // Whole units are multiplied as integers and only the remainder as a double, which keeps large
  // values precise. For 1.5 days this adds 432,000,000,000 ticks to 864,000,000,000; parts of a
  // tick are dropped.
  auto fraction = static_cast<std::int64_t>((value - whole) * static_cast<double>(ticksPerUnit));
  if (__builtin_add_overflow(ticks, fraction, &ticks)) ThrowOutOfRange();
  return ticks;
}
}  // namespace

DateTime DateTime::AddMilliseconds(double v) const {
  return AddTicks(UnitsToTicks(v, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double v) const { return AddTicks(UnitsToTicks(v, TimeSpan::TicksPerSecond)); }
DateTime DateTime::AddMinutes(double v) const { return AddTicks(UnitsToTicks(v, TimeSpan::TicksPerMinute)); }
DateTime DateTime::AddHours(double v) const { return AddTicks(UnitsToTicks(v, TimeSpan::TicksPerHour)); }
DateTime DateTime::AddDays(double v) const { return AddTicks(UnitsToTicks(v, TimeSpan::TicksPerDay)); }

DateTime DateTime::AddMonths(int months) const {
  if (months < -120000 || months > 120000) ThrowOutOfRange();
  Civil c = ToCivil(_ticks);
  // Counts months from year 0 so that carrying over years is plain division: January 2023 plus 1
  // is 24277, which gives year 2023 and month 2.
  int index = c.year * 12 + (c.month - 1) + months;
  int year = index / 12;
  int month = index % 12 + 1;
  // Must come before the month is used, since a negative index leaves a month outside 1 to 12.
  if (year < 1 || year > 9999) ThrowOutOfRange();
  // A day missing in the target month becomes its last day, so 31 January 2023 plus one month is
  // 28 February, and going back one month gives 28 January.
  int day = std::min(c.day, DaysInMonth(year, month));
  return DateTime(DateToTicks(year, month, day) + _ticks % TimeSpan::TicksPerDay, _kind, Unchecked{});
}

DateTime DateTime::AddYears(int years) const {
  // Matches the limit in AddMonths and keeps the product within an int. 29 February 2024 plus one
  // year becomes 28 February 2025.
  if (years < -10000 || years > 10000) ThrowOutOfRange();
  return AddMonths(years * 12);
}

// An Unspecified value is taken as local time here but as UTC in ToLocalTime, so calling both in
// turn on one shifts it by the offset.
DateTime DateTime::ToUniversalTime() const {
  if (_kind == DateTimeKind::Utc) return *this;
  return DateTime(Clamp(_ticks - LocalOffsetAtLocal(_ticks)), DateTimeKind::Utc, Unchecked{});
}

DateTime DateTime::ToLocalTime() const {
  if (_kind == DateTimeKind::Local) return *this;
  return DateTime(Clamp(_ticks + LocalOffsetAtUtc(_ticks)), DateTimeKind::Local, Unchecked{});
}

std::string DateTime::ToString() const { return FormatCustom(*this, "MM/dd/yyyy HH:mm:ss"); }

// A single character selects a predefined format and throws if unknown; anything longer is a
// custom pattern.
std::string DateTime::ToString(std::string_view format) const {
  if (format.empty()) return ToString();
  if (format.size() > 1) return FormatCustom(*this, format);
  switch (format[0]) {
    case 'd':
      return FormatCustom(*this, "MM/dd/yyyy");
    case 'D':
      return FormatCustom(*this, "dddd, dd MMMM yyyy");
    case 'f':
      return FormatCustom(*this, "dddd, dd MMMM yyyy HH:mm");
    case 'F':
      return FormatCustom(*this, "dddd, dd MMMM yyyy HH:mm:ss");
    case 'g':
      return FormatCustom(*this, "MM/dd/yyyy HH:mm");
    case 'G':
      return FormatCustom(*this, "MM/dd/yyyy HH:mm:ss");
    case 'm':
    case 'M':
      return FormatCustom(*this, "MMMM dd");
    case 'o':
    case 'O':
      return FormatCustom(*this, "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK");
    case 'r':
    case 'R':
      // The pattern prints a literal "GMT", so the value has to be converted to UTC first; "u"
      // does the same for its literal "Z".
      return FormatCustom(ToUniversalTime(), "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'");
    case 's':
      return FormatCustom(*this, "yyyy'-'MM'-'dd'T'HH':'mm':'ss");
    case 't':
      return FormatCustom(*this, "HH:mm");
    case 'T':
      return FormatCustom(*this, "HH:mm:ss");
    case 'u':
      return FormatCustom(ToUniversalTime(), "yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
    case 'U':
      return FormatCustom(ToUniversalTime(), "dddd, dd MMMM yyyy HH:mm:ss");
    case 'y':
    case 'Y':
      return FormatCustom(*this, "yyyy MMMM");
    default:
      FormatException::ThrowBadInput();
  }
}

// Reads an optional date, an optional time and an optional zone in that order, and requires that
// nothing but spaces or tabs remains. At least a date or a time must be present.
std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  Cursor c{text};
  c.SkipSpaces();
  ParsedDate date;
  if (!ParseDate(c, date)) return std::nullopt;

  bool hasTime = false;
  int hour = 0, minute = 0, second = 0;
  std::int64_t fraction = 0;  // ticks
  if (date.present) {
    if (!c.Eat('T')) c.SkipSpaces();
  }
  std::size_t timeStart = c.pos;
  // A number counts as an hour only if a colon follows; otherwise the cursor goes back and the
  // text is left for the zone step.
  if (c.Number(2, hour) > 0 && c.Eat(':')) {
    if (c.Number(2, minute) != 2) return std::nullopt;
    if (c.Eat(':')) {
      if (c.Number(2, second) != 2) return std::nullopt;
      if (c.Eat('.') || c.Eat(',')) {
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(c.Peek()))) {
          // Digits past the seventh are read but ignored, which truncates the fraction to whole
          // ticks.
          if (digits < 7) fraction = fraction * 10 + (c.Peek() - '0');
          ++digits;
          ++c.pos;
        }
        if (digits == 0) return std::nullopt;
        // Scales short fractions to ticks: ".5" reads as 5 and is multiplied by ten six times to
        // 5,000,000.
        for (int d = digits; d < 7; ++d) fraction *= 10;
      }
    }
    hasTime = true;
    c.SkipSpaces();
    std::size_t beforeWord = c.pos;
    std::string word;
    if (c.Word(word)) {
      if (EqualsIgnoreCase(word, "AM") || EqualsIgnoreCase(word, "PM")) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // The remainder turns 12 into 0 before PM adds 12: 12 AM is 0, 12 PM is 12 and 1 PM is 13.
        hour = hour % 12 + (EqualsIgnoreCase(word, "PM") ? 12 : 0);
      } else {
        // The word may be a zone such as "Z", so it is handed back to the zone step.
        c.pos = beforeWord;
      }
    }
  } else {
    c.pos = timeStart;
  }
  if (!date.present && !hasTime) return std::nullopt;

  // Zone designator.
  c.SkipSpaces();
  bool hasZone = false;
  std::int64_t offsetTicks = 0;
  std::string word;
  std::size_t beforeZone = c.pos;
  if (c.Word(word)) {
    if (EqualsIgnoreCase(word, "Z") || EqualsIgnoreCase(word, "GMT") || EqualsIgnoreCase(word, "UTC")) {
      hasZone = true;
    } else {
      c.pos = beforeZone;
    }
  }
  if (!hasZone && (c.Peek() == '+' || c.Peek() == '-')) {
    bool negative = c.Peek() == '-';
    ++c.pos;
    int oh = 0, om = 0;
    int digits = c.Number(2, oh);
    if (digits == 0) return std::nullopt;
    if (c.Eat(':')) {
      if (c.Number(2, om) != 2) return std::nullopt;
    } else if (digits == 2) {
      c.Number(2, om);
    }
    if (oh > 14 || om > 59) return std::nullopt;
    offsetTicks = (oh * 60 + om) * TimeSpan::TicksPerMinute * (negative ? -1 : 1);
    hasZone = true;
  }
  c.SkipSpaces();
  if (!c.AtEnd()) return std::nullopt;

  std::int64_t ticks;
  try {
    // A time alone falls on the current local day, even when a zone is given.
    std::int64_t day = date.present ? DateToTicks(date.year, date.month, date.day) : Today().Ticks();
    if (hasTime) day += TimeToTicks(hour, minute, second, 0) + fraction;
    ticks = day;
  } catch (const std::out_of_range&) {
    // Impossible fields such as 30 February or hour 24 surface as exceptions from the tick helpers
    // and become a plain failure here.
    return std::nullopt;
  }
  // Without a zone the fields are kept as read, with no conversion.
  if (!hasZone) return DateTime(ticks, DateTimeKind::Unspecified, Unchecked{});
  // Subtracting the offset gives UTC: 12:00+02:00 is 10:00. The result is then returned as Local,
  // even for text ending in "Z", so callers needing UTC must convert it.
  std::int64_t utc = ticks - offsetTicks;
  if (utc < 0 || utc > MaxTicks) return std::nullopt;
  return DateTime(utc, DateTimeKind::Utc, Unchecked{}).ToLocalTime();
}

DateTime DateTime::Parse(std::string_view text) {
  if (auto d = TryParse(text)) return *d;
  throw FormatException("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
}

}  // namespace varnhold

#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/time/time_span.h"

namespace varnhold {

// Numbered as the wire's kind field.
enum class DateTimeKind : std::int32_t { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : std::int32_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A point in time: ticks of 100 ns since 0001-01-01 00:00:00 (proleptic Gregorian), plus a kind that
// only conversions look at; comparison and arithmetic use the ticks alone.
class DateTime {
 public:
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  static const DateTime MinValue;
  static const DateTime MaxValue;
  static const DateTime UnixEpoch;  // 1970-01-01 00:00:00 UTC

  constexpr DateTime() = default;
  // Ticks outside 0..MaxTicks throw std::out_of_range.
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // Invalid calendar values throw std::out_of_range.
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  // The current time from the process clock (shared/clock.h), which tests replace.
  static DateTime UtcNow();
  static DateTime Now();  // UtcNow in device local time
  static DateTime Today();

  static DateTime FromUnixTimeSeconds(std::int64_t seconds);  // kind Utc
  static DateTime FromUnixTimeMilliseconds(std::int64_t milliseconds);
  std::int64_t ToUnixTimeSeconds() const;  // floor, as the seconds of a point in time
  std::int64_t ToUnixTimeMilliseconds() const;

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  constexpr std::int64_t Ticks() const { return _ticks; }
  constexpr DateTimeKind Kind() const { return _kind; }
  static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value._ticks, kind); }

  int Year() const;
  int Month() const;
  int Day() const;
  constexpr int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
  constexpr int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
  constexpr int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
  constexpr int Millisecond() const {
    return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000);
  }
  constexpr DayOfWeek GetDayOfWeek() const {
    return static_cast<DayOfWeek>((_ticks / TimeSpan::TicksPerDay + 1) % 7);
  }
  int DayOfYear() const;
  DateTime Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay, _kind); }
  constexpr TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }

  // Results outside MinValue..MaxValue throw std::out_of_range. The fractional Add* forms are exact
  // for whole values and truncate the fraction to a whole tick.
  DateTime Add(TimeSpan value) const;
  DateTime Subtract(TimeSpan value) const { return Add(-value); }
  TimeSpan Subtract(DateTime other) const { return TimeSpan(_ticks - other._ticks); }
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  // Calendar arithmetic: the day is clipped to the length of the resulting month.
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;

  DateTime operator+(TimeSpan t) const { return Add(t); }
  DateTime operator-(TimeSpan t) const { return Subtract(t); }
  TimeSpan operator-(DateTime o) const { return Subtract(o); }
  DateTime& operator+=(TimeSpan t) { return *this = Add(t); }
  DateTime& operator-=(TimeSpan t) { return *this = Subtract(t); }

  // Local means the device's time zone; an unspecified time counts as local for ToUniversalTime and
  // as universal for ToLocalTime.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  constexpr int CompareTo(DateTime o) const { return _ticks < o._ticks ? -1 : _ticks > o._ticks ? 1 : 0; }
  friend constexpr bool operator==(DateTime a, DateTime b) { return a._ticks == b._ticks; }
  friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) { return a._ticks <=> b._ticks; }

  // The invariant culture's general form "MM/dd/yyyy HH:mm:ss".
  std::string ToString() const;
  // A standard (one letter) or custom date-time format in the invariant culture: "o", "s", "u", "d",
  // "D", "t", "T", "g", "G", "f", "F", "M", "Y", "r"; custom yyyy MM dd HH hh mm ss fff tt ddd MMM ...
  std::string ToString(std::string_view format) const;
  // Invariant-culture parsing of the general form ("M/d/yyyy[ H:mm[:ss[.f]][ AM|PM]]") and of ISO-like
  // forms ("yyyy-MM-dd[(T| )HH:mm[:ss[.fffffff]]][Z|+hh:mm|-hh:mm]"). Text with a zone is converted to
  // local time of kind Local, text without one is Unspecified.
  static std::optional<DateTime> TryParse(std::string_view text);
  static DateTime Parse(std::string_view text);  // throws FormatException

 private:
  std::int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
  struct Unchecked {};
  constexpr DateTime(std::int64_t ticks, DateTimeKind kind, Unchecked) : _ticks(ticks), _kind(kind) {}
};

inline constexpr DateTime DateTime::MinValue{0, DateTimeKind::Unspecified, DateTime::Unchecked{}};
inline constexpr DateTime DateTime::MaxValue{DateTime::MaxTicks, DateTimeKind::Unspecified,
                                             DateTime::Unchecked{}};
inline constexpr DateTime DateTime::UnixEpoch{DateTime::UnixEpochTicks, DateTimeKind::Utc,
                                              DateTime::Unchecked{}};

}  // namespace varnhold

template <>
struct std::hash<varnhold::DateTime> {
  std::size_t operator()(varnhold::DateTime t) const noexcept { return std::hash<std::int64_t>()(t.Ticks()); }
};

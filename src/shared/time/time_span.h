#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace varnhold {

// A signed duration in ticks of 100 ns.
class TimeSpan {
 public:
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 600'000'000;
  static constexpr std::int64_t TicksPerHour = 36'000'000'000;
  static constexpr std::int64_t TicksPerDay = 864'000'000'000;

  static const TimeSpan Zero;
  static const TimeSpan MinValue;
  static const TimeSpan MaxValue;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}
  // Throws std::overflow_error when the total does not fit.
  TimeSpan(int hours, int minutes, int seconds);
  TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

  static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
  // The value times the unit, truncated to whole ticks (a whole value is exact). NaN is an
  // std::invalid_argument, a result beyond the range an std::overflow_error.
  static TimeSpan FromDays(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMilliseconds(double value);

  constexpr std::int64_t Ticks() const { return _ticks; }
  // The components of the duration; each carries the sign of the whole.
  constexpr int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
  constexpr int Milliseconds() const { return static_cast<int>(_ticks / TicksPerMillisecond % 1000); }

  constexpr double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }

  // Arithmetic that leaves the range throws std::overflow_error.
  TimeSpan Add(TimeSpan other) const;
  TimeSpan Subtract(TimeSpan other) const;
  TimeSpan Negate() const;
  TimeSpan Duration() const;
  // Rounded to the nearest tick, halves to even; NaN is an std::invalid_argument.
  TimeSpan Multiply(double factor) const;
  TimeSpan Divide(double divisor) const;
  double Divide(TimeSpan divisor) const { return static_cast<double>(_ticks) / divisor._ticks; }

  TimeSpan operator+(TimeSpan o) const { return Add(o); }
  TimeSpan operator-(TimeSpan o) const { return Subtract(o); }
  TimeSpan operator-() const { return Negate(); }
  TimeSpan operator*(double f) const { return Multiply(f); }
  TimeSpan operator/(double d) const { return Divide(d); }
  double operator/(TimeSpan d) const { return Divide(d); }
  TimeSpan& operator+=(TimeSpan o) { return *this = Add(o); }
  TimeSpan& operator-=(TimeSpan o) { return *this = Subtract(o); }
  friend TimeSpan operator*(double f, TimeSpan t) { return t.Multiply(f); }

  constexpr int CompareTo(TimeSpan o) const { return _ticks < o._ticks ? -1 : _ticks > o._ticks ? 1 : 0; }
  friend constexpr bool operator==(TimeSpan a, TimeSpan b) = default;
  friend constexpr std::strong_ordering operator<=>(TimeSpan a, TimeSpan b) = default;

  // The constant ("c") form: [-][d.]hh:mm:ss[.fffffff].
  std::string ToString() const;
  // Invariant-culture parsing: [ws][-]{ d | [d.]h:mm[:ss[.fffffff]] | d:h:mm:ss[.fffffff] }[ws], with
  // hours below 24, minutes and seconds below 60 and at most seven fraction digits.
  static std::optional<TimeSpan> TryParse(std::string_view text);
  static TimeSpan Parse(std::string_view text);  // throws FormatException

  // A standard or custom time-span format ("c", "g", "G", "hh\:mm\:ss", ...); see dotnet_format.h.
  std::string ToString(std::string_view format) const;

 private:
  std::int64_t _ticks = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MinValue{std::numeric_limits<std::int64_t>::min()};
inline constexpr TimeSpan TimeSpan::MaxValue{std::numeric_limits<std::int64_t>::max()};

}  // namespace varnhold

template <>
struct std::hash<varnhold::TimeSpan> {
  std::size_t operator()(varnhold::TimeSpan t) const noexcept { return std::hash<std::int64_t>()(t.Ticks()); }
};

/*
 * Builds, scales, formats and parses signed durations held as one 64-bit count of 100 ns ticks.
 * Component constructors and the fractional factories go through checked helpers, so a duration
 * that does not fit throws instead of wrapping. For output, the tick count is first split into an
 * unsigned magnitude and a sign, and the standard or custom formatter then writes from those
 * parts. Parsing runs the other way: it collects non-negative fields, range-checks them, joins
 * them into ticks and applies the sign last.
 */
#include "shared/time/time_span.h"

#include <cmath>
#include <stdexcept>

#include "shared/text/format_exception.h"

namespace varnhold {

namespace {

[[noreturn]] void ThrowTooLong() {
  throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
}


// Components are not limited to their clock ranges and may differ in sign; they simply add up. For
// 1 hour 30 minutes, ms is 5,400,000 and the result 54,000,000,000 ticks.
std::int64_t CheckedTicks(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                          std::int64_t milliseconds) {
  // Every component is an int, so the sum in milliseconds cannot overflow 64 bits; the ticks can.
  std::int64_t ms = (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
  std::int64_t ticks;
  if (__builtin_mul_overflow(ms, TimeSpan::TicksPerMillisecond, &ticks)) ThrowTooLong();
  return ticks;
}

// Whole and fractional units are scaled separately so that a whole value never passes through a
// floating-point product. FromSeconds(1.5) gives 1 * 10,000,000 plus 0.5 * 10,000,000, or
// 15,000,000 ticks.
TimeSpan FromUnits(double value, std::int64_t ticksPerUnit) {
  if (std::isnan(value))
    throw std::invalid_argument("TimeSpan does not accept floating point Not-a-Number values.");
  double whole = std::trunc(value);
  // Must precede the cast below, since converting a double outside the 64-bit range is undefined.
  // Infinity fails the comparison as well and ends in the same overflow error.
  if (!(std::fabs(whole) < 9.2e18)) ThrowTooLong();
  std::int64_t ticks;
  if (__builtin_mul_overflow(static_cast<std::int64_t>(whole), ticksPerUnit, &ticks)) ThrowTooLong();
  // The fraction has the sign of the value and the cast drops any part of a tick, so both signs
  // truncate toward zero.
  auto fraction = static_cast<std::int64_t>((value - whole) * static_cast<double>(ticksPerUnit));
  if (__builtin_add_overflow(ticks, fraction, &ticks)) ThrowTooLong();
  return TimeSpan(ticks);
}

// Magnitudes of the parts, safe for MinValue.
struct Parts {
  bool negative;
  std::uint64_t days, hours, minutes, seconds, fraction;  // fraction in ticks (0..9999999)
};

// For -15,000,000 ticks this yields negative = true, seconds = 1 and fraction = 5,000,000, with
// the other parts 0.
Parts Split(std::int64_t ticks) {
  bool negative = ticks < 0;
  // Negating in unsigned arithmetic gives 2^63 for the minimum value, whose magnitude has no
  // signed 64-bit form.
  std::uint64_t t = negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
  Parts p{};
  p.negative = negative;
  p.days = t / TimeSpan::TicksPerDay;
  p.hours = t / TimeSpan::TicksPerHour % 24;
  p.minutes = t / TimeSpan::TicksPerMinute % 60;
  p.seconds = t / TimeSpan::TicksPerSecond % 60;
  p.fraction = t % TimeSpan::TicksPerSecond;
  return p;
}

// The width is a minimum: longer numbers are written in full, so 123 with width 2 stays "123".
void AppendPadded(std::string& out, std::uint64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// The fraction's first `digits` digits; with `trim`, trailing zeros are dropped (none at all for 0).
void AppendFraction(std::string& out, std::uint64_t fraction, int digits, bool trim) {
  // Padding to seven places first keeps the leading zeros that give the digits their place value:
  // 50,000 ticks becomes "0050000", and "005" once trimmed. Fewer digits cut the text and do not
  // round.
  std::string seven;
  AppendPadded(seven, fraction, 7);
  std::string part = seven.substr(0, digits);
  if (trim) {
    while (!part.empty() && part.back() == '0') part.pop_back();
  }
  out += part;
}

std::string FormatStandard(std::int64_t ticks, char kind) {
  Parts p = Split(ticks);
  std::string out;
  if (p.negative) out.push_back('-');
  // For 1 day, 2 h, 3 min, 4.5 s: 'c' gives "1.02:03:04.5000000", 'g' gives "1:2:03:04.5" and 'G'
  // gives "1:02:03:04.5000000". Only 'G' writes days and fraction even when they are zero.
  switch (kind) {
    case 'c':
    case 't':
    case 'T':
      if (p.days) {
        out += std::to_string(p.days);
        out.push_back('.');
      }
      AppendPadded(out, p.hours, 2);
      out.push_back(':');
      AppendPadded(out, p.minutes, 2);
      out.push_back(':');
      AppendPadded(out, p.seconds, 2);
      if (p.fraction) {
        out.push_back('.');
        AppendPadded(out, p.fraction, 7);
      }
      break;
    case 'g':
      if (p.days) {
        out += std::to_string(p.days);
        out.push_back(':');
      }
      out += std::to_string(p.hours);
      out.push_back(':');
      AppendPadded(out, p.minutes, 2);
      out.push_back(':');
      AppendPadded(out, p.seconds, 2);
      if (p.fraction) {
        out.push_back('.');
        AppendFraction(out, p.fraction, 7, true);
      }
      break;
    case 'G':
      out += std::to_string(p.days);
      out.push_back(':');
      AppendPadded(out, p.hours, 2);
      out.push_back(':');
      AppendPadded(out, p.minutes, 2);
      out.push_back(':');
      AppendPadded(out, p.seconds, 2);
      out.push_back('.');
      AppendPadded(out, p.fraction, 7);
      break;
    default:
      FormatException::ThrowBadInput();
  }
  return out;
}

// Works on magnitudes and writes no sign, so one hour and minus one hour give the same text.
// Literal characters, colons included, must be quoted or escaped; a bare one is bad input.
std::string FormatCustom(std::int64_t ticks, std::string_view format) {
  Parts p = Split(ticks);
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    // Length of the run of equal characters, which for a specifier is its minimum digit count, or
    // for 'f' and 'F' the number of fraction digits.
    std::size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    switch (c) {
      case 'd':
        if (run > 8) FormatException::ThrowBadInput();
        AppendPadded(out, p.days, static_cast<int>(run));
        i += run;
        break;
      case 'h':
      case 'm':
      case 's': {
        if (run > 2) FormatException::ThrowBadInput();
        std::uint64_t v = c == 'h' ? p.hours : c == 'm' ? p.minutes : p.seconds;
        AppendPadded(out, v, static_cast<int>(run));
        i += run;
        break;
      }
      case 'f':
      case 'F':
        if (run > 7) FormatException::ThrowBadInput();
        AppendFraction(out, p.fraction, static_cast<int>(run), c == 'F');
        i += run;
        break;
      case '\'':
      case '"': {
        // Quoted text ends at the next quote of the same kind, so the other kind may appear
        // inside. A backslash within quotes is copied as it is.
        std::size_t end = format.find(c, i + 1);
        if (end == std::string_view::npos) FormatException::ThrowBadInput();
        out.append(format.substr(i + 1, end - i - 1));
        i = end + 1;
        break;
      }
      case '\\':
        if (i + 1 >= format.size()) FormatException::ThrowBadInput();
        out.push_back(format[i + 1]);
        i += 2;
        break;
      case '%':
        // Marks a single specifier as custom; a second one in a row is not allowed.
        if (i + 1 >= format.size() || format[i + 1] == '%') FormatException::ThrowBadInput();
        // Only the percent sign is consumed; the next pass handles the specifier. "%h" is needed
        // because a lone "h" would be taken as a standard format.
        ++i;
        break;
      default:
        FormatException::ThrowBadInput();
    }
  }
  return out;
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : _ticks(CheckedTicks(0, hours, minutes, seconds, 0)) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : _ticks(CheckedTicks(days, hours, minutes, seconds, milliseconds)) {}

TimeSpan TimeSpan::FromDays(double value) { return FromUnits(value, TicksPerDay); }
TimeSpan TimeSpan::FromHours(double value) { return FromUnits(value, TicksPerHour); }
TimeSpan TimeSpan::FromMinutes(double value) { return FromUnits(value, TicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(double value) { return FromUnits(value, TicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return FromUnits(value, TicksPerMillisecond); }

TimeSpan TimeSpan::Add(TimeSpan other) const {
  std::int64_t r;
  if (__builtin_add_overflow(_ticks, other._ticks, &r)) ThrowTooLong();
  return TimeSpan(r);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
  std::int64_t r;
  if (__builtin_sub_overflow(_ticks, other._ticks, &r)) ThrowTooLong();
  return TimeSpan(r);
}

TimeSpan TimeSpan::Negate() const {
  // The minimum value has no positive counterpart in 64 bits, and negating it would be undefined
  // behaviour.
  if (_ticks == std::numeric_limits<std::int64_t>::min()) {
    throw std::overflow_error("Negating the minimum value of a twos complement number is invalid.");
  }
  return TimeSpan(-_ticks);
}

TimeSpan TimeSpan::Duration() const {
  if (_ticks == std::numeric_limits<std::int64_t>::min()) {
    throw std::overflow_error(
        "The duration cannot be returned for TimeSpan.MinValue because the absolute "
        "value of TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue.");
  }
  return TimeSpan(_ticks < 0 ? -_ticks : _ticks);
}

TimeSpan TimeSpan::Multiply(double factor) const {
  if (std::isnan(factor))
    throw std::invalid_argument("TimeSpan does not accept floating point Not-a-Number values.");
  // Under the default rounding mode halves go to even: 5 ticks times 0.5 is 2.5 and becomes 2, 7
  // ticks times 0.5 is 3.5 and becomes 4. The product is a double, so tick counts beyond 2^53 may
  // lose their lowest digits.
  double ticks = std::nearbyint(static_cast<double>(_ticks) * factor);
  // The upper bound is exclusive because 2^63 itself does not fit. Written as a negation, the test
  // also catches a NaN product, such as zero times infinity.
  if (!(ticks >= -9223372036854775808.0 && ticks < 9223372036854775808.0)) ThrowTooLong();
  return TimeSpan(static_cast<std::int64_t>(ticks));
}

TimeSpan TimeSpan::Divide(double divisor) const {
  if (std::isnan(divisor))
    throw std::invalid_argument("TimeSpan does not accept floating point Not-a-Number values.");
  double ticks = std::nearbyint(static_cast<double>(_ticks) / divisor);
  // Division by zero ends here too: the quotient is infinite, or NaN for a zero duration, and both
  // fail the range test.
  if (!(ticks >= -9223372036854775808.0 && ticks < 9223372036854775808.0)) ThrowTooLong();
  return TimeSpan(static_cast<std::int64_t>(ticks));
}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::size_t pos = 0;
  // Reads at least one and at most maxDigits digits at pos. Surplus digits stay unread and make
  // the next separator or end check fail.
  auto number = [&](int maxDigits, std::int64_t& value) {
    std::size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' &&
           static_cast<int>(pos - start) < maxDigits) {
      value = value * 10 + (text[pos++] - '0');
    }
    return pos > start;
  };
  std::int64_t first = 0, days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  // Eight digits are allowed because this number may turn out to be days; if it is hours, the
  // range check further down limits it to 23.
  if (!number(8, first)) return std::nullopt;
  if (pos == text.size()) {
    days = first;
  } else {
    // "d.h:mm", "d:h:mm:ss" or "h:mm"
    bool dayDot = text[pos] == '.';
    if (dayDot) {
      days = first;
      ++pos;
      if (!number(2, hours)) return std::nullopt;
    } else {
      hours = first;
    }
    if (pos >= text.size() || text[pos] != ':') return std::nullopt;
    ++pos;
    if (!number(2, minutes)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!number(2, seconds)) return std::nullopt;
      if (!dayDot && pos < text.size() && text[pos] == ':') {  // d:h:mm:ss
        // A third colon shows that the first field was days, so the fields move up one place.
        // "1:2:03:04" was read as hours 1, minutes 2, seconds 3 and becomes day 1, 02:03, with 4
        // seconds read next.
        days = hours;
        hours = minutes;
        minutes = seconds;
        ++pos;
        if (!number(2, seconds)) return std::nullopt;
      }
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        if (!number(7, fraction)) return std::nullopt;
        // Scales to ticks by the digits actually typed: ".5" is multiplied by ten six times,
        // giving 5,000,000.
        for (std::size_t d = pos - start; d < 7; ++d) fraction *= 10;
      }
    }
    if (pos != text.size() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  }
  // Eight day digits can exceed the range.
  std::int64_t ticks;
  // The time part is below one day after the check above, so only the day product and the final
  // sum can overflow.
  if (__builtin_mul_overflow(days, TicksPerDay, &ticks) ||
      __builtin_add_overflow(
          ticks, hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond + fraction,
          &ticks)) {
    return std::nullopt;
  }
  return TimeSpan(negative ? -ticks : ticks);
}

TimeSpan TimeSpan::Parse(std::string_view text) {
  if (auto t = TryParse(text)) return *t;
  throw FormatException("String '" + std::string(text) + "' was not recognized as a valid TimeSpan.");
}

std::string TimeSpan::ToString() const { return FormatStandard(_ticks, 'c'); }

std::string TimeSpan::ToString(std::string_view format) const {
  // An empty format means 'c', one character selects a standard form, and anything longer is read
  // as a custom pattern.
  if (format.empty()) return FormatStandard(_ticks, 'c');
  if (format.size() == 1) return FormatStandard(_ticks, format[0]);
  return FormatCustom(_ticks, format);
}

}  // namespace varnhold

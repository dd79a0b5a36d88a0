#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "shared/time/date_time.h"
#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"
#include "shared/time/time_span.h"

namespace varnhold {

// One argument of a composite format. Integers keep their width so that hex output of a negative value
// has the two's complement of its own type; enums with display tables format as their names, others
// as numbers; an absent optional formats as empty text.
class FormatArg {
 public:
  using Value =
      std::variant<std::int64_t, std::uint64_t, double, float, bool, std::string, TimeSpan, DateTime, Guid>;

  FormatArg(bool v) : _value(v) {}
  FormatArg(char c) : _value(std::string(1, c)) {}
  FormatArg(const char* s) : _value(std::string(s ? s : "")) {}
  FormatArg(std::string s) : _value(std::move(s)) {}
  FormatArg(std::string_view s) : _value(std::string(s)) {}
  FormatArg(double v) : _value(v) {}
  FormatArg(float v) : _value(v) {}
  FormatArg(TimeSpan v) : _value(v) {}
  FormatArg(DateTime v) : _value(v) {}
  FormatArg(Guid v) : _value(v) {}
  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) FormatArg(T v)
      : _value(Widen(v)), _bits(static_cast<int>(sizeof(T) * 8)) {}
  template <typename E>
  requires std::is_enum_v<E> FormatArg(E v) : FormatArg(EnumText(v)) {}
  template <typename T>
  FormatArg(const std::optional<T>& v) : FormatArg(v ? FormatArg(*v) : FormatArg(std::string())) {}

  const Value& Get() const { return _value; }
  int IntegerBits() const { return _bits; }

 private:
  template <typename T>
  static Value Widen(T v) {
    if constexpr (std::is_signed_v<T>) {
      return Value(std::in_place_type<std::int64_t>, static_cast<std::int64_t>(v));
    } else {
      return Value(std::in_place_type<std::uint64_t>, static_cast<std::uint64_t>(v));
    }
  }

  template <typename E>
  static FormatArg EnumText(E v) {
    if constexpr (DescribedEnum<E>) {
      return FormatArg(EnumName(v));
    } else {
      return FormatArg(static_cast<std::underlying_type_t<E>>(v));
    }
  }

  Value _value;
  int _bits = 64;
};

// Composite formatting in the invariant culture: "{index[,alignment][:format]}", "{{" and "}}" for
// braces. It never throws: an item whose argument is missing, whose format does not suit the value, or
// that is malformed stays in the result exactly as written (the format texts come from the server).
std::string DotNetFormatArgs(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string DotNetFormat(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return DotNetFormatArgs(format, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return DotNetFormatArgs(format, list);
  }
}

// One value with a format specifier (empty for the default text). Numbers take the standard forms
// C D E F G N P R X (with a precision of at most 999) and custom forms (0 # . , % E0 ; 'text' \c);
// fixed-point forms round halves away from zero. Throws FormatException for a specifier that does not
// suit the value.
std::string FormatValue(const FormatArg& value, std::string_view format = {});

std::string FormatNumber(std::int64_t value, std::string_view format = {}, int bits = 64);
std::string FormatNumber(std::uint64_t value, std::string_view format = {}, int bits = 64);
std::string FormatNumber(double value, std::string_view format = {});
std::string FormatNumber(float value, std::string_view format = {});

// The default texts: the general form with 15 significant digits for a double and 7 for a float
// ("0.3333333", "1.234568E+07"); "NaN", "Infinity", "-Infinity". "R" gives the shortest round trip.
std::string DoubleToString(double value);
std::string FloatToString(float value);
// "True" / "False".
inline std::string BoolToString(bool value) { return value ? "True" : "False"; }

// Invariant-culture number parsing: surrounding white space and a leading sign are allowed; integers
// must fit their type; doubles accept a decimal point, an exponent, "," group separators in the
// integer part, "NaN", "Infinity" and "-Infinity".
std::optional<std::int32_t> TryParseInt32(std::string_view text);
std::optional<std::int64_t> TryParseInt64(std::string_view text);
std::optional<double> TryParseDouble(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);

}  // namespace varnhold

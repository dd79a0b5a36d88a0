/*
 * Formats values as text under .NET-style format strings, fills composite texts such as "{0,5:F2}"
 * and parses numbers back. A number becomes a NumberSource, and the format string then picks
 * either a standard form (a letter with an optional precision) or a custom picture of
 * placeholders. Both paths round a Decimal first and write its digits afterwards, so the writers
 * never round. An invalid specifier throws from the single-value functions, while the composite
 * formatter catches the exception and leaves the item as it was written. The parsers report
 * failure through an empty optional.
 */
#include "shared/text/dotnet_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include <fmt/format.h>

#include "shared/text/format_exception.h"
#include "shared/text/text_utils.h"

namespace varnhold {

namespace {

[[noreturn]] void ThrowBadFormat() { throw FormatException("Format specifier was invalid."); }

constexpr int kMaxPrecision = 999;  // larger requests would only serve to exhaust memory
constexpr int kMaxAlignment = 1'000'000;
constexpr int kDoubleCustomDigits = 15;  // custom formats see a double through 15 digits
constexpr int kFloatCustomDigits = 7;
constexpr int kDoublePlainDigits = 15;  // the default text switches to exponent form beyond these
constexpr int kFloatPlainDigits = 7;

// A decimal number 0.d1d2d3... x 10^Scale; Digits has no trailing zeros and is empty for zero.
struct Decimal {
  // Digits are the characters '0' to '9', most significant first. 1200 is held as "12" with Scale
  // 4, and 0.05 as "5" with Scale -1.
  std::string Digits;
  int Scale = 0;
  bool Negative = false;
  bool Floating = false;  // floating-point values keep their sign when they round to zero
};

// Run this after each change to Digits: IsZero tests only for an empty string, and zero must have
// Scale 0 for the writers. The sign is left alone, so a negative value that rounds away still
// knows it was negative.
void TrimZeros(Decimal& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Scale = 0;
}

Decimal FromInteger(std::uint64_t magnitude, bool negative) {
  Decimal d;
  d.Negative = negative;
  if (magnitude != 0) {
    d.Digits = std::to_string(magnitude);
    d.Scale = static_cast<int>(d.Digits.size());
  }
  TrimZeros(d);
  return d;
}

// Keeps the first `keep` digits, rounding half up on the digits as they stand.
void RoundHalfUp(Decimal& d, int keep) {
  // A negative keep means the rounding position lies above the first digit's place, so the result
  // is zero. A keep of 0 can still round up: 0.5 is "5" with Scale 0 and becomes "1" with Scale 1.
  if (keep < 0) {
    d.Digits.clear();
  } else if (keep < static_cast<int>(d.Digits.size())) {
    bool up = d.Digits[keep] >= '5';
    d.Digits.resize(keep);
    if (up) {
      int i = keep - 1;
      while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
      if (i >= 0) {
        ++d.Digits[i];
      } else {
        // All kept digits were nines. 999 cut to two digits becomes "00" here, then "100" with
        // Scale 4, which trims to "1" and means 1000.
        d.Digits.insert(d.Digits.begin(), '1');
        ++d.Scale;
      }
    }
  }
  TrimZeros(d);
}

// The exact decimal expansion of a finite double with `count` significant digits. fmt prints the exact
// digits and never consults the C locale, whose decimal mark would otherwise leak in.
void ExpansionDigits(double magnitude, int count, std::string& digits, int& scale) {
  fmt::memory_buffer buffer;
  fmt::format_to(std::back_inserter(buffer), "{:.{}e}", magnitude, count - 1);
  // fmt does not terminate the buffer, but the loop below and atoi both read up to a null
  // character.
  buffer.push_back('\0');
  const char* p = buffer.data();
  digits.clear();
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  // fmt writes d.ddd with an exponent while Decimal means 0.dddd, hence the extra one: 1.5e+00
  // gives the digits "15" with scale 1. Zeros at the end are kept, so the caller can index all
  // `count` digits.
  scale = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
}

// `magnitude` rounded half away from zero at a digit position chosen by `keepFor(scale)`.
template <typename KeepFor>
Decimal ExactRounded(double value, KeepFor keepFor) {
  // Works on the exact binary value, not on its short text. 2.675 is stored slightly below that
  // number, so with two decimals the first dropped digit is a 4 followed by nines and then other
  // digits, and the result is 2.67. Zero returns early, keeping its sign.
  Decimal d;
  d.Negative = std::signbit(value);
  d.Floating = true;
  double magnitude = std::fabs(value);
  if (magnitude == 0) return d;
  constexpr int kQuick = 40;
  ExpansionDigits(magnitude, kQuick, d.Digits, d.Scale);
  int keep = keepFor(d.Scale);
  bool decided = false;
  // The limit leaves at least one printed digit after the one that decides the rounding, so the
  // checks on the rest never look at an empty tail. A larger keep goes straight to the full
  // expansion.
  if (keep >= 0 && keep < kQuick - 1) {
    // The printed digits are themselves rounded at the 40th; only a tail of 50..0 or 49..9 can be
    // a tie or sit next to one, and needs the full expansion.
    char first = d.Digits[keep];
    bool restZero = std::all_of(d.Digits.begin() + keep + 1, d.Digits.end(), [](char c) { return c == '0'; });
    bool restNine = std::all_of(d.Digits.begin() + keep + 1, d.Digits.end(), [](char c) { return c == '9'; });
    decided = !((first == '5' && restZero) || (first == '4' && restNine));
  } else if (keep < 0) {
    // No digit is kept, so more digits could not change the result.
    decided = true;
  }
  if (!decided) {
    ExpansionDigits(magnitude, 780, d.Digits, d.Scale);  // every double's expansion fits in 767 digits
    keep = keepFor(d.Scale);
  }
  RoundHalfUp(d, keep);
  return d;
}

// The digit count is fixed, so the lambda ignores the scale it is given. Decimals, in contrast,
// needs the scale to find the decimal point.
Decimal SignificantRounded(double value, int digits) {
  return ExactRounded(value, [digits](int) { return digits; });
}

// Without a precision argument, std::to_chars writes the fewest digits that read back to the same
// T. The type therefore matters: 0.1f gives "1" as a float, but a long run of digits once widened
// to double.
template <typename T>
Decimal Shortest(T value) {
  Decimal d;
  d.Negative = std::signbit(value);
  d.Floating = true;
  T magnitude = std::fabs(value);
  if (magnitude == 0) return d;
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  std::string_view text(buffer, result.ptr - buffer);
  std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') d.Digits.push_back(c);
  }
  // to_chars writes no terminating null, so the exponent is copied into a std::string before atoi
  // reads it.
  d.Scale = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  TrimZeros(d);
  return d;
}

bool IsZero(const Decimal& d) { return d.Digits.empty(); }

// Positions outside the stored digits read as '0'. This restores the zeros TrimZeros removed and
// supplies the zeros between the point and the first digit of a small fraction.
char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.Digits.size()) ? d.Digits[index] : '0';
}

// minDigits pads the exponent with zeros but never shortens it: exponent 3 with minDigits 3 and
// positiveSign gives "E+003".
void AppendExponent(std::string& out, int exponent, char expChar, int minDigits, bool positiveSign) {
  out.push_back(expChar);
  if (exponent < 0) {
    out.push_back('-');
    exponent = -exponent;
  } else if (positiveSign) {
    out.push_back('+');
  }
  std::string digits = std::to_string(exponent);
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

// Integer and fraction digits of a rounded number: at least one integer digit.
void AppendFixed(std::string& out, const Decimal& d, int decimals, bool group) {
  // The number must already be rounded to `decimals`, because digits beyond that are simply not
  // written. The caller also writes the sign.
  std::string integer;
  if (d.Scale > 0) {
    for (int i = 0; i < d.Scale; ++i) integer.push_back(DigitAt(d, i));
  } else {
    integer = "0";
  }
  if (group) {
    std::string grouped;
    int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
      grouped.push_back(integer[i]);
      int left = n - 1 - i;
      // A comma follows a digit when the number of digits still to come is a multiple of three, so
      // 1234567 gets commas after the 1 and the 4.
      if (left > 0 && left % 3 == 0) grouped.push_back(',');
    }
    integer = std::move(grouped);
  }
  out += integer;
  if (decimals > 0) {
    out.push_back('.');
    // Scale is the index of the first fraction digit and may be negative. For 0.05 it is -1, so
    // the two places read index -1 as '0' and index 0 as '5'.
    for (int k = 0; k < decimals; ++k) out.push_back(DigitAt(d, d.Scale + k));
  }
}

void AppendGeneral(std::string& out, const Decimal& d, int maxDigits, char expChar) {
  int digPos = d.Scale;
  bool scientific = false;
  // 0.0001 has Scale -3 and stays plain, while 0.00001 has Scale -4 and becomes "1E-05". At the
  // upper end, a number with more integer places than maxDigits switches to exponent form.
  if (!IsZero(d) && (digPos > maxDigits || digPos < -3)) {
    digPos = 1;
    scientific = true;
  }
  int index = 0;
  int count = static_cast<int>(d.Digits.size());
  if (digPos > 0) {
    for (int i = 0; i < digPos; ++i) out.push_back(index < count ? d.Digits[index++] : '0');
  } else {
    out.push_back('0');
  }
  // Unlike AppendFixed, this writes a fraction only if digits remain, so whole numbers get no
  // point. The loop below adds the zeros that come before the first digit.
  if (index < count || digPos < 0) {
    out.push_back('.');
    for (; digPos < 0; ++digPos) out.push_back('0');
    while (index < count) out.push_back(d.Digits[index++]);
  }
  if (scientific) AppendExponent(out, d.Scale - 1, expChar, 2, true);
}

struct Standard {
  char kind = 0;       // upper-case letter
  bool lower = false;  // the letter was lower case
  int precision = -1;  // -1 when not given
};

// A letter followed by digits only; anything else is a custom format.
std::optional<Standard> ParseStandard(std::string_view format) {
  // An empty format means general form with no precision.
  if (format.empty()) return Standard{'G', false, -1};
  char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
  int precision = -1;
  if (format.size() > 1) {
    precision = 0;
    for (char ch : format.substr(1)) {
      if (ch < '0' || ch > '9') return std::nullopt;
      // Capping at one above the limit keeps a long run of digits from overflowing int and still
      // lets the check below see that it was too large. That check waits until the loop ends, so
      // "F1000x" counts as a custom format instead of an error.
      precision = std::min(precision * 10 + (ch - '0'), kMaxPrecision + 1);
    }
  }
  Standard s;
  s.lower = c >= 'a';
  s.kind = static_cast<char>(s.lower ? c - 32 : c);
  s.precision = precision;
  if (precision > kMaxPrecision) ThrowBadFormat();
  return s;
}

// Standard numeric forms for a number already held as exact digits (integers) or as a floating value
// from which digits are made on demand.
struct NumberSource {
  bool floating = false;
  bool isFloat = false;   // single precision
  double value = 0;       // floating values
  Decimal exact;          // integers
  std::uint64_t raw = 0;  // integers: two's complement bits for hex
  int bits = 64;
};

// Rounds to a count of significant digits, whereas Decimals rounds to a count of places after the
// point. Integers are rounded on a copy of their exact digits, so the source can be reused.
Decimal Significant(const NumberSource& n, int digits) {
  if (n.floating) return SignificantRounded(n.value, digits);
  Decimal d = n.exact;
  RoundHalfUp(d, digits);
  return d;
}

Decimal Decimals(const NumberSource& n, int decimals, int scaleShift = 0) {
  if (n.floating) {
    // scaleShift moves the rounding position for a multiplication the caller applies later. For
    // percent it is 2: 0.1234 with one decimal keeps 0 + 2 + 1 = 3 digits, "123".
    return ExactRounded(n.value, [&](int scale) { return scale + scaleShift + decimals; });
  }
  Decimal d = n.exact;
  RoundHalfUp(d, d.Scale + scaleShift + decimals);
  return d;
}

// Takes the rounded number. A floating -0.001 in "F2" therefore reads "-0.00", while an integer
// zero never gets a sign.
bool ShowSign(const Decimal& d) { return d.Negative && (d.Floating || !IsZero(d)); }

std::string FormatStandard(const NumberSource& n, const Standard& s) {
  std::string out;
  int p = s.precision;
  switch (s.kind) {
    case 'D': {
      if (n.floating) ThrowBadFormat();
      // Zero has no digits and Scale 0, so the loop below would add nothing and the "0" has to be
      // put in first.
      std::string digits = n.exact.Digits.empty() ? "0" : std::string();
      for (int i = 0; i < n.exact.Scale; ++i) digits.push_back(DigitAt(n.exact, i));
      if (n.exact.Negative) out.push_back('-');
      // The precision counts digits and leaves out the sign, so -5 with "D3" gives "-005".
      if (p > static_cast<int>(digits.size())) out.append(p - digits.size(), '0');
      out += digits;
      return out;
    }
    case 'X': {
      if (n.floating) ThrowBadFormat();
      static constexpr char kUpper[] = "0123456789ABCDEF";
      static constexpr char kLower[] = "0123456789abcdef";
      const char* table = s.lower ? kLower : kUpper;
      std::uint64_t v = n.raw;
      // Negative numbers arrive sign-extended to 64 bits, and the mask cuts them to their own
      // width: a 32-bit -1 prints as FFFFFFFF. A width of 64 is skipped because shifting by 64 is
      // undefined.
      if (n.bits < 64) v &= (std::uint64_t{1} << n.bits) - 1;
      std::string digits;
      // The loop runs at least once so that zero prints as "0".
      do {
        digits.insert(digits.begin(), table[v & 15]);
        v >>= 4;
      } while (v);
      if (p > static_cast<int>(digits.size())) out.append(p - digits.size(), '0');
      out += digits;
      return out;
    }
    case 'F':
    case 'N': {
      Decimal d = Decimals(n, p < 0 ? 2 : p);
      if (ShowSign(d)) out.push_back('-');
      AppendFixed(out, d, p < 0 ? 2 : p, s.kind == 'N');
      return out;
    }
    case 'P': {
      int decimals = p < 0 ? 2 : p;
      Decimal d = Decimals(n, decimals, 2);
      // Multiplies by 100 after rounding. Zero must keep Scale 0, otherwise AppendFixed would
      // write two integer zeros.
      d.Scale += IsZero(d) ? 0 : 2;
      if (ShowSign(d)) out.push_back('-');
      AppendFixed(out, d, decimals, true);
      out += '%';  // every percentage the client shows reads "50%", with no space before the sign
      return out;
    }
    case 'C': {
      Decimal d = Decimals(n, p < 0 ? 2 : p);
      bool negative = ShowSign(d);
      if (negative) out.push_back('(');
      out += "\xC2\xA4";  // the invariant currency sign
      AppendFixed(out, d, p < 0 ? 2 : p, true);
      if (negative) out.push_back(')');
      return out;
    }
    case 'E': {
      int decimals = p < 0 ? 6 : p;
      // One digit stands before the point, hence decimals + 1. 1234.5 with "E2" keeps "123" at
      // Scale 4 and prints "1.23E+003".
      Decimal d = Significant(n, decimals + 1);
      if (ShowSign(d)) out.push_back('-');
      out.push_back(DigitAt(d, 0));
      if (decimals > 0) {
        out.push_back('.');
        for (int k = 1; k <= decimals; ++k) out.push_back(DigitAt(d, k));
      }
      AppendExponent(out, IsZero(d) ? 0 : d.Scale - 1, s.lower ? 'e' : 'E', 3, true);
      return out;
    }
    case 'G':
    case 'R': {
      char expChar = s.lower ? 'e' : 'E';
      Decimal d;
      int maxDigits;
      if (!n.floating) {
        d = n.exact;
        // Without a precision, the limit is at least the integer's own length, so it never
        // switches to exponent form. With "G2", 1234 rounds to "12" at Scale 4, which exceeds 2,
        // and prints "1.2E+03".
        maxDigits = std::max(static_cast<int>(d.Digits.size()), d.Scale);
        if (s.kind == 'G' && p > 0) {
          RoundHalfUp(d, p);
          maxDigits = p;
        }
      } else if (s.kind == 'R' || p <= 0) {
        // The value was widened to double for storage. Casting it back to float makes Shortest
        // look for the shortest float text.
        d = n.isFloat ? Shortest(static_cast<float>(n.value)) : Shortest(n.value);
        maxDigits =
            std::max(static_cast<int>(d.Digits.size()), n.isFloat ? kFloatPlainDigits : kDoublePlainDigits);
      } else {
        d = SignificantRounded(n.value, p);
        maxDigits = p;
      }
      if (ShowSign(d)) out.push_back('-');
      AppendGeneral(out, d, maxDigits, expChar);
      return out;
    }
    default:
      ThrowBadFormat();
  }
}

// ---- custom numeric formats ----

std::vector<std::string_view> SplitSections(std::string_view format) {
  // Splits at ';' but skips escaped characters and quoted text, so a literal semicolon can stand
  // inside quotes. An unclosed quote runs to the end of the format.
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      std::size_t end = format.find(c, i + 1);
      i = end == std::string_view::npos ? format.size() : end;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last piece is added even when it is empty, so the result has at least one section and
  // callers may read index 0.
  sections.push_back(format.substr(std::min(start, format.size())));
  return sections;
}

// What one section of a custom format asks for, collected before output starts. FormatCustom needs
// these totals first, because the rounding position and the leading digits depend on placeholders
// further right.
struct Layout {
  int digitCount = 0;   // placeholders
  int decimalPos = -1;  // placeholders before the point
  int firstZero = -1;   // placeholder index of the first '0'
  int lastZero = -1;    // placeholder count up to and including the last '0'
  bool groups = false;
  int scaleAdjust = 0;  // powers of ten: % adds 2, per-mille 3, each scaling comma -3
  bool scientific = false;
};

Layout Analyse(std::string_view section) {
  Layout l;
  int thousandPos = -1;
  int thousandCount = 0;
  for (std::size_t i = 0; i < section.size(); ++i) {
    char c = section[i];
    switch (c) {
      case '#':
        ++l.digitCount;
        break;
      case '0':
        if (l.firstZero < 0) l.firstZero = l.digitCount;
        ++l.digitCount;
        l.lastZero = l.digitCount;
        break;
      case '.':
        if (l.decimalPos < 0) l.decimalPos = l.digitCount;
        break;
      case ',':
        // A comma counts only after a placeholder and before the point. Its meaning depends on
        // what follows, so its position is remembered: another placeholder makes it a grouping
        // comma, and the point or the end of the section makes it a scaling comma.
        if (l.digitCount > 0 && l.decimalPos < 0) {
          if (thousandPos >= 0) {
            if (thousandPos == l.digitCount) {
              ++thousandCount;
              break;
            }
            l.groups = true;
          }
          thousandPos = l.digitCount;
          thousandCount = 1;
        }
        break;
      case '%':
        l.scaleAdjust += 2;
        break;
      case '\\':
        ++i;
        break;
      case '\'':
      case '"': {
        std::size_t end = section.find(c, i + 1);
        i = end == std::string_view::npos ? section.size() : end;
        break;
      }
      case 'E':
      case 'e': {
        std::size_t j = i + 1;
        if (j < section.size() && (section[j] == '+' || section[j] == '-')) ++j;
        // An E is an exponent only when a zero follows it, with or without a sign between them.
        // Otherwise it is an ordinary letter. The exponent's zeros are skipped so they don't count
        // as digit placeholders.
        if (j < section.size() && section[j] == '0') {
          l.scientific = true;
          while (j < section.size() && section[j] == '0') ++j;
          i = j - 1;
        }
        break;
      }
      default:
        if (section.substr(i, 3) == "\xE2\x80\xB0") {  // per mille
          l.scaleAdjust += 3;
          i += 2;
        }
        break;
    }
  }
  if (l.decimalPos < 0) l.decimalPos = l.digitCount;
  if (thousandPos >= 0) {
    // In "#,##0" the comma sits at 1 and the point at 4, so digits are grouped. In "0,," both are
    // at 1 with two commas, so the scale drops by 6 and 1234567 prints as "1".
    if (thousandPos == l.decimalPos) {
      l.scaleAdjust -= thousandCount * 3;
    } else {
      l.groups = true;
    }
  }
  return l;
}

std::string FormatCustom(const NumberSource& n, std::string_view format) {
  std::vector<std::string_view> sections = SplitSections(format);
  Decimal base;
  if (n.floating) {
    // Cutting to this many digits hides binary noise before a section is chosen: the double sum
    // 0.1 + 0.2 is treated as 0.3.
    base = SignificantRounded(n.value, n.isFloat ? kFloatCustomDigits : kDoubleCustomDigits);
  } else {
    base = n.exact;
  }
  std::size_t section = 0;
  // The sections stand for positive, negative and zero values in that order. A missing or empty
  // one falls back to the first.
  if (IsZero(base)) {
    if (sections.size() >= 3 && !sections[2].empty()) section = 2;
  } else if (base.Negative && sections.size() >= 2 && !sections[1].empty()) {
    section = 1;
  }
  Decimal d;
  Layout l;
  // Runs at most twice. The second pass starts again from the unrounded base, because the zero
  // section has its own layout, and the test on section 2 stops a third.
  while (true) {
    d = base;
    l = Analyse(sections[section]);
    if (!IsZero(d)) {
      d.Scale += l.scaleAdjust;
      // For "0.00" and 3.14159 this is 1 + 3 - 1 = 3 digits, giving 3.14. In exponent form the
      // placeholders count significant digits instead.
      int keep = l.scientific ? l.digitCount : d.Scale + l.digitCount - l.decimalPos;
      RoundHalfUp(d, keep);
      if (IsZero(d) && sections.size() >= 3 && !sections[2].empty() && section != 2) {
        section = 2;  // rounded away to zero: the zero section applies
        continue;
      }
    }
    break;
  }
  std::string_view fmt = sections[section];
  const bool zero = IsZero(d);

  int exponent = 0;
  if (l.scientific && !zero) {
    // Moves the point so that as many digits stand before it as there are integer placeholders.
    // 1234 in "0.0E+0" is rounded to "12" at Scale 4, gets exponent 3 and Scale 1, and prints
    // "1.2E+3".
    exponent = d.Scale - l.decimalPos;
    d.Scale = l.decimalPos;
  }
  // Integer places that must show a digit: from the first '0' before the point down to the units.
  int minInteger = l.firstZero >= 0 && l.firstZero < l.decimalPos ? l.decimalPos - l.firstZero : 0;
  // Places up to the last '0' are always written, and those after it only while they carry value.
  // In "0.0##", 1.5 prints as "1.5" and 1 as "1.0".
  int forcedFraction = l.lastZero > l.decimalPos ? l.lastZero - l.decimalPos : 0;
  int fractionPlaces = l.digitCount - l.decimalPos;
  // Fraction digits that carry value (up to the last non-zero).
  int significantFraction = 0;
  for (int k = 1; k <= fractionPlaces; ++k) {
    if (DigitAt(d, d.Scale + k - 1) != '0' && !zero) significantFraction = k;
  }
  int integerDigits = zero ? 0 : std::max(d.Scale, 0);

  std::string out;
  // The minus is added only in the first section. A negative section brings its own marks, so -5
  // in "0;(0)" prints "(5)".
  if (d.Negative && section == 0 && !zero) out.push_back('-');

  auto emitIntegerPlace = [&](int place) {
    // place 0 is the units
    if (place < integerDigits) {
      out.push_back(DigitAt(d, integerDigits - 1 - place));
    } else if (place < minInteger) {
      out.push_back('0');
    } else {
      return;
    }
    // A place that shows no digit has already returned, so no stray comma appears: 12 in "#,##0"
    // prints "12".
    if (l.groups && place > 0 && place % 3 == 0) out.push_back(',');
  };

  int placeholder = 0;  // index of the next placeholder
  bool pointSeen = false;
  bool integerFlushed = false;
  // Writes the integer digits that have no placeholder of their own, just before the first one
  // that has. For 1234 in "0" it writes 123, and the placeholder then writes the 4. The flag is
  // needed because several branches call it and the digits must appear once.
  auto flushExtraInteger = [&]() {
    if (integerFlushed) return;
    integerFlushed = true;
    for (int place = integerDigits - 1; place >= l.decimalPos; --place) emitIntegerPlace(place);
  };
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    switch (c) {
      case '0':
      case '#':
        if (placeholder < l.decimalPos) {
          flushExtraInteger();
          emitIntegerPlace(l.decimalPos - 1 - placeholder);
        } else {
          int k = placeholder - l.decimalPos + 1;  // fraction place, 1-based
          if (k <= significantFraction) {
            out.push_back(DigitAt(d, d.Scale + k - 1));
          } else if (k <= forcedFraction) {
            out.push_back('0');
          }
        }
        ++placeholder;
        break;
      case '.':
        if (!pointSeen) {
          pointSeen = true;
          flushExtraInteger();
          // The point is dropped when no fraction digit follows, so 5 in "0.##" prints "5".
          if (significantFraction > 0 || forcedFraction > 0) out.push_back('.');
        }
        break;
      // Analyse has already turned commas into grouping or scaling, so none is copied from the
      // format.
      case ',':
        break;
      case '\\':
        if (i + 1 < fmt.size()) out.push_back(fmt[++i]);
        break;
      case '\'':
      case '"': {
        std::size_t end = fmt.find(c, i + 1);
        if (end == std::string_view::npos) end = fmt.size();
        out.append(fmt.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      case 'E':
      case 'e': {
        std::size_t j = i + 1;
        bool alwaysSign = false;
        if (j < fmt.size() && (fmt[j] == '+' || fmt[j] == '-')) alwaysSign = fmt[j++] == '+';
        if (l.scientific && j < fmt.size() && fmt[j] == '0') {
          int zeros = 0;
          while (j < fmt.size() && fmt[j] == '0') ++zeros, ++j;
          flushExtraInteger();
          AppendExponent(out, exponent, c, zeros, alwaysSign);
          i = j - 1;
        } else {
          out.push_back(c);
        }
        break;
      }
      default:
        // Percent and per-mille signs also come through here as plain text, since their effect on
        // the value was applied through scaleAdjust.
        out.push_back(c);
        break;
    }
  }
  flushExtraInteger();
  return out;
}

std::string FormatNumberSource(const NumberSource& n, std::string_view format) {
  // This comes first because the digit functions accept only finite values. The format string is
  // ignored for these values, even an invalid one.
  if (n.floating && !std::isfinite(n.value)) {
    if (std::isnan(n.value)) return "NaN";
    return n.value < 0 ? "-Infinity" : "Infinity";
  }
  if (auto standard = ParseStandard(format)) return FormatStandard(n, *standard);
  return FormatCustom(n, format);
}

NumberSource FromSigned(std::int64_t v, int bits) {
  NumberSource n;
  // Negating as unsigned is defined for the smallest int64 as well, whose magnitude 2^63 does not
  // fit in a signed value.
  std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  n.exact = FromInteger(magnitude, v < 0);
  n.raw = static_cast<std::uint64_t>(v);
  n.bits = bits;
  return n;
}

NumberSource FromUnsigned(std::uint64_t v, int bits) {
  NumberSource n;
  n.exact = FromInteger(v, false);
  n.raw = v;
  n.bits = bits;
  return n;
}

NumberSource FromFloating(double v, bool isFloat) {
  NumberSource n;
  n.floating = true;
  n.isFloat = isFloat;
  n.value = v;
  return n;
}

// A positive alignment puts spaces on the left, a negative one on the right: "7" becomes "  7" for
// 3 and "7  " for -3. Longer text is returned whole, never cut. The length comes from Utf16Length,
// not from the byte count.
std::string Pad(std::string text, int alignment) {
  if (alignment == 0) return text;
  std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
  std::size_t length = Utf16Length(text);
  if (length >= width) return text;
  if (alignment > 0) return std::string(width - length, ' ') + text;
  return text + std::string(width - length, ' ');
}

}  // namespace

std::string FormatNumber(std::int64_t value, std::string_view format, int bits) {
  return FormatNumberSource(FromSigned(value, bits), format);
}

std::string FormatNumber(std::uint64_t value, std::string_view format, int bits) {
  return FormatNumberSource(FromUnsigned(value, bits), format);
}

// The default and bare "G" texts of floating-point values carry 15 significant digits for a double and 7
// for a float, as the server's own texts do; "R" gives the shortest round-trip text.
static std::string_view GeneralDefault(std::string_view format, std::string_view upper, std::string_view lower) {
  if (format.empty() || format == "G") return upper;
  if (format == "g") return lower;
  return format;
}

// With the default format the double sum 0.1 + 0.2 prints "0.3", while "R" prints
// "0.30000000000000004".
std::string FormatNumber(double value, std::string_view format) {
  return FormatNumberSource(FromFloating(value, false), GeneralDefault(format, "G15", "g15"));
}

std::string FormatNumber(float value, std::string_view format) {
  return FormatNumberSource(FromFloating(value, true), GeneralDefault(format, "G7", "g7"));
}

std::string DoubleToString(double value) { return FormatNumber(value); }
std::string FloatToString(float value) { return FormatNumber(value); }

// Dispatches on the type the argument holds. Bool and string ignore the format, and the time types
// interpret it themselves.
std::string FormatValue(const FormatArg& arg, std::string_view format) {
  const auto& v = arg.Get();
  if (auto p = std::get_if<std::int64_t>(&v)) return FormatNumber(*p, format, arg.IntegerBits());
  if (auto p = std::get_if<std::uint64_t>(&v)) return FormatNumber(*p, format, arg.IntegerBits());
  if (auto p = std::get_if<double>(&v)) return FormatNumber(*p, format);
  if (auto p = std::get_if<float>(&v)) return FormatNumber(*p, format);
  if (auto p = std::get_if<bool>(&v)) return BoolToString(*p);
  if (auto p = std::get_if<std::string>(&v)) return *p;
  if (auto p = std::get_if<TimeSpan>(&v)) return p->ToString(format);
  if (auto p = std::get_if<DateTime>(&v)) return p->ToString(format);
  if (auto p = std::get_if<Guid>(&v)) {
    // A GUID takes at most one format letter from the list below, and an empty format means 'D'.
    if (format.size() > 1) ThrowBadFormat();
    char f = format.empty() ? 'D' : format[0];
    if (std::string_view("DdNnBbPp").find(f) == std::string_view::npos) ThrowBadFormat();
    return p->ToString(f);
  }
  ThrowBadFormat();
}

// Scans once from left to right. Doubled braces give one brace, a lone '}' is copied, and an item
// has the form {index,alignment:format}. The first '}' closes the item, so a format part cannot
// contain one.
std::string DotNetFormatArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '}') {
      out.push_back('}');
      i += i + 1 < format.size() && format[i + 1] == '}' ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // A format item; on any fault it is copied through unchanged.
    std::size_t start = i;
    std::size_t end = format.find('}', i + 1);
    if (end == std::string_view::npos) {
      out.append(format.substr(start));
      break;
    }
    std::string_view item = format.substr(i + 1, end - i - 1);
    std::string_view literal = format.substr(start, end - start + 1);
    // Moved past the item before it is examined, so each `continue` below resumes after the
    // closing brace.
    i = end + 1;
    std::size_t pos = 0;
    auto skipSpaces = [&] {
      while (pos < item.size() && item[pos] == ' ') ++pos;
    };
    auto readNumber = [&](int& value) {
      std::size_t first = pos;
      value = 0;
      while (pos < item.size() && item[pos] >= '0' && item[pos] <= '9') {
        value = value * 10 + (item[pos] - '0');
        // Stopping here also prevents overflow, since value is below a million before each
        // multiplication. The same limit applies to the index and the alignment.
        if (value >= kMaxAlignment) return false;
        ++pos;
      }
      return pos > first;
    };
    int index;
    if (!readNumber(index)) {
      out.append(literal);
      continue;
    }
    skipSpaces();
    int alignment = 0;
    bool ok = true;
    if (pos < item.size() && item[pos] == ',') {
      ++pos;
      skipSpaces();
      bool negative = pos < item.size() && item[pos] == '-';
      if (negative) ++pos;
      ok = readNumber(alignment);
      if (negative) alignment = -alignment;
      skipSpaces();
    }
    std::string_view itemFormat;
    if (ok && pos < item.size()) {
      if (item[pos] == ':') {
        itemFormat = item.substr(pos + 1);
      } else {
        ok = false;
      }
    }
    // An index with no matching argument leaves the item visible in the result, as in "{3}" with
    // two arguments.
    if (!ok || index >= static_cast<int>(args.size()) || itemFormat.find('{') != std::string_view::npos) {
      out.append(literal);
      continue;
    }
    try {
      // Pad has finished before anything is appended, so an exception leaves no partial text in
      // front of the literal copied below.
      out += Pad(FormatValue(args[index], itemFormat), alignment);
    } catch (const std::exception&) {
      out.append(literal);
    }
  }
  return out;
}

// ---- parsing ----

namespace {

std::string_view TrimAscii(std::string_view s) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  text = TrimAscii(text);
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    // std::from_chars accepts a minus but no plus, so the plus is removed above. Without this
    // check "+-5" would then be read as -5.
    if (!text.empty() && text[0] == '-') return std::nullopt;
  }
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12x" fails, as does a number outside the range of T.
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int32_t> TryParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> TryParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<double> TryParseDouble(std::string_view text) {
  text = TrimAscii(text);
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity" || text == "+Infinity" || text == "\xE2\x88\x9E")
    return std::numeric_limits<double>::infinity();
  if (text == "-Infinity" || text == "-\xE2\x88\x9E") return -std::numeric_limits<double>::infinity();
  std::string cleaned;
  bool seenPoint = false, seenExponent = false, seenDigit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Commas are dropped without checking group sizes, so "1,234.5" reads as 1234.5. One before
    // the first digit, or after the point or exponent, falls through to the character check and
    // fails.
    if (c == ',' && !seenPoint && !seenExponent && seenDigit) continue;  // group separators
    if (c == '+' && i == 0) continue;
    if (c == '.') seenPoint = true;
    if (c == 'e' || c == 'E') seenExponent = true;
    if (c >= '0' && c <= '9') seenDigit = true;
    // This list also keeps out words such as "inf" and "nan", which std::from_chars would accept
    // on its own.
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return std::nullopt;
    cleaned.push_back(c);
  }
  if (!seenDigit) return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
  // Catches malformed text whose characters are all allowed, such as "1.2.3". It can come before
  // the range check because from_chars also reports the end of the number when the value is out of
  // range.
  if (ptr != cleaned.data() + cleaned.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too large overflows to infinity, too small underflows to zero, as the runtime reads them.
    bool negative = !cleaned.empty() && cleaned[0] == '-';
    std::size_t e = cleaned.find_first_of("eE");
    bool tiny = e != std::string::npos && e + 1 < cleaned.size() && cleaned[e + 1] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// Reads through TryParseDouble, so it accepts the same texts, including the infinity names and
// group commas, and then narrows the result.
std::optional<float> TryParseFloat(std::string_view text) {
  auto d = TryParseDouble(text);
  if (!d) return std::nullopt;
  return static_cast<float>(*d);
}

}  // namespace varnhold

/*
 * Pins the texts that FormatValue, FormatNumber and DotNetFormat produce and the values that the
 * TryParse functions read back, mostly as tables. Two failure paths are kept apart: FormatValue
 * throws FormatException on a format its value cannot take, while DotNetFormat leaves such an item
 * in the output as written. Parsing reports failure through an empty optional. Results depend on
 * the argument's C++ type as well as its value, so a suffix or cast in a table row is part of the
 * case.
 */
#include "shared/text/dotnet_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/text/format_exception.h"

namespace varnhold {
namespace {

struct NumberCase {
  FormatArg value;
  const char* format;
  const char* text;
};

void ExpectAll(const std::vector<NumberCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(FormatValue(c.value, c.format), c.text) << "format \"" << c.format << "\" expected " << c.text;
  }
}

TEST(DotNetFormatTest, StandardIntegerForms) {
  // The precision of D and X is a minimum number of digits with the minus sign on top, so -42 with
  // D5 gives -00042. X shows two's complement at the width of the argument's type, hence fffe for
  // a 16-bit -2. G3 turns to scientific form because 12345 has more than three integer digits. The
  // currency literals are split because a hex escape takes in following hex digits, and \xA4 would
  // swallow the 7.
  ExpectAll({
      {1234567, "N0", "1,234,567"},
      {1234567, "n2", "1,234,567.00"},
      {-1234, "N0", "-1,234"},
      {0, "N0", "0"},
      {999, "N0", "999"},
      {1000, "N", "1,000.00"},
      {42, "D", "42"},
      {42, "D5", "00042"},
      {-42, "D5", "-00042"},
      {0, "D2", "00"},
      {255, "X2", "FF"},
      {10, "x2", "0a"},
      {-1, "X", "FFFFFFFF"},  // the int's own width
      {std::int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
      {std::uint8_t{255}, "X4", "00FF"},
      {std::int16_t{-2}, "x", "fffe"},
      {1234, "F1", "1234.0"},
      {-5, "F2", "-5.00"},
      {5, "P0", "500%"},
      {12345, "E2", "1.23E+004"},
      {12345, "G3", "1.23E+04"},
      {12345, "G", "12345"},
      {std::numeric_limits<std::int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
      {std::numeric_limits<std::uint64_t>::max(), "", "18446744073709551615"},
      {7, "C",
       "\xC2\xA4"
       "7.00"},
      {-7, "C0",
       "(\xC2\xA4"
       "7)"},
  });
}

// Fixed-point forms round the exact binary value, halves away from zero.
TEST(DotNetFormatTest, StandardFloatingForms) {
  // 0.125 is exact in binary, a true half, and goes up to 0.13; 2.675 is stored slightly below
  // that value and goes down to 2.67. P multiplies by 100 before rounding, so 0.005 becomes 1%.
  ExpectAll({
      {2.5, "F0", "3"},
      {-2.5, "F0", "-3"},
      {3.5, "N0", "4"},
      {0.5, "N0", "1"},
      {1234.5, "N0", "1,235"},
      {0.125, "F2", "0.13"},
      {1.005, "F2", "1.00"},  // 1.00499999999999989...
      {2.675, "F2", "2.67"},
      {3.14159, "F1", "3.1"},
      {0.05, "F1", "0.1"},
      {9.96, "F1", "10.0"},
      {1.0 / 3.0, "N2", "0.33"},
      {1234567.891, "N2", "1,234,567.89"},
      {0.5, "P0", "50%"},
      {0.5f, "P0", "50%"},
      {0.123, "P0", "12%"},
      {1.0, "P0", "100%"},
      {0.005, "P0", "1%"},
      {0.1234, "P", "12.34%"},
      {-0.25, "P1", "-25.0%"},
      {1234.5678, "E2", "1.23E+003"},
      {1234.5678, "e", "1.234568e+003"},
      {0.0, "E2", "0.00E+000"},
      {0.00012, "E1", "1.2E-004"},
      {1234.5678, "G3", "1.23E+03"},
      {1234.5678, "g6", "1234.57"},
      {0.5, "F", "0.50"},
      {1e20, "N0", "100,000,000,000,000,000,000"},
      {5e-324, "F2", "0.00"},
      {-0.001, "F2", "-0.00"},  // floating values keep their sign
      {0.3f, "F8", "0.30000001"},
  });
}

// Default texts carry 15 significant digits for a double and 7 for a float; "R" is the shortest round trip.
TEST(DotNetFormatTest, DefaultTextsAreGeneralWithTypePrecision) {
  // The exponent picks the form: 1e14 has 15 integer digits and is written out, 1e15 would need 16
  // and turns scientific. At the small end 0.0001 is still written out and 0.00001 is not.
  // Rounding to 15 digits also hides the binary error in 0.1 + 0.2.
  struct Case {
    double value;
    const char* text;
  } doubles[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.5, "1.5"},
      {0.1 + 0.2, "0.3"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {123456789012345680.0, "1.23456789012346E+17"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-1.25e-7, "-1.25E-07"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
  };
  for (const auto& c : doubles) EXPECT_EQ(DoubleToString(c.value), c.text);
  // The same switch comes at 7 digits for a float: 1234567 is written out, 1e7 is not.
  struct FloatCase {
    float value;
    const char* text;
  } floats[] = {
      {0.1f, "0.1"},   {1.0f / 3.0f, "0.3333333"}, {1.1f * 3.0f, "3.3"},
      {1e7f, "1E+07"}, {16777216.0f, "1.677722E+07"},   {1234567.0f, "1234567"},
      {10.5f, "10.5"}, {-2.5e-5f, "-2.5E-05"},
  };
  for (const auto& c : floats) EXPECT_EQ(FloatToString(c.value), c.text);
  // The float must not be widened first: the shortest round trip of 0.1f as a double is
  // 0.10000000149011612.
  EXPECT_EQ(FormatNumber(0.1f, "R"), "0.1");
  EXPECT_EQ(FormatNumber(1.0f / 3.0f, "R"), "0.33333334");
  EXPECT_EQ(FormatNumber(0.1 + 0.2, "R"), "0.30000000000000004");
  EXPECT_EQ(BoolToString(true), "True");
}

TEST(DotNetFormatTest, CustomForms) {
  // Two trailing commas divide by a million, so 1234567890 shows as 1235. Digits fill the
  // placeholders from the right, which puts 1234 into 00-00 as 12-34. In a three-part format the
  // second part replaces the minus sign with its own marks, and a value that rounds to zero in the
  // first part, like 0.001, moves to the third.
  ExpectAll({
      {2.5, "0", "3"},
      {3.5, "0", "4"},
      {-2.5, "0", "-3"},
      {0.4, "0", "0"},
      {-0.4, "0", "0"},  // a value shown as zero has no sign
      {9.6f, "0", "10"},
      {5, "00", "05"},
      {123, "00", "123"},
      {5.0, "0.#", "5"},
      {5.25, "0.#", "5.3"},
      {5.04, "0.#", "5"},
      {0.05, "0.#", "0.1"},
      {1.25f, "0.#", "1.3"},
      {33.333333, "0.#", "33.3"},
      {1.005, "0.00", "1.01"},  // seen through 15 digits, unlike F2
      {2.0, "0.00", "2.00"},
      {-1.5, "0.00", "-1.50"},
      {1234567, "#,0", "1,234,567"},
      {0, "#,0", "0"},
      {-1234, "#,0", "-1,234"},
      {1234.5, "#,##0.00", "1,234.50"},
      {0, "#", ""},
      {0.5, "#.##", ".5"},
      {0.25, "0%", "25%"},
      {1234567890, "0,,", "1235"},
      {1234, "00-00", "12-34"},
      {-1.5, "0.00;(0.00);zero", "(1.50)"},
      {0, "0.00;(0.00);zero", "zero"},
      {0.001, "0.00;(0.00);zero", "zero"},
      {2, "0.00;(0.00);zero", "2.00"},
      {5, "'#'0", "#5"},
      {5, "\\#0", "#5"},
      {12345, "0.0E+00", "1.2E+04"},
      {0.00012, "0E0", "1E-4"},
      {12345, "0.##E-0", "1.23E4"},
      {7, "0 'items'", "7 items"},
      {7, "x0x", "x7x"},
  });
}

TEST(DotNetFormatTest, CompositeFormatting) {
  EXPECT_EQ(DotNetFormat("{0:n0} gold", 1234), "1,234 gold");
  EXPECT_EQ(DotNetFormat("{0:n2} M", 1.5), "1.50 M");
  EXPECT_EQ(DotNetFormat("Loading Scenes.. {0:P0}", 0.25f), "Loading Scenes.. 25%");
  EXPECT_EQ(DotNetFormat("<color=white>{0:F1}MB</color>/{1:F1}MB", 1.25, 10.0),
            "<color=white>1.3MB</color>/10.0MB");
  EXPECT_EQ(DotNetFormat("{0} {1} {2} {3}", "text", true, 'c', std::string("s")), "text True c s");
  EXPECT_EQ(DotNetFormat("{1}{0}", 1, 2), "21");
  // Padding comes after formatting: D2 yields 42, then width 3 adds one space. A negative width
  // pads on the right, and spaces around the width are ignored.
  EXPECT_EQ(DotNetFormat("{0,5}|{0,-5}|{0, 3 :D2}", 42), "   42|42   | 42");
  EXPECT_EQ(DotNetFormat("{0,3}", "\xC3\xA9"), "  \xC3\xA9");  // width counts characters
  EXPECT_EQ(DotNetFormat("{{0}} {{{0}}} a}}b", 7), "{0} {7} a}b");
  // The colons need a backslash in a TimeSpan format; without it the format is refused, as the
  // hh:mm case of the next test shows.
  EXPECT_EQ(DotNetFormat("{0:hh\\:mm\\:ss}", TimeSpan(1, 2, 3)), "01:02:03");
  EXPECT_EQ(DotNetFormat("{0}", TimeSpan(0, 0, 5)), "00:00:05");
  EXPECT_EQ(DotNetFormat("{0}", DateTime(2024, 5, 7, 13, 4, 9)), "05/07/2024 13:04:09");
  EXPECT_EQ(DotNetFormat("{0:yyyy}", DateTime(2024, 5, 7)), "2024");
  Guid g = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(DotNetFormat("{0} {0:N}", g),
            "00112233-4455-6677-8899-aabbccddeeff 00112233445566778899aabbccddeeff");
  EXPECT_EQ(DotNetFormat("{0}", std::optional<int>()), "");
  EXPECT_EQ(DotNetFormat("{0}", std::optional<int>(3)), "3");
  EXPECT_EQ(DotNetFormat("{0}", 0.1f), "0.1");
  EXPECT_EQ(DotNetFormat("no items"), "no items");
}

// Server-chosen texts: nothing throws, unusable items stay as written.
TEST(DotNetFormatTest, UnusableItemsStayAsWritten) {
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"{0} and {1}", "5 and {1}"},
      {"{5}", "{5}"},
      {"{0:Q}", "{0:Q}"},  // no such specifier
      {"{x}", "{x}"},
      {"{}", "{}"},
      {"{0", "{0"},
      {"}", "}"},
      {"{-1}", "{-1}"},
      {"{0,}", "{0,}"},
      {"{0 x}", "{0 x}"},
      {"{1000000}", "{1000000}"},
      {"{0,1000000}", "{0,1000000}"},  // widths are bounded
      {"{0:F1000}", "{0:F1000}"},      // and precisions too
  };
  // The argument list holds just the 5, so index 1 and above is out of range. The first row shows
  // that a bad item does not stop a good one beside it.
  for (const auto& c : cases) EXPECT_EQ(DotNetFormat(c.format, 5), c.text) << c.format;
  EXPECT_EQ(DotNetFormat("{0:D2}", "text"), "text");  // text ignores its format
  EXPECT_EQ(DotNetFormat("{0:hh:mm}", TimeSpan(1, 2, 3)), "{0:hh:mm}");
  EXPECT_EQ(DotNetFormat("{0:X}", 1.5), "{0:X}");
  EXPECT_THROW(FormatValue(1.5, "X"), FormatException);
  EXPECT_THROW(FormatValue(1, "Z3"), FormatException);
}

enum class PlainLevel : std::int32_t { Low = 3 };

TEST(DotNetFormatTest, EnumsWithoutTableFormatAsNumbers) {
  EXPECT_EQ(DotNetFormat("{0}", PlainLevel::Low), "3");
}

TEST(DotNetFormatTest, InvariantParsing) {
  EXPECT_EQ(TryParseInt32(" 42 "), 42);
  // The minimum has no positive counterpart in 32 bits, so parsing the magnitude as an int32 and
  // negating it would overflow here.
  EXPECT_EQ(TryParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(TryParseInt32("+7"), 7);
  for (const char* bad : {"", "2147483648", "4x", "1.5", "+-1", " "}) EXPECT_FALSE(TryParseInt32(bad)) << bad;
  EXPECT_EQ(TryParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(TryParseDouble("1,234.5"), 1234.5);
  EXPECT_EQ(TryParseDouble("-1.5e3"), -1500.0);
  EXPECT_EQ(TryParseDouble(".5"), 0.5);
  // Magnitudes out of range are not failures: too large gives infinity, too small gives zero.
  EXPECT_EQ(TryParseDouble("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TryParseDouble("1e-400"), 0.0);
  // NaN is unequal to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(*TryParseDouble("NaN")));
  EXPECT_EQ(TryParseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
  for (const char* bad : {"", "abc", "1.2.3x", ",5", "--1", "."}) EXPECT_FALSE(TryParseDouble(bad)) << bad;
  EXPECT_EQ(TryParseFloat("0.1"), 0.1f);
}

}  // namespace
}  // namespace varnhold

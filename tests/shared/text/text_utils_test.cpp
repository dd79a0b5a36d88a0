#include "shared/text/text_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_map>

#include "shared/text/hash_utils.h"

namespace varnhold {
namespace {

TEST(TextUtilsTest, Utf16LengthCountsCodeUnits) {
  struct Case {
    const char* text;
    std::size_t units;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9t\xC3\xA9", 3},  // été
      {"\xE2\x82\xAC", 1},       // €
      {"\xF0\x9F\x98\x80", 2},   // an emoji is a surrogate pair
      {"\xFF\xFE", 2},           // each malformed byte is one replacement character
      {"\xE2\x82", 2},           // truncated sequence
      {"\xC0\xAF", 2},           // overlong
      {"\xED\xA0\x80", 3},       // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

TEST(TextUtilsTest, TruncateNeverSplitsACharacter) {
  std::string text =
      "ab\xF0\x9F\x98\x80"
      "c";
  EXPECT_EQ(TruncateUtf16(text, 2), "ab");
  EXPECT_EQ(TruncateUtf16(text, 3), "ab");  // the pair needs two units
  EXPECT_EQ(TruncateUtf16(text, 4), "ab\xF0\x9F\x98\x80");
  EXPECT_EQ(TruncateUtf16(text, 99), text);
}

TEST(TextUtilsTest, Utf16RoundTripAndLoneSurrogates) {
  std::string text = "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::u16string units = Utf8ToUtf16(text);
  EXPECT_EQ(units, (std::u16string{u'x', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(units), text);
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(TextUtilsTest, CharacterCategories) {
  struct Case {
    char32_t c;
    bool lower, upper, letter, digit, space;
  } cases[] = {
      {U'a', true, false, true, false, false},    {U'Z', false, true, true, false, false},
      {U'5', false, false, false, true, false},   {U' ', false, false, false, false, true},
      {U'\t', false, false, false, false, true},  {0xE9, true, false, true, false, false},     // é
      {0xC9, false, true, true, false, false},    {0x3B1, true, false, true, false, false},    // α
      {0x4E2D, false, false, true, false, false}, {0x0663, false, false, false, true, false},  // 中, Arabic 3
      {0x2003, false, false, false, false, true}, {0xD800, false, false, false, false, false},
      {U'_', false, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLowerCaseLetter(c.c), c.lower) << static_cast<int>(c.c);
    EXPECT_EQ(IsUpperCaseLetter(c.c), c.upper) << static_cast<int>(c.c);
    EXPECT_EQ(IsLetter(c.c), c.letter) << static_cast<int>(c.c);
    EXPECT_EQ(IsDigit(c.c), c.digit) << static_cast<int>(c.c);
    EXPECT_EQ(IsWhiteSpace(c.c), c.space) << static_cast<int>(c.c);
  }
}

TEST(TextUtilsTest, OrdinalIgnoreCase) {
  EXPECT_TRUE(EqualsOrdinalIgnoreCase("Confirm", "cONFIRM"));
  EXPECT_FALSE(EqualsOrdinalIgnoreCase("Confirm", "Confirms"));
  EXPECT_TRUE(EqualsOrdinalIgnoreCase("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"));  // été / ÉTÉ
  EXPECT_FALSE(EqualsOrdinalIgnoreCase("i", "\xC4\xB1"));                          // dotless i
  EXPECT_EQ(CompareOrdinalIgnoreCase("abc", "ABC"), 0);
  EXPECT_EQ(CompareOrdinalIgnoreCase("abc", "ABD"), -1);
  EXPECT_EQ(CompareOrdinalIgnoreCase("b", "A"), 1);
  EXPECT_EQ(CompareOrdinalIgnoreCase("ab", "AB_"), -1);
  // Upper-casing first: '_' (0x5F) sorts after 'A'..'Z' but before 'a'..'z'.
  EXPECT_EQ(CompareOrdinalIgnoreCase("a", "_"), -1);
  // UTF-16 order: a supplementary character (surrogates D800..) sorts before U+FFxx.
  EXPECT_EQ(CompareOrdinalIgnoreCase("\xF0\x9F\x98\x80", "\xEF\xBC\xA1"), -1);
  EXPECT_EQ(IndexOfOrdinalIgnoreCase("Hello World", "WORLD"), 6u);
  EXPECT_EQ(IndexOfOrdinalIgnoreCase("x\xC3\xA9t\xC3\xA9", "\xC3\x89T"), 1u);
  EXPECT_EQ(IndexOfOrdinalIgnoreCase("abc", ""), 0u);
  EXPECT_EQ(IndexOfOrdinalIgnoreCase("abc", "abcd"), std::string_view::npos);
  EXPECT_TRUE(ContainsOrdinalIgnoreCase("Iron Sword", "sword"));
  EXPECT_TRUE(StartsWithOrdinalIgnoreCase("Iron Sword", "IRON"));
  EXPECT_TRUE(EndsWithOrdinalIgnoreCase("Iron Sword", "WORD"));
  EXPECT_FALSE(EndsWithOrdinalIgnoreCase("d", "word"));
  EXPECT_EQ(ToUpperInvariant("abc\xC3\xA9"), "ABC\xC3\x89");
  EXPECT_EQ(ToLowerInvariant("ABC\xC3\x89"), "abc\xC3\xA9");

  std::unordered_map<std::string, int, OrdinalIgnoreCaseHash, OrdinalIgnoreCaseEqual> byName;
  byName["Goblin"] = 1;
  EXPECT_EQ(byName.count("GOBLIN"), 1u);
}

TEST(TextUtilsTest, TrimRemovesUnicodeSpace) {
  EXPECT_EQ(Trim("  \t a b \xE2\x80\x83\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
}

TEST(TextUtilsTest, SplitCamelCase) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"MaxFps", "Max Fps"},
      {"HTTPServer", "HTTP Server"},
      {"Level2Up", "Level 2 Up"},
      {"Max Fps", "Max   Fps"},
      {"", ""},
      {"lower", "lower"},
      {"ABC", "ABC"},
      {"aB", "a B"},
      {"\xC3\xA9T\xC3\xA9", "\xC3\xA9 T\xC3\xA9"},
      {"ShowFPSCounter", "Show FPS Counter"},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCamelCase(c.in), c.out) << c.in;
}

TEST(TextUtilsTest, RegexMatchAndGroups) {
  Regex r("(\\w+)@(\\w+)?");
  auto m = r.Match("mail: bob@ ok");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->Value(), "bob@");
  EXPECT_EQ(m->Index(), 6u);
  EXPECT_EQ(r.GroupCount(), 2);
  ASSERT_EQ(m->Groups.size(), 3u);
  EXPECT_TRUE(m->Groups[1].Success);
  EXPECT_FALSE(m->Groups[2].Success);
  EXPECT_FALSE(r.IsMatch("nothing here"));
  EXPECT_TRUE(
      Regex("^\\d+$").IsMatch("\xD9\xA3"
                              "12"));  // Unicode digits count
  EXPECT_TRUE(Regex("^confirm$", RegexOptions::IgnoreCase).IsMatch("CONFIRM"));
  EXPECT_THROW(Regex("(unclosed"), std::invalid_argument);
  // Malformed input does not match at the bad bytes and does not fail.
  EXPECT_TRUE(
      Regex("b").IsMatch("\xFF"
                         "b"));
  EXPECT_FALSE(Regex("^.$").IsMatch("\xFF"));
}

TEST(TextUtilsTest, RegexReplace) {
  struct Case {
    const char* pattern;
    const char* input;
    const char* replacement;
    const char* out;
  } cases[] = {
      {"(a)(b)", "xaby", "$2$1", "xbay"},
      {"(a)(b)", "xaby", "${2}-${1}", "xb-ay"},
      {"(?<first>a)b", "ab", "[${first}]", "[a]"},
      {"(a)", "a", "$$1", "$1"},
      {"(a)", "a", "$3", "$3"},  // no such group: literal
      {"(a)", "a", "$10", "$10"},
      {"(a)", "a", "${x}", "${x}"},
      {"b", "abc", "[$`|$&|$']", "a[a|b|c]c"},
      {"b", "abc", "$_", "aabcc"},
      {"(a)(b)?", "a", "<$+>", "<>"},
      {"a*", "baaac", "-", "-b--c-"},  // empty matches advance by one character
      {"", "\xC3\xA9x", "|", "|\xC3\xA9|x|"},
      {"x", "abc", "y", "abc"},
      {"a", "aaa", "$", "$$$"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Regex(c.pattern).Replace(c.input, c.replacement), c.out) << c.pattern << " / " << c.replacement;
  }
  EXPECT_EQ(Regex::Replace("a1b22", "\\d+", "#"), "a#b#");
  EXPECT_TRUE(Regex::IsMatch("abc", "b"));
  EXPECT_EQ(Regex("\\d").Replace("a1b2", [](const RegexMatch& m) { return "<" + m.Value() + ">"; }),
            "a<1>b<2>");
}

TEST(HashUtilsTest, CombinesAsTheRecordsDo) {
  EXPECT_EQ(HashCombine(1, 2), 397 ^ 2);
  // Wraps in 32 bits: 0x7FFFFFFF * 397 = 198 * 2^32 + 2^31 - 397.
  EXPECT_EQ(HashCombine(0x7FFFFFFF, 0), 0x7FFFFE73);
  EXPECT_EQ(HashCombine(-1, 0), -397);
  EXPECT_EQ(HashMembers(7, true, 3), HashCombine(HashCombine(7, 1), 3));
  EXPECT_EQ(HashOf(std::int64_t{0x100000002}), 3);
  EXPECT_EQ(HashOf(-0.0f), HashOf(0.0f));
  EXPECT_EQ(HashOf(1.0f), 0x3F800000);
  enum class Color : std::int32_t { Red = 5 };
  EXPECT_EQ(HashOf(Color::Red), 5);
  EXPECT_EQ(HashOf(std::string("Goblin")), HashOf(std::string_view("Goblin")));
}

}  // namespace
}  // namespace varnhold

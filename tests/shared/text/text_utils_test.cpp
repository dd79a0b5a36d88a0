/*
 * Pins the UTF-8 text helpers, the Regex class and the hash helpers against fixed results. Strings
 * hold UTF-8 while Utf16Length and TruncateUtf16 count UTF-16 code units, and malformed bytes are
 * accepted as input without letting a pattern match across them. Most expectations sit in tables
 * walked by one loop, and kMalformed feeds the test that inserts bad bytes into valid text.
 * Several literals are split in two because a hex escape would otherwise take in a following
 * letter or digit.
 */
#include "shared/text/text_utils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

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
  // Five units in total: a, b, two for the emoji, and c. A limit that falls inside the pair drops
  // the whole character, so 3 yields the same text as 2.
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
  // The last character is U+1F600. Less 0x10000 that is 0xF600, whose upper ten bits give 0xD800 +
  // 0x3D = 0xD83D and whose lower ten give 0xDC00 + 0x200 = 0xDE00.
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
  // Unicode maps dotless i to a plain capital I, so upper-casing both sides without an exception
  // for it would call the two equal.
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

  // The map needs both functors to ignore case alike: if Goblin and GOBLIN hashed differently, the
  // lookup could miss the entry before equality is tried.
  std::unordered_map<std::string, int, OrdinalIgnoreCaseHash, OrdinalIgnoreCaseEqual> byName;
  byName["Goblin"] = 1;
  EXPECT_EQ(byName.count("GOBLIN"), 1u);
}

TEST(TextUtilsTest, TrimRemovesUnicodeSpace) {
  // The bytes E2 80 83 are U+2003, one space of three bytes, so trimming has to go by characters.
  // The space between a and b stays.
  EXPECT_EQ(Trim("  \t a b \xE2\x80\x83\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
}

TEST(TextUtilsTest, SplitCamelCase) {
  // In a run of capitals the last one goes with the lower-case letters after it, so HTTPServer
  // breaks before the S, while ABC has none and stays whole. The space in Max Fps counts as a part
  // of its own and gets a space on both sides, which makes three.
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
  // GroupCount leaves out the whole match, which Groups holds at index 0, hence 2 against 3. The
  // optional group took no part, yet keeps its slot with Success false, so group numbers do not
  // shift.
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
  // With b found in abc, $` is a, $& is b and $' is c, so the match becomes [a|b|c] between the
  // untouched a and c. $_ is the whole input, $$ a dollar sign, and $+ the last group, empty here
  // because (b)? took no part. For a* in baaac the matches are empty at 0, aaa at 1, empty at 4
  // and empty at 5.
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

// Malformed UTF-8 of every kind the decoder refuses, each as a short sequence.
constexpr const char* kMalformed[] = {
    "\xC1\x81",          // overlong two-byte 'A'
    "\xC0\xAF",          // overlong '/'
    "\xE0\x80\xAF",      // overlong three-byte '/'
    "\xF0\x80\x80\xAF",  // overlong four-byte '/'
    "\x80",              // lone continuation byte
    "\xBF\xBF",          // two continuation bytes
    "\xED\xA0\x80",      // encoded high surrogate
    "\xED\xBF\xBF",      // encoded low surrogate
    "\xE2\x82",          // truncated three-byte sequence
    "\xF0\x9F\x98",      // truncated four-byte sequence
    "\xC3",              // truncated two-byte sequence
    "\xF4\x90\x80\x80",  // beyond U+10FFFF
    "\xF5\x80\x80\x80",  // lead byte above F4
    "\xFF",
    "\xFE\xFD",
};

TEST(TextUtilsTest, WholeTextPatternsNeverMatchMalformedText) {
  // Each pattern spans the whole text and passes the valid text "ab12cd"; no malformed byte anywhere in
  // it may let the pattern through on the valid part alone.
  const std::vector<Regex> patterns = {
      Regex("\\A[a-zA-Z0-9]*\\z"), Regex("^[a-zA-Z0-9]*$"),      Regex("\\A\\w+\\Z"),
      Regex("(?s)\\A.*\\z"),       Regex("\\A[^<>]*\\z"),         Regex("^[a-z0-9]+$", RegexOptions::IgnoreCase),
      Regex("\\A(?:ab|12|cd)+\\z"), Regex("\\A\\p{L}*\\d*\\p{L}*\\z"),
  };
  // Plain ASCII, so it can be cut at any offset and cannot supply a continuation byte that would
  // complete a truncated sequence.
  const std::string valid = "ab12cd";
  for (const Regex& pattern : patterns) {
    SCOPED_TRACE(pattern.Pattern());
    // Without this, a pattern that matches nothing would pass the checks below.
    EXPECT_TRUE(pattern.IsMatch(valid));
    for (const char* bad : kMalformed) {
      // The bound is inclusive to reach the end of the text as well: seven positions for each of
      // the 15 sequences.
      for (std::size_t at = 0; at <= valid.size(); ++at) {
        const std::string text = valid.substr(0, at) + bad + valid.substr(at);
        EXPECT_FALSE(pattern.IsMatch(text)) << at << ": " << text;
        EXPECT_FALSE(pattern.Match(text).has_value()) << at << ": " << text;
        EXPECT_TRUE(pattern.Matches(text).empty()) << at << ": " << text;
      }
      // Patterns built on * accept empty text, so the bad bytes must not be treated as if they
      // were absent.
      EXPECT_FALSE(pattern.IsMatch(bad)) << bad;
    }
  }
  EXPECT_FALSE(Regex::IsMatch("ab\x80"
                              "cd",
                              "\\A[a-z]*\\z"));
}

TEST(TextUtilsTest, EndsOfMalformedTextAreOnlyTheRealOnes) {
  // The index and length count just for rows with found set. In the second row cd starts at 3,
  // after two letters and one bad byte. \A and \z hold at the real ends of the input, not where a
  // valid stretch begins or ends; \Z also accepts a final newline.
  struct Case {
    const char* pattern;
    const char* input;
    bool found;
    std::size_t index;
    std::size_t length;
  } cases[] = {
      {"ab\\z", "ab\x80"
                "cd",
       false, 0, 0},
      {"cd\\z", "ab\x80"
                "cd",
       true, 3, 2},
      {"ab\\z", "\x80"
                "ab",
       true, 1, 2},
      {"[a-z]+\\z", "ab\xFF"
                    "cd",
       true, 3, 2},
      {"ab\\Z", "ab\n\x80", false, 0, 0},
      {"ab\\Z", "\x80"
                "ab\n",
       true, 1, 2},
      {"a(?=b\\z)", "ab\x80", false, 0, 0},
      {"\\Acd", "\x80"
                "cd",
       false, 0, 0},
      {"\\bcd\\b", "ab\x80"
                   "cd",
       true, 3, 2},  // a malformed stretch still bounds a word
      {"a\\Q\\z\\E", "a\\z\xFF", true, 0, 3},  // a quoted backslash is no end assertion
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.input);
    auto m = Regex(c.pattern).Match(c.input);
    ASSERT_EQ(m.has_value(), c.found);
    if (!m) continue;
    EXPECT_EQ(m->Index(), c.index);
    EXPECT_EQ(m->Length(), c.length);
  }
  // Replacing over malformed text still finds what lies in its valid stretches.
  EXPECT_EQ(Regex("\\s+\\z").Replace("a \xFF b  ", ""), "a \xFF b");
  // The ab before the bad byte ends a valid stretch but not the text, so it is left alone.
  EXPECT_EQ(Regex("[a-z]+\\z").Replace("ab\x80"
                                       "cd",
                                       "X"),
            "ab\x80X");
  EXPECT_EQ(Regex("\\d+").Replace("1\xC0\xAF"
                                  "22",
                                  "#"),
            "#\xC0\xAF#");
}

TEST(HashUtilsTest, CombinesAsTheRecordsDo) {
  // The seed is multiplied by 397 and the value xored in; ^ is xor, so this is 399.
  EXPECT_EQ(HashCombine(1, 2), 397 ^ 2);
  // Wraps in 32 bits: 0x7FFFFFFF * 397 = 198 * 2^32 + 2^31 - 397.
  EXPECT_EQ(HashCombine(0x7FFFFFFF, 0), 0x7FFFFE73);
  EXPECT_EQ(HashCombine(-1, 0), -397);
  // Members fold from left to right with the first as the seed, and true counts as 1.
  EXPECT_EQ(HashMembers(7, true, 3), HashCombine(HashCombine(7, 1), 3));
  // The halves are xored: low 2 with high 1 gives 3.
  EXPECT_EQ(HashOf(std::int64_t{0x100000002}), 3);
  // Both zeros compare equal but differ in their sign bit, so hashing the raw bits would break the
  // rule that equal values hash alike.
  EXPECT_EQ(HashOf(-0.0f), HashOf(0.0f));
  EXPECT_EQ(HashOf(1.0f), 0x3F800000);
  enum class Color : std::int32_t { Red = 5 };
  EXPECT_EQ(HashOf(Color::Red), 5);
  EXPECT_EQ(HashOf(std::string("Goblin")), HashOf(std::string_view("Goblin")));
}

}  // namespace
}  // namespace varnhold

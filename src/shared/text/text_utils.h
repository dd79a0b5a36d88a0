#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnhold {

// ---- UTF-8 / UTF-16 ----

// Decodes one code point at `pos` and advances past it. Malformed input (a stray continuation byte, a
// truncated or overlong sequence, an encoded surrogate, a value beyond U+10FFFF) yields U+FFFD and
// advances one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);

// Lengths in UTF-16 code units: the unit in which character-count rules are written. Each malformed
// byte counts as one replacement character.
std::size_t Utf16Length(std::string_view utf8);
// The longest prefix of at most `maxUnits` UTF-16 units that does not split a character.
std::string TruncateUtf16(std::string_view utf8, std::size_t maxUnits);

std::u16string Utf8ToUtf16(std::string_view utf8);
// An unpaired surrogate becomes the replacement character (EF BF BD).
std::string Utf16ToUtf8(std::u16string_view utf16);

// ---- character categories (Unicode general categories, via PCRE2) ----

bool IsLowerCaseLetter(char32_t c);  // \p{Ll}
bool IsUpperCaseLetter(char32_t c);  // \p{Lu}
bool IsLetter(char32_t c);           // \p{L}
bool IsDigit(char32_t c);            // \p{Nd}
bool IsLetterOrDigit(char32_t c);
bool IsWhiteSpace(char32_t c);

// ---- ordinal comparison ignoring case ----
// Both sides are upper-cased one UTF-16 unit at a time with the simple (one-to-one) Unicode mapping and
// then compared unit by unit, which is how the ordinal ignore-case comparison orders BMP text.
// Characters outside the BMP are compared as they are.

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);  // -1, 0 or 1
// A null text sorts before every text, the empty one included; two nulls are equal.
int CompareNullableOrdinalIgnoreCase(const std::optional<std::string>& a, const std::optional<std::string>& b);
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b);
// Byte offset of the first occurrence of `value` in `source`, or npos. An empty `value` is found at 0.
std::size_t IndexOfOrdinalIgnoreCase(std::string_view source, std::string_view value);
bool ContainsOrdinalIgnoreCase(std::string_view source, std::string_view value);
bool StartsWithOrdinalIgnoreCase(std::string_view source, std::string_view prefix);
bool EndsWithOrdinalIgnoreCase(std::string_view source, std::string_view suffix);
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);
char32_t ToUpperInvariant(char32_t c);
char32_t ToLowerInvariant(char32_t c);

// Hash and equality for unordered containers keyed by names compared ignoring case.
struct OrdinalIgnoreCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const;
};
struct OrdinalIgnoreCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualsOrdinalIgnoreCase(a, b); }
};

std::string Trim(std::string_view text);  // Unicode white space at both ends

// ---- regular expressions ----

enum class RegexOptions : std::uint32_t {
  None = 0,
  IgnoreCase = 1,
  Multiline = 2,   // ^ and $ at line breaks
  Singleline = 4,  // . matches a line break
};
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
  return static_cast<RegexOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

struct RegexMatch {
  // Byte offsets into the input; group 0 is the whole match, an unset group is absent.
  struct Group {
    bool Success = false;
    std::size_t Index = 0;
    std::size_t Length = 0;
    std::string Value;
  };
  std::vector<Group> Groups;

  std::size_t Index() const { return Groups[0].Index; }
  std::size_t Length() const { return Groups[0].Length; }
  const std::string& Value() const { return Groups[0].Value; }
};

// A compiled pattern in Perl syntax with Unicode classes (\p{..}, and \d \w \s matching Unicode).
// Input that is not valid UTF-8 never matches at the malformed bytes. Copies share the compiled code;
// one object may be used from several threads.
class Regex {
 public:
  // Throws std::invalid_argument with the compiler's message for a malformed pattern.
  explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);

  bool IsMatch(std::string_view input) const;
  std::optional<RegexMatch> Match(std::string_view input, std::size_t startAt = 0) const;
  // Successive matches; after an empty match the scan moves on by one character.
  std::vector<RegexMatch> Matches(std::string_view input) const;
  // Replaces every match. The replacement understands $n and ${n} (group n, when the pattern has it),
  // ${name}, $$ (a dollar), $& (the match), $` and $' (the text before and after), $+ (the last group)
  // and $_ (the whole input); anything else is copied as it stands.
  std::string Replace(std::string_view input, std::string_view replacement) const;
  std::string Replace(std::string_view input,
                      const std::function<std::string(const RegexMatch&)>& evaluator) const;

  int GroupCount() const;  // capturing groups, not counting group 0
  const std::string& Pattern() const { return _pattern; }

  // Patterns used through these are compiled once and kept.
  static bool IsMatch(std::string_view input, std::string_view pattern);
  static std::string Replace(std::string_view input, std::string_view pattern, std::string_view replacement);

 private:
  struct Code;
  std::shared_ptr<const Code> _code;
  std::string _pattern;

  static const Regex& Cached(std::string_view pattern);
};

// Spaces between the words of an identifier: "MaxFps" -> "Max Fps", "HTTPServer" -> "HTTP Server",
// "Level2Up" -> "Level 2 Up".
std::string SplitCamelCase(std::string_view text);

}  // namespace varnhold

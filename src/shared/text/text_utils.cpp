/*
 * Decodes and encodes UTF-8, wraps the PCRE2 library for regular expressions, and builds character
 * tests and case-insensitive text functions on the two. Nearly all the code walks text through
 * DecodeUtf8, which reads a malformed byte as U+FFFD and moves on by one, so bad input neither
 * throws nor stalls a loop. Regex calls pass through For, which picks a build of the pattern to
 * suit the input, and then RunMatch. Character tests answer ASCII directly and ask a pattern for
 * the rest, while case-insensitive functions fold through MapCase. State shared between calls is
 * the pattern cache, function-level static patterns, one locale and the lazily built second
 * pattern in Regex::Code.
 */
#include "shared/text/text_utils.h"

// Must come before pcre2.h: it selects the 8-bit library, in which subject offsets and lengths
// count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <locale.h>
#include <pcre2.h>
#include <wctype.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "shared/util/logger.h"

namespace varnhold {

// ---- UTF-8 / UTF-16 ----

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  // The caller must pass pos below text.size(), as the first byte is read unchecked. Each return
  // path moves pos forward by at least one, which the loops over whole texts rely on to end.
  constexpr char32_t kReplacement = 0xFFFD;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length;
  char32_t cp;
  // The smallest code point that needs this many bytes; a smaller result is an overlong form and
  // is refused below. C0 80 decodes to 0, which is under 0x80.
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    // A stray continuation byte (80 to BF) or a lead byte of F8 and above cannot start a sequence.
    ++pos;
    return kReplacement;
  }
  if (pos + length > text.size()) {
    // A sequence cut off by the end of the text gives up one byte at a time, so a final E2 82
    // yields two replacement characters.
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      // Skips just the lead byte, so that a valid character standing where a continuation byte was
      // expected is still decoded by the next call.
      ++pos;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
    cp = cp << 6 | (b & 0x3F);
  }
  // Overlong forms, values past the Unicode range and encoded surrogates are malformed even when
  // their bytes have the right shape.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return cp;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Replacing surrogates and out-of-range values first keeps the output well-formed UTF-8 for
  // whatever number is passed.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

// Whether the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text) {
  // Decides which build of a pattern For picks, so it must agree with PCRE2 on what counts as
  // malformed.
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    // Kept because DecodeUtf8 moves pos, and the distance covered is what separates an error from
    // a genuine U+FFFD.
    const std::size_t start = pos;
    // A malformed sequence decodes as U+FFFD over a single byte; the character itself takes three.
    if (DecodeUtf8(text, pos) == 0xFFFD && pos - start == 1) return false;
  }
  return true;
}

}  // namespace

// Counts two units for a code point above U+FFFF and one otherwise; a malformed byte counts as
// one. This matches the length of what Utf8ToUtf16 produces.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < utf8.size();) units += DecodeUtf8(utf8, pos) > 0xFFFF ? 2 : 1;
  return units;
}

// Cuts between code points, so the result may be one unit short of the limit: a letter followed by
// an emoji, cut to 2 units, keeps the letter alone since 1 + 2 is over. Malformed bytes that fit
// are copied unchanged.
std::string TruncateUtf16(std::string_view utf8, std::size_t maxUnits) {
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Decoding moves a copy, so pos stays before the character if it turns out not to fit.
    std::size_t next = pos;
    std::size_t width = DecodeUtf8(utf8, next) > 0xFFFF ? 2 : 1;
    if (units + width > maxUnits) break;
    units += width;
    pos = next;
  }
  return std::string(utf8.substr(0, pos));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: a sequence of n bytes never gives more than n units.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t c = DecodeUtf8(utf8, pos);
    if (c > 0xFFFF) {
      // Splits the 20 bits left after the subtraction. U+1F600 leaves 0xF600, whose upper ten bits
      // 0x3D give D83D and lower ten 0x200 give DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // The bounds test comes before the look at the next unit, so a high surrogate at the very end
    // falls through as a lone one.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

// ---- regular expressions ----

// The matcher, run over text with malformed bytes, treats the edge of each malformed stretch as the end
// of the text for \z and \Z (a library fault), so "ab\x80cd" would pass "\A[a-z]*\z" as "ab". Such
// text is matched with a second build of the pattern that stops before every item, and where that item
// is \z or \Z anywhere but at the real end the attempt fails and the matcher backtracks. Valid text never
// takes that road: it costs a call per item.
struct Regex::Code {
  // Owned here and freed by the destructor, as is the checked build.
  pcre2_code* code = nullptr;
  std::uint32_t captureCount = 0;
  std::string pattern;
  // Kept so that the checked build is compiled with the same options as the plain one and differs
  // just by its callouts.
  std::uint32_t flags = 0;
  // Lets several threads match with one Regex: the first to need the checked build compiles it
  // while the others wait. It is mutable because matching is const.
  mutable std::once_flag checkedOnce;
  mutable pcre2_code* checked = nullptr;  // with a stop before every item; built on first need
  ~Code() {
    pcre2_code_free(code);
    pcre2_code_free(checked);
  }
  // Returns null if the second compilation fails; call_once then does not try again, and RunMatch
  // logs the failure and reports no match.
  const pcre2_code* Checked() const {
    std::call_once(checkedOnce, [this] {
      int error = 0;
      PCRE2_SIZE offset = 0;
      checked = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              flags | PCRE2_AUTO_CALLOUT, &error, &offset, nullptr);
    });
    return checked;
  }
};

namespace {

std::string PcreMessage(int error) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(error, buffer, sizeof buffer) < 0) return "error " + std::to_string(error);
  return reinterpret_cast<const char*>(buffer);
}

// Owns the result block of one match, sized from the pattern so that there is room for all its
// groups. Copying is deleted because two owners would free the same block.
struct MatchData {
  pcre2_match_data* data;
  explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {
    if (!data) throw std::bad_alloc();
  }
  ~MatchData() { pcre2_match_data_free(data); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
};

// Owns the match context, which carries the callout; RunMatch creates one for the checked build
// alone.
struct MatchContext {
  pcre2_match_context* context;
  MatchContext() : context(pcre2_match_context_create(nullptr)) {
    if (!context) throw std::bad_alloc();
  }
  ~MatchContext() { pcre2_match_context_free(context); }
  MatchContext(const MatchContext&) = delete;
  MatchContext& operator=(const MatchContext&) = delete;
};

// Handed to the callout as an untyped pointer. It borrows the pattern and input, so both must
// outlive the match.
struct EndCheck {
  const std::string* pattern;
  std::string_view input;  // whole: the block's own subject length ends at the malformed stretch
};

// Called before every item of the checked build: refuses an end-of-text assertion that does not stand
// at the real end of the text.
int RefuseFalseEnds(pcre2_callout_block* block, void* data) {
  // Returning 0 lets the match go on; 1 fails it at this point and makes PCRE2 backtrack. For
  // "ab\x80cd" and "\A[a-z]*\z" the stop before \z comes at position 2 while the real end is 5, so
  // it returns 1.
  const auto& check = *static_cast<const EndCheck*>(data);
  const std::string& pattern = *check.pattern;
  const std::size_t at = block->pattern_position;
  // Both assertions are two characters long, so items of other lengths are let through. The size
  // test guards the two pattern reads that follow.
  if (block->next_item_length != 2 || at + 2 > pattern.size() || pattern[at] != '\\') return 0;
  const std::size_t pos = block->current_position;
  const std::size_t end = check.input.size();
  switch (pattern[at + 1]) {
    case 'z':
      return pos == end ? 0 : 1;
    case 'Z':
      // \Z also holds just before a newline that ends the text, so that position counts as a real
      // end too.
      return pos == end || (pos + 1 == end && check.input[pos] == '\n') ? 0 : 1;
    default:
      return 0;
  }
}

// The build of a pattern that suits one input: the plain one for valid UTF-8, else the checked one with
// the pattern text its stops read.
struct Compiled {
  const pcre2_code* code;
  const std::string* checkedPattern;  // set for the checked build
};

// Runs one match; fills `out` and returns true on success.
bool RunMatch(Compiled compiled, std::string_view input, std::size_t startAt, RegexMatch* out) {
  // A start equal to the size is allowed, since an empty match can stand at the end of the text.
  if (startAt > input.size()) return false;
  const pcre2_code* code = compiled.code;
  std::optional<MatchContext> context;
  // Lives on this frame until pcre2_match returns, which covers the time in which the callout can
  // use its address.
  EndCheck check{compiled.checkedPattern, input};
  if (compiled.checkedPattern) {
    if (!code) {
      Logger::Instance().LogError("Regular expression '" + *compiled.checkedPattern + "' could not be prepared");
      return false;
    }
    context.emplace();
    pcre2_set_callout(context->context, RefuseFalseEnds, &check);
  }
  MatchData md(code);
  // Passes the whole input with an offset rather than a shortened view, so lookbehinds, \b and ^
  // still see the text before startAt, and offsets in the result count from the start of the
  // input.
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(input.data()), input.size(), startAt, 0, md.data,
                       context ? context->context : nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) {
    // Other errors, such as reaching a matching limit, are logged and then look like "no match" to
    // the caller.
    Logger::Instance().LogError("Regular expression match failed: " + PcreMessage(rc));
    return false;
  }
  if (out) {
    // One pair for the whole match at index 0 plus one per capturing group, including groups that
    // took no part.
    std::uint32_t pairs = pcre2_get_ovector_count(md.data);
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
    out->Groups.assign(pairs, {});
    for (std::uint32_t i = 0; i < pairs; ++i) {
      // A group that took no part has unset offsets and keeps its default entry. The second test
      // avoids an unsigned length wrapping around when \K has moved the start past the end.
      if (ov[2 * i] == PCRE2_UNSET || ov[2 * i + 1] < ov[2 * i]) continue;
      auto& g = out->Groups[i];
      g.Success = true;
      g.Index = ov[2 * i];
      g.Length = ov[2 * i + 1] - ov[2 * i];
      g.Value = std::string(input.substr(g.Index, g.Length));
    }
  }
  return true;
}

// Steps over one whole character so that a search does not resume inside it. At the end it returns
// one past the size, which ends the loop in Matches.
std::size_t NextCharacter(std::string_view input, std::size_t pos) {
  if (pos >= input.size()) return pos + 1;
  DecodeUtf8(input, pos);
  return pos;
}

// One element of a parsed replacement: literal text, or a reference.
struct ReplacementPart {
  // The group number is used with Group and the text with Literal; the other kinds carry neither.
  enum Kind { Literal, Group, Before, After, LastGroup, Input } kind;
  std::string text;
  int group = 0;
};

// Splits a replacement once so that it can be applied to many matches. A reference that names no
// existing group is not an error: its "$" becomes literal and the rest is read as ordinary text.
std::vector<ReplacementPart> ParseReplacement(std::string_view r, const pcre2_code* code,
                                              std::uint32_t captureCount) {
  std::vector<ReplacementPart> parts;
  auto literal = [&](std::string_view s) {
    // Joins neighbouring literal pieces into one part, as plain text arrives one byte at a time.
    if (parts.empty() || parts.back().kind != ReplacementPart::Literal)
      parts.push_back({ReplacementPart::Literal, {}, 0});
    parts.back().text.append(s);
  };
  std::size_t i = 0;
  while (i < r.size()) {
    // A "$" at the very end has nothing to refer to and is kept as text.
    if (r[i] != '$' || i + 1 >= r.size()) {
      literal(r.substr(i, 1));
      ++i;
      continue;
    }
    char next = r[i + 1];
    if (next == '$') {
      literal("$");
      i += 2;
    } else if (next == '&') {
      parts.push_back({ReplacementPart::Group, {}, 0});
      i += 2;
    } else if (next == '`') {
      parts.push_back({ReplacementPart::Before, {}, 0});
      i += 2;
    } else if (next == '\'') {
      parts.push_back({ReplacementPart::After, {}, 0});
      i += 2;
    } else if (next == '+') {
      parts.push_back({ReplacementPart::LastGroup, {}, 0});
      i += 2;
    } else if (next == '_') {
      parts.push_back({ReplacementPart::Input, {}, 0});
      i += 2;
    } else if (next >= '0' && next <= '9') {
      std::size_t j = i + 1;
      std::uint64_t n = 0;
      // Takes as many digits as there are: with one group, "$10" means group 10, which does not
      // exist, and stays "$10". Writing "${1}0" gives group 1 followed by a zero.
      while (j < r.size() && r[j] >= '0' && r[j] <= '9') {
        // Stops growing once n reaches a million, so a long run of digits cannot overflow, while j
        // still passes over the whole run.
        if (n < 1'000'000) n = n * 10 + (r[j] - '0');
        ++j;
      }
      if (n <= captureCount) {
        parts.push_back({ReplacementPart::Group, {}, static_cast<int>(n)});
        i = j;
      } else {
        literal("$");
        ++i;
      }
    } else if (next == '{') {
      std::size_t close = r.find('}', i + 2);
      int group = -1;
      // Refuses "${}" as well; an empty name would pass the all-digits test and make stoul throw.
      if (close != std::string_view::npos && close > i + 2) {
        std::string name(r.substr(i + 2, close - i - 2));
        if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          // At most six digits are converted, which keeps stoul within range.
          if (name.size() < 7 && std::stoul(name) <= captureCount) group = static_cast<int>(std::stoul(name));
        } else {
          // PCRE2 wants a null-terminated name, hence the std::string copy. A negative result, as
          // for an unknown name, leaves group at -1.
          int number = pcre2_substring_number_from_name(code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
          if (number > 0) group = number;
        }
      }
      if (group >= 0) {
        parts.push_back({ReplacementPart::Group, {}, group});
        i = close + 1;
      } else {
        literal("$");
        ++i;
      }
    } else {
      literal("$");
      ++i;
    }
  }
  return parts;
}

}  // namespace

Regex::Regex(std::string_view pattern, RegexOptions options) : _pattern(pattern) {
  // UTF and UCP make characters and classes such as \w follow Unicode, and MATCH_INVALID_UTF lets
  // malformed input be searched instead of rejected with an error.
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  auto has = [&](RegexOptions o) {
    return (static_cast<std::uint32_t>(options) & static_cast<std::uint32_t>(o)) != 0;
  };
  if (has(RegexOptions::IgnoreCase)) flags |= PCRE2_CASELESS;
  if (has(RegexOptions::Multiline)) flags |= PCRE2_MULTILINE;
  if (has(RegexOptions::Singleline)) flags |= PCRE2_DOTALL;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                   &error, &offset, nullptr);
  if (!code) {
    // A bad pattern fails at construction, so a Regex that exists has a usable plain build. The
    // offset is the byte position at which PCRE2 stopped.
    throw std::invalid_argument("Invalid pattern '" + _pattern + "' at offset " + std::to_string(offset) +
                                ". " + PcreMessage(error));
  }
  auto holder = std::make_shared<Code>();
  holder->code = code;
  // The checked build is compiled from this copy and the callout reads it by position, so it must
  // remain the exact text that was compiled.
  holder->pattern = _pattern;
  holder->flags = flags;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &holder->captureCount);
  _code = std::move(holder);
}

// Counts capturing groups without the whole match, so it is one less than the size of a match's
// Groups.
int Regex::GroupCount() const { return static_cast<int>(_code->captureCount); }

namespace {

// (A template, so that it takes the compiled pattern without naming the class's private type.)
template <typename CompiledPattern>
Compiled For(const CompiledPattern& pattern, std::string_view input) {
  // Scans the whole input, so a caller that matches repeatedly should do this once, as Matches
  // does. The result borrows from the pattern and must not outlive it.
  if (IsValidUtf8(input)) return {pattern.code, nullptr};
  return {pattern.Checked(), &pattern.pattern};
}

}  // namespace

bool Regex::IsMatch(std::string_view input) const { return RunMatch(For(*_code, input), input, 0, nullptr); }

std::optional<RegexMatch> Regex::Match(std::string_view input, std::size_t startAt) const {
  RegexMatch m;
  if (!RunMatch(For(*_code, input), input, startAt, &m)) return std::nullopt;
  return m;
}

std::vector<RegexMatch> Regex::Matches(std::string_view input) const {
  std::vector<RegexMatch> all;
  const Compiled compiled = For(*_code, input);
  std::size_t pos = 0;
  // Includes the position at the end, so "a*" over "ba" gives three matches: empty at 0, "a" at 1
  // and empty at 2.
  while (pos <= input.size()) {
    RegexMatch m;
    if (!RunMatch(compiled, input, pos, &m)) break;
    std::size_t end = m.Index() + m.Length();
    // An empty match would be found again at the same place for ever, so the search then moves on
    // by one character.
    pos = m.Length() == 0 ? NextCharacter(input, end) : end;
    all.push_back(std::move(m));
  }
  return all;
}

std::string Regex::Replace(std::string_view input,
                           const std::function<std::string(const RegexMatch&)>& evaluator) const {
  std::string out;
  std::size_t copied = 0;
  // All matches are found before the evaluator first runs, and its output is not searched again.
  for (const RegexMatch& m : Matches(input)) {
    // Copies the text between the previous match and this one; the append after the loop adds the
    // tail, or the whole input when nothing matched.
    out.append(input.substr(copied, m.Index() - copied));
    out += evaluator(m);
    copied = m.Index() + m.Length();
  }
  out.append(input.substr(copied));
  return out;
}

std::string Regex::Replace(std::string_view input, std::string_view replacement) const {
  // Group names are looked up in the plain build; both builds come from the same pattern, so the
  // numbers hold for either.
  std::vector<ReplacementPart> parts = ParseReplacement(replacement, _code->code, _code->captureCount);
  return Replace(input, [&](const RegexMatch& m) {
    std::string text;
    for (const auto& p : parts) {
      switch (p.kind) {
        case ReplacementPart::Literal:
          text += p.text;
          break;
        case ReplacementPart::Group:
          // A group that took no part has an empty value and adds nothing.
          if (static_cast<std::size_t>(p.group) < m.Groups.size()) text += m.Groups[p.group].Value;
          break;
        case ReplacementPart::Before:
          text.append(input.substr(0, m.Index()));
          break;
        case ReplacementPart::After:
          text.append(input.substr(m.Index() + m.Length()));
          break;
        case ReplacementPart::LastGroup:
          // The highest-numbered group, even if it took no part; in a pattern without groups this
          // is the whole match.
          text += m.Groups.back().Value;
          break;
        case ReplacementPart::Input:
          text.append(input);
          break;
      }
    }
    return text;
  });
}

const Regex& Regex::Cached(std::string_view pattern) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::unique_ptr<Regex>> cache;
  // Held while a new pattern compiles, so two threads do not build the same one. It is released on
  // return, and matching runs outside it.
  std::lock_guard lock(mutex);
  auto it = cache.find(std::string(pattern));
  if (it != cache.end()) return *it->second;
  // Entries are never evicted while a caller may hold one; the patterns in use are few and fixed.
  auto [inserted, _] = cache.emplace(std::string(pattern), std::make_unique<Regex>(pattern));
  // The reference stays valid when the map grows, because the map holds pointers and the Regex
  // objects do not move. An invalid pattern throws before anything is stored, so each later call
  // throws again.
  return *inserted->second;
}

bool Regex::IsMatch(std::string_view input, std::string_view pattern) {
  return Cached(pattern).IsMatch(input);
}

std::string Regex::Replace(std::string_view input, std::string_view pattern, std::string_view replacement) {
  return Cached(pattern).Replace(input, replacement);
}

std::string SplitCamelCase(std::string_view text) {
  // Separates a run of capitals from the word after it: in "myHTTPServer" it matches "PSe" and
  // gives "myHTTP Server".
  static const Regex kBeforeWord("(\\P{Ll})(\\P{Ll}\\p{Ll})");
  // Then splits after a lower-case letter, giving "my HTTP Server". The second class is anything
  // but a lower-case letter, so digits split as well: "Item2" becomes "Item 2".
  static const Regex kAfterLower("(\\p{Ll})(\\P{Ll})");
  return kAfterLower.Replace(kBeforeWord.Replace(text, "$1 $2"), "$1 $2");
}

// ---- character categories ----

namespace {

bool MatchesClass(const Regex& charClass, char32_t c) {
  // AppendUtf8 would turn these values into U+FFFD, and the answer would then be about that
  // character instead.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  std::string utf8;
  AppendUtf8(utf8, c);
  return charClass.IsMatch(utf8);
}

}  // namespace

bool IsLowerCaseLetter(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z';
  static const Regex kClass("^\\p{Ll}$");
  return MatchesClass(kClass, c);
}

bool IsUpperCaseLetter(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  static const Regex kClass("^\\p{Lu}$");
  return MatchesClass(kClass, c);
}

bool IsLetter(char32_t c) {
  // Setting bit 0x20 folds capitals onto small letters, and the neighbours stay outside: "@"
  // becomes 0x60 and "[" becomes 0x7B.
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  static const Regex kClass("^\\p{L}$");
  return MatchesClass(kClass, c);
}

bool IsDigit(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  // Nd holds decimal digits of all scripts but not superscripts or fractions, so a caller cannot
  // assume that a digit lies in "0" to "9".
  static const Regex kClass("^\\p{Nd}$");
  return MatchesClass(kClass, c);
}

bool IsLetterOrDigit(char32_t c) { return IsLetter(c) || IsDigit(c); }

bool IsWhiteSpace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  // U+0085 is a control character and in none of the three separator categories below, so it needs
  // its own test.
  if (c == 0x85 || c == 0xA0) return true;
  static const Regex kClass("^[\\p{Zs}\\p{Zl}\\p{Zp}]$");
  return MatchesClass(kClass, c);
}

// ---- case mapping and ordinal comparison ----

namespace {

// A locale object of its own makes case mapping independent of the process-wide locale. It is
// created once and kept; if neither name is available it is null, and MapCase then leaves
// non-ASCII characters unchanged.
locale_t UnicodeLocale() {
  static locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  return locale;
}

char32_t MapCase(char32_t c, bool upper) {
  if (c < 0x80) {
    if (upper && c >= 'a' && c <= 'z') return c - 32;
    if (!upper && c >= 'A' && c <= 'Z') return c + 32;
    return c;
  }
  // Outside the BMP characters stay as they are; nothing outside ASCII maps into it (dotless i,
  // long s, the Kelvin sign), so an ASCII name never equals a look-alike.
  if (c > 0xFFFF) return c;
  locale_t l = UnicodeLocale();
  if (!l) return c;
  auto mapped = static_cast<char32_t>(upper ? towupper_l(static_cast<wint_t>(c), l)
                                            : towlower_l(static_cast<wint_t>(c), l));
  // Refuses a mapping that would enter ASCII or leave the BMP, so a BMP character stays a single
  // UTF-16 unit, as UpperUnits needs.
  if (mapped < 0x80 || mapped > 0xFFFF) return c;
  return mapped;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u16string UpperUnits(std::string_view text) {
  std::u16string units = Utf8ToUtf16(text);
  for (char16_t& u : units) {
    // Surrogate halves are left alone, which agrees with MapCase leaving the characters they form
    // unchanged.
    if (u < 0xD800 || u > 0xDFFF) u = static_cast<char16_t>(MapCase(u, true));
  }
  return units;
}

std::u32string UpperCodePoints(std::string_view text) {
  std::u32string out;
  for (std::size_t pos = 0; pos < text.size();) out.push_back(MapCase(DecodeUtf8(text, pos), true));
  return out;
}

}  // namespace

char32_t ToUpperInvariant(char32_t c) { return MapCase(c, true); }
char32_t ToLowerInvariant(char32_t c) { return MapCase(c, false); }

std::string ToUpperInvariant(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Maps one code point to one code point, though the byte length may change. Malformed bytes come
  // out as U+FFFD, so the result is well-formed.
  for (std::size_t pos = 0; pos < text.size();) AppendUtf8(out, MapCase(DecodeUtf8(text, pos), true));
  return out;
}

std::string ToLowerInvariant(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) AppendUtf8(out, MapCase(DecodeUtf8(text, pos), false));
  return out;
}

int CompareNullableOrdinalIgnoreCase(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // Null sorts before any text, the empty one included, and two nulls are equal.
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return CompareOrdinalIgnoreCase(std::string_view(*a), std::string_view(*b));
}

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  // The short path avoids building strings and gives the same order as the long one, since ASCII
  // bytes and UTF-16 units have the same values.
  if (IsAscii(a) && IsAscii(b)) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      auto x = MapCase(static_cast<unsigned char>(a[i]), true);
      auto y = MapCase(static_cast<unsigned char>(b[i]), true);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  }
  // Compares UTF-16 units rather than code points, and the order differs: U+1F600 starts with D83D
  // and so sorts before U+FF21, although its code point is larger.
  int c = UpperUnits(a).compare(UpperUnits(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    // Valid for ASCII alone, where folding keeps the length; beyond it, equal texts may differ in
    // byte count.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (MapCase(static_cast<unsigned char>(a[i]), true) !=
          MapCase(static_cast<unsigned char>(b[i]), true)) {
        return false;
      }
    }
    return true;
  }
  return UpperCodePoints(a) == UpperCodePoints(b);
}

std::size_t IndexOfOrdinalIgnoreCase(std::string_view source, std::string_view value) {
  std::u32string needle = UpperCodePoints(value);
  // An empty value is found at 0, even in an empty source, which the loop below would not report.
  if (needle.empty()) return 0;
  for (std::size_t start = 0; start < source.size();) {
    std::size_t pos = start;
    std::size_t k = 0;
    while (k < needle.size() && pos < source.size() && MapCase(DecodeUtf8(source, pos), true) == needle[k])
      ++k;
    // The result is a byte offset into source, not a count of characters.
    if (k == needle.size()) return start;
    // Moves start on by one whole character, so a match cannot begin inside a sequence.
    DecodeUtf8(source, start);
  }
  return std::string_view::npos;
}

bool ContainsOrdinalIgnoreCase(std::string_view source, std::string_view value) {
  return IndexOfOrdinalIgnoreCase(source, value) != std::string_view::npos;
}

bool StartsWithOrdinalIgnoreCase(std::string_view source, std::string_view prefix) {
  // Compares folded code points, because the bytes of a prefix may differ in number from those it
  // matches. An empty prefix matches any text.
  std::u32string s = UpperCodePoints(source), p = UpperCodePoints(prefix);
  return s.size() >= p.size() && std::equal(p.begin(), p.end(), s.begin());
}

bool EndsWithOrdinalIgnoreCase(std::string_view source, std::string_view suffix) {
  std::u32string s = UpperCodePoints(source), p = UpperCodePoints(suffix);
  // The size test must come first: without it, a longer suffix would place the start before the
  // beginning of s.
  return s.size() >= p.size() &&
         std::equal(p.begin(), p.end(), s.end() - static_cast<std::ptrdiff_t>(p.size()));
}

std::size_t OrdinalIgnoreCaseHash::operator()(std::string_view text) const {
  // Folds just as EqualsOrdinalIgnoreCase does, so "Name" and "NAME" share a hash. A change to the
  // folding must reach both, or equal keys would land in different buckets.
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the upper-cased code points
  for (std::size_t pos = 0; pos < text.size();) {
    h ^= MapCase(DecodeUtf8(text, pos), true);
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h);
}

std::string Trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    // Leaves begin in front of the first character that is not white space. A malformed byte
    // decodes as U+FFFD, which is not white space, and so is kept.
    if (!IsWhiteSpace(DecodeUtf8(text, next))) break;
    begin = next;
  }
  // Starting from begin makes a blank or empty text give an empty result.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    // UTF-8 is read forwards here, so end is set behind each visible character and the last one
    // wins; white space between words stays inside the range.
    if (!IsWhiteSpace(DecodeUtf8(text, pos))) end = pos;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace varnhold

/*
 * Builds a random name by picking one weighted rule, splitting it into tokens and, for each token,
 * rolling its percentage before drawing a syllable from the set its key names. Names of the wrong
 * length are discarded and drawn again until one fits or the attempts run out. All draws go
 * through one process-wide source that can be replaced, so a fixed seed and the same calls in the
 * same order give the same names.
 */
#include "ui/character_creation/name_generator.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "shared/characters/player_constants.h"
#include "shared/text/dotnet_format.h"
#include "shared/text/text_utils.h"
#include "shared/time/date_time.h"
#include "shared/util/logger.h"
#include "shared/util/random.h"
#include "shared/util/tarnwick_random.h"

namespace varnhold {

namespace {

// A function-local static exists before its first use, even from another file's static
// initialiser. It starts empty, and Draw fills it.
NameGenerator::RandomSource& CurrentSource() {
  static NameGenerator::RandomSource source;
  return source;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

// Reads one token at the start of text: "%", a percentage of one or two digits or "100", then one or
// more lower-case letters (all of them). Returns the token and its length.
std::optional<std::pair<NameRuleToken, std::size_t>> ReadToken(std::string_view text) {
  if (text.empty() || text[0] != '%') return std::nullopt;
  std::size_t digits = 0;
  while (1 + digits < text.size() && IsAsciiDigit(text[1 + digits])) ++digits;
  // One or two digits must be followed by a letter; three only as "100".
  std::size_t used = 0;
  // For "%100start" both digits and used are 3, so the key begins at index 4 and the token is 100,
  // "start", length 9. "%123x" is refused, and so is "%1000x", because its key would begin at the
  // fourth digit.
  if (digits == 1 || digits == 2) {
    used = digits;
  } else if (digits >= 3 && text.substr(1, 3) == "100") {
    used = 3;
  } else {
    return std::nullopt;
  }
  const std::size_t keyStart = 1 + used;
  std::size_t keyEnd = keyStart;
  while (keyEnd < text.size() && IsAsciiLower(text[keyEnd])) ++keyEnd;
  if (keyEnd == keyStart) return std::nullopt;
  NameRuleToken token;
  token.Percentage = std::stoi(std::string(text.substr(1, used)));
  token.Key = std::string(text.substr(keyStart, keyEnd - keyStart));
  return std::make_pair(std::move(token), keyEnd);
}

}  // namespace

const IBaseNames& NameGenerator::Source(NameGeneratorType generatorType) {
  static const PlayerMaleNames male;
  static const PlayerFemaleNames female;
  switch (generatorType) {
    case NameGeneratorType::PlayerMale:
      return male;
    case NameGeneratorType::PlayerFemale:
      return female;
  }
  throw std::out_of_range("No name source for generator type " +
                          std::to_string(static_cast<std::int32_t>(generatorType)));
}

void NameGenerator::SetRandomSource(RandomSource source) { CurrentSource() = std::move(source); }

NameGenerator::RandomSource NameGenerator::SeededSource(std::int32_t seed) {
  // The lambda holds the generator by shared pointer, so copies of the returned source continue
  // one sequence instead of each replaying it.
  auto random = std::make_shared<XorShiftRandom>(seed);
  return [random](std::int32_t minInclusive, std::int32_t maxExclusive) {
    return random->Next(minInclusive, maxExclusive);
  };
}

NameGenerator::RandomSource NameGenerator::TimeSeededSource() {
  const std::int64_t ticks = DateTime::UtcNow().Ticks();
  // Folds the high half of the tick count into the low half before the cast keeps 32 bits.
  return SeededSource(static_cast<std::int32_t>(ticks ^ (ticks >> 32)));
}

std::int32_t NameGenerator::Draw(std::int32_t minInclusive, std::int32_t maxExclusive) {
  RandomSource& source = CurrentSource();
  // Seeding waits for the first draw, which is also how a null source passed to SetRandomSource
  // turns back into the default.
  if (!source) source = TimeSeededSource();
  const std::int32_t value = source(minInclusive, maxExclusive);
  // A custom source that strays outside its range must not index past a list.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::clamp(value, minInclusive, maxExclusive - 1);
}

std::optional<NameRuleToken> NameGenerator::ParseToken(std::string_view token) {
  auto read = ReadToken(token);
  // Text left over after the first token refuses the whole: "%50vowels%35middle" reads 9 of its 18
  // characters and gives none.
  if (!read || read->second != token.size()) return std::nullopt;
  return read->first;
}

std::vector<NameRuleToken> NameGenerator::SplitRule(std::string_view rule) {
  std::vector<NameRuleToken> tokens;
  while (!rule.empty()) {
    auto read = ReadToken(rule);
    if (!read) break;
    tokens.push_back(std::move(read->first));
    // Moves only the view; the token already owns a copy of its key. A token is at least three
    // characters long, so the loop always advances.
    rule.remove_prefix(read->second);
  }
  return tokens;
}

std::string NameGenerator::GenerateName(const std::vector<std::string>& rules,
                                        const IBaseNames& generatorData) {
  // The empty name fails the length rule, so GetNextRandomName with an empty rule list ends in its
  // exception.
  if (rules.empty()) return std::string();
  const std::string& rule = rules[static_cast<std::size_t>(Draw(0, static_cast<std::int32_t>(rules.size())))];
  std::string name;
  for (const NameRuleToken& token : SplitRule(rule)) {
    // The draw is 0 to 98, so 100 always passes, 0 never does, and 35 passes on 0 to 34. A skipped
    // token uses up one draw and a kept one two, which matters for seeded sequences.
    if (Draw(0, 99) >= token.Percentage) continue;
    const std::vector<std::string>& set = generatorData.GetSyllableSet(token.Key);
    if (set.empty()) throw std::logic_error("Syllable list for key:" + token.Key + " is empty");
    name += set[static_cast<std::size_t>(Draw(0, static_cast<std::int32_t>(set.size())))];
  }
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

bool NameGenerator::ValidateName(std::string_view name) {
  const std::size_t length = Utf16Length(name);
  return length >= static_cast<std::size_t>(PlayerConstants::MinimumNameLength) &&
         length <= static_cast<std::size_t>(PlayerConstants::MaximumNameLength - 3);
}

std::string NameGenerator::GetNextRandomName(NameGeneratorType generatorType, bool runTest) {
  if (runTest) RunTest(generatorType);
  return GetNextRandomName(Source(generatorType));
}

std::string NameGenerator::GetNextRandomName(const IBaseNames& source) {
  const std::vector<std::string>& rules = source.GetRules();
  for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
    std::string name = GenerateName(rules, source);
    if (ValidateName(name)) return name;
  }
  throw std::runtime_error("No valid name after " + std::to_string(MaxAttempts) + " attempts");
}

void NameGenerator::RunTest(NameGeneratorType generatorType) {
  std::unordered_set<std::string> names;
  // Passing false keeps this from calling itself again. The names come from the shared source, so
  // a test run advances the sequence for the names that follow.
  for (int i = 0; i < TestNameCount; ++i) names.insert(GetNextRandomName(generatorType, false));
  // With 9000 distinct names out of 10000 this gives 10.
  const double percentage =
      static_cast<double>(TestNameCount - static_cast<int>(names.size())) / TestNameCount * 100;
  Logger::Instance().LogError(DotNetFormat("Duplicates Percentage: {0}%", percentage));
}

}  // namespace varnhold

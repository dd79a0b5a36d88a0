#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/character_creation/player_names.h"

namespace varnhold {

enum class NameGeneratorType : std::int32_t { PlayerMale = 0, PlayerFemale = 1 };

// One token of a name rule: the chance in percent that the set contributes a syllable, and the set's key.
struct NameRuleToken {
  int Percentage = 0;
  std::string Key;
  friend bool operator==(const NameRuleToken&, const NameRuleToken&) = default;
};

// Fantasy names from weighted syllable rules such as "%100start%50vowels%35middle%100end". Main thread
// only; the random source is shared and not guarded.
class NameGenerator {
 public:
  // Uniform integers in [minInclusive, maxExclusive).
  using RandomSource = std::function<std::int32_t(std::int32_t minInclusive, std::int32_t maxExclusive)>;

  // Names are tried at most this often; a source whose rules cannot make a valid name fails instead of
  // hanging.
  static constexpr int MaxAttempts = 10000;
  static constexpr int TestNameCount = 10000;

  // A name of 3 to 9 characters from the generator's source; with runTest the duplicate measurement runs
  // first. Throws std::runtime_error when MaxAttempts names were all refused.
  static std::string GetNextRandomName(NameGeneratorType generatorType, bool runTest);
  // The same from any source.
  static std::string GetNextRandomName(const IBaseNames& source);
  // One raw name from one rule chosen uniformly. An empty set that is drawn throws std::logic_error
  // ("Syllable list for key:<key> is empty"); a key the source lacks throws std::out_of_range.
  static std::string GenerateName(const std::vector<std::string>& rules, const IBaseNames& generatorData);
  // The generator's own length rule: MinimumNameLength to MaximumNameLength - 3 characters.
  static bool ValidateName(std::string_view name);
  // Generates TestNameCount names and logs the share of duplicates as an error.
  static void RunTest(NameGeneratorType generatorType);

  // The tokens of a rule from its start while they match, stopping at the first text that does not.
  static std::vector<NameRuleToken> SplitRule(std::string_view rule);
  // "%" + one or two digits or 100 + lower-case letters, as the whole text; none otherwise.
  static std::optional<NameRuleToken> ParseToken(std::string_view token);

  static const IBaseNames& Source(NameGeneratorType generatorType);
  // Replaces the random source; null restores the default, seeded from the time when first used.
  static void SetRandomSource(RandomSource source);
  // A reproducible source for a seed.
  static RandomSource SeededSource(std::int32_t seed);
  // The default source: seeded from the current time.
  static RandomSource TimeSeededSource();

  NameGenerator() = delete;

 private:
  static std::int32_t Draw(std::int32_t minInclusive, std::int32_t maxExclusive);
};

}  // namespace varnhold

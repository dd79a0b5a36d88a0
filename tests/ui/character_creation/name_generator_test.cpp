/*
 * Checks how names are assembled: a rule splits into tokens of a percentage and a set name, a draw
 * decides whether each token contributes, and another draw picks its syllable. Tests that draw
 * replace the generator's static random source with a constant or a seeded sequence, so results
 * repeat. Small tables made on the spot cover rules and failures; the built-in male and female
 * sources are checked by volume, by order and by the duplicate figure they log.
 */
#include "ui/character_creation/name_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "shared/text/text_utils.h"

namespace varnhold {
namespace {

class NameGeneratorTest : public ::testing::Test {
 protected:
  // The source is static and may hold a lambda that refers to locals of a finished test body, so
  // it is cleared before another test can draw.
  ~NameGeneratorTest() override { NameGenerator::SetRandomSource(nullptr); }

  // Every draw returns the same value (clamped into its range by the generator).
  static void AlwaysDraw(std::int32_t value) {
    NameGenerator::SetRandomSource([value](std::int32_t, std::int32_t) { return value; });
  }

  engine::Engine e;
};

TEST_F(NameGeneratorTest, RulesSplitIntoTokensFromTheStartUntilTheFirstTextThatDoesNotMatch) {
  // Splitting keeps what matched before the first bad token and does not resume: in the fifth row
  // "%abc" has no number, so the valid "%100end" behind it is lost too. A percentage above 100 or
  // a capital in the set name also stops it, while a leading zero is accepted.
  struct Case {
    const char* rule;
    std::vector<NameRuleToken> tokens;
  } cases[] = {
      {"%100start%50vowels%35middle%100end", {{100, "start"}, {50, "vowels"}, {35, "middle"}, {100, "end"}}},
      {"%0start%99end", {{0, "start"}, {99, "end"}}},
      {"%7x", {{7, "x"}}},
      {"%07abc", {{7, "abc"}}},
      {"%100start%abc%100end", {{100, "start"}}},
      {"%100start%101end", {{100, "start"}}},
      {"%100start%1000end", {{100, "start"}}},
      {"%100start%5End", {{100, "start"}}},
      {"%100start trailing", {{100, "start"}}},
      {"start%100end", {}},
      {"", {}},
      {"%", {}},
      {"%50", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(NameGenerator::SplitRule(c.rule), c.tokens) << c.rule;
  // ParseToken wants the whole text to be one token, where SplitRule accepts a matching start.
  EXPECT_EQ(NameGenerator::ParseToken("%100start"), (NameRuleToken{100, "start"}));
  EXPECT_EQ(NameGenerator::ParseToken("%100start%50end"), std::nullopt);
  EXPECT_EQ(NameGenerator::ParseToken("%abc"), std::nullopt);
}

TEST_F(NameGeneratorTest, PercentagesDecideAgainstADrawFromZeroTo98) {
  // One-letter sets make the result spell the tokens that contributed. A token counts when its
  // percentage is greater than the draw, so 99 beats the top draw of 98 and is as certain as 100.
  TableBaseNames names({{"never", {"N"}}, {"one", {"O"}}, {"almost", {"A"}}, {"always", {"L"}}},
                       {"%0never%1one%99almost%100always"});
  // The highest draw (98): only 99 and 100 contribute.
  AlwaysDraw(98);
  EXPECT_EQ(NameGenerator::GenerateName(names.GetRules(), names), "AL");
  // The lowest draw (0): everything above 0 contributes, 0 never does.
  AlwaysDraw(0);
  EXPECT_EQ(NameGenerator::GenerateName(names.GetRules(), names), "OAL");
  // Over many seeded draws, 0 % never contributes and 99 % and 100 % always do.
  NameGenerator::SetRandomSource(NameGenerator::SeededSource(1234));
  for (int i = 0; i < 2000; ++i) {
    const std::string name = NameGenerator::GenerateName(names.GetRules(), names);
    EXPECT_EQ(name.find('N'), std::string::npos);
    // Guards the next line: size() is unsigned, so size() - 2 would wrap on a shorter name.
    ASSERT_GE(name.size(), 2u);
    EXPECT_EQ(name.substr(name.size() - 2), "AL");
  }
}

TEST_F(NameGeneratorTest, UnderscoresBecomeSpacesAndEmptyOrMissingSetsFail) {
  AlwaysDraw(0);
  TableBaseNames spaced({{"start", {"Ka_"}}, {"end", {"_ra"}}}, {"%100start%100end"});
  // Each underscore gives its own space, so two adjoining ones leave two.
  EXPECT_EQ(NameGenerator::GenerateName(spaced.GetRules(), spaced), "Ka  ra");

  TableBaseNames empty({{"start", {"Ka"}}, {"middle", {}}}, {"%100start%100middle"});
  try {
    NameGenerator::GenerateName(empty.GetRules(), empty);
    FAIL() << "an empty set that is drawn must fail";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "Syllable list for key:middle is empty");
  }
  // An empty set that the draw passes over is never asked for.
  TableBaseNames skipped({{"start", {"Kar"}}, {"middle", {}}}, {"%100start%0middle"});
  EXPECT_EQ(NameGenerator::GenerateName(skipped.GetRules(), skipped), "Kar");

  TableBaseNames missing({{"start", {"Ka"}}}, {"%100start%100nothere"});
  EXPECT_THROW(NameGenerator::GenerateName(missing.GetRules(), missing), std::out_of_range);
  EXPECT_EQ(NameGenerator::GenerateName({}, missing), "");
}

TEST_F(NameGeneratorTest, ASourceThatCannotMakeAValidNameFailsAfterTheBoundInsteadOfHanging) {
  TableBaseNames tooShort({{"start", {"A"}}}, {"%100start"});
  int draws = 0;
  NameGenerator::RandomSource counting = NameGenerator::SeededSource(7);
  // Every attempt yields "A", one letter against a minimum of three. The wrapper counts and
  // forwards each draw; a single rule and a single syllable still cost a draw each, so 10000
  // attempts make 30,000.
  NameGenerator::SetRandomSource([&](std::int32_t lo, std::int32_t hi) {
    ++draws;
    return counting(lo, hi);
  });
  try {
    NameGenerator::GetNextRandomName(tooShort);
    FAIL() << "no valid name can be made";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "No valid name after 10000 attempts");
  }
  // One rule choice, one percentage draw and one syllable per attempt.
  EXPECT_EQ(draws, 3 * NameGenerator::MaxAttempts);
}

TEST_F(NameGeneratorTest, TheGeneratorsOwnLengthRuleIsThreeToNine) {
  // The last row tells the ways of counting apart: 2 + 1 = 3 passes, while counting whole
  // characters would give 2 and refuse it.
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"", false},
               {"Ab", false},
               {"Abc", true},
               {"Abcdefghi", true},
               {"Abcdefghij", false},
               {"\xF0\x9F\x98\x80"
                "a",
                true}};  // a character outside the basic plane counts two
  for (const auto& c : cases) EXPECT_EQ(NameGenerator::ValidateName(c.name), c.valid) << c.name;
}

// Whether the rest of a name is up to `pieces` vowels or middles followed by one end syllable, all of
// the source's own sets.
bool MiddleAndEnd(std::string_view rest, const IBaseNames& source, int pieces) {
  // Tried before the piece count is looked at, so an end syllable still matches when no pieces
  // remain.
  for (const auto& end : source.GetSyllableSet("end")) {
    if (rest == end) return true;
  }
  if (pieces == 0) return false;
  for (const char* key : {"vowels", "middle"}) {
    for (const auto& piece : source.GetSyllableSet(key)) {
      // Strictly longer, so something is left for the end syllable. A failed branch falls back to
      // the next piece, since syllables may share a beginning. For "Aeradebar" the rest "adebar"
      // resolves as "a", "de", "bar".
      if (rest.size() > piece.size() && rest.substr(0, piece.size()) == piece &&
          MiddleAndEnd(rest.substr(piece.size()), source, pieces - 1)) {
        return true;
      }
    }
  }
  return false;
}

// A start syllable, then what the rules allow after it, from this source's sets only.
bool MadeFrom(const std::string& name, const IBaseNames& source) {
  // Three pieces allow for a rule such as the female one with a vowel and two middles. Order and
  // percentages are not compared with the rules.
  for (const auto& start : source.GetSyllableSet("start")) {
    if (name.rfind(start, 0) == 0 && MiddleAndEnd(std::string_view(name).substr(start.size()), source, 3))
      return true;
  }
  return false;
}

TEST_F(NameGeneratorTest, TenThousandNamesPerGenderAreShortCapitalisedWordsWithAnEndSyllable) {
  NameGenerator::SetRandomSource(NameGenerator::SeededSource(20261228));
  for (NameGeneratorType type : {NameGeneratorType::PlayerMale, NameGeneratorType::PlayerFemale}) {
    const IBaseNames& source = NameGenerator::Source(type);
    const IBaseNames& other =
        NameGenerator::Source(type == NameGeneratorType::PlayerMale ? NameGeneratorType::PlayerFemale
                                                                    : NameGeneratorType::PlayerMale);
    std::set<std::string> distinct;
    int onlyOwnSets = 0;
    for (int i = 0; i < 10000; ++i) {
      const std::string name = NameGenerator::GetNextRandomName(type, false);
      ASSERT_GE(name.size(), 3u) << name;
      ASSERT_LE(name.size(), 9u) << name;
      ASSERT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
      for (std::size_t k = 1; k < name.size(); ++k) ASSERT_TRUE(name[k] >= 'a' && name[k] <= 'z') << name;
      ASSERT_TRUE(MadeFrom(name, source)) << name;
      if (!MadeFrom(name, other)) ++onlyOwnSets;
      distinct.insert(name);
    }
    // Most names could not come from the other gender's sets.
    EXPECT_GT(onlyOwnSets, 5000);
    EXPECT_GT(distinct.size(), 3000u);
  }
}

TEST_F(NameGeneratorTest, TheSourcesKeepTheirSetsInTheirStoredOrder) {
  const IBaseNames& male = NameGenerator::Source(NameGeneratorType::PlayerMale);
  const IBaseNames& female = NameGenerator::Source(NameGeneratorType::PlayerFemale);
  // A draw selects by position, so reordering a set would change the names a seed gives. The next
  // test relies on the first entries, which a draw of 0 takes.
  struct Case {
    const IBaseNames* source;
    const char* key;
    std::size_t count;
    const char* first;
    const char* last;
  } cases[] = {
      {&male, "vowels", 6, "a", "y"},      {&male, "start", 91, "Aer", "Zer"},
      {&male, "middle", 25, "de", "zila"}, {&male, "end", 72, "bar", "zor"},
      {&female, "vowels", 6, "a", "y"},    {&female, "start", 73, "Ad", "Zub"},
      {&female, "middle", 23, "al", "ya"}, {&female, "end", 55, "a", "zes"},
  };
  for (const auto& c : cases) {
    const auto& set = c.source->GetSyllableSet(c.key);
    ASSERT_EQ(set.size(), c.count) << c.key;
    EXPECT_EQ(set.front(), c.first);
    EXPECT_EQ(set.back(), c.last);
  }
  EXPECT_EQ(male.GetRules().size(), 4u);
  EXPECT_EQ(female.GetRules().size(), 6u);
  EXPECT_EQ(female.GetRules().front(), "%100start%90vowels%35middle%10middle%100end");
  EXPECT_THROW(male.GetSyllableSet("Start"), std::out_of_range);
}

TEST_F(NameGeneratorTest, TheTestRunLogsTheDuplicateShareBeforeTheNameIsMade) {
  // Every draw the lowest: the first rule with every syllable set, one name 10,000 times over.
  AlwaysDraw(0);
  // The name is "Aer", "a", "de" and "bar", the first entry of each male set. One distinct name
  // among 10,000 leaves 9,999 duplicates, hence 99.99%.
  EXPECT_EQ(NameGenerator::GetNextRandomName(NameGeneratorType::PlayerMale, true), "Aeradebar");
  ASSERT_EQ(e.log().Count(engine::LogType::Error), 1);
  EXPECT_EQ(e.log().Entries().back().message, "Duplicates Percentage: 99.99%");

  // A seeded run of the female sets logs a share between the extremes.
  e.log().Clear();
  NameGenerator::SetRandomSource(NameGenerator::SeededSource(99));
  NameGenerator::RunTest(NameGeneratorType::PlayerFemale);
  ASSERT_EQ(e.log().Count(engine::LogType::Error), 1);
  const std::string line = e.log().Entries().back().message;
  ASSERT_EQ(line.rfind("Duplicates Percentage: ", 0), 0u) << line;
  // The prefix is 23 characters and the closing percent sign one more, hence 24: a line ending in
  // "99.99%" gives 99.99. The assertion above keeps substr in range.
  const double share = std::stod(line.substr(23, line.size() - 24));
  EXPECT_GT(share, 0);
  EXPECT_LT(share, 50);
}

}  // namespace
}  // namespace varnhold

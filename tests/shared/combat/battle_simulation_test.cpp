/*
 * Checks a single strike, then a whole round, then seeded fights. ScriptedRandom supplies the
 * rolls and damage factors in a set order, so each expected damage follows from known numbers, and
 * its counter shows how many draws were made. A strike that is tried takes a roll for the hit, and
 * one that lands takes a factor for the damage. A round adds up melee, ranged and magic strikes,
 * each with its own four stats.
 */
#include "shared/combat/battle_simulation.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace varnhold {
namespace {

// Hands out the draws it was given, and counts them.
class ScriptedRandom : public IStrikeRandom {
 public:
  ScriptedRandom(std::deque<std::int32_t> rolls, std::deque<double> factors)
      : _rolls(std::move(rolls)), _factors(std::move(factors)) {}
  std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive) override {
    // The range is checked on each roll, because the expected hits assume whole rolls from 0 to
    // 9999.
    EXPECT_EQ(minInclusive, 0);
    EXPECT_EQ(maxExclusive, 10000);
    ++Draws;
    // Once the script runs out, rolls and factors are 0 instead of an access to an empty deque.
    const std::int32_t r = _rolls.empty() ? 0 : _rolls.front();
    if (!_rolls.empty()) _rolls.pop_front();
    return r;
  }
  double NextDouble() override {
    ++Draws;
    const double u = _factors.empty() ? 0.0 : _factors.front();
    if (!_factors.empty()) _factors.pop_front();
    return u;
  }
  int Draws = 0;

 private:
  std::deque<std::int32_t> _rolls;
  std::deque<double> _factors;
};

// Builds tables with only the four melee stats and scripts one roll and one factor, so a row of
// the table below describes one complete strike.
std::int32_t Melee(std::int32_t atk, std::int32_t acc, std::int32_t def, std::int32_t blk, std::int32_t roll,
                   double factor) {
  ScriptedRandom random({roll}, {factor});
  const StatTable attacker{{StatType::Attack, atk}, {StatType::Accuracy, acc}};
  const StatTable defender{{StatType::Defence, def}, {StatType::Block, blk}};
  return BattleSimulation::CalculateDamage(attacker, defender, StatType::Attack, StatType::Defence,
                                           StatType::Accuracy, StatType::Block, random);
}

TEST(BattleSimulationTest, AStrikeHitsByAccuracyAgainstBlockAndDamagesByAttackAgainstDefence) {
  // Accuracy 50 against Block 50 gives a chance of 5000 in 10000, and a roll equal to it still
  // hits. Damage is attack squared over attack plus defence, scaled by 0.5 to 1 and rounded up:
  // 100 / 20 is 5, halved 2.5, so 3. Defence -10 makes the divisor 0, which ends at the 32-bit
  // maximum; -20 makes it negative, which ends at 1.
  struct Case {
    const char* Name;
    std::int32_t Atk, Acc, Def, Blk, Roll;
    double Factor;
    std::int32_t Damage;
  } cases[] = {
      {"even chance, roll on the line hits", 10, 50, 10, 50, 5000, 0.0, 3},
      {"even chance, roll above it misses", 10, 50, 10, 50, 5001, 0.0, 0},
      {"no accuracy nor block misses", 10, 0, 10, 0, 0, 0.0, 0},
      {"no accuracy still hits on a roll of 0", 10, 0, 10, 50, 0, 0.0, 3},
      {"the least factor: ceiling of 2.5", 10, 50, 10, 50, 0, 0.0, 3},
      {"the greatest factor: 5", 10, 50, 10, 50, 0, 0.999999, 5},
      {"a hit does at least 1", 1, 50, 1000, 50, 0, 0.5, 1},
      {"no defence: the factor of the attack", 40, 50, 0, 0, 0, 1.0 - 1e-9, 40},
      {"defence cancelling the attack is capped", 10, 50, -10, 50, 0, 0.5, 2147483647},
      {"a huge blow is capped", 2147483647, 50, 0, 0, 0, 1.0 - 1e-12, 2147483647},
      {"defence past the attack does the least", 10, 50, -20, 50, 0, 0.5, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Melee(c.Atk, c.Acc, c.Def, c.Blk, c.Roll, c.Factor), c.Damage) << c.Name;
}

TEST(BattleSimulationTest, NoAttackDoesNoDamageAndDrawsNothing) {
  ScriptedRandom random({}, {});
  const StatTable attacker{{StatType::Accuracy, 100}};
  // With all three attacks absent, the strikes end before the random source is asked.
  EXPECT_EQ(BattleSimulation::CalculateDamageDone(attacker, {}, random), 0);
  EXPECT_EQ(random.Draws, 0);
}

TEST(BattleSimulationTest, ARoundIsTheMeleeRangedAndMagicStrikesInThatOrder) {
  const StatTable attacker{{StatType::Attack, 10},       {StatType::Accuracy, 1},
                           {StatType::RangedAttack, 20}, {StatType::RangedAccuracy, 1},
                           {StatType::MagicAttack, 30},  {StatType::MagicAccuracy, 1}};
  const StatTable defender{
      {StatType::Defence, 10}, {StatType::RangedDefence, 20}, {StatType::MagicDefence, 30}};
  // Block 0 everywhere: every roll hits. Melee 10 at the least factor, ranged 20 at the greatest, magic
  // 30 at the least: 3 + 10 + 8.
  ScriptedRandom random({9999, 9999, 9999}, {0.0, 0.999999, 0.0});
  // The high factor sits in the middle so that the order shows: given to melee instead, the sum
  // would be 5 + 5 + 8 = 18, not 21.
  EXPECT_EQ(BattleSimulation::CalculateDamageDone(attacker, defender, random), 3 + 10 + 8);
  // Three strikes that hit take a roll and a factor each.
  EXPECT_EQ(random.Draws, 6);
}

TEST(BattleSimulationTest, ASeedRepeatsItsFight) {
  const StatTable a{
      {StatType::Attack, 25}, {StatType::Accuracy, 40}, {StatType::Defence, 12}, {StatType::Block, 30}};
  // The generator is created inside the call, so each fight starts at the beginning of its seed's
  // sequence.
  auto fight = [&](std::uint32_t seed) {
    SeededStrikeRandom random(seed);
    std::vector<std::int32_t> blows;
    for (int i = 0; i < 50; ++i) blows.push_back(BattleSimulation::CalculateDamageDone(a, a, random));
    return blows;
  };
  EXPECT_EQ(fight(7), fight(7));
  // Fifty blows make it very unlikely that two different sequences give the same list.
  EXPECT_NE(fight(7), fight(8));
  SeededStrikeRandom random(3);
  // Both ranges exclude their upper end. Rolls and factors alternate here as they do in a strike
  // that hits.
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t r = random.Next(0, 10000);
    ASSERT_TRUE(r >= 0 && r < 10000) << r;
    const double u = random.NextDouble();
    ASSERT_TRUE(u >= 0.0 && u < 1.0) << u;
  }
}

}  // namespace
}  // namespace varnhold

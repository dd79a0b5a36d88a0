/*
 * Exercises the battle preview: skills generated from a combat level, and series of simulated
 * battles whose figures collect in two DamageResults. SteadyRandom fixes each roll and factor, so
 * blows and round counts can be worked out by hand, and its draw count shows when the simulation
 * asked for no chance at all. The two results are filled side by side in one run, and some figures
 * of one side describe what the other side's blows did. Seeded runs cover the random case by
 * comparing two equal runs.
 */
#include "shared/combat/battle_preview.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "shared/combat/battle_simulation.h"
#include "shared/combat/experience.h"

namespace varnhold {
namespace {

// Every roll 0 (a hit whenever the chance is above 0) and the same damage factor every time.
class SteadyRandom : public IStrikeRandom {
 public:
  explicit SteadyRandom(double factor = 0) : factor(factor) {}
  // The range is ignored, and the shared counter covers both kinds of draw.
  std::int32_t Next(std::int32_t, std::int32_t) override {
    ++draws;
    return 0;
  }
  double NextDouble() override {
    ++draws;
    return factor;
  }
  double factor;
  int draws = 0;
};

// Accuracy is 100 only with an attack, and Block is 0, so under SteadyRandom an armed fighter
// always hits. At factor 0 and without defence a blow does half the attack: 10 gives 5.
StatTable Fighter(std::int32_t health, std::int32_t attack, std::int32_t defence = 0) {
  return {{StatType::Health, health},
          {StatType::Attack, attack},
          {StatType::Accuracy, attack ? 100 : 0},
          {StatType::Defence, defence},
          {StatType::Block, 0}};
}

TEST(CombatSkillsGenerator, LevelsFromTheCombatLevelAndTheWeightings) {
  // The weightings act as percentages of a base of 3.125 times the combat level, rounded down, and
  // need not add up to 100. Level 10 gives 31.25, of which 50 percent is 15.625, so level 15.
  struct Case {
    CombatSkillsGenerator generator;
    std::int32_t levels[4];  // Strength, Dexterity, Defence, Intuition
  } cases[] = {
      {{32, 25, 25, 25, 25}, {25, 25, 25, 25}},
      {{10, 100, 0, 50, 0}, {31, 1, 15, 1}},  // a = 31.25; a level below 1 counts as 1
      {{0, 50, 50, 50, 50}, {1, 1, 1, 1}},
      {{64, 10, 20, 30, 40}, {20, 40, 60, 80}},
  };
  const SkillType order[] = {SkillType::Strength, SkillType::Dexterity, SkillType::Defence,
                             SkillType::Intuition};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generator.CombatLevel);
    const std::vector<Skill> skills = c.generator.Generate();
    ASSERT_EQ(skills.size(), 6u);
    // The sum is 64 bits wide and covers just the four weighted skills; the last two skills derive
    // from it.
    std::int64_t sum = 0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(skills[i].SkillType, order[i]);
      EXPECT_EQ(skills[i].TotalXp, Experience::XpForLevel(order[i], c.levels[i]));
      sum += skills[i].TotalXp;
    }
    EXPECT_EQ(skills[4].SkillType, SkillType::Vitality);
    // Vitality gets a third of the sum in whole numbers and Fencing all of it: 4 * 156240 is
    // 624960, and a third of that is 208320.
    EXPECT_EQ(skills[4].TotalXp, sum / 3);
    EXPECT_EQ(skills[5].SkillType, SkillType::Fencing);
    EXPECT_EQ(skills[5].TotalXp, sum);
  }
  // The worked example: 156,240 experience each, Vitality at level 27 and Fencing at 39.
  const std::vector<Skill> example = CombatSkillsGenerator{32, 25, 25, 25, 25}.Generate();
  EXPECT_EQ(example[0].TotalXp, 156240);
  EXPECT_EQ(example[4].TotalXp, 208320);
  EXPECT_EQ(Experience::ToLevel(SkillType::Vitality, example[4].TotalXp), 27);
  EXPECT_EQ(example[5].TotalXp, 624960);
}

TEST(BattleRuns, WinnerRulesWithAndWithoutHealth) {
  struct Case {
    const char* name;
    StatTable hero, target;
    bool simulateHealth;
    // Totals run over three battles. Blows of 5 fell 12 health in three rounds, so 9 rounds in
    // all; two fighters with 10 health fall together after two, so 6. Damage battles here equal
    // the battles that had a winner, so a draw adds none even though blows landed.
    std::int32_t heroWins, targetWins, damageBattles, rounds;
  } cases[] = {
      // One round a battle: the larger blow wins, equal blows win nothing.
      {"one round, the hero hits harder", Fighter(50, 10), Fighter(50, 4), false, 3, 0, 3, 3},
      {"one round, equal blows", Fighter(50, 10), Fighter(50, 10), false, 0, 0, 0, 3},
      {"one round, a side that never hits", Fighter(50, 0), Fighter(50, 6), false, 0, 3, 3, 3},
      // Blows of 5 against 12 health: three rounds; of 3 against 12: four.
      {"health, the hero fells the target", Fighter(12, 10), Fighter(12, 6), true, 3, 0, 3, 9},
      {"health, both fall in the same round", Fighter(10, 10), Fighter(10, 10), true, 0, 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteadyRandom random;
    // New results for each case keep the totals of one row out of the next.
    DamageResults hero("Hero", 3), target("Target", 3);
    BattleSimulation::RunBattlesSimulation(c.hero, c.target, 3, hero, target, c.simulateHealth, random);
    EXPECT_EQ(hero.WinCount, c.heroWins);
    EXPECT_EQ(target.WinCount, c.targetWins);
    EXPECT_EQ(hero.NumberOfDamageBattles, c.damageBattles);
    EXPECT_EQ(target.NumberOfDamageBattles, c.damageBattles);
    EXPECT_EQ(hero.NumberOfRounds, c.rounds);
    EXPECT_EQ(target.NumberOfRounds, c.rounds);
  }
}

TEST(BattleRuns, FiguresOfASideThatNeverHitsAndTheRoundBound) {
  SteadyRandom random;
  DamageResults hero("Hero", 2), target("Target", 2);
  // Neither side can hurt the other: each battle stops at the bound and has no winner.
  BattleSimulation::RunBattlesSimulation(Fighter(10, 0), Fighter(10, 0), 2, hero, target, true, random);
  // A side without attack draws neither roll nor factor, so even battles that run to the bound
  // leave the random source untouched.
  EXPECT_EQ(random.draws, 0);
  EXPECT_EQ(hero.NumberOfRounds, 2 * BattleSimulation::MaxRoundsPerBattle);
  EXPECT_EQ(hero.NumberOfDamageBattles, 0);
  EXPECT_EQ(hero.NumberOfDamageRounds, 0);
  EXPECT_EQ(hero.WinCount + target.WinCount, 0);
  // The minimum starts at the largest 32-bit value and stays there if nothing lands, so a reader
  // must check for hits before showing it. The average is 0 in that case.
  EXPECT_EQ(hero.MinDamage, 2147483647);
  EXPECT_EQ(hero.MaxDamage, 0);
  EXPECT_EQ(hero.AverageDamage, 0);
  // One for each round: the blows of the opponent that did no damage are booked on the side they
  // were aimed at.
  EXPECT_EQ(hero.HitsBlocked, 2 * BattleSimulation::MaxRoundsPerBattle);

  // The hero's strikes against defence: 3 a blow (ceiling of 2.5), landed over four rounds of 12 health.
  DamageResults h("Hero", 1), t("Target", 1);
  BattleSimulation::RunBattlesSimulation(Fighter(12, 10), Fighter(12, 0, 10), 1, h, t, true, random);
  EXPECT_EQ(h.MinDamage, 3);
  EXPECT_EQ(h.MaxDamage, 3);
  EXPECT_EQ(h.TotalDamage, 12);
  EXPECT_EQ(h.AverageDamage, 3);
  EXPECT_EQ(h.HitsLanded, 4);
  EXPECT_EQ(h.HitsBlocked, 4);  // the target's blows that did nothing
  // Each of the hero's blows landed, so the target has nothing to count as blocked.
  EXPECT_EQ(t.HitsBlocked, 0);
  EXPECT_EQ(h.NumberOfDamageRounds, 4);
  EXPECT_EQ(t.MinDamage, 2147483647);
  EXPECT_EQ(t.AverageDamage, 0);
}

TEST(BattleRuns, ASeededRunRepeatsAndMissingHealthRecordsNothing) {
  const StatTable hero = Fighter(60, 12, 4), target = Fighter(55, 9, 6);
  DamageResults first("Hero", 200), firstTarget("Target", 200), second("Hero", 200),
      secondTarget("Target", 200);
  // Drawing advances a generator, so each run needs its own, started from the same seed.
  SeededStrikeRandom a(7), b(7);
  BattleSimulation::RunBattlesSimulation(hero, target, 200, first, firstTarget, true, a);
  BattleSimulation::RunBattlesSimulation(hero, target, 200, second, secondTarget, true, b);
  EXPECT_EQ(first.TotalDamage, second.TotalDamage);
  EXPECT_EQ(first.WinCount, second.WinCount);
  EXPECT_EQ(firstTarget.WinCount, secondTarget.WinCount);
  EXPECT_EQ(first.NumberOfRounds, second.NumberOfRounds);
  EXPECT_GT(first.WinCount + firstTarget.WinCount, 0);
  // The hero's attack is 12, and the target's defence can only lower a blow from there.
  EXPECT_LE(first.MaxDamage, 12);

  StatTable noHealth = hero;
  // Health is required on either side even for one-round battles, where it is not simulated. The
  // check precedes the first draw and the first record, so a refused run leaves the results as
  // they were.
  noHealth.erase(StatType::Health);
  DamageResults h("Hero", 5), t("Target", 5);
  SteadyRandom random;
  EXPECT_THROW(BattleSimulation::RunBattlesSimulation(noHealth, target, 5, h, t, false, random),
               std::invalid_argument);
  EXPECT_THROW(BattleSimulation::RunBattlesSimulation(hero, noHealth, 5, h, t, false, random),
               std::invalid_argument);
  EXPECT_EQ(h.NumberOfRounds, 0);
  EXPECT_EQ(h.HitsLanded + h.HitsBlocked + t.HitsLanded, 0);
  EXPECT_EQ(random.draws, 0);
}

TEST(BattleRuns, StringValuesAndStatReads) {
  EXPECT_EQ(StringValue("Attack", "12").ToString(), "Attack: 12");
  const StatTable stats{{StatType::Attack, 12}};
  EXPECT_EQ(StatListExtension::GetStat(stats, StatType::Attack), 12);
  // A stat that is not in the table reads as 0, so GetStat cannot tell a missing stat from a zero
  // one.
  EXPECT_EQ(StatListExtension::GetStat(stats, StatType::Health), 0);
}

}  // namespace
}  // namespace varnhold

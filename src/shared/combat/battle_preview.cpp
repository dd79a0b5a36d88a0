/*
 * Runs repeated fights between two stat tables and prepares skills and stats for a preview.
 * RunBattlesSimulation gets both damages of a round from CalculateDamageDone, hands each to
 * Record, which books it on both sides, and fills in averages and battle counts after the last
 * battle. Hits, totals and wins add to what the results already hold, while averages divide by the
 * strikes of this run, so the results should start at their defaults. Generate and StatRows stand
 * apart from the fights and share no state with them.
 */
#include "shared/combat/battle_preview.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "shared/combat/battle_simulation.h"
#include "shared/combat/experience.h"
#include "shared/text/enum_traits.h"

namespace varnhold {

namespace {

// The server's integers wrap.
std::int32_t Wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Books one blow on both sides: a zero counts as a block for the other side. Strikes of 5, 0 and 3
// on default results leave the striker with MinDamage 3, MaxDamage 5, TotalDamage 8 and HitsLanded
// 2, and the other side with HitsBlocked 1.
void Record(std::int32_t damage, DamageResults& striker, DamageResults& other) {
  striker.MaxDamage = std::max(striker.MaxDamage, damage);
  if (damage >= 1 && damage < striker.MinDamage) striker.MinDamage = damage;
  if (damage != 0) {
    ++striker.HitsLanded;
  } else {
    ++other.HitsBlocked;
  }
  striker.TotalDamage = Wrap(static_cast<std::int64_t>(striker.TotalDamage) + damage);
}

// Rounds up, so 10 damage over 4 strikes averages 3. No strikes gives 0 instead of a division by
// zero.
std::int32_t Average(std::int32_t total, std::int64_t strikes) {
  if (strikes == 0) return 0;
  return static_cast<std::int32_t>(std::ceil(static_cast<float>(total) / static_cast<float>(strikes)));
}

}  // namespace

std::int32_t StatListExtension::GetStat(const StatTable& stats, StatType statType) {
  const auto it = stats.find(statType);
  return it == stats.end() ? 0 : it->second;
}

// Each percent takes its share of CombatLevel / 0.32, which is floored to a level and turned into
// experience. At combat level 32 the base is 100, so 25 percent gives level 25.
std::vector<Skill> CombatSkillsGenerator::Generate() const {
  const float a = static_cast<float>(CombatLevel) / 0.32f;
  auto experience = [a](SkillType skill, std::int32_t percent) {
    const float share = a * (static_cast<float>(percent) / 100.0f);
    const auto level = static_cast<std::int32_t>(std::floor(share));
    // A weighting of 0 percent still gets the experience of level 1.
    return Experience::XpForLevel(skill, std::max(level, 1));
  };
  const std::int64_t strength = experience(SkillType::Strength, StrengthPercent);
  const std::int64_t dexterity = experience(SkillType::Dexterity, DexterityPercent);
  const std::int64_t defence = experience(SkillType::Defence, DefencePercent);
  const std::int64_t intuition = experience(SkillType::Intuition, IntuitionPercent);
  const std::int64_t sum = strength + dexterity + defence + intuition;
  return {Skill(SkillType::Strength, strength), Skill(SkillType::Dexterity, dexterity),
          Skill(SkillType::Defence, defence),   Skill(SkillType::Intuition, intuition),
          Skill(SkillType::Vitality, sum / 3),  Skill(SkillType::Fencing, sum)};
}

std::vector<StringValue> StatRows(const StatTable& stats) {
  // Copied and sorted so that the row order does not depend on how the table iterates; pairs
  // compare by type first.
  std::vector<std::pair<StatType, std::int32_t>> sorted(stats.begin(), stats.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<StringValue> rows;
  rows.reserve(sorted.size());
  for (const auto& [type, value] : sorted) rows.emplace_back(EnumName(type), std::to_string(value));
  return rows;
}

void BattleSimulation::RunBattlesSimulation(const StatTable& heroStats, const StatTable& targetStats,
                                            std::int32_t numOfBattles, DamageResults& heroResults,
                                            DamageResults& targetResults, bool simulateHealth,
                                            IStrikeRandom& random) {
  if (!heroStats.contains(StatType::Health)) throw std::invalid_argument("The hero's stats have no Health");
  if (!targetStats.contains(StatType::Health))
    throw std::invalid_argument("The target's stats have no Health");
  // These count only strikes that did damage, so the averages are per damaging strike and not per
  // round.
  std::int64_t heroStrikes = 0, targetStrikes = 0;
  std::int32_t battlesWon = 0, rounds = 0, damageRounds = 0;
  for (std::int32_t battle = 0; battle < numOfBattles; ++battle) {
    // Every battle starts again from the full Health of the tables; nothing carries over but the
    // tallies.
    std::int32_t hh = StatListExtension::GetStat(heroStats, StatType::Health);
    std::int32_t th = StatListExtension::GetStat(targetStats, StatType::Health);
    std::int32_t f = 0, e = 0, battleRounds = 0;
    bool again = true;
    while (again) {
      // The hero's draws come first in each round. Swapping the two calls would change the outcome
      // of a seeded run.
      f = CalculateDamageDone(heroStats, targetStats, random);
      Record(f, heroResults, targetResults);
      e = CalculateDamageDone(targetStats, heroStats, random);
      Record(e, targetResults, heroResults);
      // Both blows of a round land together.
      hh = std::max(Wrap(static_cast<std::int64_t>(hh) - e), 0);
      // Stopping at 0 makes a double knockout a draw whatever the surplus: health 5 and 3 against
      // blows of 9 and 4 ends at 0 and 0, so neither side is ahead.
      th = std::max(Wrap(static_cast<std::int64_t>(th) - f), 0);
      ++battleRounds;
      if (f > 0) ++heroStrikes;
      if (e > 0) ++targetStrikes;
      // Without simulated health this is false at once, which gives the single round.
      again = simulateHealth && hh >= 1 && th > 0 && battleRounds < MaxRoundsPerBattle;
    }
    rounds = Wrap(static_cast<std::int64_t>(rounds) + battleRounds);
    DamageResults* winner = nullptr;
    if (simulateHealth) {
      // Both sides are still standing, so the round limit ended the battle, and the higher
      // remaining health must not count as a win.
      const bool cutOff = hh >= 1 && th > 0;
      if (!cutOff && th > hh) winner = &targetResults;
      if (!cutOff && hh > th) winner = &heroResults;
    } else {
      // With one round and no health to compare, the harder blow wins; equal blows and two misses
      // have no winner.
      if (e > 0 && e > f) winner = &targetResults;
      if (f > 0 && f > e) winner = &heroResults;
    }
    // A battle without a winner has already added its rounds to the total, but stays out of the
    // wins and the damage rounds.
    if (!winner) continue;
    ++winner->WinCount;
    ++battlesWon;
    damageRounds = Wrap(static_cast<std::int64_t>(damageRounds) + battleRounds);
  }
  heroResults.AverageDamage = Average(heroResults.TotalDamage, heroStrikes);
  targetResults.AverageDamage = Average(targetResults.TotalDamage, targetStrikes);
  for (DamageResults* side : {&heroResults, &targetResults}) {
    // Both sides get the same figure, the wins of hero and target together. NumberOfBattles is
    // left as the caller set it.
    side->NumberOfDamageBattles = battlesWon;
    side->NumberOfRounds = rounds;
  }
  heroResults.NumberOfDamageRounds = damageRounds;
}

}  // namespace varnhold

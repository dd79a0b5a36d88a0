/*
 * Rolls the damage of strikes from two stat tables and a source of random draws.
 * CalculateDamageDone runs CalculateDamage once per attack kind on the same source, and each
 * strike draws for the hit first and for the damage only after a hit. How many draws a strike
 * takes therefore depends on its result, and changing the order of calls or draws changes every
 * later result of a seeded fight.
 */
#include "shared/combat/battle_simulation.h"

#include <cmath>
#include <limits>

#include "shared/util/wrapping_int.h"

namespace varnhold {
namespace {

std::int32_t GetStat(const StatTable& table, StatType type) {
  auto it = table.find(type);
  return it == table.end() ? 0 : it->second;
}

}  // namespace

std::int32_t SeededStrikeRandom::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
  // An empty or reversed range returns its lower end and uses up no draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Taken in 64 bits because the distance between two int32 values can exceed int32.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // A plain remainder gives the same number with every standard library, which
  // std::uniform_int_distribution does not promise. An engine value of 12345 in the range 0 to
  // 10000 gives 2345.
  return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(_engine() % span));
}

// The engine yields 32-bit values, so dividing by 2 to the power of 32 keeps the result below 1.
double SeededStrikeRandom::NextDouble() { return static_cast<double>(_engine()) / 4294967296.0; }

std::int32_t BattleSimulation::CalculateDamage(const StatTable& attacker, const StatTable& defender,
                                               StatType attack, StatType defence, StatType accuracy,
                                               StatType block, IStrikeRandom& random) {
  const std::int32_t atk = GetStat(attacker, attack);
  if (atk == 0) return 0;
  const std::int32_t acc = GetStat(attacker, accuracy);
  const std::int32_t blk = GetStat(defender, block);
  // Both 0 leaves the chance undefined, which misses.
  const float h = static_cast<float>(acc) / static_cast<float>(WrappingAdd(acc, blk)) * 10000.0f;
  const std::int32_t r = random.Next(0, 10000);
  // The negated form matters: NaN compares false, so an undefined chance misses, while h < r would
  // let it hit. With accuracy 30 against block 10, h is 7500 and rolls from 0 to 7500 hit.
  if (!(h >= static_cast<float>(r))) return 0;
  const std::int32_t def = GetStat(defender, defence);
  const double u = random.NextDouble();
  // Attack 20 against defence 20 gives q = 10; a draw of 0.5 then scales it by 0.75 to 7.5, which
  // rounds up to 8.
  const float q =
      static_cast<float>(atk) / static_cast<float>(WrappingAdd(atk, def)) * static_cast<float>(atk);
  const double damage = std::ceil(std::max((u * 0.5 + 0.5) * static_cast<double>(q), 1.0));
  // Stats that cancel out (defence the negative of attack) divide by zero: the blow is capped, never an
  // integer out of range.
  if (std::isnan(damage)) return 1;
  if (damage >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(damage);
}

std::int32_t BattleSimulation::CalculateDamageDone(const StatTable& attacker, const StatTable& defender,
                                                   IStrikeRandom& random) {
  const std::int32_t melee = CalculateDamage(attacker, defender, StatType::Attack, StatType::Defence,
                                             StatType::Accuracy, StatType::Block, random);
  const std::int32_t ranged =
      CalculateDamage(attacker, defender, StatType::RangedAttack, StatType::RangedDefence,
                      StatType::RangedAccuracy, StatType::RangedBlock, random);
  const std::int32_t magic =
      CalculateDamage(attacker, defender, StatType::MagicAttack, StatType::MagicDefence,
                      StatType::MagicAccuracy, StatType::MagicBlock, random);
  return WrappingAdd(WrappingAdd(melee, ranged), magic);
}

}  // namespace varnhold

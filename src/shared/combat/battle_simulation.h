#pragma once

#include <cstdint>
#include <random>

#include "shared/stats/player_stat_rules.h"
#include "shared/stats/stats.h"

namespace varnhold {

struct DamageResults;

// The draws a strike takes. The game server's fights and the design previews each bring their own, so
// that a seeded fight repeats exactly.
class IStrikeRandom {
 public:
  virtual ~IStrikeRandom() = default;
  // [minInclusive, maxExclusive).
  virtual std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive) = 0;
  // [0, 1).
  virtual double NextDouble() = 0;
};

// A reproducible source: the same seed gives the same draws on every platform.
class SeededStrikeRandom : public IStrikeRandom {
 public:
  explicit SeededStrikeRandom(std::uint32_t seed) : _engine(seed) {}
  std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive) override;
  double NextDouble() override;

 private:
  std::mt19937 _engine;
};

// The hit and damage rules of combat, as the game server applies them: the hit chance from accuracy
// against block, the damage from attack against defence with a random factor between one half and one.
class BattleSimulation {
 public:
  // One strike with the given stat types of the attacker's and the defender's tables (a missing entry
  // reads 0). No attack does no damage and draws nothing; a miss does 0; a hit at least 1.
  static std::int32_t CalculateDamage(const StatTable& attacker, const StatTable& defender, StatType attack,
                                      StatType defence, StatType accuracy, StatType block,
                                      IStrikeRandom& random);
  // A round: the melee, ranged and magic strikes, in that order, summed.
  static std::int32_t CalculateDamageDone(const StatTable& attacker, const StatTable& defender,
                                          IStrikeRandom& random);

  // With health simulated, a battle ends after this many rounds at the latest; one cut off there has no
  // winner (two sides that cannot hurt each other would fight forever).
  static constexpr std::int32_t MaxRoundsPerBattle = 10000;

  // Fights the battles, each side striking once a round, and adds the figures into both results. Without
  // health simulated every battle is one round. Both tables must hold Health: a table without it throws
  // std::invalid_argument before anything is recorded.
  static void RunBattlesSimulation(const StatTable& heroStats, const StatTable& targetStats,
                                   std::int32_t numOfBattles, DamageResults& heroResults,
                                   DamageResults& targetResults, bool simulateHealth, IStrikeRandom& random);
};

}  // namespace varnhold

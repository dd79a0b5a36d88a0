#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/combat/skills.h"
#include "shared/stats/player_stat_rules.h"
#include "shared/stats/stats.h"

namespace varnhold {

// A text row of a preview: a label and its value.
struct StringValue {
  std::string Label;
  std::string Value;

  StringValue() = default;
  StringValue(std::string label, std::string value) : Label(std::move(label)), Value(std::move(value)) {}
  std::string ToString() const { return Label + ": " + Value; }
  friend bool operator==(const StringValue&, const StringValue&) = default;
};

struct StatListExtension {
  // 0 when the table lacks the stat.
  static std::int32_t GetStat(const StatTable& stats, StatType statType);
};

// Combat skills for a character of a combat level, split by percent weightings; the design previews use
// them in place of a played character.
struct CombatSkillsGenerator {
  std::int32_t CombatLevel = 0;
  std::int32_t StrengthPercent = 0;
  std::int32_t DexterityPercent = 0;
  std::int32_t DefencePercent = 0;
  std::int32_t IntuitionPercent = 0;

  // Strength, Dexterity, Defence, Intuition, then Vitality (a third of their experience) and Fencing (all
  // of it), standing for the weapon skill.
  std::vector<Skill> Generate() const;
};

// The figures of one side over a run of simulated battles.
struct DamageResults {
  std::int32_t NumberOfBattles = 1;
  // Battles that had a winner.
  std::int32_t NumberOfDamageBattles = 0;
  // Rounds of the battles that had a winner (the hero's side only).
  std::int32_t NumberOfDamageRounds = 0;
  std::int32_t NumberOfRounds = 0;
  std::string Title;
  std::vector<StringValue> Skills;
  std::vector<std::string> Equipment;
  std::vector<StringValue> Stats;
  // The smallest damage of a strike that did damage; stays at the maximum when none did.
  std::int32_t MinDamage = 2147483647;
  std::int32_t MaxDamage = 0;
  std::int32_t TotalDamage = 0;
  std::int32_t AverageDamage = 0;
  std::int32_t HitsLanded = 0;
  // Strikes of the other side that did no damage.
  std::int32_t HitsBlocked = 0;
  std::int32_t WinCount = 0;

  DamageResults() = default;
  DamageResults(std::string title, std::int32_t numberOfBattles)
      : NumberOfBattles(numberOfBattles), Title(std::move(title)) {}
};

// The stat table as text rows, in stat-type order.
std::vector<StringValue> StatRows(const StatTable& stats);

}  // namespace varnhold

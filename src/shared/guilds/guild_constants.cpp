/*
 * Holds the fixed rules of guilds: prices, member limits per rank, the bonus table of each guild
 * skill and the stats those skills raise. The tables are function statics, built on the first call
 * and shared by reference as read-only data. A bonus is found in two steps: GuildExperiance turns
 * experience into a level, and the level picks a position in the skill's table.
 */
#include "shared/guilds/guild_constants.h"

#include <algorithm>
#include <string>

#include "shared/util/logger.h"
#include "shared/guilds/guild_experiance.h"
#include "shared/inventory/item_constants.h"

namespace varnhold {

namespace {

InventorySlot Credits(std::int32_t amount) {
  InventorySlot slot;
  slot.ItemId = ItemConstants::CreditsId;
  slot.ItemCount = amount;
  return slot;
}

}  // namespace

const InventorySlot& GuildConstants::CreateGuildCost() {
  static const InventorySlot kCost = Credits(1000000);
  return kCost;
}

const InventorySlot& GuildConstants::RenameGuildCost() {
  static const InventorySlot kCost = Credits(100000);
  return kCost;
}

const std::map<GuildMemberRank, std::int32_t>& GuildConstants::MaxMembersOfRank() {
  // Each limit counts for its rank alone. Open invitations and join requests are ranks as well, so
  // they have their own limits of 50 and use up none of the others.
  static const std::map<GuildMemberRank, std::int32_t> kLimits{
      {GuildMemberRank::Leader, 1},     {GuildMemberRank::R4, 10},  {GuildMemberRank::R3, 100},
      {GuildMemberRank::R2, 100},       {GuildMemberRank::R1, 100}, {GuildMemberRank::Invited, 50},
      {GuildMemberRank::Requested, 50},
  };
  return kLimits;
}

const std::map<GuildSkillType, std::vector<std::int32_t>>& GuildConstants::SkillValues() {
  // 9 is left out of every table on purpose.
  static const std::vector<std::int32_t> kCombatBoost{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
  static const std::vector<std::int32_t> kXpBoost{0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
  // An entry's position is its level minus one, and the table's length is the skill's highest
  // level, so inserting a value shifts the bonus of each later level and raises the maximum. With
  // 9 left out, level 9 of a combat boost gives 8 and level 10 gives 10.
  static const std::map<GuildSkillType, std::vector<std::int32_t>> kValues{
      {GuildSkillType::AttackPercentBoost, kCombatBoost},
      {GuildSkillType::DefencePercentBoost, kCombatBoost},
      {GuildSkillType::AccuracyPercentBoost, kCombatBoost},
      {GuildSkillType::BlockPercentBoost, kCombatBoost},
      {GuildSkillType::HealthPercentBoost,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {GuildSkillType::SkillXpPercentBoost, kXpBoost},
      {GuildSkillType::CombatXpPercentBoost, kXpBoost},
      {GuildSkillType::Membership, {25, 30, 35, 40, 45, 50, 60, 70, 80, 100}},
  };
  return kValues;
}

const std::vector<std::pair<StatType, GuildSkillType>>& GuildConstants::MapToStat() {
  // Attack, defence, accuracy and block each feed three stats, health only one. The two experience
  // boosts and Membership raise no stat here and so have no row.
  static const std::vector<std::pair<StatType, GuildSkillType>> kMap{
      {StatType::AccuracyPercent, GuildSkillType::AccuracyPercentBoost},
      {StatType::RangedAccuracyPercent, GuildSkillType::AccuracyPercentBoost},
      {StatType::MagicAccuracyPercent, GuildSkillType::AccuracyPercentBoost},
      {StatType::AttackPercent, GuildSkillType::AttackPercentBoost},
      {StatType::RangedAttackPercent, GuildSkillType::AttackPercentBoost},
      {StatType::MagicAttackPercent, GuildSkillType::AttackPercentBoost},
      {StatType::BlockPercent, GuildSkillType::BlockPercentBoost},
      {StatType::RangedBlockPercent, GuildSkillType::BlockPercentBoost},
      {StatType::MagicBlockPercent, GuildSkillType::BlockPercentBoost},
      {StatType::DefencePercent, GuildSkillType::DefencePercentBoost},
      {StatType::RangedDefencePercent, GuildSkillType::DefencePercentBoost},
      {StatType::MagicDefencePercent, GuildSkillType::DefencePercentBoost},
      {StatType::HealthPercent, GuildSkillType::HealthPercentBoost},
  };
  return kMap;
}

const std::vector<GuildSkillType>& GuildConstants::GuildSkillTypes() {
  // Taken from the enum's member table, so a skill listed there appears here without a change.
  // Sorting by number makes the result independent of the order of that table.
  static const std::vector<GuildSkillType> kTypes = [] {
    std::vector<GuildSkillType> types;
    for (const auto& member : EnumTraits<GuildSkillType>::Members()) types.push_back(member.Value);
    std::sort(types.begin(), types.end());
    return types;
  }();
  return kTypes;
}

std::int32_t GuildConstants::GetSkillValueFromLevel(GuildSkillType skillType, std::int32_t level) {
  const auto found = SkillValues().find(skillType);
  if (found == SkillValues().end()) {
    Logger::Instance().LogError("Guild skill has no value table: " + EnumName(skillType));
    return 0;
  }
  const auto& table = found->second;
  // Signed 64-bit values keep the subtractions here from wrapping, even for the lowest 32-bit
  // level. The table must hold at least one value, or the upper bound of the clamp would fall
  // below its lower one.
  const auto last = static_cast<std::int64_t>(table.size()) - 1;
  // A level of 0 (experience below zero) would index before the table.
  const auto index = std::clamp<std::int64_t>(static_cast<std::int64_t>(level) - 1, 0, last);
  // For a combat boost, level 10 reads index 9 and gives 10, while level 15 is held at index 11
  // and gives 12.
  return table[static_cast<std::size_t>(index)];
}

std::int32_t GuildConstants::GetSkillValueFromXp(GuildSkillType skillType, std::int64_t xp) {
  // With 31,000 experience the level is the fifth root of 32, which is 2, so the health boost is
  // 1.
  return GetSkillValueFromLevel(skillType, GuildExperiance::ToLevel(xp));
}

std::int32_t GuildConstants::MaxSkillLevel(GuildSkillType skillType) {
  const auto found = SkillValues().find(skillType);
  // An unknown skill has a highest level of 0 and, unlike in the value lookup, is not logged.
  return found == SkillValues().end() ? 0 : static_cast<std::int32_t>(found->second.size());
}

}  // namespace varnhold

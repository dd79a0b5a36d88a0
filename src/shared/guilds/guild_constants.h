#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "shared/guilds/guild_types.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/stats/stats.h"

namespace varnhold {

class GuildConstants {
 public:
  static constexpr std::int32_t MaxGuildApplications = 100;

  // The price of founding a guild: 1,000,000 credits.
  static const InventorySlot& CreateGuildCost();
  // The price of renaming a guild, which also prices a prefix change: 100,000 credits.
  static const InventorySlot& RenameGuildCost();

  static const std::map<GuildMemberRank, std::int32_t>& MaxMembersOfRank();
  // Per skill, the bonus at levels 1, 2, 3 ...; a skill's highest level is the length of its table.
  static const std::map<GuildSkillType, std::vector<std::int32_t>>& SkillValues();
  // The percent stat each guild skill raises, in declaration order.
  static const std::vector<std::pair<StatType, GuildSkillType>>& MapToStat();
  static const std::vector<GuildSkillType>& GuildSkillTypes();

  // Levels start at 1; levels past the table give its last value, and levels below 1 its first.
  static std::int32_t GetSkillValueFromLevel(GuildSkillType skillType, std::int32_t level);
  static std::int32_t GetSkillValueFromXp(GuildSkillType skillType, std::int64_t xp);
  static std::int32_t MaxSkillLevel(GuildSkillType skillType);
};

}  // namespace varnhold

#include "social/player_guild_controller.h"

#include "shared/guilds/guild_constants.h"

namespace varnhold {

std::optional<std::unordered_map<StatType, std::int32_t>> PlayerGuildController::GetStatBonuses() const {
  if (!_guild || !_guild->GuildData || !_guild->GuildSkills) return std::nullopt;
  std::unordered_map<StatType, std::int32_t> bonuses;
  for (const auto& [statType, skillType] : GuildConstants::MapToStat()) {
    bonuses[statType] += GuildUtils::GetSkillValue(_guild->GuildSkills, skillType);
  }
  return bonuses;
}

}  // namespace varnhold

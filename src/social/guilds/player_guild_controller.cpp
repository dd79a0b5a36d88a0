#include "social/guilds/player_guild_controller.h"

#include "shared/guilds/guild_constants.h"

namespace varnhold {

std::optional<std::unordered_map<StatType, std::int32_t>> PlayerGuildController::GetStatBonuses() const {
  if (!_guild || !_guild->GuildData || !_guild->GuildSkills || _guild->GuildSkills->empty())
    return std::nullopt;
  // Only the skills the guild has: a missing one gives no entry, not a zero one.
  std::unordered_map<StatType, std::int32_t> bonuses;
  for (const auto& [statType, skillType] : GuildConstants::MapToStat()) {
    if (!_guild->GuildSkills->contains(skillType)) continue;
    bonuses[statType] += GuildUtils::GetSkillValue(_guild->GuildSkills, skillType);
  }
  return bonuses;
}

}  // namespace varnhold

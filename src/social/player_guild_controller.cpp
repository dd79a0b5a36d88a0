/*
 * Answers questions about a player's guild from two separate lists: the player's own requests and
 * invites, and the guild's member list, which also holds people who have only asked to join.
 * Nothing here changes either list.
 */
#include "social/player_guild_controller.h"

#include <algorithm>

#include "shared/guilds/guild_constants.h"

namespace varnhold {

bool PlayerGuildController::HasInvites() const {
  return std::any_of(_requestsAndInvites.begin(), _requestsAndInvites.end(),
                     [](const auto& entry) { return entry && entry->Rank == GuildMemberRank::Invited; });
}

bool PlayerGuildController::HasRequestsToManage() const {
  if (!_guild) return false;
  return std::any_of(_guild->GuildMembers.begin(), _guild->GuildMembers.end(),
                     [](const auto& entry) { return entry && entry->Rank == GuildMemberRank::Requested; });
}

std::vector<std::shared_ptr<GuildMember>> PlayerGuildController::GetFilteredGuildMembers() const {
  std::vector<std::shared_ptr<GuildMember>> members;
  if (!_guild) return members;
  for (const auto& entry : _guild->GuildMembers) {
    // Null entries must be dropped here, since the sort below dereferences both sides.
    if (entry && entry->Rank >= GuildMemberRank::R1) members.push_back(entry);
  }
  // Stable, so members that compare equal keep the guild list's order.
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
  return members;
}

std::optional<std::unordered_map<StatType, std::int32_t>> PlayerGuildController::GetStatBonuses() const {
  if (!_guild || !_guild->GuildData || !_guild->GuildSkills || _guild->GuildSkills->empty())
    return std::nullopt;
  // Only the skills the guild has: a missing one gives no entry, not a zero one.
  std::unordered_map<StatType, std::int32_t> bonuses;
  for (const auto& [statType, skillType] : GuildConstants::MapToStat()) {
    if (!_guild->GuildSkills->contains(skillType)) continue;
    // Adds rather than assigns: if two skills worth 3 and 5 raise one stat, its entry becomes 8. A
    // new entry starts at zero.
    bonuses[statType] += GuildUtils::GetSkillValue(_guild->GuildSkills, skillType);
  }
  return bonuses;
}

}  // namespace varnhold

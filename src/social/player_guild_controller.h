#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "entities/network/controller.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/stats_inputs.h"
#include "hud/hud_controllers.h"
#include "shared/guilds/guild.h"

namespace varnhold {

// A player's guild (none outside a guild) with the player's open requests and invites, and the stat
// bonuses that the guild's skills give.
class PlayerGuildController : public Controller,
                              public IPlayerGuildSource,
                              public IGuildStatBonuses,
                              public IPlayerGuildController {
 public:
  using MemberList = std::vector<std::shared_ptr<GuildMember>>;

  PlayerGuildController(std::shared_ptr<varnhold::Guild> guild, MemberList requestsAndInvites)
      : _guild(std::move(guild)), _requestsAndInvites(std::move(requestsAndInvites)) {}

  std::shared_ptr<varnhold::Guild> Guild() const override { return _guild; }
  const MemberList& GuildRequestsAndInvites() const { return _requestsAndInvites; }

  // The player's own list holds an invitation from a guild.
  bool HasInvites() const override;
  // The guild's list holds a join request waiting for an officer (whatever the player's own rank).
  bool HasRequestsToManage() const override;
  // The guild's members of rank R1 and above in their natural order; empty without a guild.
  std::vector<std::shared_ptr<GuildMember>> GetFilteredGuildMembers() const override;
  // Each guild skill's value under the stat it raises; none without a guild, guild data or skills.
  std::optional<std::unordered_map<StatType, std::int32_t>> GetStatBonuses() const override;

  void Activate() override {}
  void Deactivate() override {}

 private:
  std::shared_ptr<varnhold::Guild> _guild;
  MemberList _requestsAndInvites;
};

}  // namespace varnhold

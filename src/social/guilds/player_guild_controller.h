#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/events/event_type.h"
#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/stats_inputs.h"
#include "hud/hud_controllers.h"
#include "shared/guilds/guild.h"
#include "shared/packets/server_packet.h"
#include "shared/util/guid.h"

namespace varnhold {

enum class GuildMemberListFilter : std::int32_t {
  Members = 0,   // rank R1 and above
  Requests = 1,  // invited players and join requests
};

// A player's guild (none outside a guild) with the player's open requests and invites, and the stat
// bonuses that the guild's skills give. Guild state changes here only from the server's messages; the
// requests go out behind a confirm dialog and change nothing until the server answers.
class PlayerGuildController : public Controller,
                              public IPlayerGuildSource,
                              public IGuildStatBonuses,
                              public IPlayerGuildController {
 public:
  using MemberList = std::vector<std::shared_ptr<GuildMember>>;

  // Empty entries of either list are dropped; a guid named twice in the member list keeps its first entry.
  PlayerGuildController(std::shared_ptr<varnhold::Guild> guild, MemberList requestsAndInvites);

  // The guild while it has a header; none otherwise.
  std::shared_ptr<varnhold::Guild> Guild() const override;
  const MemberList& GuildRequestsAndInvites() const { return _guildRequestsAndInvites; }

  // Sorted in member order; none without a guild or with an empty member list.
  std::optional<MemberList> GetFilteredGuildMembers(GuildMemberListFilter filter) const;
  // The members (rank R1 and above), sorted; empty without a guild.
  MemberList GetFilteredGuildMembers() const override;
  void UpdateFilteredMembers();
  int GetFilterCount(GuildMemberListFilter filter) const;
  std::shared_ptr<GuildMember> GetGuildMember(int index, GuildMemberListFilter filter) const;
  std::shared_ptr<GuildMember> GetGuildLeaderMember() const;
  std::optional<GuildMemberRank> GetMemberRank(const Guid& playerGuid) const;
  bool IsGuildMember(const Guid& playerGuid) const;
  std::shared_ptr<GuildMember> GetLocalGuildMember() const;
  // The guild's list holds a join request waiting for an officer (whatever the player's own rank).
  bool HasRequestsToManage() const override;
  // The player's own list holds an invitation from a guild.
  bool HasInvites() const override;
  bool HasInviteFrom(const Guid& guildGuid) const;
  bool HasRequestTo(const Guid& guildGuid) const;
  std::shared_ptr<GuildMember> GetInviteOrRequest(const Guid& guildGuid) const;
  // Each guild skill's value under the stat it raises; none without a guild, guild data or skills.
  std::optional<std::unordered_map<StatType, std::int32_t>> GetStatBonuses() const override;

  // Confirmed requests: each opens the confirm dialog and sends on "Confirm".
  static void Apply(const Guid& guildGuid, const std::string& guildName);
  static void CancelRequest(const Guid& guildGuid, const std::string& guildName);
  static void AcceptInvite(const Guid& guildGuid, const std::string& guildName);
  static void DeclineInvite(const Guid& guildGuid, const std::string& guildName);
  // These need the player to be in a guild; otherwise nothing happens.
  void AcceptRequest(const Guid& playerGuid, const std::string& playerName) const;
  void DeclineRequest(const Guid& playerGuid, const std::string& playerName) const;
  void Cancelinvite(const Guid& playerGuid, const std::string& playerName) const;
  void KickMember(const Guid& playerGuid, const std::string& playerName) const;
  void InviteMember(const Guid& playerGuid, const std::string& playerName) const;

  void OnUpdateGuildMemberPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildDescriptionUpdatePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildNameUpdatePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildPrefixUpdatePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildAllowRequestsUpdatePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildInfoPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildDeleteRequestOrInvitePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildLeavePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildJoinPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildEpUpdatePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnGuildStarSkillUpdatePacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  // Always rebuilt from the guild's list, so no earlier guild's members survive a join.
  void RebuildMemberMap();
  void RaiseEvent(EventType type) const;
  void UpdateNamePlate() const;

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::unordered_map<Guid, std::shared_ptr<GuildMember>> _guildMembers;
  std::map<GuildMemberListFilter, MemberList> _guildMembersFiltered;
  MemberList _guildRequestsAndInvites;
  std::shared_ptr<varnhold::Guild> _guild;
};

}  // namespace varnhold

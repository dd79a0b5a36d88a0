/*
 * Small lookups and updates on the social hub's players, each under the hub's mutex. Point lookups
 * use the stored records, while cards exist only for players who are online.
 */
#include "sandbox/sandbox_social.h"

#include "shared/packets/server/party_packets.h"

namespace varnhold {

std::shared_ptr<PlayerEldrithPointsData> SandboxSocial::PointsOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  // An unknown player gets default points, never null.
  auto it = _records.find(playerGuid);
  return std::make_shared<PlayerEldrithPointsData>(it == _records.end() ? PlayerEldrithPointsData{}
                                                                        : it->second.Points);
}

std::optional<SandboxSocial::PlayerCard> SandboxSocial::CardOf(const Guid& playerGuid) const {
  std::lock_guard lock(_mutex);
  auto it = _online.find(playerGuid);
  if (it == _online.end()) return std::nullopt;
  return it->second.Card;
}

void SandboxSocial::SetAvatar(const Guid& playerGuid, std::int32_t avatar) {
  std::lock_guard lock(_mutex);
  if (auto it = _online.find(playerGuid); it != _online.end()) it->second.Card.Avatar = avatar;
  PartyRecord* party = FindParty(playerGuid);
  // The party is updated even when the player is not online.
  auto member = party ? MemberOf(*party, playerGuid) : nullptr;
  if (!member) return;
  member->Avatar = avatar;
  for (const auto& partner : party->Members) {
    // The player already knows the new avatar; each partner gets a separate copy of the member.
    if (partner->PlayerGuid == playerGuid) continue;
    auto update = std::make_shared<ServerPartyMemberUpdatePacket>();
    update->PartyMember = std::make_shared<PartyMember>(*member);
    SendTo(partner->PlayerGuid, update);
  }
}

void SandboxSocial::ExpireInvitations() {
  std::lock_guard lock(_mutex);
  DropExpiredInvites();
}

}  // namespace varnhold

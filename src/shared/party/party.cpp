/*
 * Keeps a party's member list, with the player id as its key, and answers questions about who is
 * in it. The lookups by player id share one linear search that skips null entries and returns the
 * first match. A null entry still counts towards the size that decides whether the party is full.
 * Invited players sit in the same list, so the queries for full members filter by rank.
 */
#include "shared/party/party.h"

#include <algorithm>

namespace varnhold {

// Writes into an object that already exists, so holders of a pointer to the target see the new
// values. A field added to the class has to be added here too.
void PartyMember::CopyTo(PartyMember& target) const {
  target.PlayerGuid = PlayerGuid;
  target.PartyGuid = PartyGuid;
  target.Rank = Rank;
  target.Name = Name;
  target.Avatar = Avatar;
  target.ClassType = ClassType;
  target.LastLoginTime = LastLoginTime;
  target.LastLogoutTime = LastLogoutTime;
  target.InviteExpiryTime = InviteExpiryTime;
  target.Disconnected = Disconnected;
}

bool PartyMember::Equals(const PartyMember* a, const PartyMember* b) {
  // Testing identity first settles the two-null case, so the next line only has to reject a single
  // null.
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return *a == *b;
}

namespace {

auto FindPlayer(const std::vector<std::shared_ptr<PartyMember>>& members, const Guid& playerGuid) {
  return std::find_if(members.begin(), members.end(),
                      [&](const auto& member) { return member && member->PlayerGuid == playerGuid; });
}

}  // namespace

Guid Party::GetGuid() const { return PartyData ? PartyData->PartyGuid : Guid::Empty; }

bool Party::IsFull() const { return PartyMembers.size() >= MaxMembers; }

bool Party::ContainsPlayer(const Guid& playerGuid) const {
  return FindPlayer(PartyMembers, playerGuid) != PartyMembers.end();
}

bool Party::TryGetPartyMember(const Guid& playerGuid, std::shared_ptr<PartyMember>& partyMember) const {
  const auto found = FindPlayer(PartyMembers, playerGuid);
  if (found == PartyMembers.end()) {
    // Clears the result on a miss, so the caller does not keep a pointer from an earlier call.
    partyMember = nullptr;
    return false;
  }
  partyMember = *found;
  return true;
}

bool Party::IsPlayerFullMember(const Guid& playerGuid) const {
  const auto found = FindPlayer(PartyMembers, playerGuid);
  return found != PartyMembers.end() && (*found)->Rank > PartyMemberRank::Invited;
}

std::vector<std::shared_ptr<PartyMember>> Party::GetAllFullPartyMembers() const {
  std::vector<std::shared_ptr<PartyMember>> members;
  for (const auto& member : PartyMembers) {
    if (member && member->Rank != PartyMemberRank::Invited) members.push_back(member);
  }
  return members;
}

std::shared_ptr<PartyMember> Party::GetPartyLeader() const {
  for (const auto& member : PartyMembers) {
    if (member && member->Rank == PartyMemberRank::Leader) return member;
  }
  return nullptr;
}

void Party::RemovePlayer(const Guid& playerGuid) {
  const auto found = FindPlayer(PartyMembers, playerGuid);
  if (found != PartyMembers.end()) PartyMembers.erase(found);
}

void Party::AddOrUpdatePartyMember(const std::shared_ptr<PartyMember>& partyMember) {
  if (!partyMember) return;
  const auto found = FindPlayer(PartyMembers, partyMember->PlayerGuid);
  if (found != PartyMembers.end()) {
    partyMember->CopyTo(**found);
  } else {
    PartyMembers.push_back(partyMember);
  }
}

}  // namespace varnhold

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "shared/time/date_time.h"
#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"

namespace varnhold {

enum class PartyMemberRank : std::int32_t { Invited = 0, Member = 1, Leader = 2 };

template <>
struct EnumTraits<PartyMemberRank> {
  static std::span<const EnumMember<PartyMemberRank>> Members() {
    using enum PartyMemberRank;
    static constexpr std::array<EnumMember<PartyMemberRank>, 3> kMembers{{
        {Invited, "Invited"},
        {Member, "Member"},
        {Leader, "Leader"},
    }};
    return kMembers;
  }
};

struct PartyData {
  Guid PartyGuid;
};

// One entry of a party's member list: a member, or a player invited but not yet answering.
class PartyMember {
 public:
  Guid PlayerGuid;
  Guid PartyGuid;
  PartyMemberRank Rank = PartyMemberRank::Invited;
  std::optional<std::string> Name;
  std::int32_t Avatar = 0;
  std::uint8_t ClassType = 0;
  DateTime LastLoginTime;
  DateTime LastLogoutTime;
  DateTime InviteExpiryTime;
  // Kept from the member connected and disconnected messages; not on the wire.
  bool Disconnected = false;

  void CopyTo(PartyMember& target) const;

  // Entries are the same player's when their player ids agree; everything else may have changed.
  friend bool operator==(const PartyMember& a, const PartyMember& b) { return a.PlayerGuid == b.PlayerGuid; }
  // Null-safe: two nulls are equal, one null is not.
  static bool Equals(const PartyMember* a, const PartyMember* b);
  std::int32_t GetHashCode() const { return PlayerGuid.GetHashCode(); }
};

// A party keeps invited players in its member list until they answer, so they count towards its size.
class Party {
 public:
  static constexpr std::size_t MaxMembers = 5;

  std::shared_ptr<varnhold::PartyData> PartyData;
  std::vector<std::shared_ptr<PartyMember>> PartyMembers;

  // The empty id when the header is missing.
  Guid GetGuid() const;
  bool IsFull() const;
  bool ContainsPlayer(const Guid& playerGuid) const;
  bool TryGetPartyMember(const Guid& playerGuid, std::shared_ptr<PartyMember>& partyMember) const;
  bool IsPlayerFullMember(const Guid& playerGuid) const;
  std::vector<std::shared_ptr<PartyMember>> GetAllFullPartyMembers() const;
  // Null when no entry leads.
  std::shared_ptr<PartyMember> GetPartyLeader() const;
  void RemovePlayer(const Guid& playerGuid);
  // An existing entry of the same player takes the new values and keeps its place and identity;
  // otherwise the given entry itself is appended.
  void AddOrUpdatePartyMember(const std::shared_ptr<PartyMember>& partyMember);
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::PartyMember> {
  std::size_t operator()(const varnhold::PartyMember& m) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(m.GetHashCode()));
  }
};

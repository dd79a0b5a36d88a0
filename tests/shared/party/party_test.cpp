/*
 * Checks how a party handles its entries: capacity, lookup, leadership, merging, removal and the
 * equality of members. PartyOf builds the populated parties and numbers players from 1 in list
 * order, so PlayerId(2) is the entry at index 1, while PlayerId(200) is the party's own id and
 * PlayerId(9) is a player who is not in it. Entries are held by shared pointer, and several checks
 * compare those pointers to tell the same object from an equal copy.
 */
#include "shared/party/party.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace varnhold {
namespace {

using enum PartyMemberRank;

// n goes into both the first field and the last byte, so ids built from different n differ at both
// ends.
Guid PlayerId(std::uint8_t n) { return Guid(0xABCD0000u + n, 1, 2, {3, 4, 5, 6, 7, 8, 9, n}); }

std::shared_ptr<PartyMember> Entry(std::uint8_t player, PartyMemberRank rank, std::string name = "") {
  auto member = std::make_shared<PartyMember>();
  member->PlayerGuid = PlayerId(player);
  member->Rank = rank;
  member->Name = std::move(name);
  return member;
}

Party PartyOf(const std::vector<PartyMemberRank>& ranks) {
  Party party;
  party.PartyData = std::make_shared<PartyData>();
  party.PartyData->PartyGuid = PlayerId(200);
  for (std::size_t i = 0; i < ranks.size(); ++i)
    party.PartyMembers.push_back(Entry(static_cast<std::uint8_t>(i + 1), ranks[i]));
  return party;
}

TEST(PartyTest, FullAtFiveEntriesWhateverTheirRanks) {
  struct Case {
    std::vector<PartyMemberRank> ranks;
    bool full;
  };
  // Invitations take up places: three joined players and two invited ones make five entries and a
  // full party, while a leader with three invitations makes four and leaves room.
  const Case cases[] = {
      {{}, false},
      {{Leader, Member, Member, Member}, false},
      {{Leader, Member, Member, Member, Member}, true},
      {{Leader, Member, Member, Invited, Invited}, true},
      {{Invited, Invited, Invited, Invited, Invited}, true},
      {{Leader, Invited, Invited, Invited}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PartyOf(c.ranks).IsFull(), c.full) << c.ranks.size() << " entries";
  }
}

TEST(PartyTest, InvitedPlayersAreContainedButNotFullMembers) {
  const Party party = PartyOf({Leader, Member, Invited});
  EXPECT_EQ(party.GetGuid(), PlayerId(200));
  EXPECT_TRUE(party.ContainsPlayer(PlayerId(3)));
  EXPECT_FALSE(party.IsPlayerFullMember(PlayerId(3)));
  EXPECT_TRUE(party.IsPlayerFullMember(PlayerId(1)));
  EXPECT_TRUE(party.IsPlayerFullMember(PlayerId(2)));
  EXPECT_FALSE(party.ContainsPlayer(PlayerId(9)));
  EXPECT_FALSE(party.IsPlayerFullMember(PlayerId(9)));

  // Full members come back in list order and as the same shared objects, without the invited third
  // entry.
  const auto full = party.GetAllFullPartyMembers();
  ASSERT_EQ(full.size(), 2u);
  EXPECT_EQ(full[0], party.PartyMembers[0]);
  EXPECT_EQ(full[1], party.PartyMembers[1]);

  std::shared_ptr<PartyMember> found;
  EXPECT_TRUE(party.TryGetPartyMember(PlayerId(3), found));
  EXPECT_EQ(found, party.PartyMembers[2]);
  // found still holds player 3 from the lookup above, so the null check shows that a failed lookup
  // clears the output.
  EXPECT_FALSE(party.TryGetPartyMember(PlayerId(9), found));
  EXPECT_EQ(found, nullptr);
}

TEST(PartyTest, LeaderIsTheFirstLeaderEntry) {
  EXPECT_EQ(PartyOf({Member, Invited}).GetPartyLeader(), nullptr);
  // With leaders at index 1 and index 2, the earlier one wins.
  const Party party = PartyOf({Member, Leader, Leader});
  EXPECT_EQ(party.GetPartyLeader(), party.PartyMembers[1]);
  EXPECT_EQ(Party{}.GetGuid(), Guid::Empty);
}

TEST(PartyTest, AcceptedInvitationUpdatesTheEntryInPlace) {
  Party party = PartyOf({Leader, Invited, Member});
  // Keeping the old pointer lets the checks below tell an update from a replacement: a swapped-in
  // entry would have the right fields but another address, and holders of the old one would see
  // stale values.
  const auto original = party.PartyMembers[1];
  auto accepted = Entry(2, Member, "Bryn");
  accepted->Disconnected = true;

  party.AddOrUpdatePartyMember(accepted);

  ASSERT_EQ(party.PartyMembers.size(), 3u);
  EXPECT_EQ(party.PartyMembers[1], original);  // same object, same place
  EXPECT_EQ(original->Rank, Member);
  EXPECT_EQ(original->Name, "Bryn");
  EXPECT_TRUE(original->Disconnected);
  EXPECT_TRUE(party.IsPlayerFullMember(PlayerId(2)));

  // Player 7 matches none of the ids 1 to 3, so the entry is appended, and the list shares the
  // very object passed in.
  auto newcomer = Entry(7, Invited);
  party.AddOrUpdatePartyMember(newcomer);
  ASSERT_EQ(party.PartyMembers.size(), 4u);
  EXPECT_EQ(party.PartyMembers.back(), newcomer);
}

TEST(PartyTest, RemovePlayerTakesTheFirstEntryOnly) {
  Party party = PartyOf({Leader, Member});
  // Pushed straight into the list, because AddOrUpdatePartyMember would merge it into player 2's
  // existing entry and leave no duplicate.
  party.PartyMembers.push_back(Entry(2, Invited));
  party.RemovePlayer(PlayerId(2));
  ASSERT_EQ(party.PartyMembers.size(), 2u);
  EXPECT_EQ(party.PartyMembers[1]->Rank, Invited);
  party.RemovePlayer(PlayerId(9));
  EXPECT_EQ(party.PartyMembers.size(), 2u);
}

// Rank and name play no part: a and b agree in both and still differ. The static Equals takes
// pointers so that it can answer for null, with two nulls counting as equal.
TEST(PartyMemberTest, EqualityIsByPlayerAndNullSafe) {
  const auto a = Entry(1, Leader, "A");
  const auto sameInvited = Entry(1, Invited, "other name");
  const auto b = Entry(2, Leader, "A");
  EXPECT_TRUE(*a == *sameInvited);
  EXPECT_EQ(a->GetHashCode(), sameInvited->GetHashCode());
  EXPECT_FALSE(*a == *b);
  EXPECT_TRUE(PartyMember::Equals(nullptr, nullptr));
  EXPECT_FALSE(PartyMember::Equals(a.get(), nullptr));
  EXPECT_FALSE(PartyMember::Equals(nullptr, a.get()));
  EXPECT_TRUE(PartyMember::Equals(a.get(), sameInvited.get()));
}

TEST(PartyMemberTest, CopyToCopiesEveryMember) {
  PartyMember source;
  source.PlayerGuid = PlayerId(1);
  source.PartyGuid = PlayerId(2);
  source.Rank = Leader;
  source.Name = "Cora";
  source.Avatar = 12;
  source.ClassType = 1;
  source.LastLoginTime = DateTime(2026, 1, 2, 3, 4, 5, DateTimeKind::Utc);
  source.LastLogoutTime = DateTime(2026, 1, 3);
  source.InviteExpiryTime = DateTime(2026, 1, 4);
  source.Disconnected = true;
  PartyMember target;
  source.CopyTo(target);
  EXPECT_EQ(target.PartyGuid, source.PartyGuid);
  EXPECT_EQ(target.Rank, Leader);
  EXPECT_EQ(target.Name, "Cora");
  EXPECT_EQ(target.Avatar, 12);
  EXPECT_EQ(target.ClassType, 1);
  EXPECT_EQ(target.LastLoginTime, source.LastLoginTime);
  EXPECT_EQ(target.LastLogoutTime, source.LastLogoutTime);
  EXPECT_EQ(target.InviteExpiryTime, source.InviteExpiryTime);
  EXPECT_TRUE(target.Disconnected);
}

}  // namespace
}  // namespace varnhold

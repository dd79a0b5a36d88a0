// The profile's buttons as one table over own or other, friend state, staff level, the two guild ranks
// and the party states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "social/profile/player_info_view.h"

namespace varnhold {
namespace {

using ProfileIn = PlayerInfoButtons::Inputs;
using ProfileRank = GuildMemberRank;
using ProfileFriend = PlayerFriendState;

// The buttons shown, as letters: f add friend, b block, m message, M mute, B ban, C block connection,
// I guild invite, A accept, D decline, X cancel invite, V view guild, G guild panel, p party invite,
// l leave party, k kick, L make leader, P party panel, o remote panel, v pvp info, n new requests.
std::string ProfileShown(const PlayerInfoButtons& b) {
  std::string s;
  const std::pair<bool, char> marks[] = {
      {b.AddFriend, 'f'},    {b.Block, 'b'},
      {b.Message, 'm'},      {b.Mute, 'M'},
      {b.Ban, 'B'},          {b.BlockConnection, 'C'},
      {b.GuildInvite, 'I'},  {b.GuildAccept, 'A'},
      {b.GuildDecline, 'D'}, {b.GuildCancelInvite, 'X'},
      {b.GuildView, 'V'},    {b.RemoteButtons, 'G'},
      {b.PartyInvite, 'p'},  {b.PartyLeave, 'l'},
      {b.PartyKick, 'k'},    {b.PartyMakeLeader, 'L'},
      {b.PartyButtons, 'P'}, {b.SubMenuRemote, 'o'},
      {b.ShowPvpInfo, 'v'},  {b.NewRequests, 'n'},
  };
  for (const auto& [on, c] : marks)
    if (on) s += c;
  return s;
}

TEST(PlayerInfoButtons, OneTableOverEveryRule) {
  struct Case {
    const char* name;
    ProfileIn in;
    std::string shown;
  };
  const auto other = [](auto&& change) {
    ProfileIn in;
    change(in);
    return in;
  };
  const std::vector<Case> cases{
      {"a stranger", other([](ProfileIn&) {}), "fbo"},
      {"own profile", other([](ProfileIn& i) { i.Own = true; }), "v"},
      {"own, with a request in", other([](ProfileIn& i) { i.Own = true, i.AnyRequestFrom = true; }), "vn"},
      {"own, full party member", other([](ProfileIn& i) { i.Own = true, i.LocalFullPartyMember = true; }), "lPv"},
      {"a friend", other([](ProfileIn& i) { i.FriendState = ProfileFriend::Accepted; }), "bmo"},
      {"asked us", other([](ProfileIn& i) { i.FriendState = ProfileFriend::RequestFrom; }), "bo"},
      {"we asked", other([](ProfileIn& i) { i.FriendState = ProfileFriend::RequestTo; }), "bo"},
      {"blocked", other([](ProfileIn& i) { i.FriendState = ProfileFriend::Blocked; }), "o"},
      {"seen by a game master", other([](ProfileIn& i) { i.LocalUserLevel = UserLevel::Gm; }), "fbMo"},
      {"seen by an admin", other([](ProfileIn& i) { i.LocalUserLevel = UserLevel::Admin; }), "fbMBCo"},
      {"no local guild, viewed in one", other([](ProfileIn& i) { i.ViewedHasGuild = true; }), "fbVGo"},
      {"R4, free, same realm", other([](ProfileIn& i) { i.LocalGuildRank = ProfileRank::R4, i.SameFaction = true; }), "fbIGo"},
      {"R3, free, same realm", other([](ProfileIn& i) { i.LocalGuildRank = ProfileRank::R3, i.SameFaction = true; }), "fbo"},
      {"leader, free, other realm", other([](ProfileIn& i) { i.LocalGuildRank = ProfileRank::Leader; }), "fbo"},
      {"R4, asked to join, free",
       other([](ProfileIn& i) { i.LocalGuildRank = ProfileRank::R4, i.ViewedRankInLocalGuild = ProfileRank::Requested; }), "fbADGo"},
      {"R4, asked to join, in a guild since", other([](ProfileIn& i) {
         i.LocalGuildRank = ProfileRank::R4, i.ViewedRankInLocalGuild = ProfileRank::Requested, i.ViewedHasGuild = true;
       }),
       "fbVGo"},
      {"leader, invited, free",
       other([](ProfileIn& i) { i.LocalGuildRank = ProfileRank::Leader, i.ViewedRankInLocalGuild = ProfileRank::Invited; }), "fbXGo"},
      {"can be invited to the party", other([](ProfileIn& i) { i.CanInviteToParty = true; }), "fbpPo"},
      {"in another party", other([](ProfileIn& i) { i.CanInviteToParty = true, i.ViewedInParty = true; }), "fbo"},
      {"our leader's full member", other([](ProfileIn& i) {
         i.ViewedInParty = i.ViewedFullPartyMember = i.LocalPartyLeader = i.ViewedListedInLocalParty = true;
       }),
       "fbkLPo"},
      {"our leader's invited player", other([](ProfileIn& i) { i.ViewedInParty = i.LocalPartyLeader = true; }),
       "fbo"},
      {"a full member, we do not lead",
       other([](ProfileIn& i) { i.ViewedInParty = i.ViewedFullPartyMember = i.ViewedListedInLocalParty = true; }),
       "fbo"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfileShown(PlayerInfoButtons::Decide(c.in)), c.shown) << c.name;
}

}  // namespace
}  // namespace varnhold

/*
 * Builds guild, party and friend controllers from hand-made data and checks their answers. A
 * controller reads its guild or party through a shared pointer, so one object can serve several
 * controllers, and a change to the guild shows in a controller made earlier. Party controllers are
 * first added to a PlayerEntity, whose Guid tells them which party entry is their own. Missing
 * guilds or parties and null list entries are ordinary inputs that give empty or negative answers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/characters/player_entity.h"
#include "shared/guilds/guild_constants.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"

namespace varnhold {
namespace {

// Supplies one missing piece at a time: guild, data, skills, then entries in the skill map. Until
// a skill is there, no result exists at all, which differs from a result that is present but
// empty.
TEST(PlayerGuildControllerTest, BonusesNeedAGuildWithDataAndSkills) {
  EXPECT_FALSE(PlayerGuildController(nullptr, {}).GetStatBonuses());
  auto guild = std::make_shared<Guild>();
  EXPECT_FALSE(PlayerGuildController(guild, {}).GetStatBonuses());
  guild->GuildData = std::make_shared<GuildData>();
  EXPECT_FALSE(PlayerGuildController(guild, {}).GetStatBonuses());
  guild->GuildSkills = GuildUtils::SkillMap{};
  EXPECT_FALSE(PlayerGuildController(guild, {}).GetStatBonuses());
  // A skill that gives no stat: a map without entries.
  guild->GuildSkills = GuildUtils::SkillMap{{GuildSkillType::Membership, 5'000}};
  const auto membershipOnly = PlayerGuildController(guild, {}).GetStatBonuses();
  ASSERT_TRUE(membershipOnly);
  EXPECT_TRUE(membershipOnly->empty());

  guild->GuildSkills = GuildUtils::SkillMap{{GuildSkillType::AttackPercentBoost, 1'000'000'000}};
  const PlayerGuildController controller(guild, {std::make_shared<GuildMember>()});
  EXPECT_EQ(controller.Guild(), guild);
  EXPECT_EQ(controller.GuildRequestsAndInvites().size(), 1u);
  const auto bonuses = controller.GetStatBonuses();
  ASSERT_TRUE(bonuses);
  // The expected value comes from the skill lookup, not a fixed number, so retuned skill values do
  // not break the test. The check above zero matters, since three zero entries would also compare
  // equal.
  const std::int32_t attack =
      GuildUtils::GetSkillValue(guild->GuildSkills, GuildSkillType::AttackPercentBoost);
  EXPECT_GT(attack, 0);
  EXPECT_EQ(bonuses->at(StatType::AttackPercent), attack);
  EXPECT_EQ(bonuses->at(StatType::MagicAttackPercent), attack);
  EXPECT_EQ(bonuses->at(StatType::RangedAttackPercent), attack);
  // The guild lacks the other skills: their stats get no entry.
  EXPECT_EQ(bonuses->size(), 3u);
  EXPECT_FALSE(bonuses->contains(StatType::DefencePercent));
}

// Being listed in the party is not enough: the rank Invited on either side gives false, as does a
// Guid missing from the list.
TEST(PlayerPartyControllerTest, BothMustBeFullMembersOfTheParty) {
  const Guid self = Guid::NewGuid(), member = Guid::NewGuid(), invited = Guid::NewGuid(),
             stranger = Guid::NewGuid();
  auto party = std::make_shared<Party>();
  for (const auto& [guid, rank] :
       std::vector<std::pair<Guid, PartyMemberRank>>{{self, PartyMemberRank::Leader},
                                                     {member, PartyMemberRank::Member},
                                                     {invited, PartyMemberRank::Invited}}) {
    auto entry = std::make_shared<PartyMember>();
    entry->PlayerGuid = guid;
    entry->Rank = rank;
    party->PartyMembers.push_back(entry);
  }
  PlayerEntity player(self, 1);
  // The entity keeps the controller alive once the temporary shared pointer is gone, so the raw
  // pointer must not outlive player.
  auto* controller =
      player.AddController<PlayerPartyController>(std::make_shared<PlayerPartyController>(party));
  EXPECT_TRUE(controller->IsPlayerInSamePartyAndFullMember(PlayerEntity(member, 1)));
  EXPECT_FALSE(controller->IsPlayerInSamePartyAndFullMember(PlayerEntity(invited, 1)));
  EXPECT_FALSE(controller->IsPlayerInSamePartyAndFullMember(PlayerEntity(stranger, 1)));

  PlayerEntity invitedPlayer(invited, 1);
  auto* invitedController =
      invitedPlayer.AddController<PlayerPartyController>(std::make_shared<PlayerPartyController>(party));
  EXPECT_FALSE(invitedController->IsPlayerInSamePartyAndFullMember(PlayerEntity(member, 1)));

  // Takes the leader's Guid again, so only the null party can turn the answers to false.
  PlayerEntity alone(self, 1);
  auto* noParty =
      alone.AddController<PlayerPartyController>(std::make_shared<PlayerPartyController>(nullptr));
  EXPECT_FALSE(noParty->IsPlayerInSamePartyAndFullMember(PlayerEntity(member, 1)));

  // The leader's mark goes by the player's own entry only.
  EXPECT_TRUE(controller->IsLocalPartyLeader());
  EXPECT_FALSE(invitedController->IsLocalPartyLeader());
  EXPECT_FALSE(noParty->IsLocalPartyLeader());
}

// The HUD's guild badges: invitations in the player's own list, join requests in the guild's.
TEST(PlayerGuildControllerTest, InvitesRequestsAndTheMemberListFromTheirOwnLists) {
  auto entry = [](GuildMemberRank rank, const char* name, PlayerOnlineStatusType online) {
    auto member = std::make_shared<GuildMember>();
    member->PlayerGuid = Guid::NewGuid();
    member->Rank = rank;
    member->Name = name;
    member->OnlineStatus = online;
    return member;
  };
  EXPECT_FALSE(PlayerGuildController(nullptr, {}).HasInvites());
  EXPECT_FALSE(PlayerGuildController(nullptr, {}).HasRequestsToManage());
  EXPECT_TRUE(PlayerGuildController(nullptr, {}).GetFilteredGuildMembers().empty());
  // The null entry is passed over and Invited counts, while Requested in the same list does not.
  EXPECT_TRUE(
      PlayerGuildController(nullptr, {nullptr, entry(GuildMemberRank::Invited, "A", {})}).HasInvites());
  EXPECT_FALSE(PlayerGuildController(nullptr, {entry(GuildMemberRank::Requested, "A", {})}).HasInvites());

  auto guild = std::make_shared<Guild>();
  guild->GuildData = std::make_shared<GuildData>();
  const auto offlineLeader = entry(GuildMemberRank::Leader, "Bryn", PlayerOnlineStatusType::Offline);
  const auto onlineMember = entry(GuildMemberRank::R1, "cato", PlayerOnlineStatusType::Online);
  const auto onlineOfficer = entry(GuildMemberRank::R3, "Abe", PlayerOnlineStatusType::Online);
  // Dan, who is only invited, and the null are left out. Online members come first, so Bryn is
  // last despite being Leader: Abe, cato, Bryn.
  guild->GuildMembers = {offlineLeader, entry(GuildMemberRank::Invited, "Dan", {}), onlineMember, nullptr,
                         onlineOfficer};
  const PlayerGuildController member(guild, {});
  EXPECT_FALSE(member.HasRequestsToManage());
  EXPECT_EQ(member.GetFilteredGuildMembers(),
            (std::vector<std::shared_ptr<GuildMember>>{onlineOfficer, onlineMember, offlineLeader}));
  // The controller was built before Eve was added, so the true answer shows that it reads the
  // guild's current list on each call.
  guild->GuildMembers.push_back(entry(GuildMemberRank::Requested, "Eve", {}));
  EXPECT_TRUE(member.HasRequestsToManage());
}

// Two entries go in and one comes out, because the null is dropped.
TEST(PlayerFriendControllerTest, KeepsTheListedFriends) {
  EXPECT_EQ(PlayerFriendController({std::make_shared<PlayerFriend>(), nullptr}).PlayerFriends().size(), 1u);
}

}  // namespace
}  // namespace varnhold

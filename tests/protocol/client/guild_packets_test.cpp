/*
 * Checks guild requests, from founding and membership to donations and the starred skill, through
 * the client codec. Small builders set up the messages that recur, and two tables pass them to the
 * shared round-trip and body checks. The last test reads raw bodies to see how absent fields come
 * back. Much of the file concerns zero: some members send it, some leave it out, and the optional
 * skill needs it to stay distinct from no value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"
#include "read_back_util.h"

namespace varnhold {
namespace {

// Leaves other members at their defaults, so a case that expects more than tag 1, such as setting
// a rank, has to fill them itself.
template <typename T>
std::shared_ptr<T> ForPlayer(Guid player) {
  auto m = std::make_shared<T>();
  m->PlayerGuid = player;
  return m;
}

// Counterpart for requests addressed to a guild; T must have a GuildGuid member.
template <typename T>
std::shared_ptr<T> ForGuild(Guid guild) {
  auto m = std::make_shared<T>();
  m->GuildGuid = guild;
  return m;
}

// Takes an optional so that a case can ask for no skill at all, which is different from the skill
// numbered 0.
std::shared_ptr<ClientGuildStarSkillUpdatePacket> Star(std::optional<GuildSkillType> skill) {
  auto m = std::make_shared<ClientGuildStarSkillUpdatePacket>();
  m->Skill = skill;
  return m;
}

// Points are 64 bits wide and signed, which the cases use for an amount above the 32-bit range and
// for a negative one.
std::shared_ptr<ClientGuildsDonateEldrithPointsPacket> Donate(std::int64_t points, GuildSkillType skill) {
  auto m = std::make_shared<ClientGuildsDonateEldrithPointsPacket>();
  m->EldrithPoints = points;
  m->GuildSkillType = skill;
  return m;
}

TEST(GuildPackets, FullyPopulatedMessagesRoundTrip) {
  // The donation of 5,000,000,000 exceeds 4,294,967,295, the largest unsigned 32-bit value, so a
  // narrowed amount would change on the way out.
  const RoundTripCase cases[] = {
      {"create",
       [] {
         auto m = std::make_shared<ClientGuildCreatePacket>();
         m->Name = "Wardens of the Fen";
         m->Prefix = "WotF";
         return m;
       },
       {1, 2}},
      {"disband", [] { return std::make_shared<ClientGuildDisbandPacket>(); }, {}},
      {"invite", [] { return ForPlayer<ClientGuildInviteMemberPacket>(TestGuid(0x81)); }, {1}},
      {"accept member", [] { return ForPlayer<ClientGuildAcceptMemberPacket>(TestGuid(0x82)); }, {1}},
      {"apply", [] { return ForGuild<ClientGuildApplyOrAcceptInvitePacket>(TestGuid(0x83)); }, {1}},
      {"delete member", [] { return ForPlayer<ClientGuildDeleteMemberPacket>(TestGuid(0x84)); }, {1}},
      {"leave", [] { return std::make_shared<ClientGuildMemberLeavePacket>(); }, {}},
      {"set rank",
       [] {
         auto m = ForPlayer<ClientGuildSetMemberLevelPacket>(TestGuid(0x85));
         // Must be a rank other than Invited, which is not written; with that one the body would
         // hold tag 1 alone.
         m->MemberLevel = GuildMemberRank::R4;
         return m;
       },
       {1, 2}},
      {"info",
       [] {
         auto m = ForGuild<ClientGuildInfoPacket>(TestGuid(0x86));
         // Faction 0 is left out of the body, so tag 2 needs a non-zero value here.
         m->FactionId = 3;
         return m;
       },
       {1, 2}},
      {"allow requests",
       [] {
         auto m = std::make_shared<ClientGuildAllowRequestsUpdatePacket>();
         m->AllowRequests = true;
         return m;
       },
       {1}},
      {"rename",
       [] {
         auto m = std::make_shared<ClientGuildNameUpdatePacket>();
         m->Name = "Fenwardens";
         return m;
       },
       {1}},
      {"new prefix",
       [] {
         auto m = std::make_shared<ClientGuildPrefixUpdatePacket>();
         m->Prefix = "FW";
         return m;
       },
       {1}},
      {"new description",
       [] {
         auto m = std::make_shared<ClientGuildDescriptionUpdatePacket>();
         m->Description = "We hold the marsh roads.\nAll welcome.";
         return m;
       },
       {1}},
      {"cancel request", [] { return ForGuild<ClientGuildCancelRequestPacket>(TestGuid(0x87)); }, {1}},
      {"search", [] { return std::make_shared<ClientGuildsSearchPacket>(); }, {}},
      {"donate", [] { return Donate(5000000000LL, GuildSkillType::Membership); }, {1, 2}},
      {"star", [] { return Star(GuildSkillType::HealthPercentBoost); }, {1}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(GuildPackets, PresenceRules) {
  // A donation always writes its points but drops skill 0, so Donate(0, AttackPercentBoost) is
  // just 08 00. The star's skill is optional, and there skill 0 is sent while no skill gives an
  // empty body. An amount of -1 is sign-extended to 64 bits: nine FF bytes carry 63 of them and
  // the final 01 the last, after which 10 03 names the skill.
  const BodyCase cases[] = {
      {"no star", [] { return Star(std::nullopt); }, ""},
      {"the skill numbered 0 is a star", [] { return Star(GuildSkillType::AttackPercentBoost); }, "08 00"},
      {"no points to skill 0", [] { return Donate(0, GuildSkillType::AttackPercentBoost); }, "08 00"},
      {"a negative amount takes ten bytes", [] { return Donate(-1, GuildSkillType::BlockPercentBoost); },
       "08 FF FF FF FF FF FF FF FF FF 01 10 03"},
      {"rank Invited is left out", [] { return std::make_shared<ClientGuildSetMemberLevelPacket>(); }, "0A 00"},
      {"faction 0 is left out", [] { return std::make_shared<ClientGuildInfoPacket>(); }, "0A 00"},
      {"requests off", [] { return std::make_shared<ClientGuildAllowRequestsUpdatePacket>(); }, "08 00"},
      {"requests on",
       [] {
         auto m = std::make_shared<ClientGuildAllowRequestsUpdatePacket>();
         m->AllowRequests = true;
         return m;
       },
       "08 01"},
      {"empty prefix is sent",
       [] {
         auto m = std::make_shared<ClientGuildCreatePacket>();
         m->Name = "G";
         // Set but empty, the prefix goes out as 12 00 after the one-letter name 0A 01 47. In the
         // next case it is never set and those two bytes disappear.
         m->Prefix = "";
         return m;
       },
       "0A 01 47 12 00"},
      {"null prefix is not", [] {
         auto m = std::make_shared<ClientGuildCreatePacket>();
         m->Name = "G";
         return m;
       },
       "0A 01 47"},
      {"null name", [] { return std::make_shared<ClientGuildNameUpdatePacket>(); }, ""},
      {"null description", [] { return std::make_shared<ClientGuildDescriptionUpdatePacket>(); }, ""},
      {"empty description",
       [] {
         auto m = std::make_shared<ClientGuildDescriptionUpdatePacket>();
         // An empty description must reach the wire as 0A 00, because an unset one sends an empty
         // body and the two would otherwise look alike.
         m->Description = "";
         return m;
       },
       "0A 00"},
      {"invite of the empty id", [] { return std::make_shared<ClientGuildInviteMemberPacket>(); }, "0A 00"},
      {"cancel of the empty id", [] { return std::make_shared<ClientGuildCancelRequestPacket>(); }, "0A 00"},
      {"disband", [] { return std::make_shared<ClientGuildDisbandPacket>(); }, ""},
      {"leave", [] { return std::make_shared<ClientGuildMemberLeavePacket>(); }, ""},
      {"search", [] { return std::make_shared<ClientGuildsSearchPacket>(); }, ""},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(GuildPackets, ReadingTellsClearingFromSkillZero) {
  // An empty body must leave the optional without a value; filling in skill 0 would turn clearing
  // the star into choosing AttackPercentBoost.
  const auto cleared = ReadBody<ClientGuildStarSkillUpdatePacket>(Bytes{});
  ASSERT_NE(cleared, nullptr);
  EXPECT_FALSE(cleared->Skill.has_value());

  // Here the zero is on the wire, so the optional must hold a value even though it equals the
  // enum's zero.
  const auto zero = ReadBody<ClientGuildStarSkillUpdatePacket>(Hex("08 00"));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->Skill, std::optional<GuildSkillType>(GuildSkillType::AttackPercentBoost));

  // Ten varint bytes for -1 and no field 2. The amount must come back negative, and the absent
  // skill reads as number 0, which matches the writer leaving that skill out.
  const auto donate = ReadBody<ClientGuildsDonateEldrithPointsPacket>(Hex("08 FF FF FF FF FF FF FF FF FF 01"));
  ASSERT_NE(donate, nullptr);
  EXPECT_EQ(donate->EldrithPoints, -1);
  EXPECT_EQ(donate->GuildSkillType, GuildSkillType::AttackPercentBoost);
}

}  // namespace
}  // namespace varnhold

/*
 * Takes messages through the server codec and compares what comes out. Case tables supply
 * factories, and the Expect functions call them, stamp the result and check either a full round
 * trip or the exact body. BodyOf and ReadBodyAs work in opposite directions: one serializes a
 * message and cuts the body out of the root, the other wraps a body in a root and deserializes it.
 * The Full builders return new objects on each call, so a test may alter its copy without
 * affecting others.
 */
#pragma once

// Shared checks of the server-message tests: the body a message writes under the root, a round trip
// through the server codec, and fully populated records to fill messages with.

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "protocol/message_test_util.h"
#include "protocol/server/server_packet_serializer.h"
#include "protocol/wire/wire_test_util.h"
#include "shared/characters/character_action.h"
#include "shared/characters/character_data.h"
#include "shared/combat/combat_settings.h"
#include "shared/guilds/guild.h"
#include "shared/meta/player_eldrith_points_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/party/party.h"
#include "shared/combat/player_buff_data.h"
#include "shared/social/player_friend.h"
#include "shared/account/player_membership_data.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/inventory/player_task.h"
#include "shared/quests/player_quest.h"
#include "shared/quests/player_task_quest.h"
#include "shared/account/sign_in_records.h"
#include "shared/combat/skills.h"

namespace varnhold {
// Internal linkage: the client-message tests link into the same program with helpers of the same names.
namespace {

using ServerMessageFactory = std::function<std::shared_ptr<ServerPacket>()>;

// The addressed entity that the round trips stamp on every message.
const Guid kAddressedEntity = TestGuid(0xA0);

// The body that a message writes under the root, after checking that the root holds exactly the body at
// the class's type id, then field 1 and, for an addressed message, field 2.
inline Bytes BodyOf(const ServerPacket& message) {
  const Bytes bytes = ServerPacketSerializer().Serialize(message);
  const RootParts parts = SplitRoot(bytes);
  // These checks are EXPECTs because gtest's ASSERT macros need a function that returns void.
  // After a failure the body is therefore still returned, and the caller's own checks run on it.
  EXPECT_TRUE(parts.Valid) << ToHex(bytes);
  EXPECT_EQ(parts.BodyNumber, static_cast<std::uint32_t>(message.ClassPacketType()));
  // The body number above is compared with the class's own id, this field with the id stored in
  // the message, so both hold only if the two were written from their own sources. The cast
  // through 32 bits first keeps a negative value from being sign-extended to 64.
  EXPECT_EQ(parts.TypeField,
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(message.ServerPacketType)));
  EXPECT_EQ(parts.HasEntity, !message.ServerInstanceId.IsEmpty());
  return parts.Body;
}

// One row of a round-trip table. A repeated field is listed once per element, so two slots in
// field 1 are given as {1, 1}.
struct ServerRoundTripCase {
  const char* Name;
  ServerMessageFactory Make;
  // Every field number of the body in the order written: a fully populated message writes them all.
  std::vector<int> Tags;
};

// A message as the server sends it: stamped with its type id and addressed.
inline std::shared_ptr<ServerPacket> Stamped(std::shared_ptr<ServerPacket> message) {
  // Changes the message in place and returns the same pointer, so a caller that kept its typed
  // pointer sees the stamps too. The entity must not be empty, or the root would carry no field 2.
  message->ServerPacketType = message->ClassPacketType();
  message->ServerInstanceId = kAddressedEntity;
  return message;
}

// Written, read back through the receive path and written again: the class, the root members and every
// byte survive.
inline void ExpectServerRoundTrip(const ServerRoundTripCase& c) {
  // Adds the case name to each failure below, as the rows of a table share these lines.
  SCOPED_TRACE(c.Name);
  ServerPacketSerializer codec;
  const auto message = Stamped(c.Make());
  const Bytes bytes = codec.Serialize(*message);
  // BodyOf serializes the message a second time and checks the root on the way. The field list is
  // compared as well because a member that is neither written nor read would leave the two byte
  // strings equal.
  EXPECT_EQ(FieldNumbersOf(BodyOf(*message)), c.Tags) << ToHex(bytes);

  const auto back = codec.ReadDatagram(bytes);
  // Ends this case before the dereferences below. The loop in the calling test still goes on to
  // its next row.
  ASSERT_NE(back, nullptr);
  // typeid of a dereferenced polymorphic object gives its dynamic type, so a message read as some
  // other class, even a related one, fails here.
  EXPECT_EQ(typeid(*back), typeid(*message));
  EXPECT_EQ(back->ServerPacketType, message->ServerPacketType);
  EXPECT_EQ(back->ServerInstanceId, kAddressedEntity);
  // Comparing rewritten bytes lets one check serve all message classes without comparing their
  // members. A member lost or misplaced by the reader shows up as a difference, provided the
  // values in the message are distinct and not defaults.
  EXPECT_EQ(ToHex(codec.Serialize(*back)), ToHex(bytes));
}

// One row of a body table. Body lists the bytes under the root only, without the type id.
struct ServerBodyCase {
  const char* Name;
  ServerMessageFactory Make;
  const char* Body;  // hex
};

inline void ExpectServerBody(const ServerBodyCase& c) {
  SCOPED_TRACE(c.Name);
  auto message = c.Make();
  // Only the type id is stamped. The message stays as the factory left it otherwise, so a default
  // one has no addressed entity and BodyOf expects none.
  message->ServerPacketType = message->ClassPacketType();
  // The expected text is parsed and printed again, so its spacing and letter case need not match
  // what ToHex prints.
  EXPECT_EQ(ToHex(BodyOf(*message)), ToHex(Hex(c.Body)));
}

// The body wrapped in a root as the server sends it: the body at its type id, then field 1 with that id.
inline Bytes ServerRootWithBody(ServerPacketType id, const Bytes& body) {
  // The id goes in twice, as the number of the field that holds the body and as the value of field
  // 1. No entity is added.
  return BodyInRoot(static_cast<std::uint32_t>(id), body, static_cast<std::uint32_t>(id));
}

// Reads a body through the root as the receive path does; fails the test when the class is not T.
template <typename T>
std::shared_ptr<T> ReadBodyAs(const Bytes& body) {
  // Malformed bodies make Deserialize throw, and the exception passes through to the test. T has
  // to provide kPacketType, which picks the body's field number.
  const auto message = ServerPacketSerializer().Deserialize(ServerRootWithBody(T::kPacketType, body));
  auto typed = std::dynamic_pointer_cast<T>(message);
  // Records a failure but cannot stop the test, because this function returns a value. Callers
  // that dereference the result have to ASSERT on it first.
  EXPECT_NE(typed, nullptr) << ToHex(body);
  return typed;
}

// A message T holding the one stack, or the stacks, that it carries.
template <typename T>
std::shared_ptr<T> WithSlot(std::shared_ptr<InventorySlot> slot) {
  // T needs an InventorySlot member. A null slot is allowed and gives the message without a stack.
  auto message = std::make_shared<T>();
  message->InventorySlot = std::move(slot);
  return message;
}

// Counterpart of WithSlot for messages with an InventorySlots list. The vector is taken by value
// and moved in, so {} can be passed for an empty list.
template <typename T>
std::shared_ptr<T> WithSlots(std::vector<std::shared_ptr<InventorySlot>> slots) {
  auto message = std::make_shared<T>();
  message->InventorySlots = std::move(slots);
  return message;
}

// ---- fully populated records ----

inline std::vector<std::shared_ptr<InventorySlot>> FullSlots(std::int32_t firstItemId) {
  // The second id is the first plus 10, so FullSlots(40) holds items 40 and 50 and a swapped order
  // would be noticed.
  return {FullSlot(firstItemId), FullSlot(firstItemId + 10)};
}

inline std::shared_ptr<EquipmentInventorySlot> FullEquipment(std::int32_t itemId) {
  auto slot = std::make_shared<EquipmentInventorySlot>();
  slot->ItemId = itemId;
  slot->SlotId = 4;
  slot->Secondary = true;
  return slot;
}

inline std::shared_ptr<CharacterAction> FullAction() {
  auto action = std::make_shared<CharacterAction>();
  // Set to something other than the default state, which is written as 0 in an idle action.
  action->CharacterState = CharacterState::Combat;
  action->Target = TestGuid(0x50);
  return action;
}

inline std::vector<Skill> FullSkills() {
  return {Skill(SkillType::Strength, 1234), Skill(SkillType::Defence, 1)};
}

inline std::shared_ptr<ChannelIdentifier> FullChannelIdentifier() {
  auto channel = std::make_shared<ChannelIdentifier>();
  // The enum value is given by its number rather than by an enumerator, here and in the other
  // casts from 1 below.
  channel->ChannelInstanceType = static_cast<ChannelInstanceType>(1);
  channel->ChannelId = 3;
  channel->FactionId = 2;
  return channel;
}

inline std::shared_ptr<ChannelInstance> FullChannel(std::int32_t id) {
  auto channel = std::make_shared<ChannelInstance>();
  // The id goes into both the address and ChannelId, so channels built with different ids differ
  // in two members. The UDP and TCP ports differ by one, which exposes a mix-up between them.
  channel->Address = "10.0.0." + std::to_string(id);
  channel->UdpPort = 7777;
  channel->ChannelInstanceType = static_cast<ChannelInstanceType>(1);
  channel->ChannelId = id;
  channel->ChannelName = "Ember";
  channel->OnlineCount = 42;
  channel->FactionId = 2;
  channel->TcpPort = 7778;
  return channel;
}

inline std::shared_ptr<PlayerTask> FullTask() {
  auto task = std::make_shared<PlayerTask>();
  // The three times are all different: start at 10:00, end at 11:30 and original end at 12:00.
  // Writing one of them in place of another would therefore be seen.
  task->SlotType = PlayerTaskSlotType::Third;
  task->WorkStaticObjectId = 300;
  task->TaskStartTime = DateTime(2026, 3, 1, 10, 0, 0, DateTimeKind::Utc);
  task->TaskEndTime = DateTime(2026, 3, 1, 11, 30, 0, DateTimeKind::Utc);
  // Filled by position, so the order of the members in ItemWorkInstance matters. The first one is
  // null, and the four numbers are distinct.
  task->TaskItems.push_back(ItemWorkInstance{nullptr, 500, 25, 12, 3});
  task->TotalItemCount = 10;
  task->RecipeItemId = 77;
  task->RewardXp = true;
  task->OriginalEndTime = DateTime(2026, 3, 1, 12, 0, 0, DateTimeKind::Utc);
  return task;
}

inline std::shared_ptr<PlayerFriend> FullFriend() {
  auto entry = std::make_shared<PlayerFriend>();
  entry->FriendPlayerGuid = TestGuid(0x60);
  entry->FriendState = PlayerFriendState::Accepted;
  entry->Name = "Corvin";
  entry->OnlineStatus = PlayerOnlineStatusType::Offline;
  // A nested record, so a message with a friend also covers writing one record inside another.
  entry->ChannelIdentifier = FullChannelIdentifier();
  return entry;
}

inline std::shared_ptr<PlayerAuthIdentifier> FullIdentity() {
  auto identity = std::make_shared<PlayerAuthIdentifier>();
  identity->Identifier = "google-123";
  identity->AuthType = static_cast<AuthType>(1);
  return identity;
}

inline std::shared_ptr<PlayerBuffData> FullBuff() {
  auto buff = std::make_shared<PlayerBuffData>();
  buff->BuffUntilDate = DateTime(2026, 3, 2, 0, 0, 0, DateTimeKind::Utc);
  buff->BuffType = BuffType::StatDrink;
  buff->BuffPercent = 15;
  // The buff's details are of a derived class held through BuffData, so a round trip has to
  // restore the class as well as its members.
  auto stats = std::make_shared<StatEffectBuffData>();
  stats->Type = StatType::Attack;
  stats->BuffItems.push_back({StatType::Attack, static_cast<EffectStatCategory>(1), 2.5f});
  buff->BuffData = stats;
  return buff;
}

inline std::shared_ptr<PlayerMembershipData> FullMembership() {
  auto membership = std::make_shared<PlayerMembershipData>();
  membership->MembershipUntilDate = DateTime(2026, 6, 1, 0, 0, 0, DateTimeKind::Utc);
  membership->MembershipType = MembershipType::SubscriptionGold;
  return membership;
}

inline std::shared_ptr<PlayerQuest> FullQuest() {
  auto quest = std::make_shared<PlayerQuest>();
  // The quest tests spell out this id, the completion flag and the node key 0x71 below, so changes
  // here have to be made there too.
  quest->QuestId = "q-intro";
  quest->CurrentProgress = TestGuid(0x70);
  quest->Complete = true;
  quest->Data = std::make_shared<QuestData>();
  // Progress is stored under its derived class, and the flag is true so that it is not a default
  // that could be left out.
  auto waiting = std::make_shared<WaitForEventProgress>();
  waiting->EventReceived = true;
  quest->Data->NodeProgressData[TestGuid(0x71)] = waiting;
  quest->StartDate = DateTime(2026, 1, 1, 0, 0, 0, DateTimeKind::Utc);
  quest->FinishDate = DateTime(2026, 1, 2, 3, 4, 5, DateTimeKind::Utc);
  return quest;
}

inline std::shared_ptr<GuildMember> FullGuildMember(std::uint8_t id) {
  auto member = std::make_shared<GuildMember>();
  member->PlayerGuid = TestGuid(id);
  // The same guid as in FullGuild, so a member placed in that guild refers to it. The caller's id
  // sets only the player.
  member->GuildGuid = TestGuid(0x80);
  member->Rank = GuildMemberRank::R1;
  member->Name = "Maelis";
  member->OnlineStatus = PlayerOnlineStatusType::Offline;
  member->Avatar = 3;
  member->ClassType = 2;
  member->CombatLevel = 55;
  // This date is a string, while LastDonatedDate below is a DateTime.
  member->LastLoginDateTime = "2026-02-01T10:00:00Z";
  member->TotalDonatedEp = 900;
  member->LastDonatedDate = DateTime(2026, 2, 1, 0, 0, 0, DateTimeKind::Utc);
  member->WeekDonated = 100;
  member->ChannelIdentifier = FullChannelIdentifier();
  return member;
}

inline std::shared_ptr<Guild> FullGuild() {
  auto guild = std::make_shared<Guild>();
  guild->GuildData = std::make_shared<GuildData>();
  guild->GuildData->GuildGuid = TestGuid(0x80);
  guild->GuildData->Name = "Ashen Hand";
  guild->GuildData->Prefix = "ASH";
  guild->GuildData->Description = "";
  guild->GuildData->AllowRequests = true;
  guild->GuildData->Level = 4;
  guild->GuildData->GuildFund = 5000;
  guild->GuildData->TotalEldrithPoints = 7000;
  guild->GuildData->StarSkill = GuildSkillType::AttackPercentBoost;
  guild->GuildData->FactionId = 2;
  guild->GuildMembers.push_back(FullGuildMember(0x81));
  // The skill map is optional and has to be created before the two lines below dereference it. One
  // entry has level 0 and the other 250, so the map covers an entry whose value is the default.
  guild->GuildSkills.emplace();
  (*guild->GuildSkills)[GuildSkillType::AttackPercentBoost] = 0;
  (*guild->GuildSkills)[GuildSkillType::DefencePercentBoost] = 250;
  return guild;
}

inline std::shared_ptr<PlayerEldrithPointsData> FullPoints() {
  auto points = std::make_shared<PlayerEldrithPointsData>();
  // Larger than 4294967295, the highest unsigned 32-bit value, so cutting the points down to 32
  // bits would change them.
  points->EldrithPoints = 123456789012;
  points->GuildFund = 40;
  return points;
}

inline std::shared_ptr<PlayerTaskQuest> FullTaskQuest() {
  auto quest = std::make_shared<PlayerTaskQuest>();
  quest->SlotType = static_cast<PlayerTaskQuestSlotType>(1);
  quest->ServerId = 12;
  quest->TargetServerId = 4;
  quest->StartTime = DateTime(2026, 3, 1, 8, 0, 0, DateTimeKind::Utc);
  quest->IsDaily = true;
  // A negative number checks that the sign survives. ServerId and TargetServerId differ, so
  // swapping them would show.
  quest->Progress = -1;
  return quest;
}

inline std::shared_ptr<PlayerPvpData> FullPvp() {
  auto pvp = std::make_shared<PlayerPvpData>();
  pvp->Threat = 3;
  pvp->SkullUntilDate = DateTime(2026, 3, 1, 9, 0, 0, DateTimeKind::Utc);
  // Filled by position: the target's guid first, then a time half an hour before the skull ends.
  pvp->RevengeTargets.push_back({TestGuid(0x90), DateTime(2026, 3, 1, 8, 30, 0, DateTimeKind::Utc)});
  return pvp;
}

inline std::shared_ptr<Party> FullParty() {
  auto party = std::make_shared<Party>();
  party->PartyData = std::make_shared<PartyData>();
  // The member below carries the same party guid, which keeps the record consistent. The party
  // tests rely on this guid, on the leader's name and on there being one member.
  party->PartyData->PartyGuid = TestGuid(0xB0);
  auto member = std::make_shared<PartyMember>();
  member->PlayerGuid = TestGuid(0xB1);
  member->PartyGuid = TestGuid(0xB0);
  member->Rank = PartyMemberRank::Leader;
  member->Name = "Tamsin";
  member->Avatar = 1;
  member->ClassType = 2;
  // Login, logout and invite expiry are three different times, the logout eight hours before the
  // login and the expiry five minutes after it, so no two can be exchanged unnoticed.
  member->LastLoginTime = DateTime(2026, 3, 1, 7, 0, 0, DateTimeKind::Utc);
  member->LastLogoutTime = DateTime(2026, 2, 28, 23, 0, 0, DateTimeKind::Utc);
  member->InviteExpiryTime = DateTime(2026, 3, 1, 7, 5, 0, DateTimeKind::Utc);
  party->PartyMembers.push_back(member);
  return party;
}

inline std::shared_ptr<ClientPlayerAuthData> FullAuthData() {
  auto data = std::make_shared<ClientPlayerAuthData>();
  // Reuses the identity record, so a change in FullIdentity also changes the messages built from
  // this one.
  data->AuthIdentifier = FullIdentity();
  data->Email = "ysolde@example.org";
  return data;
}

}  // namespace
}  // namespace varnhold

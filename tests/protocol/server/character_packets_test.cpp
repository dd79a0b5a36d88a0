/*
 * Tests the server's character messages, from the large spawn message down to packets with a
 * single flag, plus the combat settings and membership records by themselves. Full messages make a
 * round trip, default ones are compared with exact bytes, and handwritten bodies are decoded to
 * check what arrives and what stays at its constructor value. Much of the detail concerns
 * presence: null against empty text, zero against not written, and config entries whose key or
 * value is missing. Numbers too large for their member must fail the read.
 */
#include "shared/packets/server/character_packets.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/log.h"
#include "protocol/records/combat_settings_wire.h"
#include "protocol/records/player_membership_data_wire.h"
#include "protocol/wire/wire_serializer.h"
#include "server_message_test_util.h"

namespace varnhold {
namespace {

// Sets each member that the spawn case expects on the wire. When a field is added to the message,
// it needs a value here and its number in the list of that case; a member left at its default may
// write nothing and go untested.
std::shared_ptr<ServerSpawnPlayerPacket> FullSpawn() {
  auto m = std::make_shared<ServerSpawnPlayerPacket>();
  m->CharacterData = FullCharacter();
  m->EquipmentItems = {FullEquipment(1000), FullEquipment(1001)};
  m->Position = TilePosition(64, -12);
  // Two steps, so that field 4 appears twice and the order of the path is tested too. The negative
  // coordinates exercise the ten-byte form inside a list.
  m->MoveOnPath = {TilePosition(65, -12), TilePosition(66, -11)};
  m->BagInventory = FullSlots(50);
  m->MoveSpeed = 4.5f;
  m->CurrentCharacterAction = FullAction();
  m->Health = 321;
  m->Skills = FullSkills();
  m->PlayerGuid = TestGuid(0x30);
  // The second value combines flags: 1 | 8 | 64 is 73.
  m->CombatSettings =
      std::make_shared<CombatSettings>(CombatSettings{CombatStyleType::Defensive, 1 | 8 | 64, true});
  m->PlayerTasks = {FullTask()};
  m->PlayerFriends = {FullFriend()};
  m->PlayerAuthIdentifiers = {FullIdentity()};
  m->MapId = 3;
  m->ActivePlayerBuffs = {FullBuff()};
  m->PlayerMembershipData = FullMembership();
  m->Quests = {FullQuest()};
  m->Guild = FullGuild();
  m->GuildRequestsAndInvites = {FullGuildMember(0x82)};
  m->PlayerEldrithPointsData = FullPoints();
  m->HasMarketplaceUpdate = true;
  m->LastLoginDateTime = DateTime(2026, 2, 27, 18, 30, 15, 250, DateTimeKind::Utc);
  m->PlayerTaskQuests = {FullTaskQuest()};
  m->PlayerPvpData = FullPvp();
  m->Party = FullParty();
  m->RidingMountId = 14;
  m->ClientAuthData = {FullAuthData()};
  m->MapConfigId = 11;
  return m;
}

// Takes the map by value and moves it in, so a case can pass a braced list. A std::map holds one
// value per key and iterates in key order, which gives the entries a fixed sequence whatever the
// order in the case.
std::shared_ptr<ServerRemoteConfigsPacket> Configs(std::map<std::string, std::string> data) {
  auto m = std::make_shared<ServerRemoteConfigsPacket>();
  m->Data = std::move(data);
  return m;
}

TEST(ServerCharacterPackets, FullyPopulatedMessagesRoundTrip) {
  // A field number is repeated for each list element. In the spawn case 2, 4, 5 and 9 occur twice,
  // while the other lists hold one element. The numbers have gaps at 13, 17, 19 and 24.
  const ServerRoundTripCase cases[] = {
      {"spawn player", [] { return FullSpawn(); }, {1,  2,  2,  3,  4,  4,  5,  5,  6,  7,  8,
                                                    9,  9,  10, 11, 12, 14, 15, 16, 18, 20, 21,
                                                    22, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33}},
      {"skills",
       [] {
         auto m = std::make_shared<ServerSkillsUpdatePacket>();
         m->Skills = FullSkills();
         return m;
       },
       {1, 1}},
      {"player information",
       [] {
         auto m = std::make_shared<ServerPlayerInformationPacket>();
         m->CharacterData = FullCharacter();
         m->EquipmentItems = {FullEquipment(1002)};
         m->Skills = FullSkills();
         m->PlayerGuid = TestGuid(0x31);
         m->Guild = FullGuild();
         m->PlayerEldrithPointsData = FullPoints();
         m->InventorySlots = FullSlots(60);
         m->PlayerPvpData = FullPvp();
         m->Party = FullParty();
         return m;
       },
       {1, 2, 3, 3, 4, 5, 6, 7, 7, 8, 9}},
      {"avatar",
       [] {
         auto m = std::make_shared<ServerSetAvatarPacket>();
         // 255 is the largest id that fits the eight-bit range; the test of the read limit further
         // down uses 256 for the first value that does not.
         m->AvatarId = 255;
         return m;
       },
       {1}},
      {"combat style",
       [] {
         auto m = std::make_shared<ServerSetCombatStylePacket>();
         m->CombatStyle = CombatStyleType::Aggressive;
         return m;
       },
       {1}},
      {"helmet",
       [] {
         auto m = std::make_shared<ServerShowHelmetPacket>();
         m->ShowHelmet = true;
         return m;
       },
       {1}},
      {"weapon skills",
       [] {
         auto m = std::make_shared<ServerSelectedWeaponSkillsPacket>();
         m->SelectedWeaponSkills = 2 | 32;
         return m;
       },
       {1}},
      {"name",
       [] {
         auto m = std::make_shared<ServerUpdateNamePacket>();
         // The two escaped bytes are the UTF-8 form of a single accented letter, so the name also
         // tests text beyond ASCII.
         m->Name = "Ysolde \xC3\xA9";
         return m;
       },
       {1}},
      {"channels",
       [] {
         auto m = std::make_shared<ServerChannelListPacket>();
         m->AvailableChannels = {FullChannel(1), FullChannel(2)};
         return m;
       },
       {1, 1}},
      {"switch allowed",
       [] {
         auto m = std::make_shared<ServerDisconnectWaitPacket>();
         m->Allowed = true;
         m->NewChannel = FullChannel(3);
         m->RemainingTimeToSwitch = 20;
         m->Silent = true;
         return m;
       },
       {1, 2, 3, 4}},
      {"remote configs",
       [] {
         // An entry with an empty value and one with an empty key are still entries, so three
         // pairs give three occurrences of field 1.
         return Configs({{"a", "1"}, {"b", ""}, {"", "x"}});
       },
       {1, 1, 1}},
      {"created",
       [] {
         auto m = std::make_shared<ServerCreateCharacterPacket>();
         m->Success = true;
         return m;
       },
       {1}},
      {"character",
       [] {
         auto m = std::make_shared<ServerUpdateCharacterPacket>();
         m->CharacterData = FullCharacter();
         return m;
       },
       {1}},
      {"name checked",
       [] {
         auto m = std::make_shared<ServerCheckCharacterNameResultPacket>();
         m->NameExists = true;
         m->CharacterName = "Ysolde";
         return m;
       },
       {1, 2}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerCharacterPackets, WhatIsWrittenAtDefaults) {
  // Single-value replies such as the avatar, the style and the helmet flag write their 0
  // explicitly. Members that are null, and lists or maps that are empty, write nothing.
  const ServerBodyCase cases[] = {
      // The position is a structure and always written; the empty lists write nothing.
      {"spawn player", [] { return std::make_shared<ServerSpawnPlayerPacket>(); }, "1A 02 08 00"},
      {"spawn player, speed negative zero",
       [] {
         auto m = std::make_shared<ServerSpawnPlayerPacket>();
         // Negative zero equals zero in a comparison, so the speed is treated as default and
         // omitted; the sign does not reach the reader.
         m->MoveSpeed = -0.0f;
         return m;
       },
       "1A 02 08 00"},
      {"spawn player, speed NaN",
       [] {
         auto m = std::make_shared<ServerSpawnPlayerPacket>();
         // NaN is unequal to zero and is therefore written: 35 is field 6 as fixed32, followed by
         // the four bytes of the float, lowest first.
         m->MoveSpeed = std::numeric_limits<float>::quiet_NaN();
         return m;
       },
       "1A 02 08 00 35 00 00 C0 7F"},
      {"player information", [] { return std::make_shared<ServerPlayerInformationPacket>(); }, ""},
      {"avatar 0", [] { return std::make_shared<ServerSetAvatarPacket>(); }, "08 00"},
      {"controlled style", [] { return std::make_shared<ServerSetCombatStylePacket>(); }, "08 00"},
      {"helmet hidden", [] { return std::make_shared<ServerShowHelmetPacket>(); }, "08 00"},
      {"no weapon skill", [] { return std::make_shared<ServerSelectedWeaponSkillsPacket>(); }, "08 00"},
      {"name, null", [] { return std::make_shared<ServerUpdateNamePacket>(); }, ""},
      {"name, empty",
       [] {
         auto m = std::make_shared<ServerUpdateNamePacket>();
         // An empty name is present and goes out as a field of length 0, unlike the null name
         // above, which writes nothing.
         m->Name = "";
         return m;
       },
       "0A 00"},
      {"channels, none", [] { return std::make_shared<ServerChannelListPacket>(); }, ""},
      {"switch refused", [] { return std::make_shared<ServerDisconnectWaitPacket>(); }, "08 00"},
      {"remote configs, none", [] { return Configs({}); }, ""},
      {"config with an empty key",
       [] {
         // Inside an entry, field 1 is the key and field 2 the value, and an empty one is left
         // out. The entry here holds just 12 01 76, the value "v".
         return Configs({{"", "v"}});
       },
       "0A 03 12 01 76"},
      {"config with an empty value",
       [] {
         return Configs({{"k", ""}});
       },
       "0A 03 0A 01 6B"},
      {"config with both empty",
       [] {
         // With both parts left out, the entry itself must still be written with length 0, or the
         // pair would vanish from the map.
         return Configs({{"", ""}});
       },
       "0A 00"},
      {"not created", [] { return std::make_shared<ServerCreateCharacterPacket>(); }, "08 00"},
      {"character, none", [] { return std::make_shared<ServerUpdateCharacterPacket>(); }, ""},
      {"name free, not echoed", [] { return std::make_shared<ServerCheckCharacterNameResultPacket>(); },
       "08 00"},
      {"name free, empty name",
       [] {
         auto m = std::make_shared<ServerCheckCharacterNameResultPacket>();
         // The flag is written in both cases; an echoed empty name adds 12 00 after it.
         m->CharacterName = "";
         return m;
       },
       "08 00 12 00"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerCharacterPackets, ASpawnDecodesByteExactly) {
  // Field numbers from 16 upward need a two-byte tag: 80 01 is 128, which is field 16 as a varint.
  const Bytes body =
      Hex("0A 04 0A 02 41 6C"                 // character named "Al"
          "1A 04 08 03 10 04"                 // at (3, 4)
          "35 00 00 00 40"                    // speed 2.0
          "40 32"                             // health 50
          "80 01 01"                          // map 1
          "A2 01 08 0A 04 08 FA C1 02 10 03"  // gold membership until 2026-06-01 (days)
          "DA 01 06 08 80 87 B5 C3 03"        // last login 2000-01-01T00:00:00Z
          "F8 01 05");                        // riding mount 5
  const auto spawn = ReadBodyAs<ServerSpawnPlayerPacket>(body);
  ASSERT_NE(spawn, nullptr);
  ASSERT_NE(spawn->CharacterData, nullptr);
  EXPECT_EQ(spawn->CharacterData->Name, "Al");
  EXPECT_EQ(spawn->Position, TilePosition(3, 4));
  EXPECT_EQ(spawn->MoveSpeed, 2.0f);
  EXPECT_EQ(spawn->Health, 50);
  EXPECT_EQ(spawn->MapId, 1);
  ASSERT_NE(spawn->PlayerMembershipData, nullptr);
  EXPECT_EQ(spawn->PlayerMembershipData->MembershipType, MembershipType::SubscriptionGold);
  // The value bytes FA C1 02 make 41210, which is the zigzag form of 20605 days after 1970-01-01.
  // No scale follows, which stands for days.
  EXPECT_EQ(spawn->PlayerMembershipData->MembershipUntilDate,
            DateTime(2026, 6, 1, DateTimeKind::Unspecified));
  // This date uses a different encoding from the membership date: a nested record of plain, not
  // zigzag, seconds. The value is 946684800.
  EXPECT_EQ(spawn->LastLoginDateTime, DateTime(2000, 1, 1, DateTimeKind::Unspecified));
  EXPECT_EQ(spawn->RidingMountId, 5);
  // What did not arrive keeps the constructor's values.
  EXPECT_TRUE(spawn->EquipmentItems.empty());
  EXPECT_TRUE(spawn->MoveOnPath.empty());
  EXPECT_TRUE(spawn->Skills.empty());
  EXPECT_EQ(spawn->CurrentCharacterAction, nullptr);
  EXPECT_EQ(spawn->CombatSettings, nullptr);
  EXPECT_TRUE(spawn->PlayerGuid.IsEmpty());

  auto again = std::make_shared<ServerSpawnPlayerPacket>(*spawn);
  again->ServerPacketType = again->ClassPacketType();
  // Writing the decoded message again must give the same bytes. This shows that absent members
  // were not turned into written ones and that the fields go out in the order of the body above.
  EXPECT_EQ(ToHex(BodyOf(*again)), ToHex(body));
}

TEST(ServerCharacterPackets, EmptyBodiesLeaveConstructorState) {
  // An empty body decodes to a packet. Position reads as (0, 0) although the writer would have
  // sent it, and the login date stays unset instead of becoming a default date.
  const auto spawn = ReadBodyAs<ServerSpawnPlayerPacket>({});
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->CharacterData, nullptr);
  EXPECT_FALSE(spawn->LastLoginDateTime.has_value());
  EXPECT_EQ(spawn->Position, TilePosition(0, 0));

  const auto name = ReadBodyAs<ServerUpdateNamePacket>({});
  ASSERT_NE(name, nullptr);
  // A missing field leaves the name null, whereas 0A 00 below gives an empty string. Code that
  // reads the name has to handle both.
  EXPECT_FALSE(name->Name.has_value());
  const auto emptyName = ReadBodyAs<ServerUpdateNamePacket>(Hex("0A 00"));
  ASSERT_NE(emptyName, nullptr);
  EXPECT_EQ(emptyName->Name, "");

  const auto check = ReadBodyAs<ServerCheckCharacterNameResultPacket>(Hex("08 01"));
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->NameExists);
  // The name is optional in the reply, so a result can arrive without saying which name it
  // concerns.
  EXPECT_FALSE(check->CharacterName.has_value());

  const auto wait = ReadBodyAs<ServerDisconnectWaitPacket>(Hex("08 01"));
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(wait->Allowed);
  // The switch is allowed here, yet no channel came with it, so a true flag does not guarantee
  // that NewChannel is set.
  EXPECT_EQ(wait->NewChannel, nullptr);
}

TEST(ServerCharacterPackets, RemoteConfigEntriesReadAsPairs) {
  struct Case {
    const char* Name;
    const char* Body;
    std::map<std::string, std::string> Expected;
  };
  // A missing key or value reads as empty text and still makes a pair. For a repeated key the last
  // entry wins: "k" arrives with "1" and then "2" and ends as "2". In the last case 18 05 is an
  // unknown field 3, which is skipped before the key is read.
  const Case cases[] = {
      {"no entries", "", {}},
      {"value missing", "0A 03 0A 01 6B", {{"k", ""}}},
      {"key missing", "0A 03 12 01 76", {{"", "v"}}},
      {"empty entry", "0A 00", {{"", ""}}},
      {"a later entry replaces", "0A 06 0A 01 6B 12 01 31 0A 06 0A 01 6B 12 01 32", {{"k", "2"}}},
      {"unknown entry field skipped", "0A 05 18 05 0A 01 6B", {{"k", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto configs = ReadBodyAs<ServerRemoteConfigsPacket>(Hex(c.Body));
    // Stops the whole test at the first body that fails to read, since Data could not be reached
    // through a null pointer; the trace above names the case.
    ASSERT_NE(configs, nullptr);
    EXPECT_EQ(configs->Data, c.Expected);
  }
}

TEST(ServerCharacterPackets, AnAvatarIdOutsideEightBitsFailsTheRead) {
  ServerPacketSerializer codec;
  // Starts from an empty log, so the single error counted below belongs to this read.
  engine::CurrentLog().Clear();
  // The bytes 80 02 are 256. Cut to eight bits it would become avatar 0, a valid id, so the read
  // has to fail instead. FF 01 below is 255 and passes.
  EXPECT_EQ(codec.ReadDatagram(ServerRootWithBody(ServerPacketType::ServerSetAvatarPacket, Hex("08 80 02"))),
            nullptr);
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
  const auto top = ReadBodyAs<ServerSetAvatarPacket>(Hex("08 FF 01"));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->AvatarId, 255);
}

TEST(ServerCharacterRecords, CombatSettingsAndMembershipBytes) {
  // The style is written even at its zero value, whereas the skill flags and the last flag are
  // omitted at theirs.
  EXPECT_EQ(ToHex(Serialize(CombatSettings{})), "08 00");
  EXPECT_EQ(ToHex(Serialize(CombatSettings{CombatStyleType::Defensive, 72, true})), "08 02 10 48 18 01");
  // Without field 1 the style falls back to Controlled; 48 hex is 72.
  EXPECT_EQ(Deserialize<CombatSettings>(Hex("10 48")),
            (CombatSettings{CombatStyleType::Controlled, 72, false}));

  // No end date and no kind: an empty record.
  EXPECT_EQ(ToHex(Serialize(PlayerMembershipData{})), "");
  const auto none = Deserialize<PlayerMembershipData>({});
  EXPECT_FALSE(none.MembershipUntilDate.has_value());
  EXPECT_EQ(none.MembershipType, MembershipType::None);
  // The end date uses the scaled form: here a whole number of hours (scale 1).
  PlayerMembershipData hours;
  hours.MembershipUntilDate = DateTime(1970, 1, 1, 5, 0, 0, DateTimeKind::Utc);
  // Five hours become 0A, the zigzag form of 5, and 10 01 is the scale. The outer 0A 04 is field 1
  // of the membership record with four bytes inside.
  EXPECT_EQ(ToHex(Serialize(hours)), "0A 04 08 0A 10 01");
}

}  // namespace
}  // namespace varnhold

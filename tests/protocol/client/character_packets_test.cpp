/*
 * Checks client messages for character setup, position reports, channel switching and zone entry
 * against the client codec, in both directions. Tables of named cases hold factories built by Make
 * or Bare; the shared ExpectRoundTrip and ExpectBody call a factory for a message, serialize it
 * and compare field numbers or hex. The remaining tests compare one whole message with its exact
 * bytes, or feed hand-written bodies through RootWithBody to see what reading does with unknown
 * fields, lists that already hold entries and values outside a member's range. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "client_message_test_util.h"
#include "protocol/wire/wire_error.h"

namespace varnhold {
namespace {

// Wraps a setter in a factory. T is named explicitly and F is deduced, which lets the cases pass
// generic lambdas whose auto& parameter becomes T.
template <typename T, typename F>
MessageFactory Make(F fill) {
  // The setter is captured by value because the factory outlives this call. Each invocation builds
  // a new message, so changes made by one check, such as setting the packet type, cannot reach
  // another.
  return [fill] {
    auto message = std::make_shared<T>();
    fill(*message);
    return std::static_pointer_cast<ClientPacket>(message);
  };
}

// The cast to the base pointer matches MessageFactory's return type; the object keeps its dynamic
// class, which the round trip compares through typeid.
template <typename T>
MessageFactory Bare() {
  return [] { return std::static_pointer_cast<ClientPacket>(std::make_shared<T>()); };
}

// Fills the nested record with non-default values. The tag list of the safe disconnect case is
// just {1}, the field holding the whole channel, so the members set here are covered by the
// comparison of rewritten bytes and not by field numbers.
std::shared_ptr<ChannelInstance> FullChannel() {
  auto channel = std::make_shared<ChannelInstance>();
  channel->Address = "10.0.0.1";
  channel->UdpPort = 7777;
  channel->ChannelInstanceType = ChannelInstanceType::Open;
  channel->ChannelId = 2;
  channel->ChannelName = "Varn-2";
  channel->OnlineCount = 40;
  channel->FactionId = 3;
  channel->TcpPort = 7778;
  return channel;
}

TEST(CharacterPackets, FullyPopulatedMessagesRoundTrip) {
  // The last entry of a case lists the body's top-level field numbers in written order. An empty
  // list means the message has an empty body, as with the cases built by Bare here.
  const RoundTripCase cases[] = {
      {"create player",
       Make<ClientCreatePlayerPacket>([](auto& m) {
         m.CharacterData = FullCharacter();
         m.DeviceGuid = "5d1c-device";
       }),
       {1, 2}},
      {"teleport",
       Make<ClientTeleportPlayerPacket>([](auto& m) { m.EntityInstanceGuid = TestGuid(1); }),
       {1}},
      {"loading complete", Bare<ClientLoadingCompletePacket>(), {}},
      {"check name", Make<ClientCheckCharacterNamePacket>([](auto& m) { m.CharacterName = "Aela"; }), {1}},
      {"player information",
       Make<ClientPlayerInformationPacket>([](auto& m) { m.PlayerGuid = TestGuid(2); }),
       {1}},
      {"set avatar", Make<ClientSetAvatarPacket>([](auto& m) { m.AvatarId = 255; }), {1}},
      {"set combat style",
       Make<ClientSetCombatStylePacket>([](auto& m) { m.CombatStyle = CombatStyleType::Defensive; }),
       {1}},
      {"repeated taps",
       Make<ClientActionFinishedPacket>([](auto& m) {
         // The 345 milliseconds make the timestamp carry a fraction as well as whole seconds, so
         // dropping either part would change its contents.
         m.Date = DateTime(2026, 12, 27, 17, 5, 12, 345, DateTimeKind::Utc);
         // Both coordinates are non-zero, and y has to be for its field to appear inside the
         // nested position.
         m.Position = TilePositionF(512.25f, -3.5f);
       }),
       {1, 2}},
      {"show helmet", Make<ClientSetShowHelmetPacket>([](auto& m) { m.ShowHelmet = true; }), {1}},
      {"select weapon skill",
       Make<ClientSetSelectedWeaponSkillPacket>([](auto& m) {
         m.WeaponClassSkillType = Combat::WeaponClassSkillType::MagicDefence;
         m.Enabled = true;
       }),
       {1, 2}},
      {"name update", Make<ClientNameUpdatePacket>([](auto& m) { m.Name = "Tomas"; }), {1}},
      {"help stuck", Bare<ClientHelpStuckPlayerPacket>(), {}},
      {"channel list", Bare<ClientGetChannelListPacket>(), {}},
      {"safe disconnect",
       Make<ClientSafeDisconnectPacket>([](auto& m) { m.SwitchChannel = FullChannel(); }),
       {1}},
      {"cancel disconnect", Bare<ClientCancelDisconnectPacket>(), {}},
      {"remote configs",
       Make<ClientGetRemoteConfigsPacket>([](auto& m) {
         // A repeated field is written once per element, so three keys give the tags 1, 1, 1. The
         // empty key in the middle must still take its place.
         m.Keys = {"ft_pvp_system", "", "hide_multi_bind"};
       }),
       {1, 1, 1}},
      {"trigger",
       Make<ClientTriggerActivatedPacket>([](auto& m) { m.TriggerInstanceGuid = TestGuid(3); }),
       {1}},
      {"entered zone",
       Make<ClientEnteredZonePacket>([](auto& m) { m.GameZone = GameZone::TutorialIntroShip; }),
       {1}},
      {"return home", Bare<ClientReturnHomePacket>(), {}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(CharacterPackets, PresenceRules) {
  // In the hex, a key byte is the field number times 8 plus the wire type: 08 is field 1 as a
  // varint, 0A is field 1 with a length, 12 is field 2 with a length. An unset string or record
  // gives no bytes, while an empty one gives a key and length 0. Ids, numbers and flags held
  // directly are written even at their defaults. Avatar 200 becomes C8 01, 0x48 + 1 * 128, which
  // shows that the byte is not sign-extended.
  const BodyCase cases[] = {
      {"create player with nothing set", Bare<ClientCreatePlayerPacket>(), ""},
      {"create player without a device id",
       Make<ClientCreatePlayerPacket>([](auto& m) { m.CharacterData = std::make_shared<CharacterData>(); }),
       "0A 00"},
      {"create player with an empty device id",
       Make<ClientCreatePlayerPacket>([](auto& m) { m.DeviceGuid = ""; }), "12 00"},
      {"teleport, empty entity", Bare<ClientTeleportPlayerPacket>(), "0A 00"},
      {"check no name", Bare<ClientCheckCharacterNamePacket>(), ""},
      {"check an empty name", Make<ClientCheckCharacterNamePacket>([](auto& m) { m.CharacterName = ""; }),
       "0A 00"},
      {"rename to no name", Bare<ClientNameUpdatePacket>(), ""},
      {"rename to an empty name", Make<ClientNameUpdatePacket>([](auto& m) { m.Name = ""; }), "0A 00"},
      {"player information, empty player", Bare<ClientPlayerInformationPacket>(), "0A 00"},
      {"avatar 0", Bare<ClientSetAvatarPacket>(), "08 00"},
      {"avatar 200 as an unsigned byte", Make<ClientSetAvatarPacket>([](auto& m) { m.AvatarId = 200; }),
       "08 C8 01"},
      {"controlled combat style", Bare<ClientSetCombatStylePacket>(), "08 00"},
      {"taps without a date, at the origin", Bare<ClientActionFinishedPacket>(), "12 05 0D 00 00 00 00"},
      {"taps at the epoch", Make<ClientActionFinishedPacket>([](auto& m) { m.Date = DateTime::UnixEpoch; }),
       "0A 00 12 05 0D 00 00 00 00"},
      {"taps with a date and a position", Make<ClientActionFinishedPacket>([](auto& m) {
         // One and a half seconds after the epoch splits into 08 01 for the seconds and 10 80 CA
         // B5 EE 01 for 500,000,000 nanoseconds. At the epoch itself both parts are zero and left
         // out, so the date shrinks to 0A 00, still distinct from no date at all.
         m.Date = DateTime(1970, 1, 1, 0, 0, 1, 500, DateTimeKind::Utc);
         // Coordinates are little-endian floats: 1.5 is 00 00 C0 3F and -2.0 is 00 00 00 C0. The
         // origin cases show that x is written even at zero while y is dropped; a negative-zero y
         // is dropped too, so its sign does not reach the wire.
         m.Position = TilePositionF(1.5f, -2.0f);
       }),
       "0A 08 08 01 10 80 CA B5 EE 01 12 0A 0D 00 00 C0 3F 15 00 00 00 C0"},
      {"taps with a negative-zero y",
       Make<ClientActionFinishedPacket>([](auto& m) { m.Position = TilePositionF(0.0f, -0.0f); }),
       "12 05 0D 00 00 00 00"},
      {"helmet hidden", Bare<ClientSetShowHelmetPacket>(), "08 00"},
      {"melee strength switched off", Make<ClientSetSelectedWeaponSkillPacket>([](auto& m) {
         // Enabled stays false, and the trailing 10 00 shows that the flag is sent anyway.
         m.WeaponClassSkillType = Combat::WeaponClassSkillType::MeleeStrength;
       }),
       "08 01 10 00"},
      {"no skill selected still writes both", Bare<ClientSetSelectedWeaponSkillPacket>(), "08 00 10 00"},
      {"safe disconnect without a channel", Bare<ClientSafeDisconnectPacket>(), ""},
      {"safe disconnect to a channel of defaults", Make<ClientSafeDisconnectPacket>([](auto& m) {
         // A channel whose members all stay at their defaults has a zero-length record, so 0A 00
         // tells it from the null pointer of the previous case.
         m.SwitchChannel = std::make_shared<ChannelInstance>();
       }),
       "0A 00"},
      {"remote configs as constructed", Bare<ClientGetRemoteConfigsPacket>(), ""},
      {"remote configs keep empty keys", Make<ClientGetRemoteConfigsPacket>([](auto& m) {
         // Expected as 0A 01 61 for "a" and 0A 00 for the empty key, so the number of keys
         // survives.
         m.Keys = {"a", ""};
       }),
       "0A 01 61 0A 00"},
      {"trigger, empty entity", Bare<ClientTriggerActivatedPacket>(), "0A 00"},
      {"intro zone", Bare<ClientEnteredZonePacket>(), "08 00"},
      {"tutorial ship zone",
       Make<ClientEnteredZonePacket>([](auto& m) { m.GameZone = GameZone::TutorialIntroShip; }), "08 86 03"},
      {"loading complete", Bare<ClientLoadingCompletePacket>(), ""},
      {"help stuck", Bare<ClientHelpStuckPlayerPacket>(), ""},
      {"channel list", Bare<ClientGetChannelListPacket>(), ""},
      {"cancel disconnect", Bare<ClientCancelDisconnectPacket>(), ""},
      {"return home", Bare<ClientReturnHomePacket>(), ""},
  };
  for (const auto& c : cases) ExpectBody(c);
}

// Covers the root framing that the body cases strip off. The key C2 CB 04 is 75202, which is field
// 9400 with a length; 16 is the 22-byte body; the closing 08 B8 49 is field 1 holding 9400 again.
TEST(CharacterPackets, TapReportGoesOutAsExactBytes) {
  ClientActionFinishedPacket taps;
  taps.Date = DateTime(1970, 1, 1, 0, 0, 1, 500, DateTimeKind::Utc);
  taps.Position = TilePositionF(1.5f, -2.0f);
  // This value ends up in field 1 of the root. The enumerator does not share the class's name, but
  // its number, 9400, equals the body's field number.
  taps.ClientPacketType = ClientPacketType::ClientAutomationDetectedPacket;
  EXPECT_EQ(
      ToHex(ClientPacketSerializer().Serialize(taps)),
      ToHex(Hex("C2 CB 04 16 0A 08 08 01 10 80 CA B5 EE 01 12 0A 0D 00 00 C0 3F 15 00 00 00 C0 08 B8 49")));
}

// The messages without members skip whatever their body holds.
TEST(CharacterPackets, MemberlessBodiesSkipEveryField) {
  // Three well-formed fields of different wire types: field 1 as varint 1, field 2 as the three
  // bytes "abc" and field 3 as a 32-bit float 1.0. A reader has to step over each by its own
  // length rule to reach the end.
  const Bytes junk = Hex("08 01 12 03 61 62 63 1D 00 00 80 3F");
  const std::pair<ClientPacketType, const std::type_info*> cases[] = {
      {ClientPacketType::ClientLoadingCompletePacket, &typeid(ClientLoadingCompletePacket)},
      {ClientPacketType::ClientHelpStuckPlayerPacket, &typeid(ClientHelpStuckPlayerPacket)},
      {ClientPacketType::ClientGetChannelListPacket, &typeid(ClientGetChannelListPacket)},
      {ClientPacketType::ClientCancelDisconnectPacket, &typeid(ClientCancelDisconnectPacket)},
      {ClientPacketType::ClientReturnHomePacket, &typeid(ClientReturnHomePacket)},
  };
  ClientPacketSerializer codec;
  for (const auto& [id, type] : cases) {
    SCOPED_TRACE(type->name());
    auto read = codec.Deserialize(RootWithBody(id, junk));
    ASSERT_NE(read, nullptr);
    // RootWithBody leaves field 1 at 0, so the class found here can come only from the field
    // number the body was stored under.
    EXPECT_EQ(typeid(*read), *type);
  }
}

TEST(CharacterPackets, RemoteConfigKeysAppendToTheConstructorsList) {
  ClientPacketSerializer codec;
  // The cast gives null for a null read and for a message of another class, so the assertion below
  // covers both.
  auto empty = std::dynamic_pointer_cast<ClientGetRemoteConfigsPacket>(
      codec.Deserialize(RootWithBody(ClientPacketType::ClientGetRemoteConfigsPacket, {})));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->Keys.empty());

  auto held = std::make_shared<ClientGetRemoteConfigsPacket>();
  held->Keys = {"x"};
  // The return value is not needed, because the codec fills the object passed as the second
  // argument. The body holds "a", an empty key and "b", which must land after the "x" already
  // there.
  codec.Deserialize(
      RootWithBody(ClientPacketType::ClientGetRemoteConfigsPacket, Hex("0A 01 61 0A 00 0A 01 62")), held);
  EXPECT_EQ(held->Keys, (std::vector<std::string>{"x", "a", "", "b"}));
}

// A value that does not fit its member must raise an error instead of being truncated. Avatar 256
// is 80 02, 0 + 2 * 128, one past a byte's maximum. The flag accepts no 2, stricter than the usual
// protobuf rule that non-zero is true. The zone case sends key 0A, a length-delimited field, where
// key 08, a varint, is expected.
TEST(CharacterPackets, OutOfRangeValuesFailTheRead) {
  struct Case {
    const char* Name;
    ClientPacketType Id;
    const char* Body;
  };
  const Case cases[] = {
      {"avatar of 256", ClientPacketType::ClientSetAvatarPacket, "08 80 02"},
      {"helmet flag of 2", ClientPacketType::ClientSetShowHelmetPacket, "08 02"},
      {"zone as a length-delimited field", ClientPacketType::ClientEnteredZonePacket, "0A 01 00"},
  };
  ClientPacketSerializer codec;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(codec.Deserialize(RootWithBody(c.Id, Hex(c.Body))), WireException);
  }
}

}  // namespace
}  // namespace varnhold

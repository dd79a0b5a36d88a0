/*
 * Checks how chat lines, chat rooms and friend updates look on the wire and what the reader
 * refuses. Full messages go through the shared round-trip check, defaults are compared with exact
 * hex bodies, and the later tests hand built or nested bytes straight to the serializer. A room
 * carries whole root messages, each with its own type and instance id, so RoomBodyOf frames
 * already serialized roots and can also frame elements that are not chat lines. The log outlives a
 * single call, so tests that count errors clear it first.
 */
#include "shared/packets/server/chat_packets.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "engine/log.h"
#include "protocol/wire/wire_error.h"
#include "server_message_test_util.h"
#include "shared/packets/server/guild_packets.h"

namespace varnhold {
namespace {

// Fills the 15 fields that the "chat line" case lists, numbers 1 to 16 without 11.
// ServerPacketType is left alone, so a caller that puts this line into a room has to set it. A new
// field needs a value here and its number in that list, or the round trip does not cover it.
std::shared_ptr<ServerChatMessagePacket> FullChatLine() {
  auto m = std::make_shared<ServerChatMessagePacket>();
  m->Channel = ChatChannel::Private;
  m->Message = "well met";
  m->Name = "Corvin";
  m->AvatarId = 200;
  m->Room = "Corvin";
  m->MessageType = ChatMessageType::SystemInfo;
  m->PlayerGuid = TestGuid(0x10);
  m->ClassType = 3;
  m->SentAt = "12:04";
  m->ToPlayer = TestGuid(0x20);
  m->UserLevel = UserLevel::Admin;
  m->FactionId = 2;
  m->GuildPrefix = "ASH";
  m->MembershipType = MembershipType::SubscriptionSilver;
  m->IsInvader = true;
  return m;
}

// The type is set here, so the line can go straight into a room or the serializer.
std::shared_ptr<ServerChatMessagePacket> GuildLine(const char* text) {
  auto m = std::make_shared<ServerChatMessagePacket>();
  m->Channel = ChatChannel::Guild;
  m->Message = text;
  m->ServerPacketType = ServerPacketType::ServerChatMessagePacket;
  return m;
}

// A room body holding the given whole roots, one field 1 each.
Bytes RoomBodyOf(const std::vector<Bytes>& roots) {
  Bytes body;
  for (const auto& root : roots) {
    body.push_back(0x0A);
    std::size_t n = root.size();
    // The length is a varint, low seven bits first, with 0x80 marking that more follows. A root of
    // 300 bytes gives AC 02: 300 leaves 0xAC after the cast, then 300 >> 7 is 2.
    while (n >= 0x80) {
      body.push_back(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    body.push_back(static_cast<std::uint8_t>(n));
    body.insert(body.end(), root.begin(), root.end());
  }
  return body;
}

TEST(ServerChatPackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"chat line", [] { return FullChatLine(); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16}},
      {"chat room",
       [] {
         auto m = std::make_shared<ServerChatRoomPacket>();
         auto first = FullChatLine();
         // Lines in a room are written with their own type field, so the inner message needs its
         // type as well as the room.
         first->ServerPacketType = ServerPacketType::ServerChatMessagePacket;
         first->ServerInstanceId = TestGuid(0x30);
         m->Messages = {first, GuildLine("hi")};
         return m;
       },
       {1, 1}},
      {"friend",
       [] {
         auto m = std::make_shared<ServerUpdatePlayerFriend>();
         m->PlayerFriend = FullFriend();
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

// The "room of one guild line" bytes show the nesting. 0A 0D opens an element of 13 bytes, A2 F7
// 04 06 is field 10100 with a body of 6, and 08 F4 4E after it is the root's type, also 10100. In
// that body 08 02 is the channel and 12 02 68 69 is "hi".
TEST(ServerChatPackets, WhatIsWritten) {
  const ServerBodyCase cases[] = {
      {"line on the first channel", [] { return std::make_shared<ServerChatMessagePacket>(); }, "08 00"},
      {"private line to the empty id",
       [] {
         auto m = std::make_shared<ServerChatMessagePacket>();
         // An engaged but empty id differs from no id: it adds 52 00, field 10 with length 0,
         // where an unset ToPlayer adds nothing.
         m->ToPlayer = Guid();
         return m;
       },
       "08 00 52 00"},
      {"avatar 200",
       [] {
         auto m = std::make_shared<ServerChatMessagePacket>();
         m->AvatarId = 200;
         return m;
       },
       "08 00 20 C8 01"},
      {"room of one guild line",
       [] {
         auto m = std::make_shared<ServerChatRoomPacket>();
         m->Messages = {GuildLine("hi")};
         return m;
       },
       "0A 0D A2 F7 04 06 08 02 12 02 68 69 08 F4 4E"},
      {"empty room", [] { return std::make_shared<ServerChatRoomPacket>(); }, ""},
      {"friend, none", [] { return std::make_shared<ServerUpdatePlayerFriend>(); }, ""},
      {"online friend request with no name",
       [] {
         auto m = std::make_shared<ServerUpdatePlayerFriend>();
         m->PlayerFriend = std::make_shared<PlayerFriend>();
         return m;
       },
       "0A 02 0A 00"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

// Absence and emptiness must stay apart on reading too: no field 10 leaves ToPlayer unset, while
// 52 00 sets it to an empty Guid.
TEST(ServerChatPackets, PrivateAddresseeReadsAsSent) {
  const auto without = ReadBodyAs<ServerChatMessagePacket>(Hex("08 04"));
  ASSERT_NE(without, nullptr);
  EXPECT_FALSE(without->ToPlayer.has_value());
  const auto empty = ReadBodyAs<ServerChatMessagePacket>(Hex("08 04 52 00"));
  ASSERT_NE(empty, nullptr);
  ASSERT_TRUE(empty->ToPlayer.has_value());
  EXPECT_TRUE(empty->ToPlayer->IsEmpty());
}

TEST(ServerChatPackets, RoomLinesKeepTheirOwnRootFields) {
  auto line = GuildLine("one");
  line->ServerInstanceId = TestGuid(0x31);
  auto other = GuildLine("two");
  // This type does not match the class on purpose. The element still reads as a chat line, so the
  // body's field number picks the class and the type value is carried through unchanged.
  other->ServerPacketType = static_cast<ServerPacketType>(4242);
  const Bytes body = RoomBodyOf({ServerPacketSerializer().Serialize(*line),
                                 ServerPacketSerializer().Serialize(*other)});
  const auto room = ReadBodyAs<ServerChatRoomPacket>(body);
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->Messages.size(), 2u);
  EXPECT_EQ(room->Messages[0]->Message, "one");
  EXPECT_EQ(room->Messages[0]->ServerInstanceId, TestGuid(0x31));
  EXPECT_EQ(room->Messages[1]->Message, "two");
  EXPECT_EQ(static_cast<int>(room->Messages[1]->ServerPacketType), 4242);
  EXPECT_TRUE(room->Messages[1]->ServerInstanceId.IsEmpty());

  const auto none = ReadBodyAs<ServerChatRoomPacket>({});
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->Messages.empty());
}

// Each bad element follows a good line, so the failure can only come from the second element. "08
// F4 4E" names the chat line type but has no body field, which shows that the type alone does not
// make a chat line. Deserialize reports the failure by throwing; ReadDatagram turns it into a null
// result and one logged error.
TEST(ServerChatPackets, RoomElementThatIsNoChatLineFailsTheRead) {
  ServerGuildLeavePacket leave;
  leave.ServerPacketType = ServerPacketType::ServerGuildLeavePacket;
  const struct {
    const char* Name;
    Bytes Element;
  } cases[] = {
      {"another message class", ServerPacketSerializer().Serialize(leave)},
      {"empty element", {}},
      {"type field only", Hex("08 F4 4E")},
      {"a room inside the room", ServerRootWithBody(ServerPacketType::ServerChatRoomPacket, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Bytes datagram = ServerRootWithBody(
        ServerPacketType::ServerChatRoomPacket,
        RoomBodyOf({ServerPacketSerializer().Serialize(*GuildLine("ok")), c.Element}));
    EXPECT_THROW(ServerPacketSerializer().Deserialize(datagram), WireException);
    // Cleared after the throwing call, so the count below covers ReadDatagram alone.
    engine::CurrentLog().Clear();
    EXPECT_EQ(ServerPacketSerializer().ReadDatagram(datagram), nullptr);
    EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
  }
}

TEST(ServerChatPackets, DeeplyNestedRoomsFailWithoutExhaustingTheStack) {
  Bytes root = ServerPacketSerializer().Serialize(*GuildLine("deep"));
  // The first pass makes a valid room around one line. The other 199 put a room where a line
  // belongs, so the read has to end in a WireException, however deep the input goes.
  for (int i = 0; i < 200; ++i) {
    root = ServerRootWithBody(ServerPacketType::ServerChatRoomPacket, RoomBodyOf({root}));
  }
  EXPECT_THROW(ServerPacketSerializer().Deserialize(root), WireException);
  EXPECT_EQ(ServerPacketSerializer().ReadDatagram(root), nullptr);
}

// A class that merely derives from the chat line is no chat line.
class ImpostorLine : public ServerChatMessagePacket {};

TEST(ServerChatPackets, ChatLinesLeaveOutAndLogWhatIsNoChatLine) {
  ServerChatRoomPacket room;
  // Two entries are dropped for different reasons, a null pointer and a subclass. Each logs one
  // error, hence the count of 2, and the remaining lines keep their order.
  room.Messages = {GuildLine("a"), nullptr, std::make_shared<ImpostorLine>(), GuildLine("b")};
  engine::CurrentLog().Clear();
  const auto lines = room.ChatLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->Message, "a");
  EXPECT_EQ(lines[1]->Message, "b");
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 2);
  EXPECT_TRUE(engine::CurrentLog().Contains("not a chat line"));
}

}  // namespace
}  // namespace varnhold

/*
 * Fixes how chat lines, private history requests and friend or block requests look on the wire,
 * and how a chat line reads back. Two tables of factories feed the shared round-trip and body
 * checks, while the last test starts from raw hex and looks at the members through ReadBody. The
 * distinction that runs through the file is between a member that is unset, one that is set but
 * empty, and one that has no unset state and is always sent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"
#include "read_back_util.h"

namespace varnhold {
namespace {

// Works for each class with a PlayerGuid member. The result keeps its concrete type and converts
// to the base pointer when a case's lambda returns it through MessageFactory.
template <typename T>
std::shared_ptr<T> ForPlayer(Guid player) {
  auto message = std::make_shared<T>();
  message->PlayerGuid = player;
  return message;
}

TEST(ChatPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"private line",
       [] {
         auto m = std::make_shared<ClientChatMessagePacket>();
         m->Channel = ChatChannel::Private;
         // The escapes are one three-byte UTF-8 character, so the text's length on the wire is
         // counted in bytes, not characters.
         m->ChatMessage = "hail, wanderer \xE2\x9A\x94";
         m->Room = "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20";
         m->ToPlayer = TestGuid(0x11);
         // The moderator flag is sent only when true; left false, tag 5 would be missing from the
         // expected list.
         m->AsModerator = true;
         return m;
       },
       {1, 2, 3, 4, 5}},
      {"private history",
       [] {
         auto m = std::make_shared<ClientGetPrivateChatMessagesPacket>();
         m->ForPlayer = TestGuid(0x21);
         return m;
       },
       {1}},
      {"request friend", [] { return ForPlayer<ClientRequestPlayerFriendPacket>(TestGuid(1)); }, {1}},
      {"accept friend", [] { return ForPlayer<ClientAcceptPlayerFriendPacket>(TestGuid(2)); }, {1}},
      {"decline friend", [] { return ForPlayer<ClientDeclinePlayerFriendPacket>(TestGuid(3)); }, {1}},
      {"cancel friend request",
       [] { return ForPlayer<ClientCancelRequestPlayerFriendPacket>(TestGuid(4)); }, {1}},
      {"delete friend", [] { return ForPlayer<ClientDeletePlayerFriendPacket>(TestGuid(5)); }, {1}},
      {"block", [] { return ForPlayer<ClientBlockPlayerPacket>(TestGuid(6)); }, {1}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(ChatPackets, PresenceRules) {
  // The channel is written even at 0, hence the leading 08 00, while text, room and addressee
  // appear once they are set. The friend and block requests hold a plain id, so an empty one still
  // gives 0A 00.
  const BodyCase cases[] = {
      {"a bare line still names channel 0", [] { return std::make_shared<ClientChatMessagePacket>(); },
       "08 00"},
      {"moderator flag ends the line",
       [] {
         auto m = std::make_shared<ClientChatMessagePacket>();
         m->Channel = ChatChannel::Guild;
         m->ChatMessage = "hi";
         m->AsModerator = true;
         return m;
       },
       "08 02 12 02 68 69 28 01"},
      {"empty room and empty addressee are sent",
       [] {
         auto m = std::make_shared<ClientChatMessagePacket>();
         m->Channel = ChatChannel::Private;
         m->Room = "";
         // An addressee set to the empty id differs from no addressee: it goes out as 22 00, field
         // 4 with length 0.
         m->ToPlayer = Guid::Empty;
         return m;
       },
       "08 04 1A 00 22 00"},
      {"empty text is sent",
       [] {
         auto m = std::make_shared<ClientChatMessagePacket>();
         m->ChatMessage = "";
         return m;
       },
       "08 00 12 00"},
      {"history of the empty id", [] { return std::make_shared<ClientGetPrivateChatMessagesPacket>(); },
       "0A 00"},
      {"request of the empty id", [] { return std::make_shared<ClientRequestPlayerFriendPacket>(); }, "0A 00"},
      {"accept of the empty id", [] { return std::make_shared<ClientAcceptPlayerFriendPacket>(); }, "0A 00"},
      {"decline of the empty id", [] { return std::make_shared<ClientDeclinePlayerFriendPacket>(); }, "0A 00"},
      {"cancel of the empty id", [] { return std::make_shared<ClientCancelRequestPlayerFriendPacket>(); },
       "0A 00"},
      {"delete of the empty id", [] { return std::make_shared<ClientDeletePlayerFriendPacket>(); }, "0A 00"},
      {"block of the empty id", [] { return std::make_shared<ClientBlockPlayerPacket>(); }, "0A 00"},
      {"friend id in its wire order",
       [] {
         // An id is 18 bytes: keys 09 and 11, each followed by eight bytes. The first three groups
         // are byte-reversed, so 00112233 becomes 33 22 11 00, while 8899 and the rest keep their
         // printed order.
         return ForPlayer<ClientBlockPlayerPacket>(Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
       },
       "0A 12 09 33 22 11 00 55 44 77 66 11 88 99 AA BB CC DD EE FF"},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(ChatPackets, ReadingKeepsNullApartFromEmpty) {
  const auto bare = ReadBody<ClientChatMessagePacket>(Hex("08 00"));
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->ChatMessage.has_value());
  EXPECT_FALSE(bare->Room.has_value());
  EXPECT_FALSE(bare->ToPlayer.has_value());

  // Holds an empty room, then 48 05, a field 9 the message does not know, then an empty addressee.
  // The reader must skip the stranger and still reach field 4.
  const auto empty = ReadBody<ClientChatMessagePacket>(Hex("1A 00 48 05 22 00"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Room, std::optional<std::string>(""));
  EXPECT_EQ(empty->ToPlayer, std::optional<Guid>(Guid::Empty));
  // The body has no field 1, so the channel keeps the value it was constructed with.
  EXPECT_EQ(empty->Channel, ChatChannel::Channel);
}

}  // namespace
}  // namespace varnhold

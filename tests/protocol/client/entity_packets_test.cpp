/*
 * Checks movement, mount, stop and attack requests through the client codec. Factories in two
 * tables cover full and sparse messages, one attack is compared byte by byte with its root, and
 * the last test reads paths into both a filled and a new message. The path is the one repeated
 * member here, so it gets the cases about element counts and appending.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"

namespace varnhold {
namespace {

TEST(EntityPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"move",
       [] {
         auto m = std::make_shared<ClientMoveEntityPacket>();
         // Three tiles give tag 1 three times, the all-zero one included. The last tile holds both
         // ends of the 32-bit range; the minimum is spelled as a subtraction because 2147483648
         // does not fit an int and its negation would have a wider type.
         m->Path = {TilePosition(0, 0), TilePosition(-7, 2), TilePosition(2147483647, -2147483647 - 1)};
         return m;
       },
       {1, 1, 1}},
      {"toggle mount",
       [] {
         auto m = std::make_shared<ClientToggleMountPacket>();
         // The flag is written either way, 08 01 here and 08 00 when left false, so the tag list
         // alone would not show a lost value; the body cases do.
         m->ForceDismount = true;
         return m;
       },
       {1}},
      {"stop", [] { return std::make_shared<ClientStopMoveEntityPacket>(); }, {}},
      {"attack",
       [] {
         auto m = std::make_shared<ClientAttackEntityPacket>();
         m->TargetGuid = TestGuid(9);
         return m;
       },
       {1}},
      {"debug enemy",
       [] {
         auto m = std::make_shared<ClientDebugEnemyEntityPacket>();
         m->TargetGuid = TestGuid(10);
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(EntityPackets, PresenceRules) {
  const BodyCase cases[] = {
      {"no path", [] { return std::make_shared<ClientMoveEntityPacket>(); }, ""},
      {"path of one origin tile",
       [] {
         auto m = std::make_shared<ClientMoveEntityPacket>();
         // The origin still takes an entry: 0A 02 opens a two-byte tile, 08 00 is its x, and a y
         // of zero is left out. An empty path, by contrast, writes nothing.
         m->Path = {TilePosition(0, 0)};
         return m;
       },
       "0A 02 08 00"},
      {"toggle", [] { return std::make_shared<ClientToggleMountPacket>(); }, "08 00"},
      {"force dismount",
       [] {
         auto m = std::make_shared<ClientToggleMountPacket>();
         m->ForceDismount = true;
         return m;
       },
       "08 01"},
      {"stop", [] { return std::make_shared<ClientStopMoveEntityPacket>(); }, ""},
      {"attack, empty target", [] { return std::make_shared<ClientAttackEntityPacket>(); }, "0A 00"},
      {"debug, empty target", [] { return std::make_shared<ClientDebugEnemyEntityPacket>(); }, "0A 00"},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(EntityPackets, AttackGoesOutAsExactBytes) {
  ClientAttackEntityPacket attack;
  attack.TargetGuid = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  // Gives the trailing 08 A0 38, 0x20 + 56 * 128 = 7200. The leading key 82 C2 03 is 57602, field
  // 7200 with a length, followed by 14 for 20 body bytes.
  attack.ClientPacketType = ClientPacketType::ClientAttackEntityPacket;
  EXPECT_EQ(ToHex(ClientPacketSerializer().Serialize(attack)),
            ToHex(Hex("82 C2 03 14 0A 12 09 33 22 11 00 55 44 77 66 11 88 99 AA BB CC DD EE FF 08 A0 38")));
}

// A walk request read into a message that already holds tiles appends to them; an empty body leaves the
// path as it was.
TEST(EntityPackets, ReadingAPathAppendsToTheHeldOne) {
  ClientPacketSerializer codec;
  auto held = std::make_shared<ClientMoveEntityPacket>();
  held->Path = {TilePosition(1, 1)};
  // The body is one four-byte tile, 08 02 for x and 10 03 for y.
  auto read = std::dynamic_pointer_cast<ClientMoveEntityPacket>(codec.Deserialize(
      RootWithBody(ClientPacketType::ClientMoveEntityPacket, Hex("0A 04 08 02 10 03")), held));
  // Compares pointers: the codec must hand back the very object it was given, not a new one, so
  // the path checked next is the held one.
  ASSERT_EQ(read, held);
  EXPECT_EQ(read->Path, (std::vector<TilePosition>{TilePosition(1, 1), TilePosition(2, 3)}));

  // Without a target object the codec creates the message itself, and an empty body must leave its
  // path with no tiles.
  auto empty = std::dynamic_pointer_cast<ClientMoveEntityPacket>(
      codec.Deserialize(RootWithBody(ClientPacketType::ClientMoveEntityPacket, {})));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->Path.empty());
}

}  // namespace
}  // namespace varnhold

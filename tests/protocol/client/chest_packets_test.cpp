/*
 * Checks the chest requests through the client codec: full messages make a round trip, sparse ones
 * are compared with exact body bytes, and one open request is compared with its root included.
 * ForChest supplies the chest id for the cases that need one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"

namespace varnhold {
namespace {

// T can be a request of any class that has a ChestGuid member; the other members stay as
// constructed.
template <typename T>
std::shared_ptr<T> ForChest(Guid chest) {
  auto message = std::make_shared<T>();
  message->ChestGuid = chest;
  return message;
}

TEST(ChestPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"collect one",
       [] {
         auto m = ForChest<ClientCollectChestItemPacket>(TestGuid(1));
         // The slot is field 1 and the chest field 2 in this message, so the slot comes first on
         // the wire although it is set last.
         m->InventorySlot.Set(FullSlot(40));
         return m;
       },
       {1, 2}},
      {"collect all", [] { return ForChest<ClientCollectAllChestItemsPacket>(TestGuid(2)); }, {1}},
      {"open", [] { return ForChest<ClientOpenChestItemPacket>(TestGuid(3)); }, {1}},
      {"close", [] { return ForChest<ClientCloseChestItemPacket>(TestGuid(4)); }, {1}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

// Taking one stack names the chest only when it has an id; the other three always name it.
TEST(ChestPackets, PresenceRules) {
  // The chest id sits under key 12, field 2, when collecting one stack, but under 0A, field 1, in
  // the other three requests.
  const BodyCase cases[] = {
      {"collect one, no chest, no slot", [] { return std::make_shared<ClientCollectChestItemPacket>(); }, ""},
      {"collect one from a chest", [] { return ForChest<ClientCollectChestItemPacket>(TestGuid(1)); },
       "12 12 09 01 02 03 04 05 06 07 08 11 09 0A 0B 0C 0D 0E 0F 10"},
      {"collect all, empty chest id", [] { return std::make_shared<ClientCollectAllChestItemsPacket>(); },
       "0A 00"},
      {"open, empty chest id", [] { return std::make_shared<ClientOpenChestItemPacket>(); }, "0A 00"},
      {"close, empty chest id", [] { return std::make_shared<ClientCloseChestItemPacket>(); }, "0A 00"},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(ChestPackets, OpenRequestGoesOutAsExactBytes) {
  auto open = ForChest<ClientOpenChestItemPacket>(Guid::Parse("00112233-4455-6677-8899-aabbccddeeff"));
  // Supplies the closing 08 E0 12, 0x60 + 18 * 128 = 2400. The opening key 82 96 01 is 19202,
  // field 2400 with a length, and 14 is the 20-byte body.
  open->ClientPacketType = ClientPacketType::ClientOpenChestItemPacket;
  EXPECT_EQ(ToHex(ClientPacketSerializer().Serialize(open)),
            ToHex(Hex("82 96 01 14 0A 12 09 33 22 11 00 55 44 77 66 11 88 99 AA BB CC DD EE FF 08 E0 12")));
}

}  // namespace
}  // namespace varnhold

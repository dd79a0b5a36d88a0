/*
 * Covers the messages for NPC shops and banks, which name an NPC in field 1 and, when goods change
 * hands, carry a slot in field 2. One builder serves both shapes; the tests then check the round
 * trip, the bytes of sparse messages, and one complete packet with its type id.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"

namespace varnhold {
namespace {

// The requires test asks at compile time whether T has an InventorySlot member with Set. For the
// two open messages the line drops out, so they compile without that member, and a slot passed for
// them would be ignored. A null slot leaves the field unwritten.
template <typename T>
std::shared_ptr<T> MerchantAtNpc(Guid npc, std::shared_ptr<InventorySlot> slot = nullptr) {
  auto message = std::make_shared<T>();
  message->NpcGuid = npc;
  if constexpr (requires { message->InventorySlot.Set(slot); }) message->InventorySlot.Set(std::move(slot));
  return message;
}

TEST(MerchantPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"open shop", [] { return MerchantAtNpc<ClientOpenNpcMerchantPacket>(TestGuid(1)); }, {1}},
      {"buy", [] { return MerchantAtNpc<ClientBuyNpcMerchantItemPacket>(TestGuid(2), FullSlot(50)); }, {1, 2}},
      {"sell", [] { return MerchantAtNpc<ClientSellItemToNpcMerchantPacket>(TestGuid(3), FullSlot(51)); }, {1, 2}},
      {"open bank", [] { return MerchantAtNpc<ClientOpenNpcBankPacket>(TestGuid(4)); }, {1}},
      {"withdraw", [] { return MerchantAtNpc<ClientWithdrawNpcBankItemPacket>(TestGuid(5), FullSlot(52)); }, {1, 2}},
      {"deposit", [] { return MerchantAtNpc<ClientDepositItemToNpcBankPacket>(TestGuid(6), FullSlot(53)); }, {1, 2}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

// The NPC is always named, even by the empty id; the slot only when held.
TEST(MerchantPackets, PresenceRules) {
  // In the deposit case 0A 12 opens an 18-byte id made of two eight-byte halves behind the keys 09
  // and 11. The slot follows as item 3 and count 20, which is 14 in hex.
  const BodyCase cases[] = {
      {"open shop, empty npc", [] { return std::make_shared<ClientOpenNpcMerchantPacket>(); }, "0A 00"},
      {"open bank, empty npc", [] { return std::make_shared<ClientOpenNpcBankPacket>(); }, "0A 00"},
      {"sell without a slot", [] { return std::make_shared<ClientSellItemToNpcMerchantPacket>(); }, "0A 00"},
      {"buy an amount of 0 goes out as 1",
       [] { return MerchantAtNpc<ClientBuyNpcMerchantItemPacket>(Guid(), SlotOf(3, 0)); }, "0A 00 12 04 08 03 10 01"},
      {"deposit", [] { return MerchantAtNpc<ClientDepositItemToNpcBankPacket>(TestGuid(1), SlotOf(3, 20)); },
       "0A 12 09 01 02 03 04 05 06 07 08 11 09 0A 0B 0C 0D 0E 0F 10 12 04 08 03 10 14"},
  };
  for (const auto& c : cases) ExpectBody(c);
}

// The type id 5100 appears twice. As a field number it gives the key 5100 * 8 + 2 = 40802, written
// E2 BE 02, ahead of the two-byte body 0A 00. As a value it is EC 27 in field 1, which comes after
// the body.
TEST(MerchantPackets, OpenShopGoesOutAsExactBytes) {
  ClientOpenNpcMerchantPacket open;
  open.ClientPacketType = ClientPacketType::ClientOpenNpcMerchantPacket;
  EXPECT_EQ(ToHex(ClientPacketSerializer().Serialize(open)), ToHex(Hex("E2 BE 02 02 0A 00 08 EC 27")));
}

}  // namespace
}  // namespace varnhold

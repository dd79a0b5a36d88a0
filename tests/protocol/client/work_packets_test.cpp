/*
 * Checks the work-related client packets from three sides. Filled messages are written and read
 * back, messages left mostly at their defaults pin down which fields still reach the body, and one
 * hire request is compared byte for byte, root included. The first two tests are tables whose rows
 * build a fresh message in a lambda and leave the checking to shared helpers. A packet belongs in
 * both tables, because a full message cannot show what becomes of a zero or empty member.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client_message_test_util.h"

namespace varnhold {
namespace {

// T must have a TargetGuid member; the combine row sets NpcGuid instead and so builds its message
// by hand.
template <typename T>
std::shared_ptr<T> AtTarget(Guid target) {
  auto message = std::make_shared<T>();
  message->TargetGuid = target;
  return message;
}

TEST(WorkPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"work", [] { return AtTarget<ClientWorkEntityPacket>(TestGuid(1)); }, {1}},
      {"hire",
       [] {
         auto m = AtTarget<ClientHiredWorkEntityPacket>(TestGuid(2));
         m->ItemCount = 250;
         m->EliteWorker = true;
         return m;
       },
       {1, 2, 3}},
      {"collect",
       [] {
         auto m = std::make_shared<ClientCollectHiredWorkEntityPacket>();
         m->TaskSlotType = PlayerTaskSlotType::Third;
         return m;
       },
       {1}},
      {"cancel",
       [] {
         auto m = std::make_shared<ClientCancelHiredWorkEntityPacket>();
         m->TaskSlotType = PlayerTaskSlotType::Sixth;
         return m;
       },
       {1}},
      {"speed up",
       [] {
         auto m = std::make_shared<ClientSpeedupHiredWorkEntityPacket>();
         m->TaskSlotType = PlayerTaskSlotType::Second;
         m->InventorySlot.Set(FullSlot(60));
         return m;
       },
       {1, 2}},
      {"recipe",
       [] {
         auto m = AtTarget<ClientRecipeWorkEntityPacket>(TestGuid(3));
         m->RecipeItem.Set(FullSlot(61));
         return m;
       },
       {1, 2}},
      {"enhance",
       [] {
         auto m = AtTarget<ClientEnhanceRecipeWorkEntityPacket>(TestGuid(4));
         // The two slots get different item ids, so a reader that mixed up fields 2 and 3 would be
         // noticed.
         m->RecipeItem.Set(FullSlot(62));
         m->TargetInventorySlot.Set(FullSlot(63));
         return m;
       },
       {1, 2, 3}},
      {"combine",
       [] {
         auto m = std::make_shared<ClientNpcCombineRecipePacket>();
         m->NpcGuid = TestGuid(5);
         m->RecipeItem.Set(FullSlot(64));
         return m;
       },
       {1, 2}},
      {"use benefit", [] { return AtTarget<ClientUseBenefitEntityPacket>(TestGuid(6)); }, {1}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(WorkPackets, PresenceRules) {
  // An empty id and a zero slot type are still written, as 0A 00 and 08 00, while a zero count, a
  // false flag and an unset item leave no bytes.
  const BodyCase cases[] = {
      {"work, empty target", [] { return std::make_shared<ClientWorkEntityPacket>(); }, "0A 00"},
      {"hire of 0 items, plain worker", [] { return std::make_shared<ClientHiredWorkEntityPacket>(); },
       "0A 00"},
      {"hire an elite worker",
       [] {
         auto m = std::make_shared<ClientHiredWorkEntityPacket>();
         m->EliteWorker = true;
         return m;
       },
       "0A 00 18 01"},
      {"collect the first slot", [] { return std::make_shared<ClientCollectHiredWorkEntityPacket>(); },
       "08 00"},
      {"cancel the first slot", [] { return std::make_shared<ClientCancelHiredWorkEntityPacket>(); },
       "08 00"},
      {"speed up the first slot", [] { return std::make_shared<ClientSpeedupHiredWorkEntityPacket>(); },
       "08 00"},
      {"recipe without an item", [] { return std::make_shared<ClientRecipeWorkEntityPacket>(); }, "0A 00"},
      {"enhance without a recipe item",
       [] {
         auto m = std::make_shared<ClientEnhanceRecipeWorkEntityPacket>();
         m->TargetInventorySlot.Set(SlotOf(9, 1));
         return m;
       },
       "0A 00 1A 04 08 09 10 01"},
      {"combine, empty npc", [] { return std::make_shared<ClientNpcCombineRecipePacket>(); }, "0A 00"},
      {"use benefit, empty target", [] { return std::make_shared<ClientUseBenefitEntityPacket>(); }, "0A 00"},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(WorkPackets, HireGoesOutAsExactBytes) {
  ClientHiredWorkEntityPacket hire;
  // The first three groups come out byte-reversed, 00112233 as 33 22 11 00, and the last eight
  // bytes keep their order.
  hire.TargetGuid = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  hire.ItemCount = 300;
  // The root's field 1 is written from this member; its value 7400 (E8 39) is also the body's
  // field number in the key C2 CE 03. The body length 17 hex is 23: 20 bytes for the id and 3 for
  // the count, 10 AC 02. The false EliteWorker adds none.
  hire.ClientPacketType = ClientPacketType::ClientHiredWorkEntityPacket;
  EXPECT_EQ(
      ToHex(ClientPacketSerializer().Serialize(hire)),
      ToHex(
          Hex("C2 CE 03 17 0A 12 09 33 22 11 00 55 44 77 66 11 88 99 AA BB CC DD EE FF 10 AC 02 08 E8 39")));
}

}  // namespace
}  // namespace varnhold

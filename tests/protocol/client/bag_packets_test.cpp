#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client_message_test_util.h"
#include "protocol/wire/wire_error.h"

namespace varnhold {
namespace {

template <typename T>
std::shared_ptr<T> WithSlot(std::shared_ptr<InventorySlot> slot) {
  auto message = std::make_shared<T>();
  message->InventorySlot.Set(std::move(slot));
  return message;
}

std::shared_ptr<SkinnedSlot> Skinned(std::shared_ptr<InventorySlot> slot, std::int32_t skin) {
  auto skinned = std::make_shared<SkinnedSlot>();
  skinned->InventorySlot.Set(std::move(slot));
  skinned->SkinItemId = skin;
  return skinned;
}

TEST(BagPackets, FullyPopulatedMessagesRoundTrip) {
  const RoundTripCase cases[] = {
      {"destroy", [] { return WithSlot<ClientDestroyBagItemPacket>(FullSlot(10)); }, {1}},
      {"equip",
       [] {
         auto m = WithSlot<ClientEquipBagItemPacket>(FullSlot(11));
         m->Secondary = true;
         return m;
       },
       {1, 2}},
      {"use", [] { return WithSlot<ClientUseBagItemPacket>(FullSlot(12)); }, {1}},
      {"use change character",
       [] {
         auto m = WithSlot<ClientUseChangeCharacterBagItemPacket>(FullSlot(13));
         m->CharacterData = FullCharacter();
         return m;
       },
       {1, 2}},
      {"use name change",
       [] {
         auto m = WithSlot<ClientUseNameChangeBagItemPacket>(FullSlot(14));
         m->Name = "Brannoc \xC3\xA9";
         return m;
       },
       {1, 2}},
      {"use faction change",
       [] {
         auto m = WithSlot<ClientUseFactionChangeBagItemPacket>(FullSlot(15));
         m->FactionId = -3;
         return m;
       },
       {1, 2}},
      {"unequip", [] { return WithSlot<ClientUnEquipBagItemPacket>(FullSlot(16)); }, {1}},
      {"repair",
       [] {
         auto m = std::make_shared<ClientRepairBagItemPacket>();
         m->UseRepairItemCount = 4;
         m->InventorySlotToRepair.Set(FullSlot(17));
         return m;
       },
       {1, 2}},
      {"dismantle",
       [] {
         auto m = std::make_shared<ClientDismantleBagItemPacket>();
         m->InventorySlotToDismantle.Set(FullSlot(18));
         return m;
       },
       {1}},
      {"switch weapons", [] { return std::make_shared<ClientSwitchPrimaryAndSecondaryPacket>(); }, {}},
      {"socket",
       [] {
         auto m = std::make_shared<ClientSocketItemPacket>();
         m->SocketItem.Set(FullSlot(19));
         m->SocketableItem.Set(FullSlot(20));
         m->SocketIndex = 2;
         return m;
       },
       {1, 2, 3}},
      {"open", [] { return WithSlot<ClientOpenBagItemPacket>(FullSlot(21)); }, {1}},
      {"get skins", [] { return std::make_shared<ClientGetSkinsPacket>(); }, {}},
      {"update skins",
       [] {
         auto m = std::make_shared<ClientUpdateItemSkinPacket>();
         m->SkinnedSlots = {Skinned(FullSlot(22), 900), Skinned(FullSlot(23), 0)};
         return m;
       },
       {1, 1}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(BagPackets, PresenceRules) {
  const BodyCase cases[] = {
      {"no slot", [] { return std::make_shared<ClientDestroyBagItemPacket>(); }, ""},
      {"a slot of defaults still carries its item id",
       [] { return WithSlot<ClientUnEquipBagItemPacket>(SlotOf(0, 1)); }, "0A 04 08 00 10 01"},
      {"primary equip holds the slot only", [] { return WithSlot<ClientEquipBagItemPacket>(SlotOf(5, 2)); },
       "0A 04 08 05 10 02"},
      {"secondary equip",
       [] {
         auto m = WithSlot<ClientEquipBagItemPacket>(SlotOf(5, 2));
         m->Secondary = true;
         return m;
       },
       "0A 04 08 05 10 02 10 01"},
      {"empty name is sent",
       [] {
         auto m = std::make_shared<ClientUseNameChangeBagItemPacket>();
         m->Name = "";
         return m;
       },
       "12 00"},
      {"no name", [] { return WithSlot<ClientUseNameChangeBagItemPacket>(SlotOf(5, 1)); },
       "0A 04 08 05 10 01"},
      {"faction 0 holds the slot only",
       [] { return WithSlot<ClientUseFactionChangeBagItemPacket>(SlotOf(5, 1)); }, "0A 04 08 05 10 01"},
      {"repair count is always written", [] { return std::make_shared<ClientRepairBagItemPacket>(); },
       "08 00"},
      {"appearance of defaults writes no name",
       [] {
         auto m = std::make_shared<ClientUseChangeCharacterBagItemPacket>();
         m->CharacterData = std::make_shared<CharacterData>();
         return m;
       },
       "12 00"},
      {"socket index 0 is left out",
       [] {
         auto m = std::make_shared<ClientSocketItemPacket>();
         m->SocketableItem.Set(SlotOf(8, 1));
         return m;
       },
       "12 04 08 08 10 01"},
      {"socket index",
       [] {
         auto m = std::make_shared<ClientSocketItemPacket>();
         m->SocketIndex = 3;
         return m;
       },
       "18 03"},
      {"skin list of one bare entry",
       [] {
         auto m = std::make_shared<ClientUpdateItemSkinPacket>();
         m->SkinnedSlots = {std::make_shared<SkinnedSlot>()};
         return m;
       },
       "0A 00"},
      {"empty skin list", [] { return std::make_shared<ClientUpdateItemSkinPacket>(); }, ""},
      {"switch weapons", [] { return std::make_shared<ClientSwitchPrimaryAndSecondaryPacket>(); }, ""},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(BagPackets, UseRequestGoesOutAsExactBytes) {
  auto use = WithSlot<ClientUseBagItemPacket>(SlotOf(300, 0));
  use->InventorySlot.Get()->SlotId = 4;
  use->ClientPacketType = ClientPacketType::ClientUseBagItemPacket;
  EXPECT_EQ(ToHex(ClientPacketSerializer().Serialize(use)),
            ToHex(Hex("A2 51 09 0A 07 08 AC 02 10 01 28 04 08 94 0A")));
}

TEST(BagPackets, NullSkinEntryFailsTheWholeWrite) {
  ClientUpdateItemSkinPacket update;
  update.SkinnedSlots = {Skinned(SlotOf(1, 1), 2), nullptr};
  WireBuffer out;
  EXPECT_THROW(ClientPacketSerializer().Serialize(out, update), WireException);
  EXPECT_EQ(out.Size(), 0u);
}

}  // namespace
}  // namespace varnhold

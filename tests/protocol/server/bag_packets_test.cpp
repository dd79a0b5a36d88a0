/*
 * Covers the bag and equipment messages and the item records nested in them. Tables of factories
 * feed the round-trip and exact-body helpers, and handwritten bodies go through the reader to show
 * defaults, merging of repeated fields and skipping of unknown ones. Failure is tested on both
 * sides: the writer throws a WireException for slots it cannot represent, while the reader returns
 * null and logs an error when a value does not fit.
 */
#include "shared/packets/server/bag_packets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/log.h"
#include "protocol/wire/wire_error.h"
#include "server_message_test_util.h"

namespace varnhold {
namespace {

TEST(ServerBagPackets, FullyPopulatedMessagesRoundTrip) {
  // The number list gives the body's field numbers in order, with one entry per list element: a
  // pair of slots in field 1 appears as {1, 1}. The argument of the Full helpers differs from case
  // to case, so messages do not share item data.
  const ServerRoundTripCase cases[] = {
      {"add", [] { return WithSlot<ServerAddBagItemPacket>(FullSlot(10)); }, {1}},
      {"destroy", [] { return WithSlot<ServerDestroyBagItemPacket>(FullSlot(11)); }, {1}},
      {"destroy several", [] { return WithSlots<ServerDestroyBagItemsPacket>(FullSlots(12)); }, {1, 1}},
      {"set", [] { return WithSlots<ServerSetBagItemsPacket>(FullSlots(13)); }, {1, 1}},
      {"error", [] { return std::make_shared<ServerBagErrorPacket>(); }, {1}},
      {"add several",
       [] {
         auto m = WithSlots<ServerAddBagItemsPacket>(FullSlots(14));
         m->ShowPopup = true;
         return m;
       },
       {1, 1, 2}},
      {"used", [] { return WithSlot<ServerUsedBagItemPacket>(FullSlot(15)); }, {1}},
      {"opened",
       [] {
         auto m = std::make_shared<ServerOpenedBagItemPacket>();
         // The single opened slot is field 1, the two contents slots are field 2 twice, and the
         // added item is field 3, which gives {1, 2, 2, 3}.
         m->OpenedInventorySlot = FullSlot(16);
         m->ContentsInventorySlots = FullSlots(17);
         m->ItemsAdded = {FullSlot(18)};
         return m;
       },
       {1, 2, 2, 3}},
      {"mount horn",
       [] {
         auto m = std::make_shared<ServerUsedMountHornItemPacket>();
         m->UsedItemId = 19;
         m->Reward = FullSlot(20);
         return m;
       },
       {1, 2}},
      {"use cooldown over", [] { return std::make_shared<ServerUseBagItemCoolDownCompletePacket>(); }, {}},
      {"switch cooldown over",
       [] { return std::make_shared<ServerSwitchWeaponCoolDownCompletePacket>(); },
       {}},
      {"change equipment",
       [] {
         auto m = std::make_shared<ServerChangeEquipmentItemPacket>();
         m->Equipped = {FullEquipment(21), FullEquipment(22)};
         m->UnEquipped = {FullEquipment(23)};
         m->BagItemsEquipped = {FullSlot(24)};
         return m;
       },
       {1, 1, 2, 3}},
      {"update", [] { return WithSlot<ServerUpdateBagItemPacket>(FullSlot(25)); }, {1}},
      {"update several", [] { return WithSlots<ServerUpdateBagItemsPacket>(FullSlots(26)); }, {1, 1}},
      {"skins",
       [] {
         auto m = std::make_shared<ServerGetSkinsPacket>();
         // The second skin has item id 0 and still counts as an element. Dropping it for being
         // zero would shorten the list on the reading side.
         m->AvailableSkinSlots = {SkinSlot{27}, SkinSlot{0}};
         return m;
       },
       {1, 1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerBagPackets, WhatIsWrittenAtDefaults) {
  // An empty expected body means that nothing is written: null slots, empty lists and a false
  // popup flag leave no trace. The error value and the used item id are written even when they are
  // 0.
  const ServerBodyCase cases[] = {
      // Written even for the only (zero) error value.
      {"error", [] { return std::make_shared<ServerBagErrorPacket>(); }, "08 00"},
      {"mount horn without reward", [] { return std::make_shared<ServerUsedMountHornItemPacket>(); },
       "08 00"},
      {"add several without popup", [] { return WithSlots<ServerAddBagItemsPacket>({}); }, ""},
      {"no slot", [] { return WithSlot<ServerAddBagItemPacket>(nullptr); }, ""},
      {"opened, nothing set", [] { return std::make_shared<ServerOpenedBagItemPacket>(); }, ""},
      {"nothing unequipped",
       [] {
         auto m = std::make_shared<ServerChangeEquipmentItemPacket>();
         // A default equipment slot is still a list element: 0A 02 opens it and 08 00 is its item
         // id, which is written at 0. The two empty lists add nothing.
         m->Equipped = {std::make_shared<EquipmentInventorySlot>()};
         return m;
       },
       "0A 02 08 00"},
      {"no skins", [] { return std::make_shared<ServerGetSkinsPacket>(); }, ""},
      {"use cooldown over", [] { return std::make_shared<ServerUseBagItemCoolDownCompletePacket>(); }, ""},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerBagPackets, AbsentFieldsReadAsDefaults) {
  // One equipment record with item id 5 arrives in field 1; fields 2 and 3 are absent and must
  // give empty lists.
  const auto equipment = ReadBodyAs<ServerChangeEquipmentItemPacket>(Hex("0A 02 08 05"));
  ASSERT_NE(equipment, nullptr);
  ASSERT_EQ(equipment->Equipped.size(), 1u);
  EXPECT_EQ(equipment->Equipped[0]->ItemId, 5);
  EXPECT_TRUE(equipment->UnEquipped.empty());
  EXPECT_TRUE(equipment->BagItemsEquipped.empty());

  const auto horn = ReadBodyAs<ServerUsedMountHornItemPacket>(Hex("08 00"));
  ASSERT_NE(horn, nullptr);
  EXPECT_EQ(horn->Reward, nullptr);

  // An empty body is valid and yields a packet, not null.
  const auto skins = ReadBodyAs<ServerGetSkinsPacket>({});
  ASSERT_NE(skins, nullptr);
  EXPECT_TRUE(skins->AvailableSkinSlots.empty());

  const auto popup = ReadBodyAs<ServerAddBagItemsPacket>(Hex("0A 02 08 09"));
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->ShowPopup);
}

TEST(ServerBagPackets, BodiesWithoutMembersSkipWhatTheyCarry) {
  // Field 1 as a varint, field 2 as a nested message, field 9 as fixed32.
  const Bytes body = Hex("08 07 12 02 08 01 4D 01 02 03 04");
  // Unknown fields are skipped by wire type: 4D is field 9 as fixed32, so four bytes follow it. A
  // wrong length for one of them would make the rest of the body unreadable.
  EXPECT_NE(ReadBodyAs<ServerUseBagItemCoolDownCompletePacket>(body), nullptr);
  EXPECT_NE(ReadBodyAs<ServerSwitchWeaponCoolDownCompletePacket>(body), nullptr);
}

TEST(ServerBagPackets, ListsMergeAcrossRepeatedFieldsInReadOrder) {
  const auto opened =
      ReadBodyAs<ServerOpenedBagItemPacket>(Hex("12 02 08 01 1A 02 08 02 12 02 08 03 0A 02 08 04"));
  // The body carries fields 2, 3, 2 and 1 with item ids 1, 2, 3 and 4. Both field 2 entries land
  // in the contents list in arrival order although field 3 stands between them, and field 1 is
  // accepted last.
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->ContentsInventorySlots.size(), 2u);
  EXPECT_EQ(opened->ContentsInventorySlots[0]->ItemId, 1);
  EXPECT_EQ(opened->ContentsInventorySlots[1]->ItemId, 3);
  ASSERT_EQ(opened->ItemsAdded.size(), 1u);
  EXPECT_EQ(opened->ItemsAdded[0]->ItemId, 2);
  ASSERT_NE(opened->OpenedInventorySlot, nullptr);
  EXPECT_EQ(opened->OpenedInventorySlot->ItemId, 4);
}

// A slot of a class derived from InventorySlot; the writers take only the class their table names.
class TaggedSlot : public InventorySlot {};

TEST(ServerBagPackets, WritersRefuseNullElementsAndDerivedSlots) {
  ServerPacketSerializer codec;
  // A null list element makes the write throw. Skipping it would silently shift the positions of
  // later elements for the reader.
  auto withNull = WithSlots<ServerSetBagItemsPacket>({FullSlot(1), nullptr});
  EXPECT_THROW(codec.Serialize(*withNull), WireException);

  auto derived = WithSlot<ServerUpdateBagItemPacket>(std::make_shared<TaggedSlot>());
  try {
    codec.Serialize(*derived);
    // FAIL returns from the test, so a write that succeeds ends here and the message check below
    // runs only for a thrown WireException.
    FAIL() << "a derived slot was written";
  } catch (const WireException& e) {
    EXPECT_NE(e.Message().find("Unexpected sub-type"), std::string::npos) << e.Message();
  }
}

// The item records as the bag and equipment messages carry them.
TEST(ServerItemRecords, ExactBytesInsideABagMessage) {
  // These slots are shared by pointer with the lambdas below, which copy the pointers. They must
  // be filled in before the cases are run.
  auto bare = std::make_shared<InventorySlot>();
  bare->ItemId = 12;
  auto negativeId = std::make_shared<InventorySlot>();
  negativeId->ItemId = 1;
  negativeId->SlotId = -1;
  auto noSockets = std::make_shared<InventorySlot>();
  noSockets->ItemId = 2;
  // Makes the optional list present but empty. It writes the same bytes as an absent list, so the
  // difference is lost on the wire, and a reader gets no socket list at all.
  noSockets->Sockets.emplace();
  auto plainEquipment = std::make_shared<EquipmentInventorySlot>();
  // 300 needs a two-byte varint: AC 02 is 44 + 2 * 128.
  plainEquipment->ItemId = 300;

  // The nested length shows the cost of a negative slot id: two bytes of item id, one tag byte and
  // ten value bytes make 13, written as 0D.
  const ServerBodyCase cases[] = {
      {"item id only", [=] { return WithSlot<ServerAddBagItemPacket>(bare); }, "0A 02 08 0C"},
      {"slot id -1 takes ten bytes", [=] { return WithSlot<ServerAddBagItemPacket>(negativeId); },
       "0A 0D 08 01 28 FF FF FF FF FF FF FF FF FF 01"},
      {"empty socket list", [=] { return WithSlot<ServerAddBagItemPacket>(noSockets); }, "0A 02 08 02"},
      {"equipment, primary, no slot id",
       [=] {
         auto m = std::make_shared<ServerChangeEquipmentItemPacket>();
         m->UnEquipped = {plainEquipment};
         return m;
       },
       "12 03 08 AC 02"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerItemRecords, ReadingFillsOnlyWhatArrived) {
  const auto bare = ReadBodyAs<ServerAddBagItemPacket>(Hex("0A 02 08 0C"));
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(bare->InventorySlot, nullptr);
  EXPECT_EQ(bare->InventorySlot->ItemId, 12);
  // Absent numbers read as 0, but absent optional members stay unset, so callers can tell "no
  // skin" from a skin with item id 0.
  EXPECT_EQ(bare->InventorySlot->ItemCount, 0);
  EXPECT_FALSE(bare->InventorySlot->Skin.has_value());
  EXPECT_FALSE(bare->InventorySlot->Augment.has_value());
  EXPECT_FALSE(bare->InventorySlot->Sockets.has_value());

  const auto negative =
      ReadBodyAs<ServerAddBagItemPacket>(Hex("0A 0D 08 01 28 FF FF FF FF FF FF FF FF FF 01"));
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->InventorySlot->SlotId, -1);

  // Two skin fields merge into one skin record; the later item id wins. An empty one is item 0.
  const auto skinned = ReadBodyAs<ServerAddBagItemPacket>(Hex("0A 0A 08 01 3A 02 08 05 3A 02 08 06"));
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(skinned->InventorySlot->Skin, SkinSlot{6});
  const auto emptySkin = ReadBodyAs<ServerAddBagItemPacket>(Hex("0A 04 08 01 4A 00"));
  ASSERT_NE(emptySkin, nullptr);
  // Field 9 arrives with length 0. Its presence alone sets the augment, with item id 0.
  EXPECT_EQ(emptySkin->InventorySlot->Augment, SkinSlot{0});

  // Every socket field appends one socket.
  const auto sockets = ReadBodyAs<ServerAddBagItemPacket>(Hex("0A 08 08 01 42 00 42 02 08 07"));
  ASSERT_NE(sockets, nullptr);
  // The first socket entry is empty and becomes {0}; the second carries 7.
  EXPECT_EQ(sockets->InventorySlot->Sockets, (std::vector<SocketSlot>{{0}, {7}}));
}

TEST(ServerItemRecords, ASlotIdOutsideSixteenBitsFailsTheWholeMessage) {
  ServerPacketSerializer codec;
  // Emptied so that the count below covers this one failed read.
  engine::CurrentLog().Clear();
  // Slot id 32768.
  EXPECT_EQ(codec.ReadDatagram(
                ServerRootWithBody(ServerPacketType::ServerAddBagItemPacket, Hex("0A 06 08 01 28 80 80 02"))),
            nullptr);
  // The bytes 80 80 02 are 2 * 16384 = 32768, one above the largest signed 16-bit value. The read
  // is refused rather than wrapped to -32768, and the valid item id before it does not save the
  // message: the caller gets null and one log entry.
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
  // 32767 still fits.
  EXPECT_NE(ReadBodyAs<ServerAddBagItemPacket>(Hex("0A 06 08 01 28 FF FF 01")), nullptr);
}

}  // namespace
}  // namespace varnhold

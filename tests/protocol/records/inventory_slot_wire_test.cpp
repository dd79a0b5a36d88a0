/*
 * Pins the bytes of inventory slots, plain and equipped, and checks that they survive a round
 * trip. The item id is written even at zero, other zero numbers are dropped, and nested skins and
 * sockets keep their own zero ids. Reading must also step over unknown fields and refuse a cut-off
 * message.
 */
#include "protocol/records/inventory_slot_wire.h"

#include <gtest/gtest.h>

#include "../wire/wire_test_util.h"
#include "protocol/wire/wire_serializer.h"

namespace varnhold {
namespace {

TEST(InventorySlotWireTest, ExactBytes) {
  InventorySlot empty;
  EXPECT_EQ(ToHex(Serialize(empty)), "08 00");  // the item id is always written

  InventorySlot slot;
  slot.ItemId = 5;
  slot.ItemCount = 3;
  slot.SlotId = 2;
  slot.Skin = SkinSlot{7};
  slot.Sockets = std::vector<SocketSlot>{{9}, {0}};
  // Each socket is its own field 8 message. The empty second socket still writes 08 00, so the
  // number and order of sockets survive.
  EXPECT_EQ(ToHex(Serialize(slot)), "08 05 10 03 28 02 3A 02 08 07 42 02 08 09 42 02 08 00");

  InventorySlot negative;
  negative.ItemId = 1;
  negative.SlotId = -1;
  negative.Durability = 100;
  negative.FailedEnhanceCount = 2;
  negative.Augment = SkinSlot{0};
  // Slot id -1 is sign-extended to 64 bits and takes ten bytes. The augment with id 0 is written
  // because it is present.
  EXPECT_EQ(ToHex(Serialize(negative)), "08 01 20 64 28 FF FF FF FF FF FF FF FF FF 01 30 02 4A 02 08 00");

  EquipmentInventorySlot equipped;
  equipped.ItemId = 300;
  equipped.SlotId = 4;
  equipped.Secondary = true;
  // Field 6 holds the secondary flag here but the failed enhance count in InventorySlot, so the
  // bytes of one type must not be read as the other. AC 02 is 44 + 2 * 128 = 300.
  EXPECT_EQ(ToHex(Serialize(equipped)), "08 AC 02 28 04 30 01");
}

TEST(InventorySlotWireTest, RoundTrip) {
  InventorySlot slot;
  slot.ItemId = 2000;
  slot.ItemCount = 1'000'000'000;
  slot.Durability = 55;
  slot.SlotId = 32767;
  slot.FailedEnhanceCount = 3;
  slot.Skin = SkinSlot{11};
  // The empty socket comes first, so dropping it would shift the filled one.
  slot.Sockets = std::vector<SocketSlot>{{0}, {12}};
  slot.Augment = SkinSlot{13};
  auto back = Deserialize<InventorySlot>(Serialize(slot));
  EXPECT_EQ(back.ItemId, 2000);
  EXPECT_EQ(back.ItemCount, 1'000'000'000);
  EXPECT_EQ(back.Durability, 55);
  EXPECT_EQ(back.SlotId, 32767);
  EXPECT_EQ(back.FailedEnhanceCount, 3);
  EXPECT_EQ(back.Skin, slot.Skin);
  EXPECT_EQ(back.Sockets, slot.Sockets);
  EXPECT_EQ(back.Augment, slot.Augment);

  // An empty socket list writes nothing, so it comes back as no list.
  InventorySlot noSockets;
  noSockets.Sockets = std::vector<SocketSlot>{};
  EXPECT_FALSE(Deserialize<InventorySlot>(Serialize(noSockets)).Sockets.has_value());

  // The tag 98 01 is 24 + 128 = 152, which is 19 * 8 with wire type 0.
  auto shared = Deserialize<std::shared_ptr<InventorySlot>>(
      Hex("08 05 98 01 00 28 03"));  // unknown field 19 is skipped
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->SlotId, 3);

  EquipmentInventorySlot equipped;
  equipped.ItemId = 8;
  equipped.SlotId = 14;
  equipped.Secondary = true;
  auto equippedBack = Deserialize<EquipmentInventorySlot>(Serialize(equipped));
  EXPECT_EQ(equippedBack.ItemId, 8);
  EXPECT_EQ(equippedBack.SlotId, 14);
  EXPECT_TRUE(equippedBack.Secondary);
}

TEST(InventorySlotWireTest, TruncatedInputIsAFormatError) {
  // 3A 05 announces a five-byte skin, but one byte follows.
  EXPECT_FALSE(TryDeserialize<InventorySlot>(Hex("08 05 3A 05 08")));
}

}  // namespace
}  // namespace varnhold

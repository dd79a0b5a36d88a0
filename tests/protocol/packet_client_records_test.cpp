/*
 * Checks exact bytes and refusals for records sent through ClientPacketSerializer. One case pins
 * which zero members still travel, one shows that a skinned slot changes the slot object it holds,
 * and one shows that the codec matches the exact class of a record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/client/client_packet_serializer.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PacketClientRecords, DefaultsKeepTheirAlwaysWrittenFields) {
  ClientPacketSerializer codec;
  EXPECT_EQ(codec.Serialize(InventorySlot{}), (Bytes{0x08, 0x00}));
  EXPECT_EQ(codec.Serialize(MarketplaceItemIdentifier{}), (Bytes{0x0A, 0x00}));
  // 1970-01-01 would be an empty body; the default date-time is the smallest one (value -1, scale 15).
  EXPECT_EQ(codec.Serialize(TaskQuestDefinition{}),
            (Bytes{0x08, 0x00, 0x10, 0x00, 0x18, 0x00, 0x22, 0x04, 0x08, 0x01, 0x10, 0x0F}));
  EXPECT_EQ(codec.Serialize(CollectionItem{}), (Bytes{0x08, 0x00}));
}

TEST(PacketClientRecords, SkinnedSlotNeverSendsACountBelowOne) {
  ClientPacketSerializer codec;
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = 5;
  SkinnedSlot skinned;
  skinned.InventorySlot.Set(slot);
  skinned.SkinItemId = 9;
  // 0A 04 wraps the slot: item id 5, then count 1, although the count was never set. 10 09 is the
  // skin's item id.
  EXPECT_EQ(codec.Serialize(skinned), (Bytes{0x0A, 0x04, 0x08, 0x05, 0x10, 0x01, 0x10, 0x09}));
  // The raise is made on the shared slot itself, so the caller sees it after serializing.
  EXPECT_EQ(slot->ItemCount, 1);

  // Reading merges into the held slot, after raising its count.
  auto held = std::make_shared<InventorySlot>();
  held->Durability = 40;
  SkinnedSlot into;
  into.InventorySlot.Set(held);
  // The body carries item id 7 and nothing else, so durability 40 can only come from the held
  // object.
  auto back = codec.DeserializeAs<SkinnedSlot>(Bytes{0x0A, 0x02, 0x08, 0x07}, into);
  ASSERT_EQ(back.InventorySlot.Get(), held);
  EXPECT_EQ(held->ItemId, 7);
  EXPECT_EQ(held->ItemCount, 1);
  EXPECT_EQ(held->Durability, 40);

  // Without a slot the field is absent.
  EXPECT_EQ(codec.Serialize(SkinnedSlot{}), Bytes{});
}

TEST(PacketClientRecords, DerivedRecordClassesAreRefused) {
  // It adds no members, so the type alone causes the refusal.
  struct DerivedSlot : InventorySlot {};
  ClientPacketSerializer codec;
  try {
    codec.Serialize(DerivedSlot{});
    // Without this line the test would pass when nothing is thrown.
    FAIL() << "expected a refusal";
  } catch (const WireException& e) {
    EXPECT_EQ(e.Kind(), WireErrorKind::TypeNotExpected);
  }
}

}  // namespace
}  // namespace varnhold

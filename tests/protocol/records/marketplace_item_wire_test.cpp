/*
 * Checks the wire form of marketplace listings and of the small collection item record. Listing()
 * builds one filled record that both tests use; the round trip then changes a few members so that
 * non-zero optional values are covered too. Presence decides whether the optional members are
 * written, not their value.
 */
#include "protocol/records/marketplace_item_wire.h"

#include <gtest/gtest.h>

#include "../wire/wire_test_util.h"
#include "protocol/records/collection_item_wire.h"
#include "protocol/wire/wire_serializer.h"

namespace varnhold {
namespace {

// The first three groups travel with their bytes reversed, so the text 00112233 appears as 33 22
// 11 00 on the wire.
const Guid kSeller = Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");

MarketplaceItem Listing() {
  MarketplaceItem item;
  item.Identifier = MarketplaceItemIdentifier{kSeller, MarketplaceItemSlotType::Sixth};
  item.SellerName = "Bo";
  item.State = MarketplaceItemState::Sold;
  item.StartDate = DateTime(1970, 1, 1, 0, 0, 1, DateTimeKind::Utc);
  item.PricePerItem = 7;
  item.Item = std::make_shared<InventorySlot>();
  item.Item->ItemId = 5;
  item.SubCategory = ItemSubCategory::Amulet;  // 0, written because it is present
  return item;
}

TEST(MarketplaceItemWireTest, ExactBytes) {
  // The identifier is 16 hex = 22 bytes: 20 for the seller and 2 for the slot. The faction is
  // unset and leaves no trace after the final 38 00.
  EXPECT_EQ(ToHex(Serialize(Listing())),
            "0A 16 0A 12 09 33 22 11 00 55 44 77 66 11 88 99 AA BB CC DD EE FF 10 06 "
            "12 02 42 6F 18 02 22 02 08 01 28 07 32 02 08 05 38 00");

  // The seller's id is always written, even when empty; the start date always; no seller name.
  MarketplaceItem bare;
  bare.Identifier = MarketplaceItemIdentifier{};
  bare.StartDate = DateTime::UnixEpoch;
  // 0A 02 0A 00 is an identifier holding an empty seller id. 22 00 is the epoch, whose zero
  // seconds leave the body empty.
  EXPECT_EQ(ToHex(Serialize(bare)), "0A 02 0A 00 22 00");

  CollectionItem entry;
  entry.ItemId = 42;
  EXPECT_EQ(ToHex(Serialize(entry)), "08 2A");
}

TEST(MarketplaceItemWireTest, RoundTrip) {
  auto original = Listing();
  original.Faction = 3;
  original.SubCategory = ItemSubCategory::Chest;
  original.StartDate = DateTime(2026, 3, 5, 17, 42, 10, 500, DateTimeKind::Utc);
  auto back = Deserialize<MarketplaceItem>(Serialize(original));
  // Members are compared singly afterwards, so the test does not rest on what operator== covers.
  EXPECT_EQ(back, original);
  EXPECT_EQ(back.Identifier->SellerGuid, kSeller);
  EXPECT_EQ(back.SellerName, "Bo");
  EXPECT_EQ(back.State, MarketplaceItemState::Sold);
  EXPECT_EQ(back.StartDate, original.StartDate);
  EXPECT_EQ(back.PricePerItem, 7);
  ASSERT_NE(back.Item, nullptr);
  EXPECT_EQ(back.Item->ItemId, 5);
  EXPECT_EQ(back.SubCategory, ItemSubCategory::Chest);
  EXPECT_EQ(back.Faction, 3);

  // Just a price. The category must read as absent, not as Amulet, which is 0.
  auto noCategory = Deserialize<MarketplaceItem>(Hex("28 07"));
  EXPECT_FALSE(noCategory.SubCategory.has_value());
  EXPECT_FALSE(noCategory.Identifier.has_value());

  EXPECT_EQ(Deserialize<CollectionItem>(Hex("08 2A")).ItemId, 42);
}

}  // namespace
}  // namespace varnhold

/*
 * Pins down how the marketplace, gem-combining and collection messages look on the wire. Three
 * kinds of check complement each other: filled messages are written, read and rewritten,
 * near-default ones are compared with exact body bytes, and one result page is read back member by
 * member. The case tables hold factories rather than messages, so the shared helpers build a fresh
 * message for each check and set its type id before writing it.
 */
#include "shared/packets/server/marketplace_packets.h"

#include <gtest/gtest.h>

#include <memory>

#include "server_message_test_util.h"

namespace varnhold {
namespace {

// Only the slot type varies between calls, so two listings built here share one guid and differ in
// that part of the identifier alone. Keep the numbers away from zero: a member at its default may
// be left out of a body, and the round trip would then no longer exercise it.
std::shared_ptr<MarketplaceItem> FullListing(MarketplaceItemSlotType slot) {
  auto listing = std::make_shared<MarketplaceItem>();
  listing->Identifier = MarketplaceItemIdentifier{TestGuid(0x30), slot};
  listing->SellerName = "Corvin";
  listing->State = MarketplaceItemState::Sold;
  listing->StartDate = DateTime(2026, 3, 1, 12, 0, 0, DateTimeKind::Utc);
  listing->PricePerItem = 250;
  listing->Item = FullSlot(1200);
  listing->SubCategory = ItemSubCategory::Axe;
  listing->Faction = 2;
  return listing;
}

std::shared_ptr<CollectionItem> Collected(std::int32_t id) {
  auto item = std::make_shared<CollectionItem>();
  item->ItemId = id;
  return item;
}

TEST(ServerMarketplacePackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"own listing changed",
       [] {
         auto m = std::make_shared<ServerUpdateMarketplaceItemPacket>();
         m->MarketplaceItem = FullListing(MarketplaceItemSlotType::Sixth);
         return m;
       },
       {1}},
      {"result page",
       [] {
         auto m = std::make_shared<ServerMarketplaceFilterResultsPacket>();
         // Each listing becomes its own record, so field 1 is expected twice. The three counters
         // below differ (3, 1 and 25), so a reader that swapped two of them would change the
         // rewritten bytes.
         m->Results = {FullListing(MarketplaceItemSlotType::First), FullListing(MarketplaceItemSlotType::Tenth)};
         m->TotalPages = 3;
         m->CurrentPageIndex = 1;
         m->TotalCount = 25;
         return m;
       },
       {1, 1, 2, 3, 4}},
      {"purchased",
       [] {
         auto m = std::make_shared<ServerPurchasedMarketplaceItemPacket>();
         m->MarketplaceItem = FullListing(MarketplaceItemSlotType::Second);
         return m;
       },
       {1}},
      {"slot cleared",
       [] {
         auto m = std::make_shared<ServerClearMarketplaceSlot>();
         m->SlotType = MarketplaceItemSlotType::Ninth;
         return m;
       },
       {1}},
      {"own listings",
       [] {
         auto m = std::make_shared<ServerNpcMarketplacePlayerItemsPacket>();
         m->MarketplaceItems = {FullListing(MarketplaceItemSlotType::Third)};
         return m;
       },
       {1}},
      {"gem artisan open", [] { return std::make_shared<ServerNpcOpenGemArtisanPacket>(); }, {}},
      {"combined",
       [] {
         auto m = std::make_shared<ServerNpcCombineSuccessPacket>();
         m->CreatedItem = FullSlot(900);
         return m;
       },
       {1}},
      {"collection",
       [] {
         auto m = std::make_shared<ServerCollectionGetItemsPacket>();
         // Id 0 sits between two other ids to show that a default-valued entry keeps its place in
         // the list: three records are expected, not two.
         m->CollectionItems = {Collected(10), Collected(0), Collected(30)};
         return m;
       },
       {1, 1, 1}},
      {"collected",
       [] {
         auto m = std::make_shared<ServerCollectionNewItemPacket>();
         m->NewCollectionItem = Collected(40);
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

TEST(ServerMarketplacePackets, WhatIsWrittenAtDefaults) {
  // Zero is not treated alike everywhere. The result counters vanish from the body at 0, but a
  // cleared slot type is written as 08 00, which is field 1 with value 0.
  const ServerBodyCase cases[] = {
      {"empty first page", [] { return std::make_shared<ServerMarketplaceFilterResultsPacket>(); }, ""},
      {"single page",
       [] {
         auto m = std::make_shared<ServerMarketplaceFilterResultsPacket>();
         // The tag 0x10 is field 2 as a varint, so 10 01 reads as TotalPages = 1. The page index
         // and the total count stay at 0 and add no bytes.
         m->TotalPages = 1;
         return m;
       },
       "10 01"},
      {"first slot cleared", [] { return std::make_shared<ServerClearMarketplaceSlot>(); }, "08 00"},
      {"no own listings", [] { return std::make_shared<ServerNpcMarketplacePlayerItemsPacket>(); }, ""},
      {"gem artisan open", [] { return std::make_shared<ServerNpcOpenGemArtisanPacket>(); }, ""},
      {"combined, none", [] { return std::make_shared<ServerNpcCombineSuccessPacket>(); }, ""},
      {"empty collection", [] { return std::make_shared<ServerCollectionGetItemsPacket>(); }, ""},
      {"collected item 0",
       [] {
         auto m = std::make_shared<ServerCollectionNewItemPacket>();
         // 0A 02 opens field 1 with a record of two bytes, and 08 00 inside it is ItemId 0. The id
         // is written even at zero.
         m->NewCollectionItem = Collected(0);
         return m;
       },
       "0A 02 08 00"},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

TEST(ServerMarketplacePackets, RecordsReadBackWithTheirMembers) {
  auto sent = std::make_shared<ServerMarketplaceFilterResultsPacket>();
  sent->Results = {FullListing(MarketplaceItemSlotType::Tenth)};
  sent->TotalPages = 2;
  const auto read = ReadBodyAs<ServerMarketplaceFilterResultsPacket>(BodyOf(*Stamped(sent)));
  ASSERT_NE(read, nullptr);
  // The index was never set on the sent page, so it has to come back as 0.
  EXPECT_EQ(read->CurrentPageIndex, 0);
  EXPECT_EQ(read->TotalPages, 2);
  ASSERT_EQ(read->Results.size(), 1u);
  const auto& listing = *read->Results[0];
  EXPECT_EQ(listing.Identifier, sent->Results[0]->Identifier);
  EXPECT_EQ(listing.State, MarketplaceItemState::Sold);
  EXPECT_EQ(listing.StartDate, sent->Results[0]->StartDate);
  EXPECT_EQ(listing.SubCategory, ItemSubCategory::Axe);
  // Reading creates a new slot object, so the next check compares the slots through their
  // pointers. The null check is an ASSERT because it must end the test before that dereference.
  ASSERT_NE(listing.Item, nullptr);
  EXPECT_EQ(*listing.Item, *sent->Results[0]->Item);

  const auto none = ReadBodyAs<ServerCollectionGetItemsPacket>({});
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->CollectionItems.empty());
  // 08 01 is a field 1 with value 1. This message writes no fields of its own, so the reader has
  // to pass over the value and still produce the right class.
  const auto open = ReadBodyAs<ServerNpcOpenGemArtisanPacket>(Hex("08 01"));
  EXPECT_NE(open, nullptr);
}

}  // namespace
}  // namespace varnhold

/*
 * Covers the client messages for the marketplace, gem artisan and item collection. The small
 * builders make a message with its common members, ExpectRoundTrip takes filled messages with
 * their expected field tags, and ExpectBody pins the exact bytes of sparse ones. The later tests
 * look at what these tables cannot show: the slot count raised in the caller's own object, and the
 * forms of input that the reader accepts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client_message_test_util.h"
#include "read_back_util.h"

namespace varnhold {
namespace {

MarketplaceItemIdentifier Listing(std::uint8_t seller, MarketplaceItemSlotType slot) {
  return MarketplaceItemIdentifier{TestGuid(seller), slot};
}

// Builds a message about one listing, with a fixed NPC id. The expected bytes 90 to 9F in
// PresenceRules come from the 0x90 here, so changing it breaks that case.
template <typename T>
std::shared_ptr<T> AboutListing(MarketplaceItemIdentifier id) {
  auto m = std::make_shared<T>();
  m->NpcGuid = TestGuid(0x90);
  m->MarketplaceItemIdentifier = id;
  return m;
}

template <typename T>
std::shared_ptr<T> AtNpc(Guid npc) {
  auto m = std::make_shared<T>();
  m->NpcGuid = npc;
  return m;
}

// Hands the slot over by shared pointer, so the message and a caller that keeps its own pointer
// refer to the same slot object.
template <typename T>
std::shared_ptr<T> WithSlot(std::shared_ptr<InventorySlot> slot) {
  auto m = std::make_shared<T>();
  m->InventorySlot.Set(std::move(slot));
  return m;
}

TEST(MarketplacePackets, FullyPopulatedMessagesRoundTrip) {
  // The numbers that close a case are the expected field tags in order, with a repeated field
  // listed once per element: three categories give 2, 2, 2. A message without members has an empty
  // list.
  const RoundTripCase cases[] = {
      {"fetch",
       [] {
         auto m = AtNpc<ClientFetchMarketplaceItemsPacket>(TestGuid(0x91));
         // Amulet has the value 0, so this list also checks that a zero element survives the round
         // trip.
         m->Category = {ItemSubCategory::Amulet, ItemSubCategory::Sword, ItemSubCategory::BeltArmour};
         m->ResultsPageIndex = 2;
         return m;
       },
       {1, 2, 2, 2, 3}},
      {"buy",
       [] {
         return AboutListing<ClientBuyMarketplaceItemPacket>(Listing(0xA0, MarketplaceItemSlotType::Tenth));
       },
       {1, 2}},
      {"list",
       [] {
         auto m = AtNpc<ClientListMarketplaceItemPacket>(TestGuid(0x92));
         m->InventorySlot.Set(FullSlot(30));
         m->PricePerItem = 1250;
         return m;
       },
       {1, 2, 3}},
      {"relist",
       [] {
         return AboutListing<ClientRelistMarketplaceItemPacket>(
             Listing(0xA1, MarketplaceItemSlotType::Sixth));
       },
       {1, 2}},
      {"unlist",
       [] {
         return AboutListing<ClientUnlistMarketplaceItemPacket>(
             Listing(0xA2, MarketplaceItemSlotType::Second));
       },
       {1, 2}},
      {"collect proceeds",
       [] {
         return AboutListing<ClientCollectRewardMarketplaceItemPacket>(
             Listing(0xA3, MarketplaceItemSlotType::Third));
       },
       {1, 2}},
      {"collect unlisted",
       [] {
         return AboutListing<ClientCollectUnlistedMarketplaceItemPacket>(
             Listing(0xA4, MarketplaceItemSlotType::Forth));
       },
       {1, 2}},
      {"open marketplace", [] { return AtNpc<ClientOpenMarketplacePacket>(TestGuid(0x93)); }, {1}},
      {"open gem artisan", [] { return AtNpc<ClientOpenNpcGemArtisanPacket>(TestGuid(0x94)); }, {1}},
      {"unsocket",
       [] {
         auto m = AtNpc<ClientNpcUnsocketItemPacket>(TestGuid(0x95));
         m->InventorySlot.Set(FullSlot(31));
         return m;
       },
       {1, 2}},
      {"get collection", [] { return std::make_shared<ClientCollectionGetItemsPacket>(); }, {}},
      {"add to collection", [] { return WithSlot<ClientCollectionItemAddPacket>(FullSlot(32)); }, {1}},
      {"collection action",
       [] {
         auto m = std::make_shared<ClientCollectionItemActionPacket>();
         // CollectionItem is a plain shared pointer that starts out null, so it needs an object
         // before ItemId can be set.
         m->CollectionItem = std::make_shared<CollectionItem>();
         m->CollectionItem->ItemId = 7001;
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectRoundTrip(c);
}

TEST(MarketplacePackets, PresenceRules) {
  // The NPC id is written even when empty, as 0A 00, while page index 0, price 0 and a missing
  // listing or slot leave no bytes. In the unlist case 0A 12 opens the 18-byte NPC id, and 12 02
  // 0A 00 is a listing whose seller is empty and whose default slot type is left out.
  const BodyCase cases[] = {
      {"first page, no categories", [] { return std::make_shared<ClientFetchMarketplaceItemsPacket>(); },
       "0A 00"},
      {"category 0 is still an element",
       [] {
         auto m = std::make_shared<ClientFetchMarketplaceItemsPacket>();
         // Each category gets its own key 10, so the values 0, 1 and 0 become 10 00 10 01 10 00.
         // The duplicate is kept, and page 1 follows as 18 01.
         m->Category = {ItemSubCategory::Amulet, ItemSubCategory::Ring, ItemSubCategory::Amulet};
         m->ResultsPageIndex = 1;
         return m;
       },
       "0A 00 10 00 10 01 10 00 18 01"},
      {"buy without a listing", [] { return std::make_shared<ClientBuyMarketplaceItemPacket>(); }, "0A 00"},
      {"a listing of the first slot keeps only its seller",
       [] { return AboutListing<ClientUnlistMarketplaceItemPacket>(MarketplaceItemIdentifier{}); },
       "0A 12 09 90 91 92 93 94 95 96 97 11 98 99 9A 9B 9C 9D 9E 9F 12 02 0A 00"},
      {"list at price 0 without a slot", [] { return std::make_shared<ClientListMarketplaceItemPacket>(); },
       "0A 00"},
      {"a slot of count 0 goes out as 1",
       [] {
         auto m = std::make_shared<ClientListMarketplaceItemPacket>();
         // Item 44 is 2C, and the count 0 is raised to 1 on the way out: 12 04 08 2C 10 01. The
         // price 10 follows as 18 0A.
         m->InventorySlot.Set(SlotOf(44, 0));
         m->PricePerItem = 10;
         return m;
       },
       "0A 00 12 04 08 2C 10 01 18 0A"},
      {"unsocket a slot of negative count",
       [] {
         auto m = std::make_shared<ClientNpcUnsocketItemPacket>();
         // A negative count is treated like 0: -5 becomes 10 01, not the ten-byte varint of a
         // negative number.
         m->InventorySlot.Set(SlotOf(45, -5));
         return m;
       },
       "0A 00 12 04 08 2D 10 01"},
      {"add nothing", [] { return std::make_shared<ClientCollectionItemAddPacket>(); }, ""},
      {"add a slot of count 0", [] { return WithSlot<ClientCollectionItemAddPacket>(SlotOf(46, 0)); },
       "0A 04 08 2E 10 01"},
      {"action without an item", [] { return std::make_shared<ClientCollectionItemActionPacket>(); }, ""},
      {"action on item 0",
       [] {
         auto m = std::make_shared<ClientCollectionItemActionPacket>();
         // An item with id 0 is still written, as 08 00 inside field 1, which keeps it apart from
         // the case above that has no item and an empty body.
         m->CollectionItem = std::make_shared<CollectionItem>();
         return m;
       },
       "0A 02 08 00"},
      {"get collection", [] { return std::make_shared<ClientCollectionGetItemsPacket>(); }, ""},
      {"open gem artisan of the empty id", [] { return std::make_shared<ClientOpenNpcGemArtisanPacket>(); },
       "0A 00"},
  };
  for (const auto& c : cases) ExpectBody(c);
}

TEST(MarketplacePackets, SlotCountIsRaisedInTheSendersObject) {
  // The test keeps its own pointer to the slot so that it can see the change that serializing the
  // message makes.
  const auto slot = SlotOf(50, 0);
  ClientListMarketplaceItemPacket list;
  list.InventorySlot.Set(slot);
  // The bytes are ignored here; the call matters for its side effect, which turns the count 0 into
  // 1 in the shared slot.
  BodyOf(list);
  EXPECT_EQ(slot->ItemCount, 1);

  // With no slot there is nothing to raise: the field is left out, and no slot is created along
  // the way.
  ClientCollectionItemAddPacket none;
  EXPECT_EQ(ToHex(BodyOf(none)), "");
  EXPECT_EQ(none.InventorySlot.Get(), nullptr);
}

TEST(MarketplacePackets, ReadingCategoriesAndSlots) {
  // The same three categories, 0, 2 and 11, arrive once with a key per element and once packed in
  // a single run of three bytes. The reader has to accept both, although the writer uses only the
  // first form.
  const auto repeated = ReadBody<ClientFetchMarketplaceItemsPacket>(Hex("10 00 10 02 10 0B"));
  const auto packed = ReadBody<ClientFetchMarketplaceItemsPacket>(Hex("12 03 00 02 0B"));
  // ReadBody reports a wrong type with EXPECT and still returns null, so the test must stop here
  // before it follows the pointer.
  ASSERT_NE(repeated, nullptr);
  ASSERT_NE(packed, nullptr);
  const std::vector<ItemSubCategory> expected{ItemSubCategory::Amulet, ItemSubCategory::Sword,
                                              ItemSubCategory::BeltArmour};
  EXPECT_EQ(repeated->Category, expected);
  EXPECT_EQ(packed->Category, expected);

  const auto none = ReadBody<ClientFetchMarketplaceItemsPacket>(Hex("0A 00"));
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->Category.empty());
  EXPECT_EQ(none->ResultsPageIndex, 0);

  // A slot that arrives with count 0 is read as sent; the raise happens when the member is taken.
  const auto added = ReadBody<ClientCollectionItemAddPacket>(Hex("0A 04 08 2E 10 00"));
  ASSERT_NE(added, nullptr);
  ASSERT_NE(added->InventorySlot.Get(), nullptr);
  EXPECT_EQ(added->InventorySlot.Get()->ItemId, 46);
  EXPECT_EQ(added->InventorySlot.Get()->ItemCount, 1);

  // Field 2 holds only the slot type 7. The listing counts as present because its field arrived,
  // and the absent seller reads as the empty id.
  const auto buy = ReadBody<ClientBuyMarketplaceItemPacket>(Hex("12 02 10 07"));
  ASSERT_NE(buy, nullptr);
  ASSERT_TRUE(buy->MarketplaceItemIdentifier.has_value());
  EXPECT_EQ(buy->MarketplaceItemIdentifier->SlotType, MarketplaceItemSlotType::Seventh);
  EXPECT_EQ(buy->MarketplaceItemIdentifier->SellerGuid, Guid::Empty);
}

}  // namespace
}  // namespace varnhold

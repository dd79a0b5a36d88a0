/*
 * Drives the marketplace window the way the client does: tests press its controls or call its
 * handlers, feed server packets through a fake world, and read back rows, texts and sent requests.
 * The search tab is covered first, from paged fetching through filtering and sorting to the buy
 * button, then the Manage tab and the Sell tab. Screen tests share a fixture that shows the window
 * for a local player; pure rules such as fees, bounds and texts are checked through static
 * functions without a window. Packets take effect once the world is pumped, so a check on their
 * result has to come after that.
 */
#include "meta/marketplace/marketplace_views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_service_controllers.h"
#include "meta/marketplace/marketplace_window.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "meta/membership/membership_world.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "shared/items/item_links.h"
#include "shared/meta/marketplace_constants.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {
namespace {

using Header = MarketplaceHeaderType;
using Order = SortOrder;

// A level of 0 adds no requirement at all rather than a requirement of 0. The sorting and level
// text tests rely on that difference: ids 1, 2 and 4 carry no combat level, while id 3 carries 12.
std::shared_ptr<Item> MarketTestItem(std::int32_t id, const std::string& name, std::int32_t level = 0) {
  auto item = std::make_shared<Item>();
  item->ServerData().ServerId = id;
  item->ItemData().Name = name;
  item->ItemData().ItemSubCategory = ItemSubCategory::FoodRaw;
  if (level > 0) item->ItemData().Requirements.Stats.push_back(StatValue(StatType::CombatLevel, level));
  return item;
}

// Default arguments are evaluated on each call, so listings made without a seller Guid get
// different identifiers even though they all use the First slot. The slot id is copied from the
// item id, so two offers of one item share it. State is left at its default.
std::shared_ptr<MarketplaceItem> Offer(std::int32_t itemId, std::int32_t count, std::int32_t price,
                                       const std::string& seller, Guid sellerGuid = Guid::NewGuid(),
                                       DateTime start = DateTime::UtcNow()) {
  auto listing = std::make_shared<MarketplaceItem>();
  listing->Identifier = MarketplaceItemIdentifier{sellerGuid, MarketplaceItemSlotType::First};
  listing->SellerName = seller;
  listing->PricePerItem = price;
  listing->StartDate = start;
  listing->Item = std::make_shared<InventorySlot>();
  listing->Item->ItemId = itemId;
  listing->Item->ItemCount = count;
  listing->Item->SlotId = static_cast<std::int16_t>(itemId);
  return listing;
}

// Builds the window once per test around four known items. The search view is filled and shown in
// the constructor, so a test body starts with an open screen and no category chosen.
class MarketplaceScreenTest : public MetaWorld {
 protected:
  MarketplaceScreenTest() {
    items = &world.Common().AddComponent<ItemDefinitionManager>();
    BundleGroupData_Items group;
    group.Objects = {MarketTestItem(1, "Silver Eel"), MarketTestItem(2, "eel pie"), MarketTestItem(3, "Trout", 12),
                     MarketTestItem(4, "Apple")};
    // The definitions have to be in the tables before any listing arrives, since offers carry just
    // an item id and names and levels are looked up from it.
    items->BuildTables(group);
    local = MakeLocal([](PlayerEntity&) {});
    window = MarketplaceWindow::Build(world.Engine().activeScene());
    world.Pump();
    // A borrowed pointer into the view that the window member holds; use it no longer than the
    // window.
    search = window.view->MarketplaceSearchView.get();
    search->SetCategories({{ItemCategory::Consumable, {ItemSubCategory::FoodRaw}}});
    auto data = std::make_shared<MarketplaceScreenData>();
    data->NpcGuid = npc;
    window.view->Show(data);
    world.Pump();
  }

  // Filters everything sent so far, oldest first, and clears nothing. Counts in the tests are
  // therefore running totals: after a second request the size is 2, not 1.
  std::vector<std::shared_ptr<ClientFetchMarketplaceItemsPacket>> Fetches() const {
    std::vector<std::shared_ptr<ClientFetchMarketplaceItemsPacket>> found;
    for (const auto& sent : world.Sent())
      if (auto fetch = std::dynamic_pointer_cast<ClientFetchMarketplaceItemsPacket>(sent)) found.push_back(fetch);
    return found;
  }
  // Sends one page of results and pumps the world, so the view has handled the page by the time
  // this returns. Page indexes start at 0, so the last of 3 pages is index 2.
  void Answer(std::int32_t page, std::int32_t pages, std::vector<std::shared_ptr<MarketplaceItem>> results) {
    auto answer = std::make_shared<ServerMarketplaceFilterResultsPacket>();
    answer->CurrentPageIndex = page;
    answer->TotalPages = pages;
    answer->Results = std::move(results);
    world.Server().Send(answer);
    world.Pump();
  }
  // Seller names serve as row labels: tests give each offer its own name and compare the visible
  // order as a list of strings. A listing without a name reads as an empty string.
  std::vector<std::string> Sellers() const {
    std::vector<std::string> names;
    for (const auto& row : search->FilteredResults()) names.push_back(row->SellerName.value_or(""));
    return names;
  }

  ItemDefinitionManager* items = nullptr;
  Player local;
  MarketplaceWindow window;
  MarketplaceSearchView* search = nullptr;
  Guid npc = Guid::NewGuid();
};

// Each accepted page triggers the request for the next one, and the rows stay hidden until the
// final page. With 3 pages the requests go out for 0, 1 and 2, and the answer to 2 ends the run.
TEST_F(MarketplaceScreenTest, EveryPageIsFetchedInTurnBeforeTheRowsShow) {
  search->SelectCategory(ItemCategory::Consumable, {ItemSubCategory::FoodRaw});
  ASSERT_EQ(Fetches().size(), 1u);
  EXPECT_EQ(Fetches()[0]->ResultsPageIndex, 0);
  EXPECT_EQ(Fetches()[0]->NpcGuid, npc);
  EXPECT_EQ(Fetches()[0]->Category, std::vector<ItemSubCategory>{ItemSubCategory::FoodRaw});
  Answer(0, 3, {Offer(1, 1, 5, "a")});
  ASSERT_EQ(Fetches().size(), 2u);
  EXPECT_EQ(Fetches()[1]->ResultsPageIndex, 1);
  EXPECT_TRUE(search->FilteredResults().empty());
  Answer(1, 3, {Offer(2, 1, 5, "b")});
  ASSERT_EQ(Fetches().size(), 3u);
  EXPECT_EQ(Fetches()[2]->ResultsPageIndex, 2);
  Answer(2, 3, {Offer(3, 1, 5, "c")});
  // Still three requests: index 2 plus one equals the page total, so nothing more is asked for.
  EXPECT_EQ(Fetches().size(), 3u);
  EXPECT_FALSE(search->IsFetching());
  EXPECT_EQ(search->FilteredResults().size(), 3u);
  // Definitions are resolved onto the slots once the last page is in.
  EXPECT_NE(search->FilteredResults()[0]->Item->Item, nullptr);

  // A page answered while nothing is pending, or out of turn during a new choice, joins nothing.
  Answer(1, 3, {Offer(4, 1, 5, "late")});
  // The late page is dropped because the run has ended, so the three collected listings remain.
  EXPECT_EQ(search->MarketplaceItems().size(), 3u);
  search->Refresh();
  // The refresh waits for page 0, so an answer for page 2 is ignored. The old three listings are
  // still held at this point, which shows that a refresh does not empty the list by itself.
  Answer(2, 3, {Offer(4, 1, 5, "stale")});
  EXPECT_EQ(search->MarketplaceItems().size(), 3u);
  // Page 0 of 1 is both the expected and the last page, so it completes the run at once and its
  // single listing replaces the former three.
  Answer(0, 1, {Offer(4, 1, 5, "fresh")});
  EXPECT_EQ(Sellers(), std::vector<std::string>{"fresh"});
}

TEST_F(MarketplaceScreenTest, NoListingsShowNoRows) {
  search->SelectCategory(ItemCategory::Consumable, {ItemSubCategory::FoodRaw});
  // Zero pages is a complete answer too. If the end were tested just as index plus one equal to
  // the total, 1 would not match 0 and the view would keep fetching.
  Answer(0, 0, {});
  EXPECT_FALSE(search->IsFetching());
  EXPECT_TRUE(search->FilteredResults().empty());
  // An empty group does nothing.
  search->SelectCategory(ItemCategory::Consumable, {});
  // The count is still the one request from the first choice; selecting the empty group sent none.
  EXPECT_EQ(Fetches().size(), 1u);
}

TEST_F(MarketplaceScreenTest, TheNameFilterIgnoresCaseAnywhereInTheName) {
  // Passing results straight to the view skips the fetching, so this test depends on the filter
  // alone. The filter reacts to the text change without another request.
  search->SetResults({Offer(1, 1, 5, "a"), Offer(2, 1, 5, "b"), Offer(3, 1, 5, "c")});
  search->SearchField->SetText("EEL");
  EXPECT_EQ(Sellers(), (std::vector<std::string>{"b", "a"}));  // in the stacks' order: "eel pie", "Silver Eel"
  search->SearchField->SetText("");
  EXPECT_EQ(search->FilteredResults().size(), 3u);
}

// Header presses as sequences: each press steps its header, the last pressed is the primary key.
TEST_F(MarketplaceScreenTest, HeaderPressesOrderTheRows) {
  struct Case {
    std::vector<Header> presses;
    std::vector<std::string> sellers;
    // Expected size of the sort list. One press of a header gives one entry, a second press brings
    // it to two and a third clears them; two different headers pressed once each also make two.
    std::size_t definitions;
  };
  // The stacks' own order puts the two apples (q, s) first, then the pie (p), then the trout (r).
  const std::vector<Case> cases = {
      {{}, {"q", "s", "p", "r"}, 0},
      {{Header::Cost}, {"s", "q", "p", "r"}, 1},
      {{Header::Cost, Header::Cost}, {"r", "p", "q", "s"}, 2},  // descending is the primary key
      {{Header::Cost, Header::Cost, Header::Cost}, {"q", "s", "p", "r"}, 0},
      {{Header::Cost, Header::Name}, {"s", "q", "p", "r"}, 2},  // name first, the cheaper apple first
      {{Header::Seller, Header::Seller}, {"s", "r", "q", "p"}, 2},
      {{Header::Level, Header::Level}, {"r", "q", "s", "p"}, 2},  // no requirement counts as 0
  };
  for (const Case& c : cases) {
    // The view is shared by all rows of the table, so each header is stepped back to None first.
    // The loop ends because a header returns to None after its third press, as the triple Cost row
    // shows.
    for (MarketplaceSortableHeader* header : search->SortableHeaders()) {
      while (header->SortOrder != Order::None) header->ToggleSort();
    }
    ASSERT_TRUE(search->SortBy().empty());
    // p: eel pie x2 @5 = 10; q: Apple @3 = 3; r: Trout @40 = 40; s: Apple @1 = 1.
    search->SetResults({Offer(2, 2, 5, "p"), Offer(4, 1, 3, "q"), Offer(3, 1, 40, "r"), Offer(4, 1, 1, "s")});
    // Presses are applied in sequence, since their order decides the keys. For Cost then Name, the
    // name puts the apples first and the cost then puts s at 1 before q at 3, giving s, q, p, r.
    for (Header pressed : c.presses) {
      for (MarketplaceSortableHeader* header : search->SortableHeaders())
        if (header->HeaderType == pressed) header->ToggleSort();
    }
    EXPECT_EQ(Sellers(), c.sellers) << "after " << c.presses.size() << " presses";
    EXPECT_EQ(search->SortBy().size(), c.definitions);
  }
}

TEST_F(MarketplaceScreenTest, ColumnsShowByCategory) {
  struct Case {
    ItemCategory category;
    bool level, quantity;
  };
  // Gear-like categories show a level and stackable ones a quantity, with Tools and None showing
  // neither. The cost column is expected for every category in the table.
  const Case cases[] = {{ItemCategory::Weapons, true, false},    {ItemCategory::Cosmetic, true, false},
                        {ItemCategory::Consumable, false, true}, {ItemCategory::Projectile, false, true},
                        {ItemCategory::Tools, false, false},     {ItemCategory::None, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(MarketplaceResults::ShowHeader(Header::Level, c.category), c.level);
    EXPECT_EQ(MarketplaceResults::ShowHeader(Header::Quantity, c.category), c.quantity);
    EXPECT_TRUE(MarketplaceResults::ShowHeader(Header::Cost, c.category));
  }
  // Repeats the rule on the live headers: choosing a category has to switch the header objects
  // themselves, not just change what the static function answers.
  search->SelectCategory(ItemCategory::Consumable, {ItemSubCategory::FoodRaw});
  for (MarketplaceSortableHeader* header : search->SortableHeaders()) {
    if (header->HeaderType == Header::Level) {
      EXPECT_FALSE(header->object().activeSelf());
    }
    if (header->HeaderType == Header::Quantity) {
      EXPECT_TRUE(header->object().activeSelf());
    }
  }
  // A category row without tradable items reads as an empty row.
  EXPECT_TRUE(search->GetSubCategories(ItemCategory::Tools).empty());
}

// Ownership is decided by the seller's Guid, so the listing with the local player's Guid loses its
// buy button. The other offer gets a new Guid and keeps it, whatever the price.
TEST_F(MarketplaceScreenTest, OwnListingsHaveNoBuyButtonAndLargeTotalsStayPositive) {
  search->SelectCategory(ItemCategory::Consumable, {ItemSubCategory::FoodRaw});
  Answer(0, 1, {Offer(1, 2, 2'000'000'000, "big"), Offer(3, 1, 5, "me", local.entity->PlayerGuid)});
  std::map<std::string, MarketplaceItemView*> rows;
  // Rows are gathered by seller name because their order on screen doesn't matter here. Row
  // objects without an item view or a listing are passed over.
  for (const auto& row : search->ItemsScrollRect->VisibleRows()) {
    auto* view = row.object->GetComponent<MarketplaceItemView>();
    if (view && view->Listing()) rows[view->Listing()->SellerName.value_or("")] = view;
  }
  // Must stop the test on a mismatch: indexing the map with a missing name would insert a null
  // pointer, and the next lines would dereference it.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows["me"]->BuyButton->enabled());
  EXPECT_TRUE(rows["big"]->BuyButton->enabled());
  EXPECT_EQ(rows["me"]->LevelReq->text, "12");
  // Silver Eel has no level requirement and is shown as level 1, although the sort treats the same
  // case as 0. Trout shows its real 12.
  EXPECT_EQ(rows["big"]->LevelReq->text, "1");
  // Two items at 2,000,000,000 make 4,000,000,000, which is above the 32-bit limit of
  // 2,147,483,647, so the multiplication has to be done in 64 bits.
  EXPECT_EQ(MarketplaceResults::TotalOf(*rows["big"]->Listing()), 4'000'000'000);
  EXPECT_NE(MarketplaceResults::BuyMessage("Eel", 2, 4'000'000'000).find("4,000,000,000 Credits"), std::string::npos);
}

// ---- the Manage tab --------------------------------------------------------------------------------------

TEST(MarketplaceManageTest, ListingsOrderByStateThenStart) {
  // One base time for every listing keeps the start dates exact hours apart; reading the clock for
  // each would add small differences.
  const DateTime t0 = DateTime::UtcNow();
  auto listed = Offer(1, 1, 1, "listed", {}, t0);
  auto unlistedLate = Offer(1, 1, 1, "unlisted-late", {}, t0 + TimeSpan::FromHours(2));
  auto unlistedEarly = Offer(1, 1, 1, "unlisted-early", {}, t0 + TimeSpan::FromHours(1));
  // Sold starts last of all yet must come first, and the listed one starts earliest yet must come
  // last, so state outranks the date. The date then decides within a state, placing the unlisted
  // listing at one hour before that at two.
  auto sold = Offer(1, 1, 1, "sold", {}, t0 + TimeSpan::FromHours(3));
  unlistedLate->State = unlistedEarly->State = MarketplaceItemState::Unlisted;
  sold->State = MarketplaceItemState::Sold;
  std::vector<std::shared_ptr<MarketplaceItem>> rows = {listed, unlistedLate, sold, unlistedEarly};
  MarketplaceManageView::Order(rows);
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(*r->SellerName);
  EXPECT_EQ(names, (std::vector<std::string>{"sold", "unlisted-early", "unlisted-late", "listed"}));
}

TEST(MarketplaceManageTest, ProceedsAfterTheFeeInSinglePrecision) {
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {1, 0}, {15, 14}, {20, 19}, {21, 19}, {12'345, 11'727}, {2'147'483'647, 2'040'109'440}, {0, 0}, {100, 95}};
  // The figures fit the total times 0.95 as a float, cut to a whole number: 21 gives 19.95 and so
  // 19, and 1 gives 0. For 2,147,483,647 the float product is 2,040,109,440, whereas double
  // precision would end in 464, so changing the type changes the result.
  for (const auto& [total, proceeds] : cases)
    EXPECT_EQ(MarketplaceItemManageView::ProceedsOf(total), proceeds) << total;
}

TEST(MarketplaceManageTest, TimeLeftTexts) {
  const DateTime now = DateTime::UtcNow();
  auto listing = Offer(1, 1, 1, "x", {}, now - TimeSpan::FromDays(3));
  EXPECT_EQ(MarketplaceItemManageView::TimeLeftText(*listing, now), "<color=orange>Expired</color>");
  // The listing is still three days old here, so Completed shows that a sale takes precedence over
  // the elapsed time.
  listing->State = MarketplaceItemState::Sold;
  EXPECT_EQ(MarketplaceItemManageView::TimeLeftText(*listing, now), "<color=#00FF00FF>Completed</color>");
  listing->State = MarketplaceItemState::Unlisted;
  // With the start moved to now there is time left by the clock, yet an unlisted listing still
  // reads as expired: the state decides before the date does.
  listing->StartDate = now;
  EXPECT_EQ(MarketplaceItemManageView::TimeLeftText(*listing, now), "<color=orange>Expired</color>");
  listing->State = MarketplaceItemState::Listed;
  // A listing that starts now has the whole period left. The expected text is built from the
  // shared constant and formatter, so a change to either doesn't break this check.
  EXPECT_EQ(MarketplaceItemManageView::TimeLeftText(*listing, now),
            PlayerTask::ToNiceTimeTextDaysShort(TimeSpan::FromDays(MarketplaceConstants::NoOfDays)));
  // The total passes the 32-bit limit, so the message has to take it as a 64-bit number and group
  // its digits.
  EXPECT_NE(MarketplaceItemManageView::RelistMessage("Eel", 3, 3'000'000'000).find("3,000,000,000"), std::string::npos);
  EXPECT_EQ(MarketplaceItemManageView::UnlistMessage("Eel", 3),
            "Are you sure you want to Unlist \nEel <color=#00FFFFFF>x3</color> ");
}

// Each state has exactly one mark. Listed offers unlisting, Unlisted offers relisting or
// retrieving the item, and Sold leaves collecting the reward as the sole action.
TEST_F(MarketplaceScreenTest, ManageRowsShowTheMarksAndButtonsOfTheirState) {
  struct Case {
    MarketplaceItemState state;
    bool sold, listed, unlisted, relist, unlist, retrieve, collect;
  };
  const Case cases[] = {{MarketplaceItemState::Listed, false, true, false, false, true, false, false},
                        {MarketplaceItemState::Unlisted, false, false, true, true, false, true, false},
                        {MarketplaceItemState::Sold, true, false, false, false, false, false, true}};
  auto* own = local.entity->AddController<PlayerMarketplaceController>(std::make_shared<PlayerMarketplaceController>(false));
  for (const Case& c : cases) {
    auto listing = Offer(1, 3, 7, "me", local.entity->PlayerGuid);
    listing->State = c.state;
    // From the second case on, the Manage tab is already selected, so the row must follow the
    // replaced listing and not keep the buttons of the state before.
    own->SetItems({listing});
    window.view->SelectTab(MarketplaceViews::Manage);
    auto rows = window.view->MarketplaceManageView->ItemsScrollRect->VisibleRows();
    // Guards the call to front below, which is undefined on an empty vector.
    ASSERT_FALSE(rows.empty());
    auto* row = rows.front().object->GetComponent<MarketplaceItemManageView>();
    EXPECT_EQ(row->Sold->activeSelf(), c.sold);
    EXPECT_EQ(row->Listed->activeSelf(), c.listed);
    EXPECT_EQ(row->Unlisted->activeSelf(), c.unlisted);
    EXPECT_EQ(row->Relist->activeSelf(), c.relist);
    EXPECT_EQ(row->Unlist->activeSelf(), c.unlist);
    EXPECT_EQ(row->RetrieveItem->activeSelf(), c.retrieve);
    EXPECT_EQ(row->CollectReward->activeSelf(), c.collect);
    // Three items at 7 cost 21 in total; the collect button shows what remains after the fee,
    // 19.95 cut to 19. Both texts are the same in all three states.
    EXPECT_EQ(row->Cost->text, "21");
    EXPECT_EQ(row->CollectButtonText->text, "19");
  }
}

// ---- the Sell tab ----------------------------------------------------------------------------------------

TEST(MarketplaceSellFormTest, PriceBounds) {
  struct Case {
    std::string text;
    std::int32_t current, expected;
    bool changes;
  };
  // The price bound keeps products within 32 bits: 2,147,483,647 divided by 1000 and cut is
  // 2,147,483.
  const std::int32_t minCost = 50, maxCost = MarketplaceSellView::MaxPricePerItem(1000, 1);
  ASSERT_EQ(maxCost, 2'147'483);
  // Text that isn't a number gives back the current price as a value, so the caller still has
  // something to write over the bad input. No value means the text already equals the current
  // price. 99999999999 does not fit 32 bits and counts as unreadable, giving 100, while 9999999
  // can be read and is capped.
  const Case cases[] = {{"10", 100, 50, true},          {"abc", 100, 100, true},     {"", 100, 100, true},
                        {"100", 100, 100, false},       {"75", 100, 75, true},       {"9999999", 100, maxCost, true},
                        {"99999999999", 100, 100, true}, {"-5", 100, 50, true}};
  for (const Case& c : cases) {
    auto value = MarketplaceSellView::PriceFromText(c.text, c.current, minCost, maxCost);
    ASSERT_EQ(value.has_value(), c.changes) << c.text;
    if (value) {
      EXPECT_EQ(*value, c.expected) << c.text;
    }
  }
  // A zero first argument yields a bound of 0; it must be caught before any division by it.
  EXPECT_EQ(MarketplaceSellView::MaxPricePerItem(0, 1), 0);
}

TEST(MarketplaceSellFormTest, QuantityBounds) {
  struct Case {
    std::string text;
    std::int32_t current, expected;
    bool changes;
  };
  // Quantities are held between 1 and the maximum of 10. Unlike a price, unreadable text falls
  // back to 1 and not to the current value: "x" with 5 selected gives 1. Text equal to the current
  // quantity gives no value.
  const Case cases[] = {{"0", 3, 1, true}, {"-4", 3, 1, true}, {"99", 3, 10, true}, {"1", 5, 1, true},
                        {"x", 5, 1, true}, {"5", 5, 5, false}, {"7", 5, 7, true}};
  for (const Case& c : cases) {
    auto value = MarketplaceSellView::QuantityFromText(c.text, c.current, 10);
    ASSERT_EQ(value.has_value(), c.changes) << c.text;
    if (value) {
      EXPECT_EQ(*value, c.expected) << c.text;
    }
  }
}

TEST(MarketplaceSellFormTest, OnlyWholeTradableUnwornStacksAreSellable) {
  // A negative durability means a plain item without any; zero or more makes an equipable piece
  // with a maximum of 10.
  auto stack = [](std::int32_t id, bool tradable, bool special, std::int32_t durability) {
    std::shared_ptr<Item> item = MarketTestItem(id, "item");
    if (durability >= 0) {
      auto piece = std::make_shared<EquipableItem>();
      piece->ServerData().ServerId = id;
      piece->EquipableItemDataValue.HasDurability = true;
      piece->EquipableItemDataValue.MaxDurability = 10;
      item = piece;
    }
    // The flags are set after the possible swap to an equipable piece, otherwise they would land
    // on the discarded item.
    item->ItemData().Tradable = tradable;
    item->ItemData().SpecialBagItem = special;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = id;
    slot->SlotId = static_cast<std::int16_t>(id);
    slot->ItemCount = 1;
    slot->Item = item;
    if (durability >= 0) slot->Durability = durability;
    return slot;
  };
  // One reason for refusal per stack: 2 is not tradable, 3 is a special bag item, 4 is worn at 5
  // of 10, and 6 is turned down by the caller's predicate. Piece 5 is at its full 10 and passes
  // along with the plain 1.
  const std::vector<std::shared_ptr<InventorySlot>> bag = {stack(1, true, false, -1), stack(2, false, false, -1),
                                                           stack(3, true, true, -1),  stack(4, true, false, 5),
                                                           stack(5, true, false, 10), stack(6, true, false, -1)};
  const auto sellable =
      MarketplaceSellView::SellableStacks(bag, [](const InventorySlot& s) { return s.ItemId == 6; });
  std::vector<std::int32_t> ids;
  for (const auto& s : sellable) ids.push_back(s->ItemId);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 5}));
}

// Walks one selected stack through every way of changing its quantity and price. After each change
// the stored quantity, the text field and the slider must show the same number, whichever of them
// the change came from.
TEST_F(MarketplaceScreenTest, TheSellFormKeepsSliderInputAndTotalsTogether) {
  auto item = MarketTestItem(9, "Reed");
  item->ItemData().ItemStackSize = 20;
  item->ItemData().ItemCost = std::make_shared<ItemCostDefinition>(5);
  item->ItemData().ItemCost->CostAmount = 3;
  item->ItemData().ItemCost->SalePercentage = 50;
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = 9;
  stack->SlotId = 1;
  stack->ItemCount = 10;
  stack->Item = item;
  window.view->SelectTab(MarketplaceViews::Sell);
  MarketplaceSellView* sell = window.view->MarketplaceSellView.get();
  InventorySlotView* cell = sell->InventorySlotsView->object().GetComponentsInChildren<InventorySlotView>(true).front();
  cell->SetInventorySlot(stack, false, false, false, true, false);
  sell->OnItemSelected(cell);
  EXPECT_EQ(sell->PerItemCostValue, 3);
  // Fits a floor at the sale percentage of the cost: half of 3 is 1.5, cut to 1.
  EXPECT_EQ(sell->PerItemMinCost(), 1);
  EXPECT_EQ(sell->MinValue->text, "Minimum: 1");
  EXPECT_EQ(sell->Quantity, 1);
  EXPECT_EQ(sell->MaxQuantity(), 10);  // the stack, below a tradable stack of 20
  EXPECT_EQ(sell->PerItemCostInput->text(), "3");

  // The slider holds a float, so it is compared with a small tolerance, while the number and its
  // text must match exactly.
  const auto agree = [&](std::int32_t quantity) {
    EXPECT_EQ(sell->Quantity, quantity);
    EXPECT_EQ(sell->QuantityInput->text(), std::to_string(quantity));
    EXPECT_NEAR(sell->QuantitySlider->value(), static_cast<float>(quantity), 0.01f);
  };
  sell->OnQuantityModified("7");
  agree(7);
  // Seven at 3 each make 21, and a fee of 5 percent is 1.05, shown as 1.
  EXPECT_EQ(sell->TotalAmount->text, "21");
  EXPECT_EQ(sell->SaleFee->text, "1");
  // Slider positions are cut, not rounded: 4.7 becomes 4, and the slider itself is moved to 4 as
  // well.
  sell->OnQuantitySliderModified(4.7f);
  agree(4);
  sell->IncreaseQuantity();
  agree(5);
  sell->OnQuantityModified("50");
  agree(10);
  // At the limit of 10 a further step changes nothing; the decrease below does the same at 1.
  sell->IncreaseQuantity();
  agree(10);
  sell->OnQuantitySliderModified(-3);
  agree(1);
  sell->DecreaseQuantity();
  agree(1);
  // The typed 0 is lifted to the minimum of 1, so a price below the floor can't be entered here.
  sell->OnPerItemCostModified("0");
  EXPECT_EQ(sell->PerItemCostValue, 1);
  sell->OnPerItemCostModified("1000");
  EXPECT_EQ(sell->PerItemCostValue, 1000);
  // The quantity is back at 1, so the total equals the unit price of 1000 and the fee is 50.
  EXPECT_EQ(sell->TotalAmount->text, "1,000");
  EXPECT_EQ(sell->SaleFee->text, "50");
  // The selection clears with a change of the player's listings.
  window.view->OnMarketplaceItemsModified(nullptr);
  EXPECT_EQ(sell->SelectedSlotView(), nullptr);
}

}  // namespace
}  // namespace varnhold

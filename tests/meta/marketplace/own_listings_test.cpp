/*
 * Checks what the player's marketplace controller keeps and announces about the player's own
 * listings. One test feeds packets straight into unattached controllers to cover the badge and
 * free slot rules; the other sends them through the fake server to a controller on the local
 * player and follows the stored listings, info texts and raised events. The fixture supplies a
 * simple item name service, which the sold and expired texts depend on, and removes it again at
 * the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "hud/actions/button_action_data.h"
#include "hud/hud_services.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "meta/membership/membership_world.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {
namespace {

using ListingState = MarketplaceItemState;
using Slot = MarketplaceItemSlotType;

// Renders an item as its bare id in brackets, so the expected info texts need no item definitions
// and show which listing a text is about.
class ListingNames : public IItemNameColours {
 public:
  std::string GetNameInColour(const LinkItemDefinition& item) const override {
    return "[item " + std::to_string(item.GetItemId()) + "]";
  }
};

// Every call makes a new Guid, so two listings for the same slot differ in their identifier.
// Replacement in the tests below can therefore be matched on the slot type alone.
std::shared_ptr<MarketplaceItem> OwnListing(Slot slot, ListingState state, std::int32_t itemId = 7) {
  auto listing = std::make_shared<MarketplaceItem>();
  listing->Identifier = MarketplaceItemIdentifier{Guid::NewGuid(), slot};
  listing->State = state;
  listing->Item = std::make_shared<InventorySlot>();
  listing->Item->ItemId = itemId;
  return listing;
}

// Gives each listing of a table row its own slot, since a repeated slot would replace the earlier
// listing and lower the count. A row can have at most ten states.
constexpr Slot kListingSlots[] = {Slot::First,   Slot::Second,  Slot::Third, Slot::Forth, Slot::Fifth,
                                  Slot::Sixth,   Slot::Seventh, Slot::Eighth, Slot::Ninth, Slot::Tenth};

class OwnListingsTest : public MetaWorld {
 protected:
  OwnListingsTest() {
    // The service hands out a pointer to a member of this fixture, so it has to be unregistered
    // before the member is gone. The destructor body runs before members are destroyed, which
    // makes it the right place.
    HudServices::SetService<IItemNameColours>([this] { return &names; });
  }
  ~OwnListingsTest() override { HudServices::ResetAll(); }

  // Adds the membership before the marketplace controller and starts recording both event types
  // under the name "seller". The returned reference belongs to the entity, so it is usable while
  // the seller member lives.
  PlayerMarketplaceController& MakeSeller(bool spawnFlag, bool member = false) {
    seller = MakeLocal([spawnFlag, member](PlayerEntity& p) {
      auto membership = std::make_shared<FakeMembership>();
      membership->active = member;
      p.AddController<FakeMembership>(membership);
      p.AddController<PlayerMarketplaceController>(std::make_shared<PlayerMarketplaceController>(spawnFlag));
    });
    Record(*seller.entity, "seller", {EventType::MarketplaceItemsModified, EventType::MarketplaceItemPurchased});
    return *seller.entity->GetController<PlayerMarketplaceController>();
  }

  template <class T>
  void Deliver(std::shared_ptr<T> message) {
    // The packet is addressed to the local player, whose controller is the one under test; the
    // pump then has it handled before this returns.
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
    world.Pump();
  }

  // Accepts null as well, which sends an update packet without its record.
  void Update(std::shared_ptr<MarketplaceItem> listing) {
    auto message = std::make_shared<ServerUpdateMarketplaceItemPacket>();
    message->MarketplaceItem = std::move(listing);
    Deliver(message);
  }

  ListingNames names;
  Player seller;
};

// The badge and the free slot over the listings' states and count, the spawn flag and membership.
TEST_F(OwnListingsTest, TheBadgeAndFreeSlotRules) {
  struct Case {
    std::vector<ListingState> states;
    bool spawnFlag;
    bool member;
    bool badge;
    bool freeSlot;
  };
  // Parentheses matter here: they build five equal states, where braces would list the two values
  // as elements.
  const std::vector<ListingState> fiveListed(5, ListingState::Listed), nineListed(9, ListingState::Listed),
      tenListed(10, ListingState::Listed);
  // Four listed plus one sold fill all five places of a non-member, so a sold listing still
  // occupies its slot until it is cleared. The sold one also lights the badge.
  std::vector<ListingState> fourAndSold(4, ListingState::Listed);
  fourAndSold.push_back(ListingState::Sold);
  const std::vector<Case> cases{
      {{}, true, false, true, true},
      {{}, false, false, false, true},
      {{ListingState::Listed}, true, false, false, true},
      {{ListingState::Listed, ListingState::Unlisted}, false, false, true, true},
      {{ListingState::Sold}, false, false, true, true},
      {fourAndSold, false, false, true, false},
      {fiveListed, false, false, false, false},
      {fiveListed, false, true, false, true},
      {nineListed, false, true, false, true},
      {tenListed, false, true, false, false},
  };
  // The local player only answers the membership question; each row's controller is fed directly.
  auto membership = std::make_shared<FakeMembership>();
  // The membership object is kept outside so that each row can switch it. The limit is read when
  // asked: five listings leave no free slot without membership, but do with it, where ten is the
  // limit.
  MakeLocal([membership](PlayerEntity& p) { p.AddController<FakeMembership>(membership); });
  for (std::size_t row = 0; row < cases.size(); ++row) {
    const Case& c = cases[row];
    membership->active = c.member;
    // A new controller per row keeps listings from leaking into the next one. The spawn flag
    // lights the badge just while there are no listings: with one listed item and the flag set,
    // the badge is off.
    PlayerMarketplaceController controller(c.spawnFlag);
    // Listings arrive one by one, as the server's updates bring them; the spawn flag stays.
    for (std::size_t i = 0; i < c.states.size(); ++i) {
      auto message = std::make_shared<ServerUpdateMarketplaceItemPacket>();
      message->MarketplaceItem = OwnListing(kListingSlots[i], c.states[i]);
      controller.OnUpdateMarketplaceItemPacket(message);
    }
    EXPECT_EQ(controller.HasMarketplaceUpdate(), c.badge) << row;
    EXPECT_EQ(controller.HasFreeSlot(), c.freeSlot) << row;
    EXPECT_EQ(controller.HasItemsOnMarketplace(), !c.states.empty()) << row;
  }
}

// Updates replace by slot and tell of sold and expired listings; a clear of a slot not held still
// raises the event; a purchase leaves the own listings alone.
TEST_F(OwnListingsTest, TheHandlersKeepOneListingPerSlotAndTellTheEndings) {
  auto& market = MakeSeller(false);
  Update(OwnListing(Slot::First, ListingState::Listed, 3));
  Update(OwnListing(Slot::Second, ListingState::Sold, 4));
  // Same slot as the first update but a new Guid and item, so it replaces item 3 and the count
  // stays at 2.
  Update(OwnListing(Slot::First, ListingState::Unlisted, 5));
  ASSERT_EQ(market.Items().size(), 2u);
  EXPECT_EQ(market.Items()[0]->Item->ItemId, 5);
  // Item 3 gets no text because a listed state is not an ending; 4 and 5 are told in order of
  // arrival.
  EXPECT_EQ(InfoTexts(), (std::vector<std::string>{"[item 4] has <color=#00FF00FF>sold</color> on the Marketplace",
                                                   "[item 5] has <color=red>expired</color> on the Marketplace"}));
  EXPECT_TRUE(market.HasMarketplaceUpdate());

  auto clear = std::make_shared<ServerClearMarketplaceSlot>();
  // Nothing is held in the tenth slot, so the two listings stay, yet the event is still raised and
  // counted at the end.
  clear->SlotType = Slot::Tenth;
  Deliver(clear);
  EXPECT_EQ(market.Items().size(), 2u);
  clear = std::make_shared<ServerClearMarketplaceSlot>();
  clear->SlotType = Slot::Second;
  Deliver(clear);
  clear = std::make_shared<ServerClearMarketplaceSlot>();
  clear->SlotType = Slot::First;
  Deliver(clear);
  EXPECT_FALSE(market.HasItemsOnMarketplace());
  // With the sold and the expired listing cleared, no reason for the badge is left.
  EXPECT_FALSE(market.HasMarketplaceUpdate());

  std::shared_ptr<MarketplaceItemPurchaseEventData> bought;
  seller.entity->EventInstanceObserver()->Subscribe(
      EventType::MarketplaceItemPurchased, [&](const std::shared_ptr<IEventData>& data) {
        bought = std::dynamic_pointer_cast<MarketplaceItemPurchaseEventData>(data);
      });
  auto purchase = std::make_shared<ServerPurchasedMarketplaceItemPacket>();
  // Marked as sold in the third slot, so a handler that stored purchases would give the player a
  // listing and fail the check below.
  purchase->MarketplaceItem = OwnListing(Slot::Third, ListingState::Sold);
  Deliver(purchase);
  ASSERT_TRUE(bought);
  // Compares the pointers: the event must carry the very listing from the packet and not a copy.
  EXPECT_EQ(bought->MarketplaceItem, purchase->MarketplaceItem);
  EXPECT_FALSE(market.HasItemsOnMarketplace());

  // Without their record: logged and skipped, nothing raised.
  Update(nullptr);
  Deliver(std::make_shared<ServerPurchasedMarketplaceItemPacket>());
  // Three updates and three clears give six times 28, the modified event, and the one purchase
  // gives 29. The two packets without a record add nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"seller 28", "seller 28", "seller 28", "seller 28", "seller 28",
                                              "seller 28", "seller 29"}));
}

}  // namespace
}  // namespace varnhold

// The player's own marketplace listings end to end: a sold listing waiting in the sandbox lights the bag
// button's badge from the spawn on, and the marketplace clerk's answer hands the running client the
// listings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "hud/badges/local_badge_buttons.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "support/scene_lookup.h"

namespace varnhold {
namespace {

constexpr const char* kListingsDevice = "device-own-listings";

class OwnListingsEndToEnd : public SamplePackWorldTest {
 protected:
  OwnListingsEndToEnd() : SamplePackWorldTest(kListingsDevice, "Bram") {}

  // Gives null while the NPC manager does not exist yet, and also while no spawned NPC has a body
  // carrying the controller. A caller can therefore poll it from the first frame on.
  NpcMarketPlaceController* Clerk() const {
    if (!NpcManager::Instance()) return nullptr;
    for (const auto& npc : NpcManager::Instance()->Spawned()) {
      if (npc && npc->Body())
        if (auto* clerk = npc->Body()->GetComponent<NpcMarketPlaceController>()) return clerk;
    }
    return nullptr;
  }
};

TEST_F(OwnListingsEndToEnd, ASoldListingLightsTheBadgeAndTheClerkHandsOverTheListings) {
  // The listing is seeded in the callback because its identifier needs the account's PlayerGuid,
  // and it has to be in the sandbox for the spawn to light the badge.
  EnterWorld([&] {
    MarketplaceItem sold;
    sold.Identifier = MarketplaceItemIdentifier{Account().PlayerGuid, MarketplaceItemSlotType::Second};
    sold.State = MarketplaceItemState::Sold;
    sold.PricePerItem = 40;
    sold.Item = std::make_shared<InventorySlot>();
    sold.Item->ItemId = 5;
    sold.Item->ItemCount = 1;
    servers.Social().SetListings(Account().PlayerGuid, {sold});
  });
  auto* own = Local()->GetController<PlayerMarketplaceController>();
  ASSERT_NE(own, nullptr);
  // The update mark and the list are separate state: the mark is already set here while the client
  // still holds no items. The list fills only after the clerk is opened below.
  EXPECT_TRUE(own->HasMarketplaceUpdate());
  EXPECT_FALSE(own->HasItemsOnMarketplace());
  auto* bagButton = testing::InScene<LocalBagButtonView>(e, "HUD");
  ASSERT_NE(bagButton, nullptr);
  ASSERT_TRUE(Run([&] { return bagButton->MarketplaceNotification->activeSelf(); })) << Seen();

  NpcMarketPlaceController* clerk = nullptr;
  // The predicate stores the clerk as it tests it, so the pointer used next is the one the last
  // poll found.
  ASSERT_TRUE(Run([&] { return (clerk = Clerk()) != nullptr; })) << Seen();
  clerk->OpenMarketplace();
  ASSERT_TRUE(Run([&] { return own->HasItemsOnMarketplace(); })) << Seen();
  const auto listings = own->Items();
  ASSERT_EQ(listings.size(), 1u);
  EXPECT_EQ(listings[0]->Identifier->SlotType, MarketplaceItemSlotType::Second);
  EXPECT_EQ(listings[0]->State, MarketplaceItemState::Sold);
  // Receiving the listings does not clear the mark, since the sold item is still among them.
  EXPECT_TRUE(own->HasMarketplaceUpdate());
}

}  // namespace
}  // namespace varnhold

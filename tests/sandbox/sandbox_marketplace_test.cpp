// The marketplace's listings as the social hub keeps them: places by membership, the paged search, buying,
// relisting, unlisting, the two collections with their refusals, and expiry on the hub's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sandbox/sandbox_social.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/time/clock.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

using vhtest::ScriptedPlayer;
using MarketState = MarketplaceItemState;

// Gives each test a fresh hub with its own clock and two players of the same realm, one to sell
// and one to buy.
class SandboxMarketplaceTest : public ::testing::Test {
 protected:
  SandboxMarketplaceTest() {
    // Time stands still until a test advances this clock, so expiry and the order of listings do
    // not depend on how fast the test runs.
    options.WorldClock = &clock;
    // Two per page is small enough for three listings to need a second page.
    options.MarketplacePageSize = 2;
    hub = std::make_unique<SandboxSocial>(options);
    seller = std::make_unique<ScriptedPlayer>(*hub, "Sella", 1);
    buyer = std::make_unique<ScriptedPlayer>(*hub, "Bram", 1);
  }
  // Lists two pieces at the given price for each. It uses EXPECT because ASSERT cannot be used in
  // a function that returns a value; after a refusal the test goes on with whatever the listing
  // then holds.
  MarketplaceItem ListFish(std::int32_t price = 10, ItemSubCategory sub = ItemSubCategory::FoodRaw) {
    MarketplaceItem listing;
    EXPECT_EQ(seller->List(141, 2, price, sub, &listing), std::nullopt);
    return listing;
  }
  // Gives the states in the order the seller heard of them, so a test can compare the whole
  // history and would notice an extra packet.
  std::vector<MarketState> SellerUpdates() const {
    std::vector<MarketState> states;
    for (const auto& m : seller->Messages<ServerUpdateMarketplaceItemPacket>()) states.push_back(m->MarketplaceItem->State);
    return states;
  }

  // The order of these members matters: they are destroyed from last to first, so the players go
  // before the hub they refer to, and the hub before the clock whose address it was given.
  ManualClock clock;
  SandboxSocial::Options options;
  std::unique_ptr<SandboxSocial> hub;
  std::unique_ptr<ScriptedPlayer> seller, buyer;
};

TEST_F(SandboxMarketplaceTest, PlacesByMembership) {
  for (int i = 0; i < SandboxSocial::ListingLimitStandard; ++i) ListFish();
  EXPECT_EQ(seller->List(141, 1, 1, ItemSubCategory::FoodRaw), InfoTypes::MarketplaceSlotsLimit);
  PlayerMembershipData gold;
  gold.MembershipType = MembershipType::SubscriptionGold;
  hub->SetMembership(seller->PlayerGuid(), gold);
  // The count goes on from the standard limit because the earlier listings keep their places when
  // the membership changes.
  for (int i = SandboxSocial::ListingLimitStandard; i < SandboxSocial::ListingLimitMember; ++i) ListFish();
  EXPECT_EQ(seller->List(141, 1, 1, ItemSubCategory::FoodRaw), InfoTypes::MarketplaceSlotsLimit);
  // Ten places, never the unused fifth one.
  std::vector<MarketplaceItemSlotType> slots;
  for (const auto& l : hub->ListingsOf(seller->PlayerGuid())) slots.push_back(l->Identifier->SlotType);
  EXPECT_EQ(slots.size(), 10u);
  EXPECT_EQ(std::count(slots.begin(), slots.end(), static_cast<MarketplaceItemSlotType>(5)), 0);
}

TEST_F(SandboxMarketplaceTest, TheSearchPagesListedOffersOfTheSubCategories) {
  for (int i = 0; i < 3; ++i) {
    ListFish(10 + i);
    // The minute between listings gives each its own start time, so the oldest-first order is
    // definite: prices 10, 11, 12.
    clock.Advance(TimeSpan::FromMinutes(1));
  }
  ListFish(99, ItemSubCategory::Raw);
  auto first = hub->FindListings({ItemSubCategory::FoodRaw}, 0);
  // Three matching offers at two per page make two pages; the offer at 99 is in another
  // sub-category and is not counted.
  EXPECT_EQ(first.TotalPages, 2);
  EXPECT_EQ(first.TotalCount, 3);
  ASSERT_EQ(first.Results.size(), 2u);
  EXPECT_EQ(first.Results[0]->PricePerItem, 10);  // oldest first
  auto second = hub->FindListings({ItemSubCategory::FoodRaw}, 1);
  ASSERT_EQ(second.Results.size(), 1u);
  // Pages count from 0, so page 1 holds what is left after 10 and 11.
  EXPECT_EQ(second.Results[0]->PricePerItem, 12);
  EXPECT_EQ(hub->FindListings({ItemSubCategory::FoodRaw, ItemSubCategory::Raw}, 0).TotalCount, 4);
  // A search without a match has no pages at all, not one empty page.
  EXPECT_EQ(hub->FindListings({ItemSubCategory::Gems}, 0).TotalPages, 0);
}

TEST_F(SandboxMarketplaceTest, EachChangeAndItsRefusals) {
  const MarketplaceItem listing = ListFish();
  // The identifier is copied so that it stays usable after the listing has changed state or gone.
  const MarketplaceItemIdentifier id = *listing.Identifier;
  const MarketplaceItemSlotType slot = id.SlotType;
  // The steps share this listing as their output. The last one leaves the sold listing in it,
  // which the proceeds are worked out from below.
  MarketplaceItem out;
  struct Step {
    const char* what;
    std::function<std::optional<InfoTypes>()> run;
    std::optional<InfoTypes> refusal;
  };
  // One listing goes from listed to unlisted, back to listed and then to sold, with the refusals
  // of each state tried along the way. Each step needs the state left by the one before, so the
  // order is fixed.
  const std::vector<Step> steps = {
      {"own purchase", [&] { return hub->MarkSold(seller->PlayerGuid(), id, out); },
       InfoTypes::MarketplaceCannotBuyYourOwnItem},
      {"relist while listed", [&] { return hub->Relist(seller->PlayerGuid(), slot, out); }, InfoTypes::MarketplaceRelistFail},
      {"take back while listed", [&] { return hub->Collectable(seller->PlayerGuid(), slot, MarketState::Unlisted, out); },
       InfoTypes::MarketplaceUnlistItemReq},
      {"proceeds while listed", [&] { return hub->Collectable(seller->PlayerGuid(), slot, MarketState::Sold, out); },
       InfoTypes::MarketplaceItemNotAvailableToCollect},
      {"unlist", [&] { return hub->Unlist(seller->PlayerGuid(), slot, out); }, std::nullopt},
      {"unlist twice", [&] { return hub->Unlist(seller->PlayerGuid(), slot, out); }, InfoTypes::MarketplaceUnlistFail},
      {"buy unlisted", [&] { return buyer->Buy(id); }, InfoTypes::MarketplaceItemNotAvailable},
      {"relist", [&] { return hub->Relist(seller->PlayerGuid(), slot, out); }, std::nullopt},
      {"buy", [&] { return buyer->Buy(id); }, std::nullopt},
      {"buy again", [&] { return buyer->Buy(id); }, InfoTypes::MarketplaceItemNotAvailable},
      {"proceeds", [&] { return hub->Collectable(seller->PlayerGuid(), slot, MarketState::Sold, out); }, std::nullopt},
  };
  for (const Step& step : steps) EXPECT_EQ(step.run(), step.refusal) << step.what;
  // The seller, online, heard of the sale.
  EXPECT_EQ(SellerUpdates(), std::vector<MarketState>{MarketState::Sold});
  EXPECT_EQ(SandboxSocial::Proceeds(out), 19);  // 2 x 10 less the fee, rounded down
  // Asking for the proceeds does not remove the listing, so it has to be taken away separately.
  // The second call answers false, which tells a caller that nothing is left to collect.
  EXPECT_TRUE(hub->RemoveListing(seller->PlayerGuid(), slot, MarketState::Sold));
  EXPECT_FALSE(hub->RemoveListing(seller->PlayerGuid(), slot, MarketState::Sold));
  EXPECT_TRUE(hub->ListingsOf(seller->PlayerGuid()).empty());
}

TEST_F(SandboxMarketplaceTest, AListingTurnsUnlistedTwoDaysAfterItsStart) {
  const MarketplaceItem listing = ListFish();
  // One second short of two days the offer is still found; the second added below makes it exactly
  // two days, and it is gone from the search.
  clock.Advance(TimeSpan::FromDays(2) - TimeSpan::FromSeconds(1));
  EXPECT_EQ(hub->FindListings({ItemSubCategory::FoodRaw}, 0).TotalCount, 1);
  clock.Advance(TimeSpan::FromSeconds(1));
  EXPECT_EQ(hub->FindListings({ItemSubCategory::FoodRaw}, 0).TotalCount, 0);
  // An expired listing is not deleted: it can still be found by its identifier, now unlisted.
  EXPECT_EQ(hub->FindListing(*listing.Identifier)->State, MarketState::Unlisted);
  // Unlike unlisting by hand, expiry is reported to the seller.
  EXPECT_EQ(SellerUpdates(), std::vector<MarketState>{MarketState::Unlisted});
  EXPECT_EQ(buyer->Buy(*listing.Identifier), InfoTypes::MarketplaceItemNotAvailable);
}

}  // namespace
}  // namespace varnhold

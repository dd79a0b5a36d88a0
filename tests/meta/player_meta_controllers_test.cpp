/*
 * Checks three small controllers that hold a player's membership, marketplace listings and points.
 * They are built directly from their data, without a world or an engine, and asked for what they
 * report. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "meta/points/player_eldrith_points_controller.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "meta/membership/player_membership_controller.h"

namespace varnhold {
namespace {

// An old-style membership counts while its date lies ahead, whatever its type; the subscriptions count
// by their type alone.
TEST(PlayerMembershipControllerTest, TheDateDecidesAnOldStyleMembershipAndTheTypeASubscription) {
  EXPECT_FALSE(PlayerMembershipController(nullptr).IsMembershipActive());
  EXPECT_EQ(PlayerMembershipController(nullptr).GetMembershipType(), MembershipType::None);
  // Built from null, the controller still hands out a data object, so callers can read it without
  // a null check.
  ASSERT_NE(PlayerMembershipController(nullptr).PlayerMembershipData(), nullptr);
  // The controller is given no time and reads the clock itself a little later. Three days on
  // either side keep that delay from changing a result.
  const DateTime now = DateTime::UtcNow();
  const std::optional<DateTime> future = now.AddDays(3), past = now.AddDays(-3), none;
  struct Case {
    MembershipType type;
    std::optional<DateTime> until;
    bool active;
    // The reported type can differ from the stored one: a date ahead gives Membership even when
    // the stored type is None or SubscriptionGold.
    MembershipType shown;
  };
  for (const Case& c : std::vector<Case>{
           {MembershipType::None, none, false, MembershipType::None},
           {MembershipType::None, future, true, MembershipType::Membership},
           {MembershipType::None, past, false, MembershipType::None},
           {MembershipType::Membership, none, false, MembershipType::None},
           {MembershipType::Membership, past, false, MembershipType::None},
           {MembershipType::Membership, future, true, MembershipType::Membership},
           {MembershipType::SubscriptionSilver, none, true, MembershipType::SubscriptionSilver},
           {MembershipType::SubscriptionGold, past, true, MembershipType::SubscriptionGold},
           {MembershipType::SubscriptionGold, future, true, MembershipType::Membership},
       }) {
    auto data = std::make_shared<PlayerMembershipData>();
    data->MembershipType = c.type;
    data->MembershipUntilDate = c.until;
    const PlayerMembershipController controller(data);
    // Labels a failure by its case: ten times the type, plus 0 for no date, 1 for a past one and 2
    // for a future one.
    const int row = static_cast<int>(c.type) * 10 + (c.until ? (*c.until > now ? 2 : 1) : 0);
    EXPECT_EQ(controller.IsMembershipActive(), c.active) << row;
    EXPECT_EQ(controller.GetMembershipType(), c.shown) << row;
    // An empty optional never equals a set one, so just the cases with the future date expect
    // true, the gold subscription among them.
    EXPECT_EQ(controller.HasOldMembership(), c.until == future) << row;
  }
}

// Listings are kept by slot: a later one for a slot replaces it, one without its slot is skipped.
TEST(PlayerMarketplaceControllerTest, StoresTheListingsItIsGivenBySlot) {
  PlayerMarketplaceController controller(true);
  EXPECT_TRUE(controller.HasMarketplaceUpdate());
  auto listing = [](MarketplaceItemSlotType slot) {
    auto item = std::make_shared<MarketplaceItem>();
    item->Identifier = MarketplaceItemIdentifier{Guid::NewGuid(), slot};
    return item;
  };
  const auto second = listing(MarketplaceItemSlotType::First);
  // Of the four entries the null and the one without an identifier are skipped, and the last
  // replaces the first in the same slot, so one listing remains.
  controller.SetItems({listing(MarketplaceItemSlotType::First), nullptr, std::make_shared<MarketplaceItem>(),
                       second});
  EXPECT_EQ(controller.Items(), PlayerMarketplaceController::ListingList{second});
  EXPECT_FALSE(controller.HasMarketplaceUpdate());
  // An empty list removes nothing: SetItems adds to the stored listings and does not start afresh.
  controller.SetItems({});
  EXPECT_EQ(controller.Items(), PlayerMarketplaceController::ListingList{second});
}

TEST(PlayerEldrithPointsControllerTest, KeepsTheBalance) {
  auto data = std::make_shared<PlayerEldrithPointsData>();
  // Compares pointers, so the controller has to return the very object it was given and not an
  // equal copy.
  EXPECT_EQ(PlayerEldrithPointsController(data).PlayerEldrithPointsData(), data);
}

}  // namespace
}  // namespace varnhold

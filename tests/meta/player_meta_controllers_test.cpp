#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "meta/player_marketplace_controller.h"
#include "meta/player_membership_controller.h"
#include "meta/player_eldrith_points_controller.h"

namespace varnhold {
namespace {

TEST(PlayerMembershipControllerTest, ActiveForTheMembershipAndBothSubscriptions) {
  EXPECT_FALSE(PlayerMembershipController(nullptr).IsMembershipActive());
  for (const auto& [type, active] :
       std::vector<std::pair<MembershipType, bool>>{{MembershipType::None, false},
                                                    {MembershipType::Membership, true},
                                                    {MembershipType::SubscriptionSilver, true},
                                                    {MembershipType::SubscriptionGold, true}}) {
    auto data = std::make_shared<PlayerMembershipData>();
    data->MembershipType = type;
    const PlayerMembershipController controller(data);
    EXPECT_EQ(controller.IsMembershipActive(), active);
    EXPECT_EQ(controller.GetMembershipType(), type);
  }
}

TEST(PlayerMarketplaceControllerTest, StoresTheListingsItIsGiven) {
  PlayerMarketplaceController controller(true);
  EXPECT_TRUE(controller.HasMarketplaceUpdate());
  controller.SetItems({std::make_shared<MarketplaceItem>(), nullptr, std::make_shared<MarketplaceItem>()});
  EXPECT_EQ(controller.Items().size(), 2u);
  controller.SetItems({});
  EXPECT_TRUE(controller.Items().empty());
}

TEST(PlayerEldrithPointsControllerTest, KeepsTheBalance) {
  auto data = std::make_shared<PlayerEldrithPointsData>();
  EXPECT_EQ(PlayerEldrithPointsController(data).PlayerEldrithPointsData(), data);
}

}  // namespace
}  // namespace varnhold

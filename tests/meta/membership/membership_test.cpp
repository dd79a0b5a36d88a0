/*
 * Exercises membership records and what depends on them: the shop's status panel, the boosts of
 * the local player and the offer popup, along with the points balance. Helpers build a record and
 * a recipe that installs the buff and membership controllers on a player. Tests then construct a
 * controller directly or send packets through the world's server, and read the outcome from
 * controllers, labels and recorded events. End dates are set relative to the world's server clock,
 * so they do not depend on the machine's date.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entities/players/player_buff_controller.h"
#include "meta/membership/membership_view.h"
#include "meta/membership/membership_world.h"
#include "meta/membership/player_membership_controller.h"
#include "meta/points/player_eldrith_points_controller.h"
#include "meta/shop/store_membership_offer_popup_view.h"
#include "shared/packets/server/party_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {
namespace {

// Without an end date a plain Membership counts as not active, as the status panel rows show,
// whereas a silver subscription grants its boosts without one.
std::shared_ptr<PlayerMembershipData> Membership(MembershipType type, std::optional<DateTime> until = {}) {
  auto data = std::make_shared<PlayerMembershipData>();
  data->MembershipType = type;
  data->MembershipUntilDate = until;
  return data;
}

class MembershipTest : public MetaWorld {
 protected:
  // A player with a buff list (holding the given buffs) and a membership controller.
  AddControllers WithMembership(std::shared_ptr<PlayerMembershipData> data, std::vector<BuffType> held = {}) {
    // Record and buff types are captured by value, because the recipe runs after this function has
    // returned.
    return [data, held](PlayerEntity& p) {
      std::vector<std::shared_ptr<PlayerBuffData>> buffs;
      for (BuffType type : held) {
        auto buff = std::make_shared<PlayerBuffData>();
        // The percentage is left unset and reads back as 0, which tells a buff held from the start
        // from a granted boost of 25 or 10.
        buff->BuffType = type;
        buffs.push_back(buff);
      }
      // Both controllers are needed: the membership controller's boosts show up in the buff
      // controller's list, which is where the tests look for them.
      p.AddController<PlayerBuffController>(std::make_shared<PlayerBuffController>(buffs));
      p.AddController<PlayerMembershipController>(std::make_shared<PlayerMembershipController>(data));
    };
  }

  // Keeps the list's own order, so comparisons depend on it. The entity must carry a buff
  // controller, since the pointer is dereferenced unchecked.
  static std::vector<std::pair<BuffType, std::int32_t>> Buffs(PlayerEntity& p) {
    std::vector<std::pair<BuffType, std::int32_t>> list;
    for (const auto& buff : p.GetController<PlayerBuffController>()->PlayerBuffs) {
      list.emplace_back(buff.BuffType, buff.BuffPercent);
    }
    return list;
  }

  // The entity's guid addresses the packet, so one helper serves local and remote players; a null
  // record is sent as it is. Callers check the result right afterwards without pumping, which
  // relies on the world's server handing the packet over during Send.
  void SendMembership(PlayerEntity& p, std::shared_ptr<PlayerMembershipData> data) {
    auto message = std::make_shared<ServerMembershipUpdatePacket>();
    message->ServerInstanceId = p.ServerGuid();
    message->PlayerMembershipData = std::move(data);
    world.Server().Send(message);
  }
};

using BuffList = std::vector<std::pair<BuffType, std::int32_t>>;
// Vectors compare element by element, so the experience boost has to come before the loot boost in
// the player's list.
const BuffList kMemberBuffs{{BuffType::MembershipXpBoost, 25}, {BuffType::MembershipLootDropBoost, 10}};

// The dated membership is compared with the server's clock on every call, strictly later counting.
TEST_F(MembershipTest, ADatedMembershipEndsAtTheServersNow) {
  // One reading of the clock gives both end dates. An end one second ahead is active, an end
  // exactly at now is not, and the ended record then reports type None although it still says
  // Membership.
  const DateTime now = world.ServerUtcNow();
  const PlayerMembershipController ending(Membership(MembershipType::Membership, now.AddSeconds(1)));
  EXPECT_TRUE(ending.IsMembershipActive());
  const PlayerMembershipController ended(Membership(MembershipType::Membership, now));
  EXPECT_FALSE(ended.IsMembershipActive());
  EXPECT_EQ(ended.GetMembershipType(), MembershipType::None);
}

// The shop's status panel, with the shop's own subscriptions switched off and on.
TEST_F(MembershipTest, TheStatusPanelByRecordAndSubscriptionSwitch) {
  const DateTime now = world.ServerUtcNow();
  auto& panel = world.Engine().CreateObject("Panel");
  auto& view = world.Engine().CreateObject("View").AddComponent<MembershipView>();
  view._membershipStatusPanel = &panel;
  view.MembershipStatus = &world.Engine().CreateObject("Status").AddComponent<engine::Label>();
  view.MembershipDaysRemaining = &world.Engine().CreateObject("Days").AddComponent<engine::Label>();
  struct Case {
    std::shared_ptr<PlayerMembershipData> data;
    bool subscriptions;
    bool shown;
    std::string status;
    bool daysLeft;  // a remaining time rather than "0"
  };
  const std::string on = MembershipView::ActiveText, off = MembershipView::NotActiveText;
  // A running Membership shows the panel whatever the switch says. Without a running one, the
  // panel says so while the shop's subscriptions are off and hides once they are on. The two
  // subscription records hide it even with the switch off, including the gold one that ended a day
  // ago.
  const std::vector<Case> cases{
      {Membership(MembershipType::Membership, now.AddDays(3)), false, true, on, true},
      {Membership(MembershipType::Membership, now.AddDays(3)), true, true, on, true},
      {Membership(MembershipType::Membership), false, true, off, false},
      {Membership(MembershipType::Membership), true, false, "", false},
      {Membership(MembershipType::None), false, true, off, false},
      {Membership(MembershipType::SubscriptionGold, now.AddDays(-1)), false, false, "", false},
      {Membership(MembershipType::SubscriptionSilver), false, false, "", false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Cleared for each row, so that a text left by the row before cannot pass for this one's.
    view.MembershipStatus->SetText("");
    view.MembershipDaysRemaining->SetText("");
    view.UpdateMembershipStatusView(c.subscriptions, PlayerMembershipController(c.data));
    EXPECT_EQ(panel.activeSelf(), c.shown) << i;
    // Label texts are compared for shown rows alone; the empty status in the hidden rows is a
    // filler.
    if (!c.shown) continue;
    EXPECT_EQ(view.MembershipStatus->text, c.status) << i;
    if (c.daysLeft) {
      // The expectation reads the server clock again after the view has done so, so both texts
      // agree as long as the formatted remaining time is the same at the two moments.
      EXPECT_EQ(view.MembershipDaysRemaining->text,
                PlayerTask::ToNiceTimeTextDays(*c.data->MembershipUntilDate - world.ServerUtcNow()))
          << i;
    } else {
      EXPECT_EQ(view.MembershipDaysRemaining->text, "0") << i;
    }
  }
}

// UpdateView reads the switch from the remote configuration and the local player's record.
TEST_F(MembershipTest, TheViewReadsTheSwitchAndTheLocalPlayer) {
  // The switch has to be on for this test to prove anything: with it off, a record of type None
  // shows the panel, as the table of the previous test has it. A hidden panel therefore means that
  // the configured value was read.
  LoadRemoteConfig({{"shop_subscriptions", "true"}});
  MakeLocal(WithMembership(Membership(MembershipType::None)));
  auto& panel = world.Engine().CreateObject("Panel");
  auto& view = world.Engine().CreateObject("View").AddComponent<MembershipView>();
  // The two labels are not assigned here, so this setup fits the hidden case and would need them
  // for a shown panel.
  view._membershipStatusPanel = &panel;
  view.UpdateView();
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(MembershipTest, MemberBuffsOnTheLocalPlayerOnly) {
  const DateTime now = world.ServerUtcNow();
  Player local = MakeLocal(WithMembership(Membership(MembershipType::SubscriptionSilver)));
  Player remote = MakeRemote(WithMembership(Membership(MembershipType::SubscriptionGold)));
  // Both players have a subscription, yet the boosts appear on the local one alone.
  EXPECT_EQ(Buffs(*local.entity), kMemberBuffs);
  EXPECT_TRUE(Buffs(*remote.entity).empty());

  // Recording starts once both players exist, so the list checked at the end holds one entry for
  // each of the three packets sent below.
  Record(*local.entity, "local", {EventType::PlayerMembershipUpdate});
  Record(*remote.entity, "remote", {EventType::PlayerMembershipUpdate});
  // A remote player's record changes, and nothing else.
  SendMembership(*remote.entity, Membership(MembershipType::None));
  // Being remote keeps a player from getting boosts, not from getting updates: the new record
  // still has to replace the gold one.
  EXPECT_EQ(remote.entity->GetController<PlayerMembershipController>()->GetMembershipType(),
            MembershipType::None);
  EXPECT_TRUE(Buffs(*remote.entity).empty());
  EXPECT_EQ(Buffs(*local.entity), kMemberBuffs);

  // A missing record is no membership: the boosts go.
  SendMembership(*local.entity, nullptr);
  EXPECT_TRUE(Buffs(*local.entity).empty());
  EXPECT_EQ(local.entity->GetController<PlayerMembershipController>()->GetMembershipType(),
            MembershipType::None);
  SendMembership(*local.entity, Membership(MembershipType::Membership, now.AddDays(30)));
  // Boosts that were removed come back with a new record, once each and in the same order.
  EXPECT_EQ(Buffs(*local.entity), kMemberBuffs);
  EXPECT_EQ(events, (std::vector<std::string>{"remote 13", "local 13", "local 13"}));
}

// Holding the experience boost already, the player keeps its buffs as they are.
TEST_F(MembershipTest, AnExperienceBoostAlreadyHeldAddsNothing) {
  Player local =
      MakeLocal(WithMembership(Membership(MembershipType::SubscriptionGold), {BuffType::MembershipXpBoost}));
  // The held experience boost blocks the loot boost as well, and it stays at 0 percent instead of
  // being raised to 25.
  EXPECT_EQ(Buffs(*local.entity), (BuffList{{BuffType::MembershipXpBoost, 0}}));
}

TEST_F(MembershipTest, PointsRaiseAnEventOnlyWhenTheBalanceMoves) {
  auto start = std::make_shared<PlayerEldrithPointsData>();
  start->EldrithPoints = 500;
  Player local = MakeLocal([start](PlayerEntity& p) {
    p.AddController<PlayerEldrithPointsController>(std::make_shared<PlayerEldrithPointsController>(start));
  });
  std::vector<std::int64_t> added;
  local.entity->EventInstanceObserver()->Subscribe(
      EventType::PlayerEldrithPointsUpdate, [&](const std::shared_ptr<IEventData>& data) {
        added.push_back(std::dynamic_pointer_cast<UpdateEldrithPointsEventData>(data)->AddedEp);
      });
  // Leaving out the points sends a packet with no record at all, which is a different case from a
  // record whose balance is 0.
  const auto send = [&](std::optional<std::int64_t> points, std::int64_t fund) {
    auto message = std::make_shared<ServerUpdatePlayerEldrithPointsPacket>();
    message->ServerInstanceId = world.LocalPlayerId();
    if (points) {
      message->PlayerEldrithPointsData = std::make_shared<PlayerEldrithPointsData>();
      message->PlayerEldrithPointsData->EldrithPoints = *points;
      message->PlayerEldrithPointsData->GuildFund = fund;
    }
    world.Server().Send(message);
  };
  send(350, 0);
  send(350, 77);          // only the guild fund moved
  send(std::nullopt, 0);  // no record: logged, the balance stays
  send(1'350, 77);
  // Each event carries the change, not the new balance: 500 to 350 gives -150, and 350 to 1,350
  // gives 1,000. The two messages between them add nothing. Had the missing record reset the
  // balance to 0, the last change would be 1,350.
  EXPECT_EQ(added, (std::vector<std::int64_t>{-150, 1'000}));
  const auto& kept = *local.entity->GetController<PlayerEldrithPointsController>()->PlayerEldrithPointsData();
  EXPECT_EQ(kept.EldrithPoints, 1'350);
  EXPECT_EQ(kept.GuildFund, 77);
  // An inspected player's entity has no packet observer: the controller only holds its record.
  PlayerEntity inspected(Guid::NewGuid(), 1);
  inspected.AddController<PlayerEldrithPointsController>(
      std::make_shared<PlayerEldrithPointsController>(nullptr));
  inspected.ActivateControllers();
  // Built from a null record, the controller still has to return a data object, here with a
  // balance of 0.
  EXPECT_EQ(
      inspected.GetController<PlayerEldrithPointsController>()->PlayerEldrithPointsData()->EldrithPoints, 0);
  // This entity was made by hand instead of through MakeLocal or MakeRemote, so the test ends it
  // itself.
  inspected.Destroy();
}

TEST_F(MembershipTest, TheOfferPopupsTextsPerLimit) {
  // The friend offer's quantity is the difference of these two limits, 120 - 45 = 75. The other
  // quantities in the table do not come from the values loaded here.
  LoadRemoteConfig({{"friends_limit_member", "120"}, {"friends_limit_standard", "45"}});
  auto& view = world.Engine().CreateObject("Offer").AddComponent<StoreMembershipOfferPopupView>();
  view._popupTitle = &world.Engine().CreateObject("Title").AddComponent<engine::Label>();
  view._descriptionTitle = &world.Engine().CreateObject("Description").AddComponent<engine::Label>();
  view._itemTitle = &world.Engine().CreateObject("Item").AddComponent<engine::Label>();
  view._itemImage = &world.Engine().CreateObject("ItemImage").AddComponent<engine::Image>();
  auto friendSprite = std::make_shared<engine::Sprite>("Friends", engine::Vector2{10, 10});
  // Friend slots are the one offer with an entry, and the sprite is the one picture in it; the
  // checks after the loop need an offer with an entry and one without.
  view._membershipOfferData.push_back({MembershipOfferType::FriendSlots, nullptr, nullptr, friendSprite});
  using T = MembershipOfferType;
  struct Case {
    T type;
    std::string title, item, description, quantity;
  };
  for (const Case& c : std::vector<Case>{
           {T::WorkerSlots, "Worker Slots Full", "Additional Worker Slots",
            "Get Membership for an extra 3 slots!", "3"},
           {T::Teleports, "No Teleport Scrolls", "Unlimited Town Teleports",
            "Get Membership for unlimited town teleports!", ""},
           {T::TaskMasterSlots, "Task Slots Full", "Additional Task Slots",
            "Get Membership for an extra 2 slots!", "2"},
           {T::FriendSlots, "Friend Slots Full", "Additional Friend Slots",
            "Get Membership for an extra 75 slots!", "75"},
           {T::MarketplaceSlots, "Marketplace Slots Full", "Additional Marketplace Slots",
            "Get Membership for an extra 5 slots!", "5"},
           {T::BankSlots, "Bank Full", "Additional Bank Slots", "Get Membership for an extra 192 slots!",
            "192"},
       }) {
    // The same view takes one offer after another, so each call has to replace every text of the
    // offer before it. Unlimited teleports have no number to show, hence the empty quantity.
    view.Initialize(std::make_shared<StoreMembershipOfferPopupData>(c.type));
    EXPECT_EQ(view._popupTitle->text, c.title);
    EXPECT_EQ(view._itemTitle->text, c.item);
    EXPECT_EQ(view._descriptionTitle->text, c.description);
    EXPECT_EQ(view.GetTypeQuantity(), c.quantity);
  }
  // The pictures come from the offer's entry; an offer without one leaves them as they were.
  view.Initialize(std::make_shared<StoreMembershipOfferPopupData>(T::FriendSlots));
  EXPECT_EQ(view._itemImage->sprite, friendSprite);
  view.Initialize(std::make_shared<StoreMembershipOfferPopupData>(T::BankSlots));
  EXPECT_EQ(view._itemImage->sprite, friendSprite);
  // Without data the popup keeps its offer.
  view.Initialize(nullptr);
  EXPECT_EQ(view._popupTitle->text, "Bank Full");
}

}  // namespace
}  // namespace varnhold

// Membership, friends and parties as the running client composes them, against the sandbox's social hub
// over loopback: the knob's membership on the name plate and in the boosts, friend requests accepted each
// way with a scripted player, and a party formed, a member kicked and the party ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_buff_controller.h"
#include "entities/players/player_manager.h"
#include "hud/areas/hud_display_areas.h"
#include "hud/nameplates/character_ui_view.h"
#include "meta/analytics/analytics_manager.h"
#include "meta/membership/player_membership_controller.h"
#include "meta/points/player_eldrith_points_controller.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/party_packets.h"
#include "social/friends/contacts_dialog_view.h"
#include "social/friends/player_friend_controller.h"
#include "social/party/player_party_controller.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "support/scripted_player.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kSocialDevice = "device-social";

using testing::InScene;

class SocialEndToEnd : public SamplePackWorldTest {
 protected:
  SocialEndToEnd() : SamplePackWorldTest(kSocialDevice, "Wren") {}

  std::int32_t Realm() const { return Local()->CharacterData()->FactionId; }
  bool HasBuff(BuffType type) const {
    return Local()->GetController<PlayerBuffController>()->IsBuffActive(type);
  }

  std::shared_ptr<PlayerFriend> EntryOf(const Guid& other) const {
    for (const auto& entry : Local()->GetController<PlayerFriendController>()->PlayerFriends())
      if (entry->FriendPlayerGuid == other) return entry;
    return nullptr;
  }
  // The client runs its frames (its messages go out in them) until the scripted player was told so.
  bool SentState(const vhtest::ScriptedPlayer& p, const Guid& other, PlayerFriendState state) {
    return Run([&] {
      return p.Received<ServerUpdatePlayerFriend>([&](const ServerUpdatePlayerFriend& m) {
        return m.PlayerFriend->FriendPlayerGuid == other && m.PlayerFriend->FriendState == state;
      });
    });
  }
};

TEST_F(SocialEndToEnd, MembershipFromTheKnobGivesBoostsAndBadge) {
  EnterWorld();
  auto* membership = Local()->GetController<PlayerMembershipController>();
  ASSERT_NE(membership, nullptr);
  EXPECT_EQ(membership->GetMembershipType(), MembershipType::None);
  EXPECT_FALSE(HasBuff(BuffType::MembershipXpBoost));

  PlayerMembershipData gold;
  gold.MembershipType = MembershipType::SubscriptionGold;
  servers.Social().SetMembership(Local()->PlayerGuid, gold);
  ASSERT_TRUE(Run([&] { return membership->GetMembershipType() == MembershipType::SubscriptionGold; }));
  EXPECT_TRUE(HasBuff(BuffType::MembershipXpBoost));
  EXPECT_TRUE(HasBuff(BuffType::MembershipLootDropBoost));
  auto* plate = Local()->Body()->GetComponentInChildren<CharacterUiView>(true);
  ASSERT_NE(plate, nullptr);
  ASSERT_NE(plate->SubscriptionGoldBadge, nullptr);
  EXPECT_TRUE(plate->SubscriptionGoldBadge->activeSelf());

  PlayerEldrithPointsData points;
  points.EldrithPoints = 1'200;
  servers.Social().SetPoints(Local()->PlayerGuid, points);
  auto* balance = Local()->GetController<PlayerEldrithPointsController>();
  ASSERT_TRUE(Run([&] { return balance->PlayerEldrithPointsData()->EldrithPoints == 1'200; }));

  servers.Social().SetMembership(Local()->PlayerGuid, PlayerMembershipData{});
  ASSERT_TRUE(Run([&] { return !HasBuff(BuffType::MembershipXpBoost); }));
  EXPECT_FALSE(plate->SubscriptionGoldBadge->activeSelf());

  // The analytics service of the common scene is ready and forwards what the game reports.
  ASSERT_TRUE(
      Run([&] { return AnalyticsManager::Instance() && AnalyticsManager::Instance()->IsInitialised(); }));
  IAnalytics::Log("open_review");
  const auto events = e.platform().analytics.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "open_review");
}

TEST_F(SocialEndToEnd, FriendRequestsAcceptedEachWay) {
  EnterWorld();
  const Guid self = Local()->PlayerGuid;
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Realm());
  ASSERT_EQ(mira.RequestFriend(self), std::nullopt);
  ASSERT_TRUE(Run([&] { return EntryOf(mira.PlayerGuid()) != nullptr; }));
  EXPECT_EQ(EntryOf(mira.PlayerGuid())->FriendState, PlayerFriendState::RequestFrom);

  // The social panel's friends button opens the contacts; the request's row accepts. The message box the
  // request brought is closed first: a tap on it while the contacts are open would close them too.
  ASSERT_TRUE(SamplePackClient::CloseMessage(e));
  auto* panel = InScene<SocialPanelDisplayAreaUi>(e, "HUD");
  ASSERT_NE(panel, nullptr);
  engine::Button* friendsButton = nullptr;
  for (auto* button : panel->object().GetComponentsInChildren<engine::Button>(true))
    if (button->object().name == "Friends") friendsButton = button;
  ASSERT_NE(friendsButton, nullptr);
  // The panel slides out at a tap on its Expand, and its buttons with it.
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, panel->object(), "Expand"));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *friendsButton));
  auto* contacts = PopupManager::Instance()->GetPopup<ContactsDialogView>();
  ASSERT_NE(contacts, nullptr);
  ASSERT_TRUE(Run([&] { return contacts->object().activeInHierarchy(); }, 5));
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, contacts->object(), "Requests"));
  PlayerFriendView* row = nullptr;
  for (auto* shown : contacts->object().GetComponentsInChildren<PlayerFriendView>(false))
    if (shown->PlayerFriend && shown->PlayerFriend->FriendPlayerGuid == mira.PlayerGuid()) row = shown;
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->RequestedFrom->activeSelf());
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, row->object(), "Accept"));
  ASSERT_TRUE(Run([&] { return EntryOf(mira.PlayerGuid())->FriendState == PlayerFriendState::Accepted; }));
  EXPECT_TRUE(SentState(mira, self, PlayerFriendState::Accepted));
  // The contacts follow: Mira is on the friends tab now, with one slot taken.
  contacts->SetTab(ContactListFilter::Contacts);
  EXPECT_EQ(contacts->_slotsInfoText->text, "1/50");

  // The other way: the client asks, the scripted player accepts.
  vhtest::ScriptedPlayer ned(servers.Social(), "Ned", Realm());
  Local()->GetController<PlayerFriendController>()->RequestFriend(ned.PlayerGuid());
  ASSERT_TRUE(SentState(ned, self, PlayerFriendState::RequestFrom));
  ASSERT_TRUE(Run([&] { return EntryOf(ned.PlayerGuid()) != nullptr; }));
  EXPECT_EQ(EntryOf(ned.PlayerGuid())->FriendState, PlayerFriendState::RequestTo);
  ASSERT_EQ(ned.AcceptFriend(self), std::nullopt);
  ASSERT_TRUE(Run([&] { return EntryOf(ned.PlayerGuid())->FriendState == PlayerFriendState::Accepted; }));
  // The server refuses what cannot be: a request to oneself comes back as its info message.
  auto infos = std::make_shared<std::vector<InfoTypes>>();
  const PacketAction collect = PacketAction::Lambda([infos](const std::shared_ptr<ServerPacket>& p) {
    if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(p); info && info->Information) {
      infos->push_back(*info->Information);
    }
  });
  PacketObserver::Instance().GenericObserver().Subscribe<ServerInfoPacket>(collect);
  Local()->GetController<PlayerFriendController>()->RequestFriend(self);
  const bool answered = Run([&] { return !infos->empty(); });
  PacketObserver::Instance().GenericObserver().Unsubscribe<ServerInfoPacket>(collect);
  ASSERT_TRUE(answered);
  EXPECT_EQ(*infos, std::vector<InfoTypes>{InfoTypes::PlayerUnknown});
  // A friend who leaves the game shows offline.
  ned.GoOffline();
  ASSERT_TRUE(
      Run([&] { return EntryOf(ned.PlayerGuid())->OnlineStatus == PlayerOnlineStatusType::Offline; }));
}

TEST_F(SocialEndToEnd, APartyFormedAMemberKickedAndThePartyEnded) {
  EnterWorld();
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Realm());
  auto* party = Local()->GetController<PlayerPartyController>();
  ASSERT_NE(party, nullptr);
  party->InvitePlayer(mira.PlayerGuid());
  ASSERT_TRUE(Run([&] { return mira.Received<ServerPartyInvitePacket>([](const auto&) { return true; }); }));
  ASSERT_TRUE(Run([&] { return party->IsLocalPartyLeader() && party->IsInLocalParty(mira.PlayerGuid()); }));
  EXPECT_FALSE(party->CanInvitePlayer(mira.PlayerGuid(), Realm()));
  ASSERT_EQ(mira.AnswerInvite(true), std::nullopt);
  ASSERT_TRUE(Run([&] { return party->Party() && party->Party()->IsPlayerFullMember(mira.PlayerGuid()); }));
  EXPECT_TRUE(HasBuff(BuffType::PartyCombatXpBoost));
  EXPECT_TRUE(HasBuff(BuffType::PartyLootDropBoost));

  party->KickPlayer(mira.PlayerGuid());
  ASSERT_TRUE(Run([&] { return !party->IsInParty(); }));
  EXPECT_TRUE(mira.Received<ServerPartyMemberKickPacket>(
      [&](const ServerPartyMemberKickPacket& m) { return m.PlayerGuid == mira.PlayerGuid(); }));
  EXPECT_FALSE(HasBuff(BuffType::PartyCombatXpBoost));
  EXPECT_EQ(servers.Social().PartyOf(Local()->PlayerGuid), nullptr);
}

}  // namespace
}  // namespace varnhold

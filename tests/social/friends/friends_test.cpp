/*
 * Checks the local player's friend list from both sides: calls on the controller by the client
 * packets they send, and faked server updates by the list, info texts and events that follow.
 * FriendsTest sets up the player, the confirmation dialog and a replacement for the shop offer;
 * ContactsTest adds the contacts popup and its rows by hand. Tests that need a new friend state
 * feed it in with SendUpdate, because a sent packet gets no answer by itself. LoadLimits has to
 * run before a test relies on particular friend limits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/remote_config_data.h"
#include "hud/membership_offer.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/server/chat_packets.h"
#include "social/friends/contacts_dialog_view.h"
#include "social/friends/player_friend_controller.h"
#include "social/friends/player_friend_view.h"
#include "social/social_world.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_dialog_view.h"

namespace varnhold {
namespace {

using State = PlayerFriendState;
using Online = PlayerOnlineStatusType;

// Stands in for the shop's membership offer under the class name the friend limit opens it by.
class OfferStandIn : public PopupWindow {
 public:
  // Records the offer type so a test can tell which offer was opened and how often. The cast gives
  // null for other data and for a null pointer, and such a call adds nothing.
  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override {
    if (auto offer = std::dynamic_pointer_cast<StoreMembershipOfferPopupData>(data))
      offers.push_back(offer->MembershipOfferType);
    return this;
  }
  std::vector<MembershipOfferType> offers;
};

// Default arguments are evaluated per call, so leaving out the guid makes a new player each time.
// Pass the guid to describe the same player again, since updates find their entry by it.
std::shared_ptr<PlayerFriend> Entry(State state, const std::string& name, Online online = Online::Online,
                                    Guid guid = Guid::NewGuid()) {
  auto entry = std::make_shared<PlayerFriend>();
  entry->FriendPlayerGuid = guid;
  entry->FriendState = state;
  entry->Name = name;
  entry->OnlineStatus = online;
  return entry;
}

class FriendsTest : public SocialWorld {
 protected:
  FriendsTest() {
    auto& popupRoot = world.Engine().CreateObject("Popups");
    dialog = &CommonPopupBuilders::BuildPopupDialogView(popupRoot);
    auto& offerObject = world.Engine().CreateObject("Offer");
    // Starts inactive, so an active offer later proves that the friend limit opened it.
    offerObject.SetActive(false);
    offer = &offerObject.AddComponent<OfferStandIn>();
    PopupClasses::Register(StoreMembershipOfferPopupClass, typeid(OfferStandIn));
    popups->AddPopups({engine::Ref<PopupWindow>(dialog), engine::Ref<PopupWindow>(offer)}, {});
  }

  // The local player with its friend list and a membership whose answer the test sets.
  Player MakeLocalWithFriends(PlayerFriendController::FriendList list, bool member = false) {
    // The list is copied into the callback, but its pointers still lead to the caller's entries.
    // Tests rely on that when they compare a held entry with their own by pointer.
    return MakeLocal([list, member](PlayerEntity& p) {
      auto membership = std::make_shared<FakeMembership>();
      membership->active = member;
      p.AddController<FakeMembership>(membership);
      p.AddController<PlayerFriendController>(std::make_shared<PlayerFriendController>(list));
    });
  }

  // Dereferences without a check, so the player must have been made with a friend controller.
  PlayerFriendController& Friends(const Player& p) {
    return *p.entity->GetController<PlayerFriendController>();
  }

  // Addresses the packet to the local player. A null entry is passed on as it is, which the rules
  // test uses for an update that lacks its entry.
  void SendUpdate(std::shared_ptr<PlayerFriend> entry) {
    auto message = std::make_shared<ServerUpdatePlayerFriend>();
    message->ServerInstanceId = world.LocalPlayerId();
    message->PlayerFriend = std::move(entry);
    world.Server().Send(message);
  }

  // The assertion at the end leaves only this helper when loading fails; the calling test still
  // goes on.
  void LoadLimits(int member, int standard) {
    world.Engine().assets().RegisterAsset(RemoteConfigManager::RemoteConfigDataAssetPath, [member, standard] {
      auto data = std::make_shared<RemoteConfigData>();
      // Config values are text, hence the conversion. LoadLimits(3, 2) gives a member three friend
      // slots and a non-member two.
      data->DefaultValues = {{"friends_limit_member", std::to_string(member)},
                             {"friends_limit_standard", std::to_string(standard)}};
      data->RemoteValueKeys = {"friends_limit_member", "friends_limit_standard"};
      return data;
    });
    config = &world.Common().AddComponent<RemoteConfigManager>();
    config->FirstAnswerTimeoutSeconds = 0;
    ASSERT_TRUE(world.Run(config->Load(), 200));
  }

  PopupDialogView* dialog = nullptr;
  OfferStandIn* offer = nullptr;
};

// How one server update changes the list and what it tells the player, by whether the entry is known.
TEST_F(FriendsTest, TheUpdateRules) {
  struct Case {
    // none: the player is not in the list when the update arrives
    std::optional<State> held;
    State update;
    std::optional<State> after;  // none: no entry
    std::string popup;
  };
  // The same update can be silent or not, depending on what is held. Accepted shows a text when it
  // answers a pending request in either direction, but not over an accepted entry or for an
  // unknown player. Blocked shows one for an unknown player, but not over a friend.
  const std::vector<Case> cases{
      {State::RequestTo, State::Accepted, State::Accepted, "Friend Request Accepted"},
      {State::RequestFrom, State::Accepted, State::Accepted, "Friend Request Accepted"},
      {State::Accepted, State::Accepted, State::Accepted, ""},
      {State::Accepted, State::Blocked, State::Blocked, ""},
      {State::RequestTo, State::Delete, std::nullopt, ""},
      {std::nullopt, State::Blocked, State::Blocked, "Player Blocked"},
      {std::nullopt, State::RequestTo, State::RequestTo, "Friend Request Sent"},
      {std::nullopt, State::RequestFrom, State::RequestFrom, "Friend Request Received"},
      {std::nullopt, State::Accepted, State::Accepted, ""},
      {std::nullopt, State::Delete, std::nullopt, ""},
  };
  const Guid other = Guid::NewGuid();
  auto keep = Entry(State::Accepted, "Keep");
  PlayerFriendController::FriendList list{keep};
  Player local = MakeLocalWithFriends(list);
  Record(*local.entity, "local", {EventType::PlayerFriendUpdate});
  auto& friends = Friends(local);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The starting state goes through the same update path and can leave a text and an event of
    // its own, such as "Friend Request Sent" for RequestTo. Both records are therefore emptied
    // before the update under test.
    if (c.held) SendUpdate(Entry(*c.held, "Other", Online::Online, other));
    TakeInfoTexts();
    events.clear();
    // A separate object with the same guid, so the pointer check below can tell a replaced entry
    // from an edited one.
    auto update = Entry(c.update, "Other", Online::Offline, other);
    SendUpdate(update);
    const auto& held = friends.PlayerFriends();
    EXPECT_EQ(held.front(), keep) << i;
    if (c.after) {
      ASSERT_EQ(held.size(), 2u) << i;
      EXPECT_EQ(held[1], update) << i;  // the new entry object, in the old one's place
    } else {
      EXPECT_EQ(held.size(), 1u) << i;
    }
    EXPECT_EQ(TakeInfoTexts(),
              c.popup.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.popup})
        << i;
    // One event per update, even for a Delete that finds no entry. The string is the recorded name
    // followed by the number of the event type.
    EXPECT_EQ(events, std::vector<std::string>{"local 8"}) << i;
    // Start the next case without the entry.
    SendUpdate(Entry(State::Delete, "Other", Online::Online, other));
  }
  // An update without its entry is logged and changes nothing.
  events.clear();
  SendUpdate(nullptr);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(world.Engine().log().Contains("Friend update without an entry"));
}

// At the limit nothing is sent: a member reads the limit, a non-member is offered more slots.
TEST_F(FriendsTest, AcceptingAtTheLimit) {
  // Only the two accepted entries take up slots; the blocked player and the pending request do
  // not. A count of 2 is thus full for a non-member and leaves one slot for a member.
  LoadLimits(3, 2);
  const auto request = Entry(State::RequestFrom, "Asker");
  Player local = MakeLocalWithFriends(
      {Entry(State::Accepted, "A"), Entry(State::Accepted, "B"), Entry(State::Blocked, "C"), request});
  auto& friends = Friends(local);
  auto* membership = local.entity->GetController<FakeMembership>();
  EXPECT_EQ(friends.GetFriendCount(), 2);

  EXPECT_EQ(PlayerFriendController::GetFriendLimit(), 2);
  friends.Accept(request->FriendPlayerGuid);
  EXPECT_TRUE(TakeSent<ClientAcceptPlayerFriendPacket>().empty());
  EXPECT_EQ(offer->offers, std::vector<MembershipOfferType>{MembershipOfferType::FriendSlots});
  EXPECT_TRUE(offer->object().activeSelf());
  EXPECT_TRUE(TakeInfoTexts().empty());

  // The limit follows the membership at the time of the call, so this change alone moves it from 2
  // to 3, with no reload and no new controller.
  membership->active = true;
  offer->offers.clear();
  EXPECT_EQ(PlayerFriendController::GetFriendLimit(), 3);
  friends.Accept(request->FriendPlayerGuid);  // the member limit leaves room
  const auto sent = TakeSent<ClientAcceptPlayerFriendPacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->PlayerGuid, request->FriendPlayerGuid);
  // Turns the request into the third friend, so the next Accept meets the member limit.
  SendUpdate(Entry(State::Accepted, "Asker", Online::Online, request->FriendPlayerGuid));
  // No request with this guid is held, yet the limit text appears: a full list decides before the
  // guid matters.
  friends.Accept(Guid::NewGuid());
  EXPECT_TRUE(TakeSent<ClientAcceptPlayerFriendPacket>().empty());
  EXPECT_EQ(TakeInfoTexts(),
            (std::vector<std::string>{"Friend Request Accepted",
                                      "You have reached the limit for the number of friends"}));
  EXPECT_TRUE(offer->offers.empty());
}

// The first four calls send their packet at once, even though the list holds no entry for the
// guid. Blocking waits for the dialog.
TEST_F(FriendsTest, RequestsAndBlockingAfterConfirmation) {
  Player local = MakeLocalWithFriends({});
  auto& friends = Friends(local);
  const Guid id = Guid::NewGuid();
  friends.RequestFriend(id);
  friends.Decline(id);
  friends.CancelRequest(id);
  friends.DeleteFriend(id);
  // at(0) throws on an empty result, so a missing packet fails the test instead of reading past
  // the end.
  EXPECT_EQ(TakeSent<ClientRequestPlayerFriendPacket>().at(0)->PlayerGuid, id);
  EXPECT_EQ(TakeSent<ClientDeclinePlayerFriendPacket>().at(0)->PlayerGuid, id);
  EXPECT_EQ(TakeSent<ClientCancelRequestPlayerFriendPacket>().at(0)->PlayerGuid, id);
  EXPECT_EQ(TakeSent<ClientDeletePlayerFriendPacket>().at(0)->PlayerGuid, id);
  friends.BlockPlayer(id);
  EXPECT_TRUE(TakeSent<ClientBlockPlayerPacket>().empty());
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(dialog->_title->text, "Block Player");
  EXPECT_EQ(dialog->_message->text, "Are you sure you want to block the player?");
  dialog->Ok();
  EXPECT_EQ(TakeSent<ClientBlockPlayerPacket>().at(0)->PlayerGuid, id);
  // The list changes only with the server's answer.
  EXPECT_FALSE(friends.IsBlocked(id));
  SendUpdate(Entry(State::Blocked, "Pest", Online::Online, id));
  EXPECT_TRUE(friends.IsBlocked(id));
}

class ContactsTest : public FriendsTest {
 protected:
  // The popup with its rows, slot panel and marks, as the layout builds it.
  ContactsDialogView& BuildContacts(int rows) {
    auto& root = world.Engine().CreateObject("Contacts");
    // Inactive from the start, so the test can see that showing the popup activates it.
    root.SetActive(false);
    auto& view = root.AddComponent<ContactsDialogView>();
    auto child = [&](const std::string& name) -> engine::SceneObject& {
      auto& o = world.Engine().CreateObject(name);
      o.transform().SetParent(&root.transform());
      return o;
    };
    view.EmptyListItem = &child("Empty");
    view.NewRequestIcon = &child("NewRequest");
    view._openStoreButton = &child("Store");
    view._slotInfoPanel = &child("Slots");
    view._slotsInfoText = &child("SlotsText").AddComponent<engine::Label>();
    auto& listObject = child("List");
    view.FriendViewList = &listObject.AddComponent<PlayerFriendViewList>();
    for (int i = 0; i < rows; ++i) {
      // The rows exist before the popup is shown, and their number caps how many entries a tab can
      // display.
      auto& rowObject = world.Engine().CreateObject("Row" + std::to_string(i));
      rowObject.transform().SetParent(&listObject.transform());
      auto& row = rowObject.AddComponent<PlayerFriendView>();
      row.Name = &rowObject.AddComponent<engine::Label>();
      auto& unread = world.Engine().CreateObject("Unread");
      unread.transform().SetParent(&rowObject.transform());
      row.UnreadMessagesIcon = &unread;
    }
    return view;
  }

  // Gives the names in row order. Inactive rows are skipped, because they show no entry in the
  // current tab.
  static std::vector<std::string> Shown(ContactsDialogView& view) {
    std::vector<std::string> names;
    for (PlayerFriendView* row :
         view.FriendViewList->object().GetComponentsInChildren<PlayerFriendView>(true)) {
      if (row->object().activeSelf()) names.push_back(row->Name->text);
    }
    return names;
  }
};

TEST_F(ContactsTest, TabsInOrderWithTheSlotPanel) {
  LoadLimits(100, 50);
  // Kept in a variable because the unread check compares each row's entry with this very object.
  const auto incoming = Entry(State::RequestFrom, "zed", Online::Offline);
  Player local = MakeLocalWithFriends(
      {Entry(State::RequestTo, "Bea", Online::Online), incoming,
       Entry(State::Accepted, "cara", Online::Online), Entry(State::RequestFrom, "amy", Online::Online),
       Entry(State::Accepted, "Al", Online::Offline), Entry(State::Blocked, "Pest", Online::Unknown),
       Entry(State::RequestFrom, "Abe", Online::Online)});
  chat.unread = {IChatManager::GetPrivateChannelName(incoming->FriendPlayerGuid, local.entity->PlayerGuid)};
  ContactsDialogView& view = BuildContacts(4);
  view.Initialize(nullptr)->Show();
  EXPECT_TRUE(view.object().activeSelf());
  EXPECT_TRUE(view.NewRequestIcon->activeSelf());
  // Status is compared before the name: Al sorts before cara but is offline.
  EXPECT_EQ(Shown(view), (std::vector<std::string>{"cara", "Al"}));
  EXPECT_TRUE(view._slotInfoPanel->activeSelf());
  // Two accepted entries against the non-member limit of 50.
  EXPECT_EQ(view._slotsInfoText->text, "2/50");
  EXPECT_TRUE(view._openStoreButton->activeSelf());
  // Incoming before outgoing; online first, then by name ignoring case; only as many as there are rows.
  view.SetTab(ContactListFilter::Requests);
  // Direction is compared before status: zed is offline but incoming, so he precedes Bea, who is
  // online but outgoing.
  EXPECT_EQ(Shown(view), (std::vector<std::string>{"Abe", "amy", "zed", "Bea"}));
  EXPECT_FALSE(view._slotInfoPanel->activeSelf());
  EXPECT_FALSE(view.EmptyListItem->activeSelf());
  // The unread mark of the private room with the one player who wrote.
  for (PlayerFriendView* row :
       view.FriendViewList->object().GetComponentsInChildren<PlayerFriendView>(true)) {
    EXPECT_EQ(row->UnreadMessagesIcon->activeSelf(), row->PlayerFriend == incoming) << row->Name->text;
  }
  view.SetTab(ContactListFilter::Blocked);
  EXPECT_EQ(Shown(view), std::vector<std::string>{"Pest"});
  EXPECT_FALSE(view._slotInfoPanel->activeSelf());
  EXPECT_THROW(view.SetTab(static_cast<ContactListFilter>(3)), std::invalid_argument);

  // The popup follows the list while it is open.
  view.SetTab(ContactListFilter::Contacts);
  // Index 2 counts in the controller's own list, not in the sorted view: Bea, zed, then cara.
  // Delete goes by guid, so the empty name does no harm. Al remains and the count drops from 2 to
  // 1.
  SendUpdate(Entry(State::Delete, "", Online::Online, Friends(local).PlayerFriends()[2]->FriendPlayerGuid));
  EXPECT_EQ(Shown(view), std::vector<std::string>{"Al"});
  EXPECT_EQ(view._slotsInfoText->text, "1/50");
}

TEST_F(ContactsTest, NoFriendsYet) {
  LoadLimits(100, 50);
  // An outgoing request is not yet a contact and does not light the new request mark, so this tab
  // starts with the empty item and without the slot panel.
  Player local = MakeLocalWithFriends({Entry(State::RequestTo, "Bea")}, true);
  ContactsDialogView& view = BuildContacts(2);
  view.Initialize(nullptr)->Show();
  EXPECT_TRUE(view.EmptyListItem->activeSelf());
  EXPECT_FALSE(view._slotInfoPanel->activeSelf());
  EXPECT_FALSE(view.NewRequestIcon->activeSelf());
  // Reuses Bea's guid, so her request becomes a friend instead of a second entry. The open popup
  // then swaps the empty item for the slot panel, with one of the 100 member slots taken.
  SendUpdate(
      Entry(State::Accepted, "Bea", Online::Online, Friends(local).PlayerFriends()[0]->FriendPlayerGuid));
  EXPECT_FALSE(view.EmptyListItem->activeSelf());
  EXPECT_EQ(view._slotsInfoText->text, "1/100");
  EXPECT_FALSE(view._openStoreButton->activeSelf());  // a member needs no shop
}

}  // namespace
}  // namespace varnhold

/*
 * Runs the channel popup end to end: opening it sends a list request, a server answer fed to the
 * packet observer fills the rows, and selecting a row and joining sends a disconnect packet that
 * names the new channel. The rows are read back as plain strings and the outgoing packets come
 * from a recording client. The network's own channel, the active map and the player's friends and
 * guild decide what is shown and what can be joined, so tests set them before the step that reads
 * them. Two smaller tests cover the colour steps and the equality of list items.
 */
#include "hud/channels/channel_select_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/zones/map_collection.h"
#include "hud/channels/channel_select_builder.h"
#include "hud/channels/channel_select_ui.h"
#include "hud/hud_fixture.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/recording_network.h"
#include "ui/dialogs/common_popup_builders.h"

namespace varnhold {
namespace {

std::shared_ptr<ChannelInstance> Channel(std::int32_t faction, std::int32_t id,
                                         const std::string& name = "East", std::int32_t online = 0,
                                         ChannelInstanceType type = ChannelInstanceType::Faction) {
  auto c = std::make_shared<ChannelInstance>();
  c->FactionId = faction;
  c->ChannelId = id;
  c->ChannelName = name;
  c->OnlineCount = online;
  c->ChannelInstanceType = type;
  return c;
}

// Copies only the ids and the type of the channel, not its name or count, so the view has to find
// those in the server's list. A null channel leaves the identifier unset.
PlayerFriend Friend(const std::string& name, PlayerOnlineStatusType status,
                    std::shared_ptr<ChannelInstance> in,
                    PlayerFriendState state = PlayerFriendState::Accepted) {
  PlayerFriend f;
  f.Name = name;
  f.OnlineStatus = status;
  f.FriendState = state;
  if (in) {
    f.ChannelIdentifier = std::make_shared<ChannelIdentifier>();
    f.ChannelIdentifier->ChannelId = in->ChannelId;
    f.ChannelIdentifier->FactionId = in->FactionId;
    f.ChannelIdentifier->ChannelInstanceType = in->ChannelInstanceType;
  }
  return f;
}

// Each step is tested from both sides: 99 is still lime and 100 is yellow, with the same pattern
// at 200 and 300.
TEST(ChannelHelpersTest, OnlineCountColoursChangeAtEachStep) {
  const std::vector<std::pair<int, std::string>> cases = {{0, "lime"},     {99, "lime"},    {100, "yellow"},
                                                          {199, "yellow"}, {200, "orange"}, {299, "orange"},
                                                          {300, "red"},    {5000, "red"}};
  for (const auto& [count, colour] : cases)
    EXPECT_EQ(ChannelHelpers::GetOnlineCountColor(count), colour) << count;
}

TEST(ChannelListItemTest, EqualityAndHashFollowTheChannelAndTheName) {
  // sameAsA has another name and online count but the same faction and id, so those two decide
  // whether channels match.
  const auto a = Channel(1, 2), sameAsA = Channel(1, 2, "Other name", 50), b = Channel(1, 3);
  struct Case {
    ChannelListItem left, right;
    bool equal;
  };
  // The last row separates a missing player name from an empty one. Hashes are compared only for
  // equal pairs, since unequal items are allowed to collide.
  const std::vector<Case> cases = {
      {{a, std::nullopt}, {sameAsA, std::nullopt}, true},
      {{a, "Brenna"}, {sameAsA, "Brenna"}, true},
      {{a, "Brenna"}, {sameAsA, "brenna"}, false},
      {{a, std::nullopt}, {b, std::nullopt}, false},
      {{nullptr, "Brenna"}, {nullptr, "Brenna"}, true},
      {{nullptr, std::nullopt}, {nullptr, std::nullopt}, true},
      {{nullptr, "Brenna"}, {a, "Brenna"}, false},
      {{a, std::nullopt}, {a, ""}, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].left == cases[i].right, cases[i].equal);
    if (cases[i].equal) {
      EXPECT_EQ(cases[i].left.GetHashCode(), cases[i].right.GetHashCode());
    }
  }
  EXPECT_EQ(ChannelListItem{}.GetHashCode(), 0);
  ChannelListItem row{a, "Brenna"};
  EXPECT_FALSE(row.Equals(nullptr));
  EXPECT_TRUE(row.Equals(&row));
}

class ChannelPopupTest : public HudTest {
 protected:
  ChannelPopupTest() {
    popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    built = ChannelSelectBuilder::Build(*popups.popupParent);
    // The manager is given the popup built here as its one window. This happens before the first
    // frame, so the manager never runs with the window list empty.
    popups.manager->PopupWindows = {engine::Ref<PopupWindow>(built.view)};
    auto& services = e.CreateObject("Services");
    network = &services.AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
    // The network manager installs the client's packet observer, which queues until first drained.
    PacketObserver::Instance().HandlePacketQueue();
    maps = &services.AddComponent<MapCollection>();
    e.Frame();
  }

  ChannelListView& List() { return *built.view->ChannelListView; }
  void Open() {
    built.view->Initialize(nullptr)->Show();
    e.Frame();
  }
  void Answer(const ChannelList& channels) {
    auto answer = std::make_shared<ServerChannelListPacket>();
    answer->AvailableChannels = channels;
    PacketObserver::Instance().HandleServerPacket(answer);
  }
  // Turns each visible row into "player channel count", leaving the player out when that label is
  // inactive. VisibleText drops colour tags, so colours have to be checked on the raw text.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const auto& r : built.scroll->VisibleRows()) {
      auto* view = r.object->GetComponent<ChannelListItemView>();
      std::string row = view->Name->VisibleText() + " " + view->OnlineCount->VisibleText();
      if (view->PlayerName->object().activeSelf()) row = view->PlayerName->VisibleText() + " " + row;
      rows.push_back(row);
    }
    return rows;
  }
  // Looks the row up again on each call by its place among the visible rows. A wrong index throws
  // instead of reading past the end.
  ChannelListItemView& RowView(int i) {
    return *built.scroll->VisibleRows()
                .at(static_cast<std::size_t>(i))
                .object->GetComponent<ChannelListItemView>();
  }
  // Searches everything sent since the client connected, in sending order. Nothing is cleared, so
  // counts add up within a test.
  template <class T>
  std::vector<std::shared_ptr<T>> SentOf() {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& m : client->Sent)
      if (auto p = std::dynamic_pointer_cast<T>(m)) found.push_back(p);
    return found;
  }
  bool JoinEnabled() const { return built.view->JoinButton->interactable; }

  PopupManagerScene popups;
  ChannelSelect built;
  NetworkManager* network = nullptr;
  MapCollection* maps = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
};

// The answer arrives unsorted. Channel number comes first and realm second, so channel 1 of realm
// 2 goes between channel 1 and channel 2 of realm 1. The player's own channel is reported with 0
// online but shown with 1, and the channel of the open type is kept for its own tab.
TEST_F(ChannelPopupTest, TheFactionTabOrdersByChannelThenRealmAndCountsTheCurrentChannelAsOne) {
  Spawn();
  network->ChannelInstance = Channel(1, 1);
  Open();
  EXPECT_EQ(SentOf<ClientGetChannelListPacket>().size(), 1u);
  EXPECT_TRUE(Rows().empty());
  Answer({Channel(1, 2, "West", 250), Channel(2, 1, "North", 120), Channel(1, 1, "East", 0),
          Channel(1, 4, "Free", 3, ChannelInstanceType::Open)});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"East-1 [Current] 1", "North-1 120", "West-2 250"}));
  EXPECT_EQ(built.view->CurrentChannelName->VisibleText(), "Current: East-1");
  EXPECT_EQ(built.view->CurrentChannelOnline->text, "Online: <color=lime>1</color>");
  EXPECT_EQ(RowView(2).OnlineCount->text, "<color=orange>250</color>");

  built.view->SetTab(ChannelFilter::Open);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Free-4 3"}));
}

// The realm appears as the faction id in brackets, here 12, next to channel number 3 and the count
// of 7.
TEST_F(ChannelPopupTest, AnAdminSeesTheRealmOfEachChannel) {
  Spawn([](FakeCharacter& c) { c.data.UserLevel = UserLevel::Admin; });
  Open();
  Answer({Channel(12, 3, "East", 7)});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"East-3 [12] 7"}));
}

TEST_F(ChannelPopupTest, SelectionDrivesTheJoinButtonAndTheJoinAsksToSwitchAndCloses) {
  Spawn();
  network->ChannelInstance = Channel(1, 1);
  Open();
  Answer({Channel(1, 1), Channel(1, 2)});
  EXPECT_FALSE(JoinEnabled());
  RowView(0).Select();  // the current channel
  EXPECT_FALSE(JoinEnabled());
  RowView(1).Select();
  EXPECT_TRUE(JoinEnabled());
  EXPECT_TRUE(RowView(1).ActiveBg->activeSelf());
  RowView(1).Select();  // a second tap deselects
  EXPECT_FALSE(JoinEnabled());
  EXPECT_FALSE(RowView(1).ActiveBg->activeSelf());
  // Selects the row again, because the second tap cleared it and the join attempts below need a
  // selection.
  RowView(1).Select();

  // Not on an instanced map.
  maps->ActiveMapConfig = std::make_shared<InstanceMapConfigData>();
  maps->ActiveMapConfig->MapInstanceType = MapInstanceType::Party;
  // The selection is valid, so the party map alone is what blocks the switch. The popup must also
  // stay open, since nothing was sent.
  built.view->OnJoinButtonPressed();
  EXPECT_TRUE(SentOf<ClientSafeDisconnectPacket>().empty());
  EXPECT_TRUE(built.view->object().activeSelf());

  maps->ActiveMapConfig.reset();
  built.view->OnJoinButtonPressed();
  ASSERT_EQ(SentOf<ClientSafeDisconnectPacket>().size(), 1u);
  // Joining is not a packet of its own: the target travels inside the disconnect packet.
  EXPECT_EQ(SentOf<ClientSafeDisconnectPacket>()[0]->SwitchChannel->ChannelId, 2);
  EXPECT_FALSE(built.view->object().activeSelf());
  // Closed: a late answer is not handled.
  Answer({Channel(1, 7)});
  // The two channels of the first answer are still there; handling the late one would have left a
  // single entry.
  EXPECT_EQ(built.view->AvailableChannels().size(), 2u);
}

TEST_F(ChannelPopupTest, FriendsAndGuildRowsNameThePlayerAndAnUnlistedChannelCannotBeJoined) {
  auto listed = Channel(1, 2, "West", 40);
  Spawn([&](FakeCharacter& c) {
    // Four cases in one list: online on a listed channel, offline, online on a channel the answer
    // lacks, and a request that is not yet accepted.
    c.friends = {Friend("Aldric", PlayerOnlineStatusType::Online, listed),
                 Friend("Brenna", PlayerOnlineStatusType::Offline, listed),
                 Friend("Cedric", PlayerOnlineStatusType::Online, Channel(9, 9)),
                 Friend("Dara", PlayerOnlineStatusType::Online, listed, PlayerFriendState::RequestFrom)};
    auto member = std::make_shared<GuildMember>();
    member->Name = "Edda";
    member->OnlineStatus = PlayerOnlineStatusType::Online;
    c.guildMembers = {member};
  });
  network->ChannelInstance = Channel(1, 1);
  Open();
  Answer({Channel(1, 1), listed});
  EXPECT_TRUE(built.view->FriendsTab->activeSelf());
  // Three friends are accepted and two of them are online. The pending request counts in neither
  // number.
  EXPECT_EQ(UiBuilder::Caption(*built.tabs[2])->VisibleText(), "Friends (2/3)");
  EXPECT_EQ(UiBuilder::Caption(*built.tabs[3])->VisibleText(), "Guild (1/1)");

  built.view->SetTab(ChannelFilter::Friends);
  EXPECT_TRUE(built.view->PlayerAndChannelTitles->activeSelf());
  EXPECT_FALSE(built.view->ChannelTitles->activeSelf());
  // The offline friend gets no row. Channel 9 of realm 9 is not in the answer, so its row falls
  // back to Unknown with a count of 1.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Aldric West-2 40", "Cedric Unknown 1"}));
  RowView(1).Select();
  EXPECT_FALSE(JoinEnabled());  // a switch needs a channel
  // Calls the handler directly, past the disabled button, so the handler itself has to refuse.
  built.view->OnJoinButtonPressed();
  EXPECT_TRUE(SentOf<ClientSafeDisconnectPacket>().empty());

  built.view->SetTab(ChannelFilter::Guild);
  // This member has no channel identifier at all and ends in the same fallback as an identifier
  // that is not listed.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Edda Unknown 1"}));
}

TEST_F(ChannelPopupTest, TheFriendsTabFallsBackToTheRealmWhenTheLastFriendGoesAndTheTabOutlivesAClose) {
  auto listed = Channel(1, 2);
  Spawn([&](FakeCharacter& c) { c.friends = {Friend("Aldric", PlayerOnlineStatusType::Offline, listed)}; });
  network->ChannelInstance = Channel(1, 1);
  Open();
  Answer({Channel(1, 1), listed});
  built.view->SetTab(ChannelFilter::Friends);
  // One friend who is offline keeps the tab available; the banner takes the place of rows.
  EXPECT_TRUE(built.view->NoFriendsOnlineBanner->activeSelf());
  EXPECT_TRUE(Rows().empty());

  built.view->CheckAndClose(true);
  Open();
  EXPECT_EQ(List().ChannelFilter, ChannelFilter::Friends);
  // Emptying the list changes nothing by itself here. The next answer rebuilds the view, finds no
  // friend and moves from the Friends tab to the faction tab, which lists both channels.
  Local().friends.clear();
  Answer({Channel(1, 1), listed});
  EXPECT_EQ(List().ChannelFilter, ChannelFilter::Faction);
  EXPECT_FALSE(built.view->FriendsTab->activeSelf());
  EXPECT_EQ(Rows().size(), 2u);
}

// The player is on channel 1 but the answer holds only channel 2. The header then has no name and
// a count of 0, and the row keeps its 0, because the raise to 1 is meant for the current channel.
TEST_F(ChannelPopupTest, AnAnswerWithoutThePlayersChannelMarksNoRowCurrent) {
  Spawn();
  network->ChannelInstance = Channel(1, 1);
  Open();
  Answer({Channel(1, 2, "West", 0)});
  EXPECT_EQ(built.view->CurrentChannelName->VisibleText(), "Current: ");
  EXPECT_EQ(built.view->CurrentChannelOnline->text, "Online: <color=lime>0</color>");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"West-2 0"}));
}

TEST_F(ChannelPopupTest, TheHudEntryHidesOnInstancedMapsAndForInvaders) {
  auto& holder = e.CreateObject("ChannelEntry");
  auto& child = e.CreateObject("Button", &holder);
  holder.AddComponent<ChannelSelectUi>();
  Spawn();
  e.Frame();
  EXPECT_TRUE(child.activeSelf());
  // Before this the map config was null, and the entry was visible. A config has to exist and name
  // an instanced type before the entry hides.
  maps->ActiveMapConfig = std::make_shared<InstanceMapConfigData>();
  maps->ActiveMapConfig->MapInstanceType = MapInstanceType::Party;
  Send(EventType::MapChanged);
  EXPECT_FALSE(child.activeSelf());
  // The same config object is changed to the global type, so the entry must follow the type and
  // not the mere presence of a config.
  maps->ActiveMapConfig->MapInstanceType = MapInstanceType::Global;
  Send(EventType::MapChanged);
  EXPECT_TRUE(child.activeSelf());
  // The map is global again at this point, so the invader state alone hides the entry.
  Local().pvp->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
  Send(EventType::PlayerPvpDataUpdated);
  EXPECT_FALSE(child.activeSelf());
}

}  // namespace
}  // namespace varnhold

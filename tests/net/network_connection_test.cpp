// The connection side of the network manager with a recording session client: login answers, lost
// connections, reconnects, sending and the session queries.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "core/events/global_event_system.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "net/client_packet_observer.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/server/character_packets.h"
#include "core/threading/routine_utils.h"
#include "support/sandbox_harness.h"
#include "support/session_fakes.h"

namespace varnhold {
namespace {

using vhtest::RecordingNetworkHost;
using vhtest::RecordingSessionClient;
using vhtest::RecordingSessionWorld;

// A sign-in provider that only records what it is asked. The callbacks of GetIdToken and
// BindAccount are dropped, so a flow that waits for a token does not get past this stub.
class ProviderStub : public IAuthManager {
 public:
  bool IsAuthenticating() const override { return Authenticating; }
  void GetIdToken(std::function<void(std::string)>, bool, bool) override {}
  void SignInAuth(bool showAccountPopup) override { SignIns.push_back(showAccountPopup); }
  void SignInAuthSilent(std::string token) override { Silent.push_back(token); }
  void BindAccount(bool, bool, std::function<void(bool)>) override {}
  void ClearCachedToken() override {}
  bool Authenticating = false;
  // One entry per call, holding the showAccountPopup argument; {false} therefore means one sign-in
  // without the popup.
  std::vector<bool> SignIns;
  std::vector<std::string> Silent;
};

// Address and faction are fixed. Tests tell channels apart by the port, which shows up again in
// the parameters of the client built for them.
std::shared_ptr<ChannelInstance> Channel(int id, int port) {
  auto channel = std::make_shared<ChannelInstance>();
  channel->Address = "127.0.0.1";
  channel->UdpPort = port;
  channel->ChannelId = id;
  channel->FactionId = 1;
  return channel;
}

// Holds a manager that already has a session client but has not connected. Events are sent through
// the global event system, and the recording host, world and clients show what the manager did
// about them.
class NetworkConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The event system, the host and the world exist before the manager is added, so it can find
    // them from its first moment.
    e.CreateObject("events").AddComponent<GlobalEventSystem>();
    host = &e.CreateObject("host").AddComponent<RecordingNetworkHost>();
    world = &e.CreateObject("world").AddComponent<RecordingSessionWorld>();
    manager = &e.CreateObject("network").AddComponent<NetworkManager>();
    manager->SupportContact = "help@example.com";
    manager->DeviceIdProvider = [] { return std::string("device-1"); };
    // Every client the manager asks for is kept in order: clients.size() counts how many were
    // built, and the last one is current. Holding them here also lets a test look at a client the
    // manager has already replaced.
    manager->NetworkClientFactory = [this](const SessionClientParameters& parameters) {
      auto client = std::make_shared<RecordingSessionClient>(parameters);
      clients.push_back(client);
      return client;
    };
    manager->OnConnect.AddListener([this](bool exists, std::shared_ptr<CharacterData>) { connects.push_back(exists); });
    manager->OnDisconnect.AddListener([this] { ++disconnects; });
    manager->OnError.AddListener([this] { ++errors; });
    // This builds the first client, so clients.size() is 1 when a test begins and each reconnect
    // adds one to that.
    manager->InitializeNetworkClient(Channel(1, 40001));
    host->Dialogs.clear();
  }

  // Looks up the newest client at each call. After a reconnect it means the new client; the
  // replaced one is reached through its index in clients.
  RecordingSessionClient& Client() { return *clients.back(); }

  // A login answer for an existing player, ready to be sent with NetworkConnected. The change
  // callback edits the packet before it is wrapped, so a test names only the fields that differ.
  static std::shared_ptr<ConnectedEventData> Login(std::function<void(ServerUserAuthenticatedPacket&)> change = {}) {
    auto packet = std::make_shared<ServerUserAuthenticatedPacket>();
    packet->PlayerExists = true;
    if (change) change(*packet);
    auto data = std::make_shared<ConnectedEventData>();
    data->ServerUserAuthenticatedPacket = packet;
    return data;
  }

  engine::Engine e;
  // The three pointers refer to components of objects inside the engine; they do not own them and
  // are good only while those objects exist.
  RecordingNetworkHost* host = nullptr;
  RecordingSessionWorld* world = nullptr;
  NetworkManager* manager = nullptr;
  std::vector<std::shared_ptr<RecordingSessionClient>> clients;
  std::vector<bool> connects;
  int disconnects = 0;
  int errors = 0;
};

TEST_F(NetworkConnectionTest, ConnectQueuesMessagesAndEachFramePollsTheClient) {
  manager->Connect();
  EXPECT_EQ(Client().Connects, 1);
  EXPECT_EQ(host->LoadingTexts.back(), "Logging in..");
  int delivered = 0;
  // The action is kept in a variable because the same one has to be given to Unsubscribe at the
  // end.
  PacketAction count = [&](const std::shared_ptr<ServerPacket>&) { ++delivered; };
  PacketObserver::Instance().GenericObserver().Subscribe<ServerRemoteConfigsPacket>(count);
  auto message = std::make_shared<ServerRemoteConfigsPacket>();
  message->ServerPacketType = message->ClassPacketType();
  PacketObserver::Instance().HandleServerPacket(message);
  // Connect has switched the observer to holding messages back, so nothing arrives until the queue
  // is drained.
  EXPECT_EQ(delivered, 0);
  PacketObserver::Instance().HandlePacketQueue();
  EXPECT_EQ(delivered, 1);
  // The action refers to a local counter while the observer is shared by the whole process, so it
  // must be taken out before the test returns.
  PacketObserver::Instance().GenericObserver().Unsubscribe<ServerRemoteConfigsPacket>(count);
  e.RunFrames(3);
  // One poll per frame: three frames, three polls, and none from Connect itself.
  EXPECT_EQ(Client().Polls, 3);
}

TEST_F(NetworkConnectionTest, LostConnectionTable) {
  struct Case {
    GlobalEventType Event;
    std::shared_ptr<IGlobalEventData> Data;
    // Whether the event drops the packet observers registered for the server the client was
    // connected to.
    bool RemovesTable;
    bool RaisesDisconnect;
    std::string Title;  // empty: no dialog
    std::string Message;
    std::string FirstButton;
  };
  const std::vector<Case> cases = {
      {GlobalEventType::NetworkDisconnected, std::make_shared<DisconnectEventData>(1), true, true, "Disconnected",
       "Disconnected from the server. Please check your network settings. [1]", "Reconnect"},
      {GlobalEventType::NetworkFailedToConnect, std::make_shared<DisconnectEventData>(0), true, false,
       "Failed To Connect",
       "Error establishing communication with the server. Please check your network settings. [0]", "Retry"},
      {GlobalEventType::NetworkMultipleLogin, nullptr, true, true, "Disconnected",
       "Disconnected from the server due to attempting to login from another location", "Reconnect"},
      {GlobalEventType::NetworkMaxUsers, nullptr, false, false, "Max Users Online",
       "The server is currently at the maximum number of users online, please try again later", "Retry"},
      {GlobalEventType::NetworkError, nullptr, false, false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title.empty() ? "error" : c.Title);
    // A fresh server id per row, so an observer table left by an earlier row cannot be mistaken
    // for this one.
    const Guid server = Guid::NewGuid();
    Client().Server = server;
    auto table = PacketObserver::Instance().RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(server);
    host->Dialogs.clear();
    world->Calls.clear();
    const int disconnectsBefore = disconnects;
    GlobalEventSystem::SendEvent(c.Event, c.Data);
    // Registering the same server again gives back the existing table if there still is one and a
    // new table if not. A different pointer therefore proves that the event removed it.
    auto again = PacketObserver::Instance().RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(server);
    EXPECT_EQ(again != table, c.RemovesTable);
    // Rows that keep their table would otherwise leave it behind in the shared observer.
    PacketObserver::Instance().UnregisterPacketInstanceObserver(server);
    EXPECT_EQ(disconnects - disconnectsBefore, c.RaisesDisconnect ? 1 : 0);
    // A row without a title expects silence, and there is no dialog to look into, so the rest of
    // the loop body is skipped.
    if (c.Title.empty()) {
      EXPECT_TRUE(host->Dialogs.empty());
      continue;
    }
    ASSERT_EQ(host->Dialogs.size(), 1u);
    const auto& dialog = host->Dialogs[0];
    EXPECT_EQ(dialog.Title, c.Title);
    EXPECT_EQ(dialog.Message, c.Message);
    EXPECT_EQ(dialog.Ok.ButtonText, c.FirstButton);
    ASSERT_TRUE(dialog.Cancel);
    EXPECT_EQ(dialog.Cancel->ButtonText, "Quit");
    EXPECT_FALSE(dialog.EnableContextClose);
    // Of the events that show a dialog, only NetworkDisconnected makes this call to the world.
    EXPECT_EQ(world->Count("kill helper"), c.Event == GlobalEventType::NetworkDisconnected ? 1 : 0);
  }
  // The counter is not reset between rows: the five events together raise OnError exactly once.
  EXPECT_EQ(errors, 1);

  // Quit quits; Reconnect resets the world and signs in again (here: the remembered channel).
  host->Dialogs.clear();
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkDisconnected, std::make_shared<DisconnectEventData>(4));
  ASSERT_EQ(host->Dialogs.size(), 1u);
  host->Dialogs[0].Cancel->OnPressed();
  EXPECT_EQ(host->Quits, 1);
  world->Calls.clear();
  // The channel is set after the dialog was built and still takes effect, because the button looks
  // for it when it is pressed.
  manager->SetReconnectChannel(Channel(2, 40002));
  host->Dialogs[0].Ok.OnPressed();
  // The comparison covers the order too: the loading screen is up before the managers are reset.
  EXPECT_EQ(world->Calls, (std::vector<std::string>{"loading screen", "guide path", "reset managers"}));
  EXPECT_EQ(Client().Parameters().UdpPort, 40002);
  // Client() is now the newly built client, so its single connect is the reconnect's own.
  EXPECT_EQ(Client().Connects, 1);
}

TEST_F(NetworkConnectionTest, AForcedReconnectWithAChannelGoesThereWithoutASignIn) {
  manager->NetworkConfig.Data.AuthUrl = "http://127.0.0.1:1/";  // would fail if asked
  manager->SetReconnectChannel(Channel(2, 40002));
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkForceReconnect, nullptr);
  EXPECT_EQ(disconnects, 1);
  EXPECT_TRUE(host->Dialogs.empty());
  ASSERT_EQ(clients.size(), 2u);
  // The first client is closed once, with false as the argument, before the new one takes its
  // place.
  EXPECT_EQ(clients[0]->Disconnects, std::vector<bool>{false});
  EXPECT_EQ(Client().Parameters().UdpPort, 40002);
  EXPECT_EQ(Client().Connects, 1);
  // Reconnecting uses the remembered channel up. Another reconnect needs SetReconnectChannel
  // again, as the tests below do each time.
  EXPECT_EQ(manager->ChannelInstanceForReconnect(), nullptr);
  EXPECT_FALSE(manager->Reconnecting());
}

TEST_F(NetworkConnectionTest, RepeatedForcedReconnectsWaitLongerEachTimeUntilALoginIsAccepted) {
  // The first reconnect is immediate. After that the wait starts at one second and doubles: 1, 2,
  // 4, 8, 16. The next would be 32 but is held at 30, and it stays there.
  const double waits[] = {0, 1, 2, 4, 8, 16, 30, 30};
  for (double wait : waits) {
    SCOPED_TRACE(wait);
    manager->SetReconnectChannel(Channel(2, 40002));
    const std::size_t before = clients.size();
    GlobalEventSystem::SendEvent(GlobalEventType::NetworkForceReconnect, nullptr);
    // With no wait the new client is built inside SendEvent, so no time or frame has to pass
    // before the count is checked.
    if (wait > 0) {
      // Checks both sides of the wait. For 4 seconds: at 3.9 there is no new client yet, at 4.1
      // there is one. The frame after each step gives the manager a chance to notice the time.
      e.AdvanceRealTime(wait - 0.1);
      e.RunFrames(1);
      EXPECT_EQ(clients.size(), before) << "reconnected before its wait";
      e.AdvanceRealTime(0.2);
      e.RunFrames(1);
    }
    EXPECT_EQ(clients.size(), before + 1);
    EXPECT_TRUE(host->Dialogs.empty());
  }
  // The count includes the first reconnect, which did not wait: eight rounds, eight reconnects.
  EXPECT_EQ(manager->ForcedReconnectsInARow(), 8);
  // An accepted login starts the count again: the next forced reconnect goes at once.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login());
  EXPECT_EQ(manager->ForcedReconnectsInARow(), 0);
  manager->SetReconnectChannel(Channel(2, 40002));
  const std::size_t before = clients.size();
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkForceReconnect, nullptr);
  EXPECT_EQ(clients.size(), before + 1);
}

TEST_F(NetworkConnectionTest, AfterTheVersionIsRefusedNetworkEventsAreIgnored) {
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkInvalidVersion, nullptr);
  ASSERT_EQ(host->Dialogs.size(), 1u);
  EXPECT_EQ(host->Dialogs[0].Title, "Invalid Version");
  EXPECT_EQ(Client().Disconnects, std::vector<bool>{false});
  // With a channel remembered, a forced reconnect would have somewhere to go. That no client is
  // added below shows the event was ignored, not that it lacked a target.
  manager->SetReconnectChannel(Channel(2, 40002));
  // The list includes NetworkInvalidVersion itself: a second refusal does not put up a second
  // dialog.
  for (auto type : {GlobalEventType::NetworkInvalidVersion, GlobalEventType::NetworkDisconnected,
                    GlobalEventType::NetworkForceReconnect, GlobalEventType::NetworkMultipleLogin,
                    GlobalEventType::NetworkFailedToConnect, GlobalEventType::NetworkMaxUsers}) {
    GlobalEventSystem::SendEvent(type, std::make_shared<DisconnectEventData>(4));
  }
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login());
  EXPECT_EQ(host->Dialogs.size(), 1u);
  // The one client is the one from SetUp, and neither OnConnect nor OnDisconnect has been raised.
  EXPECT_EQ(clients.size(), 1u);
  EXPECT_EQ(disconnects, 0);
  EXPECT_TRUE(connects.empty());
}

TEST_F(NetworkConnectionTest, LoginAnswerBranches) {
  ProviderStub google;
  // Only Google has a provider in this test, which is what separates the first two branches.
  manager->SetAuthManager(AuthType::Google, &google);

  // A token refresh with a provider: that provider signs in again, nothing else.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login([](auto& p) {
                                 p.AuthType = AuthType::Google;
                                 p.RefreshToken = true;
                               }));
  // The provider was asked once, without the account popup, and OnConnect was not raised for that
  // answer.
  EXPECT_EQ(google.SignIns, std::vector<bool>{false});
  EXPECT_TRUE(connects.empty());

  // A refresh for the device login has no provider: a normal login.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login([](auto& p) { p.RefreshToken = true; }));
  EXPECT_EQ(connects, std::vector<bool>{true});
  EXPECT_EQ(host->PopupCloses, 1);

  // Clean-up: "Please wait", whose Reconnect logs in again on the open connection.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login([](auto& p) { p.CleaningUp = true; }));
  ASSERT_EQ(host->Dialogs.size(), 1u);
  EXPECT_EQ(host->Dialogs[0].Title, "Please wait");
  EXPECT_EQ(host->Dialogs[0].Message, "Please wait 10 seconds before reconnecting");
  EXPECT_EQ(host->Dialogs[0].Ok.ButtonText, "Reconnect");
  // The button sends a new authentication through the client that is already there. The manager
  // counts as reconnecting from here on, because the answer is still to come.
  host->Dialogs[0].Ok.OnPressed();
  EXPECT_EQ(Client().Auths, 1);
  EXPECT_TRUE(manager->Reconnecting());
  EXPECT_EQ(world->Count("reset managers"), 1);
  // Still the one connect from the refresh step: a clean-up answer does not count as a login.
  EXPECT_EQ(connects.size(), 1u);

  // An existing player's login stores its auth type.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login([](auto& p) { p.AuthType = AuthType::Apple; }));
  EXPECT_EQ(manager->GetAuthType(), AuthType::Apple);
  // The choice is also written to the preferences as a number, where a later manager reads it at
  // start-up.
  EXPECT_EQ(e.prefs().GetInt(NetworkManager::AuthTypeKey, 0), static_cast<int>(AuthType::Apple));
}

TEST_F(NetworkConnectionTest, BanDates) {
  struct Case {
    std::string Text;
    std::string Reason;
    // Blocked means OnConnect is not raised. A ban in the past lets the player in; one in the
    // future, or one that cannot be read, does not.
    bool Blocked;
  };
  const std::vector<Case> cases = {
      {"12/31/2099 10:30:00", "", true},
      {"2099-12-31T10:30:00Z", "Cheating", true},
      {"01/01/2020 10:00:00", "", false},
      {"2020-01-01T10:00:00+02:00", "Old", false},
      {"not a date", "", true},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    host->Dialogs.clear();
    connects.clear();
    e.log().Clear();
    GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login([&](auto& p) {
                                   p.BanUntilDate = c.Text;
                                   // BanReason is set only for rows that have one, so the others
                                   // test the message without its "Reason:" line.
                                   if (!c.Reason.empty()) p.BanReason = c.Reason;
                                 }));
    EXPECT_EQ(connects.empty(), c.Blocked);
    if (!c.Blocked) {
      EXPECT_TRUE(host->Dialogs.empty());
      continue;
    }
    ASSERT_EQ(host->Dialogs.size(), 1u);
    const auto& dialog = host->Dialogs[0];
    if (c.Text == "not a date") {
      // An unreadable ban is reported, never taken for no ban.
      EXPECT_TRUE(e.log().Contains("Unable to read the ban end \"not a date\""));
      EXPECT_EQ(dialog.Title, "Error occurred");
      // rfind with position 0 tests for a prefix. The contact that follows the text is left out of
      // the comparison.
      EXPECT_EQ(dialog.Message.rfind("Something is wrong with your account - please report the issue to ", 0), 0u);
      ASSERT_TRUE(dialog.Cancel);
      EXPECT_EQ(dialog.Cancel->ButtonText, "Close");
      // Leaves before Close is pressed, so this row adds nothing to the quits counted at the end.
      continue;
    }
    EXPECT_EQ(dialog.Title, "Access Blocked");
    // The dialog shows the end in local time. The expected text is converted the same way, so the
    // test holds in whatever time zone it runs.
    const std::string end = NetworkManager::ReadBanEnd(c.Text)->ToLocalTime().ToString("g");
    EXPECT_EQ(dialog.Message, c.Reason.empty() ? "You're banned from playing until: " + end
                                               : "Reason: " + c.Reason + "\nYou're banned from playing until: " + end);
    EXPECT_TRUE(dialog.Ok.ButtonText.empty());
    ASSERT_TRUE(dialog.Cancel);
    EXPECT_EQ(dialog.Cancel->ButtonText, "Close");
    dialog.Cancel->OnPressed();
  }
  // Two rows get as far as pressing Close, the two bans that end in 2099, and each press quits
  // once.
  EXPECT_EQ(host->Quits, 2);
}

TEST_F(NetworkConnectionTest, BanEndsAreReadAsUtcUnlessTheyNameAZone) {
  const DateTime expected(2030, 12, 31, 23, 0, 0, DateTimeKind::Utc);
  // Six spellings of one moment. The one with +02:00 reads 01:00 on 1 January 2031, and two hours
  // earlier is 23:00 UTC on 31 December 2030. 11:00:00 PM is the same 23:00.
  for (const char* text : {"12/31/2030 23:00:00", "2030-12-31T23:00:00", "2030-12-31 23:00:00", "2030-12-31T23:00:00Z",
                           "2031-01-01T01:00:00+02:00", "12/31/2030 11:00:00 PM"}) {
    SCOPED_TRACE(text);
    const auto end = NetworkManager::ReadBanEnd(text);
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, expected);
    EXPECT_EQ(end->Kind(), DateTimeKind::Utc);
  }
  // Day-first dates with dots and plain words give no value instead of a guess; the login then
  // treats the ban as unreadable.
  EXPECT_FALSE(NetworkManager::ReadBanEnd("31.12.2030"));
  EXPECT_FALSE(NetworkManager::ReadBanEnd("tomorrow"));
}

TEST_F(NetworkConnectionTest, RepeatedRetriesRunTheContinuationOnce) {
  manager->SetReconnectChannel(Channel(2, 40002));
  manager->Reconnect();
  manager->SetReconnectChannel(Channel(3, 40003));
  manager->Reconnect();
  // The client from SetUp and one for each of the two reconnects. Both attempts are real; only the
  // work that follows the login must not double.
  EXPECT_EQ(clients.size(), 3u);
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login());
  // The continuation runs over several frames after the login, so its calls are counted only once
  // these have passed.
  e.RunFrames(4);
  EXPECT_EQ(world->Count("load player"), 1);
  EXPECT_EQ(world->Count("player loaded"), 1);
  // A later login (no reconnect) does not load again.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login());
  e.RunFrames(3);
  EXPECT_EQ(world->Count("load player"), 1);
  // Both logins raise OnConnect; only the first had a reconnect waiting for it.
  EXPECT_EQ(connects.size(), 2u);
}

TEST_F(NetworkConnectionTest, TheContinuationReloadsWithoutACharacterOrWhenTheLoadFails) {
  manager->SetReconnectChannel(Channel(2, 40002));
  manager->Reconnect();
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login([](auto& p) { p.PlayerExists = false; }));
  e.RunFrames(3);
  // A login without a character leaves nothing to load, so the game is reloaded and the world is
  // not asked for a player.
  EXPECT_EQ(host->Reloads, 1);
  EXPECT_EQ(world->Count("load player"), 0);

  // The world now fails its load with this text, which must turn up in the log.
  world->LoadFailure = "map missing";
  manager->SetReconnectChannel(Channel(3, 40003));
  manager->Reconnect();
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login());
  e.RunFrames(3);
  EXPECT_EQ(world->Count("load player"), 1);
  // Reloads adds up over the test: one for the missing character, one for the failed load.
  EXPECT_EQ(host->Reloads, 2);
  EXPECT_TRUE(e.log().Contains("map missing"));

  // While the start-up scene runs, it handles the login itself.
  host->LoadedScenes = {"LoadGame"};
  manager->SetReconnectChannel(Channel(4, 40004));
  manager->Reconnect();
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, Login());
  e.RunFrames(3);
  // The count stays at the one load from the step before, so this login started no load of its
  // own.
  EXPECT_EQ(world->Count("load player"), 1);
}

TEST_F(NetworkConnectionTest, AReconnectBeforeTheAssetsAreLoadedReloadsTheGame) {
  // Half loaded. The manager then gives the reconnect up: no second client, no reconnecting state
  // and no call to the world.
  host->AssetProgress = 0.5f;
  manager->SetReconnectChannel(Channel(2, 40002));
  manager->Reconnect();
  EXPECT_EQ(host->Reloads, 1);
  EXPECT_EQ(clients.size(), 1u);
  EXPECT_FALSE(manager->Reconnecting());
  EXPECT_TRUE(world->Calls.empty());
}

TEST_F(NetworkConnectionTest, SendingStampsTypesAndKeepsTheLastTen) {
  auto preset = std::make_shared<ClientChatMessagePacket>();
  // A type that is already set is left as it is, even where it does not fit the class; only
  // packets without one are stamped.
  preset->ClientPacketType = ClientPacketType::ClientAutomationDetectedPacket;
  manager->SendPacket(preset, nullptr);
  EXPECT_EQ(preset->ClientPacketType, ClientPacketType::ClientAutomationDetectedPacket);

  // Sent while the connection is down: not transmitted, still recorded.
  Client().Connected = false;
  manager->SendPacket(std::make_shared<ClientGetChannelListPacket>(), nullptr);
  Client().Connected = true;
  // That makes eleven packets in all. Ten were transmitted, since one fell into the gap. The
  // history keeps ten as well, but a different ten: the chat message, as the oldest, has dropped
  // out, and the untransmitted one is now at the front.
  for (int i = 0; i < 9; ++i) manager->SendPacket(std::make_shared<ClientLoadingCompletePacket>(), nullptr);
  EXPECT_EQ(Client().Sent.size(), 10u);
  std::deque<ClientPacketType> expected(9, ClientPacketType::ClientLoadingCompletePacket);
  expected.push_front(ClientPacketType::ClientGetChannelListPacket);
  EXPECT_EQ(manager->PacketHistory, expected);

  // A class no registry names fails, and nothing is sent or recorded.
  class Unregistered : public ClientPacket {};
  // The type lookup fails before anything else happens, so both the sent list and the history stay
  // as they were.
  EXPECT_ANY_THROW(manager->SendPacket(std::make_shared<Unregistered>(), nullptr));
  EXPECT_EQ(Client().Sent.size(), 10u);
  EXPECT_EQ(manager->PacketHistory, expected);
}

TEST_F(NetworkConnectionTest, ServerClockAndGuid) {
  Client().Offset = TimeSpan::FromSeconds(3600);
  Client().Server = Guid::NewGuid();
  const DateTime before = DateTime::UtcNow();
  const DateTime now = manager->ServerUtcNow();
  const DateTime after = DateTime::UtcNow();
  // The clock moves on while the test runs, so the result is held between two readings, each
  // shifted by the offset of one hour.
  EXPECT_GE(now, before + TimeSpan::FromSeconds(3600));
  EXPECT_LE(now, after + TimeSpan::FromSeconds(3600));
  EXPECT_EQ(manager->TimeOffset(), TimeSpan::FromSeconds(3600));
  EXPECT_EQ(manager->ServerGuid(), Client().Server);
}

TEST_F(NetworkConnectionTest, PauseLeavesTheClientAwakeWhileAProviderSignsIn) {
  ProviderStub apple;
  manager->SetAuthManager(AuthType::Apple, &apple);
  manager->OnApplicationPause(true);
  EXPECT_EQ(Client().Idle, true);
  manager->OnApplicationPause(false);
  EXPECT_EQ(Client().Idle, false);
  // The client was just woken, so Idle is false here. If it is still false after the next pause,
  // the manager left it alone while the provider was signing in.
  apple.Authenticating = true;
  manager->OnApplicationPause(true);
  EXPECT_EQ(Client().Idle, false);
}

TEST_F(NetworkConnectionTest, CharacterCreationLoadsItsSceneAndRemovesTheLoadingLayer) {
  RoutineUtils::StartThrowingRoutine(*manager, manager->LoadCreateCharacter());
  e.RunFrames(6);
  // The order matters as much as the calls: the loading layer goes last, after the new scene has
  // been lit and faded in.
  EXPECT_EQ(world->Calls, (std::vector<std::string>{"download createcharacter with progress", "scenes CreateCharacter",
                                                    "lighting", "fade in", "unload Loading"}));
}

TEST_F(NetworkConnectionTest, DestroyingTheManagerClosesTheClientSilentlyAndUnsubscribes) {
  // A copy of the pointer keeps the client alive for the checks after its manager is gone.
  auto client = clients.back();
  e.Destroy(&manager->object());
  e.RunFrames(1);
  EXPECT_EQ(client->Disconnects, std::vector<bool>{false});
  // If the manager were still subscribed, this event would put up the Disconnected dialog.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkDisconnected, std::make_shared<DisconnectEventData>(1));
  EXPECT_TRUE(host->Dialogs.empty());
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// Counts over the whole log since it was last cleared, and only entries of type Error. The results
// therefore grow from one check to the next within a test.
int ErrorsContaining(engine::Engine& e, const std::string& text) {
  int n = 0;
  for (const auto& entry : e.log().Entries()) {
    n += entry.type == engine::LogType::Error && entry.message.find(text) != std::string::npos ? 1 : 0;
  }
  return n;
}

// A press while no session exists (before the connect, during a reconnect, after the manager has gone)
// is logged and dropped: nothing throws through the button's handler.
TEST(NetworkSendingDoorTest, WithoutASessionOrAManagerAMessageIsLoggedAndDropped) {
  engine::Engine e;
  auto& manager = e.CreateObject("network").AddComponent<NetworkManager>();
  ASSERT_EQ(INetworkManager::Instance(), static_cast<INetworkManager*>(&manager));
  // Adding the manager does not create a client; that takes InitializeNetworkClient or a sign-in.
  ASSERT_EQ(manager.NetworkClient(), nullptr);
  EXPECT_NO_THROW(INetworkManager::Send(std::make_shared<ClientGetChannelListPacket>()));
  EXPECT_NO_THROW(manager.SendPacket(std::make_shared<ClientChatMessagePacket>(), nullptr));
  // With no client at all the message is not recorded either, unlike one sent through a client
  // whose connection is down.
  EXPECT_TRUE(manager.PacketHistory.empty());
  EXPECT_EQ(ErrorsContaining(e, "No connection to send ClientGetChannelListPacket through"), 1);
  EXPECT_EQ(ErrorsContaining(e, "No connection to send ClientChatMessagePacket through"), 1);

  e.Destroy(&manager.object());
  e.RunFrames(1);
  ASSERT_EQ(INetworkManager::Instance(), nullptr);
  EXPECT_NO_THROW(INetworkManager::Send(std::make_shared<ClientGetChannelListPacket>()));
  // The second such line: one came from the send with a manager but no client, this one from the
  // send without a manager.
  EXPECT_EQ(ErrorsContaining(e, "No connection to send ClientGetChannelListPacket through"), 2);
  INetworkManager::Send(nullptr);
  // The shorter text matches the two channel-list lines and the chat line already there, which
  // makes three. The null message adds no line of this kind.
  EXPECT_EQ(ErrorsContaining(e, "No connection to send"), 3);
}

}  // namespace
}  // namespace varnhold

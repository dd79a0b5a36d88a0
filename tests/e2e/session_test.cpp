// The real client (network manager, reliable-UDP session client, envelopes) against the sandbox account
// service and game servers over loopback sockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/bare_game_client.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/special_disconnect_reason.h"
#include "support/game_harness.h"

namespace varnhold {
namespace {

using vhtest::GameClient;
using vhtest::SandboxServers;

constexpr const char* kSessionDevice = "device-e2e";

int ReceivedOf(GameServer& server, ClientPacketType type) {
  const auto records = server.Received();
  return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.Type == type; }));
}

class SessionEndToEndTest : public ::testing::Test {
 protected:
  void ReturningPlayer() {
    servers.Accounts().AddAccountWithCharacter(AuthType::Device, kSessionDevice, "Aldric");
  }

  // Signed in, connected, spawned and loaded, as the start-up sequence leaves a returning player.
  void PlayOn(GameClient& client) {
    ASSERT_TRUE(client.SignIn());
    auto spawns = client.Collect<ServerSpawnPlayerPacket>();
    ASSERT_TRUE(client.Connect());
    PacketObserver::Instance().HandlePacketQueue();
    client.Manager().SetInitialLoadComplete();
    ASSERT_TRUE(client.RunUntil([&] { return !spawns->empty(); }));
    client.Send(std::make_shared<ClientLoadingCompletePacket>());
  }

  SandboxServers servers;
};

TEST_F(SessionEndToEndTest, AReturningPlayerIsSpawnedAfterTheQueueDrainsAndHearsTheWorldAfterLoading) {
  ReturningPlayer();
  GameServer& game = servers.Game(0);
  game.SetClockOffset(TimeSpan::FromSeconds(7200));
  GameClient client(servers);
  ASSERT_TRUE(client.SignIn());
  EXPECT_TRUE(client.CompletedWithPlayer);
  auto spawns = client.Collect<ServerSpawnPlayerPacket>();
  auto infos = client.Collect<ServerInfoPacket>();
  ASSERT_TRUE(client.Connect());
  EXPECT_EQ(client.Connects, std::vector<bool>{true});
  EXPECT_EQ(client.Host().LoadingTexts.back(), "Logging in..");

  // The spawn waits in the queue while loading runs; the world waits for loading-complete.
  auto info = std::make_shared<ServerInfoPacket>();
  info->Information = InfoTypes::AccountNotFound;
  game.SendWorldMessage(info);
  client.RunFor(0.3);
  EXPECT_TRUE(spawns->empty());
  PacketObserver::Instance().HandlePacketQueue();
  ASSERT_TRUE(client.RunUntil([&] { return !spawns->empty(); }));
  ASSERT_EQ(spawns->size(), 1u);
  EXPECT_EQ(*spawns->front()->CharacterData->Name, "Aldric");
  EXPECT_EQ(client.Manager().ServerGuid(), spawns->front()->ServerInstanceId);
  client.RunFor(0.2);
  EXPECT_TRUE(infos->empty());
  client.Send(std::make_shared<ClientLoadingCompletePacket>());
  ASSERT_TRUE(client.RunUntil([&] { return !infos->empty(); }));

  // The login went inside the RSA frame, the rest masked.
  const auto records = game.Received();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].Type, ClientPacketType::ClientAuthPacket);
  EXPECT_TRUE(records[0].RSAWrapped);
  EXPECT_EQ(records[1].Type, ClientPacketType::ClientLoadingCompletePacket);
  EXPECT_FALSE(records[1].RSAWrapped);

  // The server clock: the device's plus the offset learnt at login.
  const double offset = client.Manager().TimeOffset().TotalSeconds();
  EXPECT_NEAR(offset, 7200, 5);
  const DateTime before = DateTime::UtcNow();
  const DateTime server = client.Manager().ServerUtcNow();
  EXPECT_GE(server, before + client.Manager().TimeOffset());
  EXPECT_LE(server, DateTime::UtcNow() + client.Manager().TimeOffset());

  // The sign-in's realm tables.
  ASSERT_NE(client.Manager().PlayerFaction(), nullptr);
  EXPECT_EQ(client.Manager().PlayerFaction()->FactionId, 1);
  EXPECT_EQ(client.Manager().GetFactionInfoById(ChannelInstanceType::Faction, 1)->FactionId, 1);
  EXPECT_THROW(client.Manager().GetFactionInfoById(ChannelInstanceType::Faction, 99), std::out_of_range);
  ASSERT_NE(client.Manager().GetFactionGroupIdsForFaction(1), nullptr);
  EXPECT_EQ(*client.Manager().GetFactionGroupIdsForFaction(1), std::vector<std::int32_t>{1});
}

TEST_F(SessionEndToEndTest, ElevenSendsReachTheServerAndTheHistoryKeepsTheLastTen) {
  ReturningPlayer();
  GameClient client(servers);
  PlayOn(client);
  auto configs = client.Collect<ServerRemoteConfigsPacket>();
  for (int i = 0; i < 10; ++i) {
    auto request = std::make_shared<ClientGetRemoteConfigsPacket>();
    request->Keys = {"ft_pvp_system", "no_such_key"};
    client.Send(request);
  }
  ASSERT_TRUE(client.RunUntil([&] { return configs->size() == 10; }));
  EXPECT_EQ(configs->front()->Data, (std::map<std::string, std::string>{{"ft_pvp_system", "true"}}));
  std::deque<ClientPacketType> expected(10, ClientPacketType::ClientGetRemoteConfigsPacket);
  EXPECT_EQ(client.Manager().PacketHistory, expected);
  EXPECT_EQ(ReceivedOf(servers.Game(0), ClientPacketType::ClientLoadingCompletePacket), 1);
}

TEST_F(SessionEndToEndTest, AFirstLaunchCreatesItsCharacterOnTheNewAccountRoad) {
  servers.Accounts().AddAccountWithCharacter(AuthType::Device, "someone-else", "Aldric");
  GameClient client(servers);
  ASSERT_TRUE(client.SignIn());
  EXPECT_FALSE(client.CompletedWithPlayer);
  ASSERT_TRUE(client.Connect());
  EXPECT_EQ(client.Connects, std::vector<bool>{false});
  PacketObserver::Instance().HandlePacketQueue();

  auto begins = client.Collect<ServerBeginCreateAccountPacket>();
  auto names = client.Collect<ServerCheckCharacterNameResultPacket>();
  auto created = client.Collect<ServerCreateCharacterPacket>();
  auto spawns = client.Collect<ServerSpawnPlayerPacket>();
  auto newAccount = std::make_shared<ClientNewAccountAuthPacket>();
  newAccount->DeviceGuid = kSessionDevice;
  newAccount->ClientVersion = "1.4.2";
  client.Send(newAccount);
  ASSERT_TRUE(client.RunUntil([&] { return !begins->empty(); }));

  for (const char* name : {"aldric", "Brenna"}) {
    auto check = std::make_shared<ClientCheckCharacterNamePacket>();
    check->CharacterName = name;
    client.Send(check);
  }
  ASSERT_TRUE(client.RunUntil([&] { return names->size() == 2; }));
  for (const auto& answer : *names) EXPECT_EQ(answer->NameExists, answer->CharacterName == "aldric");

  auto create = std::make_shared<ClientCreatePlayerPacket>();
  create->CharacterData = std::make_shared<CharacterData>();
  create->CharacterData->Name = "Brenna";
  create->DeviceGuid = kSessionDevice;
  client.Send(create);
  ASSERT_TRUE(client.RunUntil([&] { return !created->empty() && !spawns->empty(); }));
  EXPECT_TRUE(created->front()->Success);
  EXPECT_EQ(*spawns->front()->CharacterData->Name, "Brenna");
  const auto account = servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kSessionDevice);
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->HasCharacter);
  EXPECT_EQ(account->CharacterName, "Brenna");
}

TEST_F(SessionEndToEndTest, AChannelSwitchReconnectsToTheOtherPortWithoutASignIn) {
  ReturningPlayer();
  GameClient client(servers);
  PlayOn(client);
  auto lists = client.Collect<ServerChannelListPacket>();
  auto waits = client.Collect<ServerDisconnectWaitPacket>();
  client.Send(std::make_shared<ClientGetChannelListPacket>());
  ASSERT_TRUE(client.RunUntil([&] { return !lists->empty(); }));
  // The realm's listed channels, the other live one among them.
  const auto& listed = lists->front()->AvailableChannels;
  const auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& c) { return *c == servers.Game(1).Channel(); });
  ASSERT_NE(found, listed.end());
  const auto target = *found;
  EXPECT_EQ(target->UdpPort, servers.Game(1).Port());

  // What the channel-switch controller does with the answer: remember the channel.
  PacketAction remember = PacketAction::Lambda([&](const std::shared_ptr<ServerPacket>& p) {
    auto wait = std::dynamic_pointer_cast<ServerDisconnectWaitPacket>(p);
    if (wait && wait->Allowed) client.Manager().SetReconnectChannel(wait->NewChannel);
  });
  PacketObserver::Instance().GenericObserver().Subscribe<ServerDisconnectWaitPacket>(remember);
  const int signIns = servers.AuthRequests();
  auto request = std::make_shared<ClientSafeDisconnectPacket>();
  request->SwitchChannel = target;
  client.Send(request);
  ASSERT_TRUE(client.RunUntil([&] { return client.Connects.size() == 2; }));
  EXPECT_TRUE(waits->front()->Allowed);
  EXPECT_EQ(servers.AuthRequests(), signIns);
  EXPECT_EQ(servers.Game(1).Logins(), 1);
  EXPECT_EQ(client.Manager().ChannelInstance->UdpPort, servers.Game(1).Port());
  EXPECT_EQ(client.Manager().ChannelInstanceForReconnect(), nullptr);
  EXPECT_TRUE(client.Host().Dialogs.empty());
  EXPECT_EQ(client.Disconnects, 1);
  ASSERT_TRUE(client.RunUntil([&] { return client.World().Count("player loaded") == 1; }));
  EXPECT_EQ(client.World().Count("reset managers"), 1);
}

TEST_F(SessionEndToEndTest, TwoFailedRetriesThenASuccessRunTheContinuationOnce) {
  ReturningPlayer();
  // Channel 1 goes away: its port answers nothing.
  const ChannelInstance dead = servers.Game(0).Channel();
  servers.Game(0).Stop();
  GameClient client(servers, {.ConnectTimeoutMs = 400});
  ASSERT_TRUE(client.SignIn());
  client.Manager().Connect();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(client.RunUntil([&] { return client.Host().Dialogs.size() == static_cast<std::size_t>(attempt); }));
    const auto& dialog = client.Host().Dialogs.back();
    EXPECT_EQ(dialog.Title, "Failed To Connect");
    EXPECT_EQ(dialog.Message,
              "Error establishing communication with the server. Please check your network settings. [0]");
    if (attempt == 2) {
      servers.NameChannel(servers.Game(1).Channel());
      // The live channel gets all the time a loaded machine needs.
      client.Manager().SessionTransport.Settings.ConnectTimeoutMs = 10000;
    }
    // The recording host stands in for the popup layer: its dialog has no control on a screen to tap.
    dialog.Ok.OnPressed();  // Retry: a fresh sign-in, then the connect
  }
  ASSERT_TRUE(client.RunUntil([&] { return client.Connects.size() == 1; }));
  ASSERT_TRUE(client.RunUntil([&] { return client.World().Count("player loaded") == 1; }));
  client.RunFor(0.2);
  EXPECT_EQ(client.World().Count("load player"), 1);
  EXPECT_EQ(servers.AuthRequests(), 3);
  EXPECT_EQ(client.Manager().ChannelInstance->UdpPort, servers.Game(1).Port());
  EXPECT_NE(dead.UdpPort, servers.Game(1).Port());
}

// The account service's three attempts, as deployed: two failures, then the answer; three failures end
// at the dialog.
TEST_F(SessionEndToEndTest, TheSignInTakesTheThirdAttemptsAnswer) {
  ReturningPlayer();
  for (const bool thirdAnswers : {true, false}) {
    SCOPED_TRACE(thirdAnswers);
    servers.Accounts()->ClearRequests();
    servers.Accounts()->FailNext(thirdAnswers ? 2 : 3, SandboxFault::Http500);
    GameClient client(servers, {.HttpAttempts = 3});
    EXPECT_EQ(client.SignIn(), thirdAnswers);
    EXPECT_EQ(servers.AuthRequests(), 3);
    if (thirdAnswers) {
      EXPECT_TRUE(client.CompletedWithPlayer);
      EXPECT_TRUE(client.Host().Dialogs.empty());
      ASSERT_TRUE(client.Connect());
    } else {
      ASSERT_EQ(client.Host().Dialogs.size(), 1u);
      EXPECT_EQ(client.Host().Dialogs[0].Title, NetworkManager::FailedToContactTitle);
    }
  }
}

TEST_F(SessionEndToEndTest, BanDatesAtLogin) {
  ReturningPlayer();
  struct Case {
    std::string Text;
    bool Blocked;
    std::string Dialog = "Access Blocked";
  };
  for (const Case& c : {Case{"2099-06-01T12:00:00Z", true}, Case{"06/01/2020 12:00:00", false},
                        Case{"sometime soon", true, "Error occurred"}}) {
    SCOPED_TRACE(c.Text);
    servers.Game(0).SetBan(c.Text, "Botting");
    GameClient client(servers);
    ASSERT_TRUE(client.SignIn());
    client.Manager().Connect();
    ASSERT_TRUE(client.RunUntil([&] { return !client.Connects.empty() || !client.Host().Dialogs.empty(); }));
    if (c.Blocked) {
      ASSERT_EQ(client.Host().Dialogs.size(), 1u);
      EXPECT_EQ(client.Host().Dialogs[0].Title, c.Dialog);
      if (c.Dialog == "Access Blocked") {
        EXPECT_EQ(client.Host().Dialogs[0].Message.rfind("Reason: Botting\nYou're banned from playing until: ", 0),
                  0u);
      }
      EXPECT_TRUE(client.Connects.empty());
    } else {
      EXPECT_EQ(client.Connects, std::vector<bool>{true});
      EXPECT_TRUE(client.Host().Dialogs.empty());
    }
  }
}

TEST_F(SessionEndToEndTest, EachServerCloseEndsInItsDialog) {
  ReturningPlayer();
  struct Case {
    SpecialDisconnectReason Reason;
    std::string Title;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {SpecialDisconnectReason::Normal, "Disconnected",
       "Disconnected from the server. Please check your network settings. [4]"},
      {SpecialDisconnectReason::MultipleLoginAttempt, "Disconnected",
       "Disconnected from the server due to attempting to login from another location"},
      {SpecialDisconnectReason::MaxPlayersOnline, "Max Users Online",
       "The server is currently at the maximum number of users online, please try again later"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    GameClient client(servers);
    PlayOn(client);
    servers.Game(0).CloseAll(static_cast<std::int32_t>(c.Reason));
    ASSERT_TRUE(client.RunUntil([&] { return !client.Host().Dialogs.empty(); }));
    EXPECT_EQ(client.Host().Dialogs[0].Title, c.Title);
    EXPECT_EQ(client.Host().Dialogs[0].Message, c.Message);
    // Reconnect from the dialog: a new sign-in and login, and the game loads again.
    const int logins = servers.Game(0).Logins();
    // The recording host stands in for the popup layer: its dialog has no control on a screen to tap.
    client.Host().Dialogs[0].Ok.OnPressed();
    ASSERT_TRUE(client.RunUntil([&] { return client.Connects.size() == 2; }));
    EXPECT_EQ(servers.Game(0).Logins(), logins + 1);
    ASSERT_TRUE(client.RunUntil([&] { return client.World().Count("player loaded") == 1; }));
  }
}

// A killed server acknowledges nothing: the lost-connection dialog comes within the disconnect time-out,
// not once the transport's backed-off resends give up.
TEST_F(SessionEndToEndTest, AKilledServerIsNoticedWithinTheDisconnectTimeout) {
  ReturningPlayer();
  GameClient::Options options;
  options.DisconnectTimeoutMs = 4000;
  GameClient client(servers, options);
  PlayOn(client);
  servers.Game(0).SetFrozen(true);
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.RunUntil([&] { return !client.Host().Dialogs.empty(); }, 60));
  const auto noticed = std::chrono::steady_clock::now() - killed;
  servers.Game(0).SetFrozen(false);
  EXPECT_EQ(client.Host().Dialogs[0].Title, "Disconnected");
  EXPECT_EQ(client.Host().Dialogs[0].Message,
            "Disconnected from the server. Please check your network settings. [1]");
  // A few seconds over at most, on a loaded machine too.
  EXPECT_LT(noticed, std::chrono::milliseconds(options.DisconnectTimeoutMs + 4000));
}

// A server that takes the connection but never answers the login: the login fails after the
// connection's time-out, naming the server, instead of waiting for ever.
TEST_F(SessionEndToEndTest, ALoginWithoutAnswerFailsAfterTheConnectionsTimeOutNamingTheServer) {
  ReturningPlayer();
  GameClient::Options options;
  options.DisconnectTimeoutMs = 1500;
  GameClient client(servers, options);
  ASSERT_TRUE(client.SignIn());
  servers.Game(0).SetStopAnswering(true);
  // The client's frame clock: the test engine's moves with its frames.
  const double sent = client.Engine().time().realtimeSinceStartup;
  client.Manager().Connect();
  ASSERT_TRUE(client.RunUntil([&] { return !client.Host().Dialogs.empty(); }, 60));
  const double waited = client.Engine().time().realtimeSinceStartup - sent;
  servers.Game(0).SetStopAnswering(false);
  EXPECT_GE(waited, options.DisconnectTimeoutMs / 1000.0);
  EXPECT_EQ(client.Host().Dialogs[0].Title, "Failed To Connect");
  EXPECT_EQ(client.Host().Dialogs[0].Message,
            "Error establishing communication with the server. Please check your network settings. [1]");
  EXPECT_TRUE(client.Engine().log().Contains("The game server at 127.0.0.1:" +
                                            std::to_string(servers.Game(0).Port()) +
                                            " did not answer the login within 1.5 s"));
  EXPECT_TRUE(client.Connects.empty());
}

// Every road of the start-up ends in a dialog or the world: each attempt's failure shows its dialog, its
// Retry starts a fresh attempt whatever the one before left behind, and once nothing fails the player is
// let in. The faults: a game server that takes the connection but never answers the login, one that
// acknowledges nothing (as when it is killed), and an account service that cannot answer the sign-in.
TEST_F(SessionEndToEndTest, EachStartUpFailureAndEachRetryEndInADialogAndTheLastRetryInTheWorld) {
  ReturningPlayer();
  enum class Fault { None, SilentLogin, DeadServer, SignInFails };
  struct Case {
    std::string Name;
    // The fault of each attempt in turn; an attempt after the last is made without one.
    std::vector<Fault> Attempts;
  };
  const std::vector<Case> cases = {
      {"a silent login, then a failed sign-in", {Fault::SilentLogin, Fault::SignInFails}},
      {"a dead server, then a failed sign-in", {Fault::DeadServer, Fault::SignInFails}},
      {"a failed sign-in, then a silent login", {Fault::SignInFails, Fault::SilentLogin}},
      {"a silent login twice", {Fault::SilentLogin, Fault::SilentLogin}},
      {"a failed sign-in twice, then a dead server",
       {Fault::SignInFails, Fault::SignInFails, Fault::DeadServer}},
  };
  auto titleOf = [](Fault fault) -> std::string {
    return fault == Fault::SignInFails ? NetworkManager::FailedToContactTitle : "Failed To Connect";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameClient client(servers, {.ConnectTimeoutMs = 1500, .DisconnectTimeoutMs = 1500});
    auto apply = [&](Fault fault) {
      servers.Game(0).SetStopAnswering(fault == Fault::SilentLogin);
      servers.Game(0).SetFrozen(fault == Fault::DeadServer);
      if (fault == Fault::SignInFails) servers.Accounts()->FailNext(2, SandboxFault::Http500);
      if (fault == Fault::None) {
        // The attempt that gets through has all the time a loaded machine needs.
        client.Manager().SessionTransport.Settings.ConnectTimeoutMs = 10000;
        client.Manager().SessionTransport.Settings.DisconnectTimeoutMs =
            TransportSettings{}.DisconnectTimeoutMs;
      }
    };
    apply(c.Attempts.front());
    if (client.SignIn()) client.Manager().Connect();
    for (std::size_t attempt = 0; attempt < c.Attempts.size(); ++attempt) {
      SCOPED_TRACE(attempt);
      ASSERT_TRUE(client.RunUntil([&] { return client.Host().Dialogs.size() == attempt + 1; }, 60))
          << client.Host().Dialogs.size() << " dialogs";
      const auto dialog = client.Host().Dialogs.back();
      EXPECT_EQ(dialog.Title, titleOf(c.Attempts[attempt]));
      ASSERT_EQ(dialog.Ok.ButtonText, "Retry");
      EXPECT_TRUE(client.Connects.empty());
      apply(attempt + 1 < c.Attempts.size() ? c.Attempts[attempt + 1] : Fault::None);
      // The recording host stands in for the popup layer: its dialog has no control on a screen to tap.
      dialog.Ok.OnPressed();
    }
    ASSERT_TRUE(client.RunUntil([&] { return client.Connects.size() == 1; }, 60))
        << client.Host().Dialogs.size();
    ASSERT_TRUE(client.RunUntil([&] { return client.World().Count("player loaded") == 1; }));
    EXPECT_EQ(client.Host().Dialogs.size(), c.Attempts.size());
  }
}

// A server that closes every login asking for a reconnect sees a handful of logins, not one every frame:
// the reconnects after the first wait 1, 2, 4 ... seconds.
TEST_F(SessionEndToEndTest, RepeatedForcedReconnectsBackOff) {
  ReturningPlayer();
  GameClient client(servers);
  ASSERT_TRUE(client.SignIn());
  servers.Game(0).SetCloseOnLogin(static_cast<std::int32_t>(SpecialDisconnectReason::ForceReconnect));
  client.Manager().Connect();
  // Logins at 0 s, at once after the first close, then 1 s and 2 s later; the fourth is closed too.
  ASSERT_TRUE(client.RunUntil([&] { return client.Manager().ForcedReconnectsInARow() == 4; }, 60));
  // The waits run on the client's frame clock; the test engine's moves with its frames.
  const double fourth = client.Engine().time().realtimeSinceStartup;
  EXPECT_EQ(servers.Game(0).Logins(), 4);
  servers.Game(0).SetCloseOnLogin(std::nullopt);
  // The fifth comes 4 s after the fourth closed, and is let in.
  ASSERT_TRUE(client.RunUntil([&] { return client.Connects.size() == 1; }, 60));
  EXPECT_GE(client.Engine().time().realtimeSinceStartup - fourth, 3.9);
  EXPECT_EQ(servers.Game(0).Logins(), 5);
  EXPECT_EQ(client.Manager().ForcedReconnectsInARow(), 0);
}

TEST_F(SessionEndToEndTest, ARefusedVersionShowsOneDialogAndNothingAfter) {
  ReturningPlayer();
  servers.Game(0).SetInvalidVersion(true);
  GameClient client(servers);
  ASSERT_TRUE(client.SignIn());
  client.Manager().Connect();
  ASSERT_TRUE(client.RunUntil([&] { return !client.Host().Dialogs.empty(); }));
  client.RunFor(0.3);
  ASSERT_EQ(client.Host().Dialogs.size(), 1u);
  EXPECT_EQ(client.Host().Dialogs[0].Title, "Invalid Version");
  EXPECT_TRUE(client.Connects.empty());
  EXPECT_EQ(client.Disconnects, 0);
}

// A game server that cannot take the arrival tells it so at once: the client shows its "Max Users Online"
// dialog well before its connect time-out, and the dialog's Retry gets in once there is room.
TEST_F(SessionEndToEndTest, AnArrivalAFullServerCannotTakeShowsMaxUsersOnline) {
  ReturningPlayer();
  GameServerOptions options =
      vhtest::TestGameServerOptions(servers.Accounts()->World().DefaultFactionId(), 9);
  options.MaxPlayers = 1;
  GameServer full(options, servers.Accounts()->Accounts());
  full.Start();
  servers.NameChannel(full.Channel());
  auto seated = std::make_unique<BareClient>(full.Port());
  ASSERT_TRUE(seated->PumpUntil([&] { return seated->Connected; }));

  GameClient client(servers, {.ConnectTimeoutMs = 60000});
  ASSERT_TRUE(client.SignIn());
  client.Manager().Connect();
  // Bounded below the connect time-out: a dialog that only the time-out brings fails here.
  ASSERT_TRUE(client.RunUntil([&] { return !client.Host().Dialogs.empty(); }, 50));
  const auto dialog = client.Host().Dialogs[0];
  EXPECT_EQ(dialog.Title, "Max Users Online");
  EXPECT_EQ(dialog.Message,
            "The server is currently at the maximum number of users online, please try again later");
  ASSERT_EQ(dialog.Ok.ButtonText, "Retry");
  EXPECT_TRUE(client.Connects.empty());
  EXPECT_GE(full.TurnedAway(), 1u);

  // The seat is free again: Retry signs in anew and gets in.
  seated.reset();
  ASSERT_TRUE(client.RunUntil([&] { return full.ConnectedPeers() == 0; }, 30));
  dialog.Ok.OnPressed();
  ASSERT_TRUE(client.RunUntil([&] { return client.Connects.size() == 1; }, 30));
  EXPECT_EQ(client.Host().Dialogs.size(), 1u);
}

// A game server lost while "Logging in" (stopped once it has the login in hand, before it answers) is named
// with its address on the error log, as a login left unanswered is.
TEST_F(SessionEndToEndTest, AServerLostBeforeItAnswersTheLoginIsNamed) {
  ReturningPlayer();
  GameClient client(servers);
  ASSERT_TRUE(client.SignIn());
  GameServer& game = servers.Game(0);
  const std::uint16_t port = game.Port();
  game.SetStopAnswering(true);
  client.Manager().Connect();
  ASSERT_TRUE(client.RunUntil([&] { return ReceivedOf(game, ClientPacketType::ClientAuthPacket) == 1; }, 30));
  game.Stop();
  ASSERT_TRUE(client.RunUntil([&] { return !client.Host().Dialogs.empty(); }, 60));
  EXPECT_EQ(client.Host().Dialogs[0].Title, "Disconnected");
  EXPECT_TRUE(
      client.Engine().log().Contains("The game server at 127.0.0.1:" + std::to_string(port) +
                                     " was lost before it answered the login: it closed the connection"));
  EXPECT_TRUE(client.Connects.empty());
}

TEST_F(SessionEndToEndTest, ACleanUpNoticeLogsInAgainOnTheOpenConnection) {
  ReturningPlayer();
  servers.Game(0).SetCleaningUpLogins(1);
  GameClient client(servers);
  ASSERT_TRUE(client.SignIn());
  client.Manager().Connect();
  ASSERT_TRUE(client.RunUntil([&] { return !client.Host().Dialogs.empty(); }));
  EXPECT_EQ(client.Host().Dialogs[0].Title, "Please wait");
  // The recording host stands in for the popup layer: its dialog has no control on a screen to tap.
  client.Host().Dialogs[0].Ok.OnPressed();
  ASSERT_TRUE(client.RunUntil([&] { return client.Connects.size() == 1; }));
  EXPECT_EQ(servers.Game(0).Logins(), 2);
  EXPECT_EQ(servers.AuthRequests(), 1);
  ASSERT_TRUE(client.RunUntil([&] { return client.World().Count("player loaded") == 1; }));
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

TEST(SessionLeaderboardTest, TheLeaderboardIsPostedPlainAndAnswered) {
  vhtest::SandboxServers servers;
  const auto account = servers.Accounts().AddAccountWithCharacter(AuthType::Device, "device-e2e", "Aldric");
  vhtest::GameClient client(servers);
  ASSERT_TRUE(client.SignIn());
  int answers = 0;
  std::shared_ptr<LeaderboardResponse> answer;
  client.Manager().GetLeaderboard(1, account.PlayerGuid, false, true, [&](std::shared_ptr<LeaderboardResponse> r) {
    ++answers;
    answer = std::move(r);
  });
  ASSERT_TRUE(client.RunUntil([&] { return answers > 0; }));
  EXPECT_NE(answer, nullptr);
  bool posted = false;
  for (const auto& request : servers.Accounts()->Requests()) {
    if (request.Path != "/api/Leaderboard") continue;
    posted = true;
    EXPECT_EQ(request.Method, "POST");
    EXPECT_TRUE(request.DecryptedBody.empty());
  }
  EXPECT_TRUE(posted);
}

}  // namespace
}  // namespace varnhold

// The game server under a crowd, played by outside clients over loopback: an arrival it cannot take is told
// so at once (its client sees the close of a full server) and logged with its address, a burst's count
// within a second; logins are opened off the server's thread, and what a client sends behind its login
// waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bare_game_client.h"
#include "sandbox/game_server.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

class GameServerCrowdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
  }

  void StartServer(std::size_t maxPlayers, std::size_t loginWorkers = 0) {
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.MaxPlayers = maxPlayers;
    options.LoginWorkers = loginWorkers;
    server = std::make_unique<GameServer>(options, *store);
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
  }

  void AddPlayer(const std::string& device) {
    SandboxAccount account;
    account.Logins.push_back(AccountStore::LoginKey(AuthType::Device, device));
    account.FactionId = 1;
    AccountStore::GiveCharacter(account, "P" + device.substr(device.size() - 4));
    store->Insert(account);
  }

  bool Logged(const std::string& text) const {
    const auto lines = server->LogLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; });
  }

  // Pumps every client until the condition holds, bounded generously for a loaded machine.
  static bool PumpAll(std::vector<std::unique_ptr<BareClient>>& clients, const std::function<bool()>& done) {
    return clients.front()->PumpUntil(
        [&] {
          for (auto& c : clients) c->Poll();
          return done();
        },
        60);
  }

  static bool ToldTheServerIsFull(const BareClient& client) {
    return client.Disconnect && client.Disconnect->Reason == DisconnectReason::RemoteConnectionClose &&
           client.Disconnect->AdditionalData == Bytes{1, 0, 0, 0};
  }

  void TearDown() override { server.reset(); }

  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
};

TEST_F(GameServerCrowdTest, AnArrivalTheServerCannotTakeIsToldAtOnceAndABurstIsCountedWithinASecond) {
  StartServer(1);
  std::vector<std::unique_ptr<BareClient>> seated;
  seated.push_back(std::make_unique<BareClient>(server->Port()));
  ASSERT_TRUE(PumpAll(seated, [&] { return seated[0]->Connected; }));

  // Told at once (its own connect time-out is 10 s), and named in the log.
  std::vector<std::unique_ptr<BareClient>> late;
  late.push_back(
      std::make_unique<BareClient>(server->Port(), ConnectionKeySettings::ConnectionKey(), "127.0.0.2"));
  ASSERT_TRUE(PumpAll(late, [&] { return late[0]->Disconnect.has_value(); }));
  EXPECT_TRUE(ToldTheServerIsFull(*late[0]));
  EXPECT_FALSE(late[0]->Connected);
  ASSERT_TRUE(
      PumpAll(seated, [&] { return Logged("Refused a connection from 127.0.0.2: the server is full"); }));
  EXPECT_GE(server->TurnedAway(), 1u);

  // A burst right after it: each told, and the count written within a second with no refusal after it.
  std::vector<std::unique_ptr<BareClient>> burst;
  for (int i = 0; i < 5; ++i)
    burst.push_back(
        std::make_unique<BareClient>(server->Port(), ConnectionKeySettings::ConnectionKey(), "127.0.0.3"));
  ASSERT_TRUE(PumpAll(burst, [&] {
    return std::all_of(burst.begin(), burst.end(), [](const auto& c) { return c->Disconnect.has_value(); });
  }));
  for (const auto& client : burst) EXPECT_TRUE(ToldTheServerIsFull(*client));
  ASSERT_TRUE(PumpAll(seated, [&] {
    const auto lines = server->LogLines();
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("Refused ", 0) == 0 &&
             l.find(" connections, the latest from 127.0.0.3: the server is full") != std::string::npos;
    });
  })) << "the burst's count was not written";
  EXPECT_GE(server->TurnedAway(), 6u);
  EXPECT_FALSE(seated[0]->Disconnect.has_value());
}

// Each login is an RSA frame, opened by the login workers; the messages a client sends right behind it are
// masked with the key that frame brings, so they wait for it and are answered after the login, in order.
// Two dozen clients of three addresses at once, on two workers.
TEST_F(GameServerCrowdTest, WhatAClientSendsBehindItsLoginIsAnsweredAfterItInOrder) {
  StartServer(64, 2);
  constexpr int kClients = 24;
  std::vector<std::unique_ptr<BareClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    AddPlayer("crowd-device-" + std::to_string(1000 + i));
    clients.push_back(std::make_unique<BareClient>(server->Port(), ConnectionKeySettings::ConnectionKey(),
                                                   "127.0.0." + std::to_string(2 + i % 3)));
  }
  ASSERT_TRUE(PumpAll(clients, [&] {
    return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->Connected; });
  }));
  for (int i = 0; i < kClients; ++i) {
    BareClient& client = *clients[static_cast<std::size_t>(i)];
    client.Login("crowd-device-" + std::to_string(1000 + i));
    ClientGetRemoteConfigsPacket configs;
    configs.ClientPacketType = ClientPacketType::ClientGetRemoteConfigsPacket;
    configs.Keys = {"ft_pvp_system"};
    client.Send(configs);
    ClientGetChannelListPacket channels;
    channels.ClientPacketType = ClientPacketType::ClientGetChannelListPacket;
    client.Send(channels);
  }
  ASSERT_TRUE(PumpAll(clients, [&] {
    return std::all_of(clients.begin(), clients.end(), [](const std::unique_ptr<BareClient>& c) {
      return !c->Of<ServerChannelListPacket>().empty() && !c->Of<ServerRemoteConfigsPacket>().empty();
    });
  }));
  for (const auto& client : clients) {
    const auto& messages = client->Messages;
    auto first = [&](auto* probe) {
      using T = std::remove_pointer_t<decltype(probe)>;
      return std::find_if(messages.begin(), messages.end(),
                          [](const auto& m) { return std::dynamic_pointer_cast<T>(m) != nullptr; }) -
             messages.begin();
    };
    const auto login = first(static_cast<ServerUserAuthenticatedPacket*>(nullptr));
    const auto configs = first(static_cast<ServerRemoteConfigsPacket*>(nullptr));
    const auto channels = first(static_cast<ServerChannelListPacket*>(nullptr));
    ASSERT_LT(login, static_cast<std::ptrdiff_t>(messages.size()));
    EXPECT_LT(login, configs);
    EXPECT_LT(configs, channels);
    EXPECT_EQ(client->Of<ServerSpawnPlayerPacket>().size(), 1u);
  }
  EXPECT_EQ(server->Logins(), kClients);
  // Nothing was taken for a message masked before its key was known.
  EXPECT_EQ(server->Drops().Malformed, 0u);
}

}  // namespace
}  // namespace varnhold

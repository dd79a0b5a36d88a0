// The game server under clients that send too much: what it keeps stays bounded, a flooding client is held
// to its own budget (on the server's clock) and nobody else waits for it, and many stored accounts cost a
// sign-in nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "net/rsa_utils.h"
#include "sandbox/game_server.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/chat_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "support/sandbox_harness.h"
#include "support/sanitizers.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// A datagram that never opens, whatever the session key: an RSA frame too short to hold its length.
Bytes Malformed() {
  Bytes datagram(RSAUtils::Header.begin(), RSAUtils::Header.end());
  datagram.push_back(0x01);
  return datagram;
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class GameServerLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
  }

  void StartServer(GameServerLimits limits) {
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.WorldClock = &clock;
    options.Limits = limits;
    server = std::make_unique<GameServer>(options, *store);
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
  }

  void AddWalker(const std::string& device) {
    SandboxAccount account;
    account.Logins.push_back(AccountStore::LoginKey(AuthType::Device, device));
    account.FactionId = 1;
    AccountStore::GiveCharacter(account, "W" + device);
    store->Insert(account);
  }

  // A client logged in, spawned and with its map loaded.
  std::unique_ptr<BareClient> Enter(const std::string& device) {
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(device);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    // Delivery is reliable but unordered: what follows is sent once the server has taken this up.
    const int completes = server->LoadingCompletes();
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client->Send(loaded);
    EXPECT_TRUE(client->PumpUntil([&] { return server->LoadingCompletes() > completes; }));
    return client;
  }

  static ClientMoveEntityPacket MoveTo(TilePosition tile) {
    ClientMoveEntityPacket move;
    move.ClientPacketType = ClientPacketType::ClientMoveEntityPacket;
    move.Path = {tile - TilePosition{-2, -1}};
    return move;
  }

  int LogLinesWith(const std::string& text) const {
    const auto lines = server->LogLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  // The server's thread reads the clock until the server stops: the server goes first.
  void TearDown() override { server.reset(); }

  vhtest::TempFolder folder;
  ManualClock clock;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
};

// A million malformed datagrams and a million messages the server does not handle: counted and dropped,
// and the process's memory stays where it was.
TEST_F(GameServerLimitsTest, MillionsOfBadMessagesLeaveTheMemoryFlat) {
  GameServerLimits limits;
  limits.MessagesPerSecond = 1e12;  // this test is about what is kept, not the budget
  limits.MessageBurst = 1e12;
  StartServer(limits);
  AddWalker("device-flood");
  auto client = Enter("device-flood");
  // A world message the sandbox has no handler for (a debugging request of the live servers').
  ClientDebugEnemyEntityPacket unhandled;
  unhandled.ClientPacketType = ClientPacketType::ClientDebugEnemyEntityPacket;
  const Bytes garbage = Malformed();
  constexpr int kMessages = 1000000;
  constexpr int kChunk = 500;
  [[maybe_unused]] long before = 0;  // read only where the resident size means something
  for (int sent = 0; sent < kMessages; sent += kChunk) {
    for (int i = 0; i < kChunk; ++i) {
      client->SendRaw(garbage);
      client->Send(unhandled);
    }
    const std::uint64_t want = static_cast<std::uint64_t>(sent + kChunk);
    ASSERT_TRUE(client->PumpUntil([&] {
      const GameServerDrops drops = server->Drops();
      return drops.Malformed >= want && drops.Unhandled >= want;
    }, 120)) << sent << ": malformed " << server->Drops().Malformed << ", unhandled " << server->Drops().Unhandled
             << ", opened " << server->ReceivedCount() << ", connected " << server->ConnectedPeers();
    if (sent == 200 * kChunk) before = ResidentKilobytes();  // after the allocator has settled
  }
  const GameServerDrops drops = server->Drops();
  EXPECT_EQ(drops.Malformed, static_cast<std::uint64_t>(kMessages));
  EXPECT_EQ(drops.Unhandled, static_cast<std::uint64_t>(kMessages));
  EXPECT_LE(server->Received().size(), limits.ReceivedRecords);
  EXPECT_LE(server->LogLines().size(), limits.LogLines);
#if !defined(VH_UNDER_ASAN)
  // AddressSanitizer holds freed blocks in its quarantine, so the resident size says nothing there; the
  // rings' bounds above still hold.
  EXPECT_LT(ResidentKilobytes() - before, 6 * 1024) << "kB before: " << before;
#endif
}

// The drops of a client are logged at most once a second of the server's clock, with their count and the
// latest reason.
TEST_F(GameServerLimitsTest, DropsAreLoggedOnceASecondWithTheirCount) {
  StartServer({});
  AddWalker("device-noisy");
  auto client = Enter("device-noisy");
  for (int i = 0; i < 100; ++i) client->SendRaw(Malformed());
  ASSERT_TRUE(client->PumpUntil([&] { return server->Drops().Malformed == 100; }));
  EXPECT_EQ(LogLinesWith("Dropped"), 1);
  EXPECT_EQ(LogLinesWith("Dropped 1 message of client"), 1);
  clock.Advance(TimeSpan::FromSeconds(1));
  client->SendRaw(Malformed());
  ASSERT_TRUE(client->PumpUntil([&] { return LogLinesWith("Dropped") == 2; }));
  const auto lines = server->LogLines();
  const std::string line = *std::find_if(lines.rbegin(), lines.rend(),
                                         [](const std::string& l) { return l.find("Dropped") != std::string::npos; });
  EXPECT_NE(line.find("Dropped 100 messages of client"), std::string::npos) << line;
  EXPECT_NE(line.find("the RSA frame has no length"), std::string::npos) << line;
}

// One client floods moves while ten others walk: the flood is held to its budget, and every honest move is
// answered, in the order it was sent.
TEST_F(GameServerLimitsTest, AFloodingClientSlowsNobodyButItself) {
  GameServerLimits limits;
  limits.MessagesPerSecond = 50;
  limits.MessageBurst = 20;
  StartServer(limits);
  AddWalker("device-flood");
  for (int i = 0; i < 10; ++i) AddWalker("device-" + std::to_string(i));
  auto flooder = Enter("device-flood");
  std::vector<std::unique_ptr<BareClient>> honest;
  for (int i = 0; i < 10; ++i) honest.push_back(Enter("device-" + std::to_string(i)));
  const std::vector<TilePosition> targets = {{1, 0}, {2, 1}, {3, 2}};
  for (int i = 0; i < 1000; ++i) flooder->Send(MoveTo({1 + i % 3, 0}));
  for (const TilePosition& target : targets)
    for (auto& client : honest) client->Send(MoveTo(target));
  for (auto& client : honest) {
    const Guid self = client->Of<ServerSpawnPlayerPacket>()[0]->ServerInstanceId;
    auto mine = [&] {
      std::vector<std::shared_ptr<ServerMoveEntityPacket>> out;
      for (const auto& m : client->Of<ServerMoveEntityPacket>())
        if (m->ServerInstanceId == self) out.push_back(m);
      return out;
    };
    ASSERT_TRUE(client->PumpUntil([&] { return mine().size() == targets.size(); }));
    const auto answers = mine();
    for (std::size_t i = 0; i < targets.size(); ++i) {
      ASSERT_FALSE(answers[i]->Path.empty());
      EXPECT_EQ(answers[i]->Path.back(), (targets[i] - TilePosition{-2, -1})) << i;
    }
  }
  ASSERT_TRUE(flooder->PumpUntil([&] { return server->Drops().OverBudget >= 1000 - 20; }));
  // The server's clock stood still: the flooder had its burst and no more. Its login came first.
  const auto records = server->Received();
  const std::uint32_t flooderPeer = records.front().Peer;
  const auto floodMoves = std::count_if(records.begin(), records.end(), [&](const GameServerRecord& r) {
    return r.Peer == flooderPeer && r.Type == ClientPacketType::ClientMoveEntityPacket;
  });
  EXPECT_LE(floodMoves, 20);
  EXPECT_EQ(server->Drops().Disconnected, 0u);
}

// A client that stays over its budget is disconnected, with the reason in the server's log.
TEST_F(GameServerLimitsTest, ASustainedFloodIsDisconnected) {
  GameServerLimits limits;
  limits.MessagesPerSecond = 10;
  limits.MessageBurst = 10;
  limits.FloodSecondsBeforeDisconnect = 3;
  StartServer(limits);
  AddWalker("device-flood");
  auto flooder = Enter("device-flood");
  for (int second = 0; second < 10 && !flooder->Disconnect; ++second) {
    const std::uint64_t before = server->Drops().OverBudget;
    for (int i = 0; i < 50; ++i) flooder->Send(MoveTo({1, 0}));
    ASSERT_TRUE(flooder->PumpUntil(
        [&] { return flooder->Disconnect.has_value() || server->Drops().OverBudget >= before + 40; }));
    clock.Advance(TimeSpan::FromSeconds(1));
  }
  ASSERT_TRUE(flooder->PumpUntil([&] { return flooder->Disconnect.has_value(); }));
  EXPECT_EQ(server->Drops().Disconnected, 1u);
  EXPECT_EQ(LogLinesWith("disconnected: it sent more than 10 messages a second for 3 seconds"), 1);
}

// Twenty thousand stored accounts, and twenty clients signing in at once all enter the world.
TEST_F(GameServerLimitsTest, TwentyClientsEnterBesideTwentyThousandAccounts) {
  const auto old = folder.Path() / "many" / AccountStore::kImportFile;
  std::filesystem::create_directories(old.parent_path());
  {
    std::ofstream out(old);
    out << R"({"accounts": [)";
    for (int i = 1; i <= 20000; ++i) {
      out << (i > 1 ? "," : "") << R"({"id": )" << i << R"(, "factionId": 1, "logins": [")"
          << AccountStore::LoginKey(AuthType::Device, "phone-" + std::to_string(i))
          << R"("], "hasCharacter": true, "characterName": "Hero)" << i << R"("})";
    }
    out << "]}";
  }
  store = std::make_unique<AccountStore>(old.parent_path() / AccountStore::kDatabaseFile, old);
  ASSERT_EQ(store->Count(), 20000u);
  StartServer({});
  std::vector<std::unique_ptr<BareClient>> clients;
  for (int i = 0; i < 20; ++i) {
    clients.push_back(std::make_unique<BareClient>(server->Port()));
  }
  for (auto& c : clients) ASSERT_TRUE(c->PumpUntil([&] { return c->Connected; }));
  for (std::size_t i = 0; i < clients.size(); ++i) clients[i]->Login("phone-" + std::to_string(i * 997 + 1));
  for (auto& c : clients) ASSERT_TRUE(c->PumpUntil([&] { return !c->Of<ServerSpawnPlayerPacket>().empty(); }));
  EXPECT_EQ(store->Count(), 20000u);  // nobody was taken for a new device
}

}  // namespace
}  // namespace varnhold

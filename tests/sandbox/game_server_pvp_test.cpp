// Invaders on the sandbox game server, and their way home, against a bare transport client.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bare_game_client.h"
#include "net/rsa_utils.h"
#include "sandbox/game_server.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/special_disconnect_reason.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

// Signs in one player from each of three realms to a server of realm 1, checks the threat each
// spawns with, then asks for the way home. The answer is either a disconnect that names a channel
// of the player's realm or a refusal that leaves the connection open. Channel builds both the list
// the server chooses from and the value its answer is compared with, so the two agree field by
// field.
ChannelInstance Channel(std::int32_t realm, std::int32_t id, std::uint16_t port) {
  ChannelInstance c;
  c.FactionId = realm;
  c.ChannelId = id;
  c.ChannelInstanceType = ChannelInstanceType::Faction;
  c.UdpPort = port;
  return c;
}

// A channel of realm 1; realm 2 has a channel that a server answers on, realm 3 only a listed one.
class GameServerInvaders : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Channel = Channel(1, 1, 0);
    // Realm 2's channel has a port and realm 3's has port 0, which is the difference between being
    // sent home and being refused.
    options.Channels = [] {
      return std::vector<ChannelInstance>{Channel(1, 1, 0), Channel(2, 4, 40004), Channel(3, 5, 0)};
    };
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
    // The realm number goes into the account and into the device name, such as "device-realm2",
    // which the test builds again to log in.
    for (std::int32_t realm : {1, 2, 3}) {
      SandboxAccount account = store->Create(AuthType::Device, "device-realm" + std::to_string(realm), realm);
      AccountStore::GiveCharacter(account, "Realm" + std::to_string(realm));
      store->Update(account);
    }
  }

  // There is no TearDown here, so the order matters: the server is declared last and destroyed
  // first, while its store and folder still exist.
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
};

TEST_F(GameServerInvaders, InvadersSpawnAsSuchAndOnlyTheyAreSentHomeToALiveChannelOfTheirRealm) {
  // Invader and sentHome are separate because realm 3 is an invader and still has nowhere to go.
  struct Case {
    std::int32_t realm;
    bool invader;
    bool sentHome;
  } cases[] = {{1, false, false}, {2, true, true}, {3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.realm);
    // A new client for each case, so that its message lists start empty and index 0 belongs to
    // this realm's player.
    BareClient client(server->Port());
    ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
    client.Login("device-realm" + std::to_string(c.realm));
    ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
    const auto spawn = client.Of<ServerSpawnPlayerPacket>()[0];
    ASSERT_TRUE(spawn->PlayerPvpData);
    EXPECT_EQ(spawn->PlayerPvpData->Threat, c.invader ? PvpSettings().InvaderThreat : 0);

    ClientReturnHomePacket home;
    home.ClientPacketType = ClientPacketType::ClientReturnHomePacket;
    client.Send(home);
    if (c.sentHome) {
      ASSERT_TRUE(client.PumpUntil([&] { return client.Disconnect.has_value(); }));
      // Read only after the disconnect, by which time the single wait message must have come.
      const auto waits = client.Of<ServerDisconnectWaitPacket>();
      ASSERT_EQ(waits.size(), 1u);
      EXPECT_TRUE(waits[0]->Allowed);
      EXPECT_TRUE(waits[0]->Silent);
      ASSERT_TRUE(waits[0]->NewChannel);
      EXPECT_EQ(*waits[0]->NewChannel, Channel(2, 4, 40004));
      // Four bytes in all; the first is the reason, and the others are not compared.
      ASSERT_EQ(client.Disconnect->AdditionalData.size(), 4u);
      EXPECT_EQ(client.Disconnect->AdditionalData[0],
                static_cast<std::uint8_t>(SpecialDisconnectReason::ForceReconnect));
    } else {
      ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerInfoPacket>().empty(); }));
      EXPECT_EQ(client.Of<ServerInfoPacket>()[0]->Information, InfoTypes::CantPerformAction);
      EXPECT_TRUE(client.Of<ServerDisconnectWaitPacket>().empty());
      EXPECT_FALSE(client.Disconnect.has_value());
    }
  }
}

}  // namespace
}  // namespace varnhold

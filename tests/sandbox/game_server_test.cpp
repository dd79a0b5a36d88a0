// The sandbox game server against a bare transport client that builds its own datagrams.
#include "sandbox/game_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bare_game_client.h"
#include "net/client_envelope.h"
#include "net/connection_key.h"
#include "net/enet_transport.h"
#include "net/rsa_utils.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "protocol/client/general_serializer.h"
#include "protocol/server/server_packet_serializer.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_items.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/packets/special_disconnect_reason.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Gives each test a running server over an account store of its own in a temporary folder, so
// accounts, recorded packets and knob settings don't carry over from one test to the next. Tests
// reach into the store to prepare accounts, and talk to the server through clients on its port.
class GameServerTest : public ::testing::Test {
 protected:
  // The store comes before the server because the server is built on a reference to it. Tests that
  // need other options replace the server afterwards but keep this store.
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    GameServerOptions options = vhtest::TestGameServerOptions();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
  }

  // Members are destroyed in reverse order: the server goes first, then the store it refers to,
  // then the folder that holds the store's database file. Reordering these lines would pull the
  // store or its file away from a running server.
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
};

// A client with a foreign key must end up disconnected without having been connected, and must not
// count as a peer. The same server then has to accept a client that uses the default key.
TEST_F(GameServerTest, OnlyTheConnectionKeyIsAccepted) {
  BareClient stranger(server->Port(), "0123456789ABCDEF0123456789ABCDEF");
  ASSERT_TRUE(stranger.PumpUntil([&] { return stranger.Disconnect.has_value(); }));
  EXPECT_FALSE(stranger.Connected);
  EXPECT_EQ(server->ConnectedPeers(), 0);

  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  // The client can learn of its connection before the server's count is seen to change, so the
  // count is polled rather than read once.
  ASSERT_TRUE(client.PumpUntil([&] { return server->ConnectedPeers() == 1; }));
}

// Sends three kinds of bad input before a proper login on the same connection: bytes that form no
// packet, an empty datagram, and a real packet sent too early. The login's answer shows that the
// server has gone past them all.
TEST_F(GameServerTest, MalformedDatagramsAreDroppedAndALoginIsAnswered) {
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.SendRaw({0xFF, 0x00, 0x13});
  client.SendRaw({});
  ClientLoadingCompletePacket early;  // masked, before any session key
  early.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  client.Send(early);
  client.Login("device-a");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerUserAuthenticatedPacket>().empty(); }));
  const auto answer = client.Of<ServerUserAuthenticatedPacket>()[0];
  // The device is new to the store, so the login makes an account without a character. That is why
  // PlayerExists is false although the login succeeded.
  EXPECT_FALSE(answer->PlayerExists);
  EXPECT_FALSE(answer->ServerInstanceId.IsEmpty());
  // Duration() drops the sign, so a server clock up to five seconds ahead or behind passes.
  EXPECT_LT((answer->ServerUtcTime - DateTime::UtcNow()).Duration().TotalSeconds(), 5);
  const auto records = server->Received();
  // Dropped datagrams leave no record: of the four sent, the login alone is listed. The size is
  // asserted first so that records[0] is valid.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Type, ClientPacketType::ClientAuthPacket);
  EXPECT_TRUE(store->FindByLogin(AuthType::Device, "device-a"));
  // Bad input costs the sender its datagram, not its connection.
  EXPECT_EQ(server->ConnectedPeers(), 1);
}

TEST_F(GameServerTest, EnteredZonesAreRecordedWithTheirGameZone) {
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-zones");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerUserAuthenticatedPacket>().empty(); }));
  // Both packets go out without waiting in between, so the comparison of the whole vector below
  // also checks that the zones are recorded in the order they were entered.
  for (GameZone zone : {GameZone::Intro, GameZone::DeduzedTown}) {
    ClientEnteredZonePacket entered;
    entered.ClientPacketType = ClientPacketType::ClientEnteredZonePacket;
    entered.GameZone = zone;
    client.Send(entered);
  }
  ASSERT_TRUE(client.PumpUntil([&] { return server->EnteredZones().size() == 2; }));
  EXPECT_EQ(server->EnteredZones(), (std::vector<GameZone>{GameZone::Intro, GameZone::DeduzedTown}));
}

// Two connections log in with the same device name. The newer one is answered and the older one is
// closed with a reason, so an account has one live connection at a time.
TEST_F(GameServerTest, ASecondLoginOfTheAccountClosesTheFirst) {
  BareClient first(server->Port());
  ASSERT_TRUE(first.PumpUntil([&] { return first.Connected; }));
  first.Login("device-b");
  ASSERT_TRUE(first.PumpUntil([&] { return !first.Of<ServerUserAuthenticatedPacket>().empty(); }));
  BareClient second(server->Port());
  ASSERT_TRUE(second.PumpUntil([&] { return second.Connected; }));
  second.Login("device-b");
  ASSERT_TRUE(second.PumpUntil([&] { return !second.Of<ServerUserAuthenticatedPacket>().empty(); }));
  // The wait pumps the first client, because it is this client's own Disconnect that has to be
  // filled in.
  ASSERT_TRUE(first.PumpUntil([&] { return first.Disconnect.has_value(); }));
  // The reason travels as four bytes. The size check must stop the test on failure, as the next
  // line indexes into the data.
  ASSERT_EQ(first.Disconnect->AdditionalData.size(), 4u);
  EXPECT_EQ(first.Disconnect->AdditionalData[0],
            static_cast<std::uint8_t>(SpecialDisconnectReason::MultipleLoginAttempt));
  // Both logins resolved to the same account; the second did not create another.
  EXPECT_EQ(store->All().size(), 1u);
}

// Sends five creations over one connection and compares the answers in order. The other account is
// written straight to the store, so its name is taken before the client connects.
TEST_F(GameServerTest, CharacterCreationChecksTheName) {
  auto other = store->Create(AuthType::Device, "device-other", 1);
  other.HasCharacter = true;
  other.CharacterName = "Aldric";
  // The fields set above are changed on a local object; Update hands them to the store, where the
  // name check finds them.
  store->Update(other);

  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-c");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerUserAuthenticatedPacket>().empty(); }));
  // In order: no name, a taken name in other letter case, a name of 21 letters, a free name, and a
  // second free name. The last one is refused although nobody holds it, because the fourth has
  // already given the account its character.
  for (const char* name : {"", "ALDRIC", "ANameMuchTooLongForIt", "Cerys", "Dunmor"}) {
    ClientCreatePlayerPacket create;
    create.ClientPacketType = ClientPacketType::ClientCreatePlayerPacket;
    create.CharacterData = std::make_shared<CharacterData>();
    // For the empty string the field is left as the packet's constructor made it, so this case
    // covers a creation whose name was not filled in.
    if (*name) create.CharacterData->Name = name;
    client.Send(create);
  }
  // Refusals are answered too, so five requests give five answers, and their positions match the
  // names above.
  ASSERT_TRUE(client.PumpUntil([&] { return client.Of<ServerCreateCharacterPacket>().size() == 5; }));
  std::vector<bool> results;
  for (const auto& answer : client.Of<ServerCreateCharacterPacket>()) results.push_back(answer->Success);
  // Only the first free name wins: the account then has its character.
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(store->FindByLogin(AuthType::Device, "device-c")->CharacterName, "Cerys");
  // Of the five requests, the one that succeeded is followed by a spawn.
  ASSERT_TRUE(client.PumpUntil([&] { return client.Of<ServerSpawnPlayerPacket>().size() == 1; }));
}

TEST_F(GameServerTest, ACreatedCharacterKeepsItsRealmAndLooksUnlessRefused) {
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-r");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerUserAuthenticatedPacket>().empty(); }));
  // The knob counts creations: with 1, the first request is refused even though its data is the
  // same as that of the third, which succeeds.
  server->RefuseNextCreations(1);
  // Refused by the knob, refused for a realm this server does not know, then made.
  for (std::int32_t realm : {1, 7, 1}) {
    ClientCreatePlayerPacket create;
    create.ClientPacketType = ClientPacketType::ClientCreatePlayerPacket;
    create.CharacterData = std::make_shared<CharacterData>();
    create.CharacterData->Name = "Cerys";
    create.CharacterData->FactionId = realm;
    create.CharacterData->HairIndex = 0x12;
    create.CharacterData->ClassType = 1;
    client.Send(create);
  }
  ASSERT_TRUE(client.PumpUntil([&] { return client.Of<ServerCreateCharacterPacket>().size() == 3; }));
  std::vector<bool> results;
  for (const auto& answer : client.Of<ServerCreateCharacterPacket>()) results.push_back(answer->Success);
  // The two refusals leave the account without a character and the name Cerys free, otherwise the
  // third request could not succeed with the same name.
  EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
  const auto account = store->FindByLogin(AuthType::Device, "device-r");
  ASSERT_TRUE(account);
  // The realm has to arrive in two places: in the stored account, checked here, and in the
  // character data of the spawn, checked below.
  EXPECT_EQ(account->FactionId, 1);
  ASSERT_TRUE(client.PumpUntil([&] { return client.Of<ServerSpawnPlayerPacket>().size() == 1; }));
  const auto& spawned = *client.Of<ServerSpawnPlayerPacket>()[0]->CharacterData;
  EXPECT_EQ(spawned.Name, "Cerys");
  EXPECT_EQ(spawned.HairIndex, 0x12);
  EXPECT_EQ(spawned.ClassType, 1);
  EXPECT_EQ(spawned.FactionId, 1);
}

// A character made on the creation screen is given the account service's starter kit: it spawns with the
// pack's starting weapon worn, so it can fight.
TEST_F(GameServerTest, ACreatedCharacterSpawnsWithTheStarterKit) {
  // The item data is read from the source tree, whose location comes from the environment. Without
  // it the test is skipped rather than failed.
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  auto items =
      std::make_shared<const SandboxItems>(SandboxItems::Load(std::filesystem::path(source) / "data"));
  // Guards the dereferences of StarterWeapon() further down: a data pack without a starting weapon
  // must stop the test here.
  ASSERT_TRUE(items->StarterWeapon());
  // Items are passed in through the options at construction, so the fixture's server is taken down
  // and a new one is built on the same store.
  server.reset();
  GameServerOptions options = vhtest::TestGameServerOptions();
  options.Items = items;
  server = std::make_unique<GameServer>(options, *store);
  server->Start();
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-kit");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerUserAuthenticatedPacket>().empty(); }));
  ClientCreatePlayerPacket create;
  create.ClientPacketType = ClientPacketType::ClientCreatePlayerPacket;
  create.CharacterData = std::make_shared<CharacterData>();
  create.CharacterData->Name = "Tamsin";
  client.Send(create);
  ASSERT_TRUE(client.PumpUntil([&] { return client.Of<ServerSpawnPlayerPacket>().size() == 1; }));
  const auto& spawned = *client.Of<ServerSpawnPlayerPacket>()[0];
  // Calling front() on an empty list would be undefined, so this check has to end the test.
  ASSERT_FALSE(spawned.EquipmentItems.empty());
  EXPECT_EQ(spawned.EquipmentItems.front()->ItemId, *items->StarterWeapon());
  const auto account = store->FindByLogin(AuthType::Device, "device-kit");
  ASSERT_TRUE(account);
  // The worn weapon is expected in the account's bag as well as in the spawn's equipment list, so
  // wearing an item does not take it out of the bag.
  EXPECT_TRUE(std::any_of(account->Bag.begin(), account->Bag.end(),
                          [&](const InventorySlot& s) { return s.ItemId == *items->StarterWeapon(); }));
}

// Covers two views of the channels: the list a player is sent, filtered by the realm of its
// account, and the server's own channel, whose online count follows players entering and leaving.
TEST_F(GameServerTest, TheChannelListHoldsThePlayersRealmAndTheServerCountsItsPlayersOnline) {
  server->Stop();
  auto channel = [](std::int32_t realm, std::int32_t id, ChannelInstanceType type) {
    ChannelInstance c;
    c.FactionId = realm;
    c.ChannelId = id;
    c.ChannelInstanceType = type;
    return c;
  };
  // The channel list is a callback in the options, so it has to be in place before the server is
  // constructed.
  GameServerOptions options = vhtest::TestGameServerOptions(2);
  options.Channels = [&] {
    return std::vector<ChannelInstance>{
        channel(1, 1, ChannelInstanceType::Faction), channel(2, 1, ChannelInstanceType::Faction),
        channel(2, 2, ChannelInstanceType::Faction), channel(0, 1, ChannelInstanceType::Open)};
  };
  server = std::make_unique<GameServer>(options, *store);
  server->Start();
  SandboxAccount account = store->Create(AuthType::Device, "device-lister", 2);
  // With a character already on the account, the login leads straight to a spawn and no creation
  // packet is needed.
  AccountStore::GiveCharacter(account, "Lister");
  store->Update(account);
  EXPECT_EQ(server->Channel().OnlineCount, 0);

  // Held by pointer so that the test can destroy the client, and with it the connection, before
  // the end of the scope.
  auto client = std::make_unique<BareClient>(server->Port());
  ASSERT_TRUE(client->PumpUntil([&] { return client->Connected; }));
  client->Login("device-lister");
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
  EXPECT_EQ(server->Channel().OnlineCount, 1);
  ClientGetChannelListPacket ask;
  ask.ClientPacketType = ClientPacketType::ClientGetChannelListPacket;
  client->Send(ask);
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerChannelListPacket>().empty(); }));
  std::vector<std::pair<std::int32_t, std::int32_t>> listed;
  for (const auto& c : client->Of<ServerChannelListPacket>()[0]->AvailableChannels)
    listed.emplace_back(c->FactionId, c->ChannelId);
  // The account is of realm 2. From the four channels, {1, 1} is left out; the two of realm 2 and
  // the open one, which carries realm 0, stay in the order the callback gave them.
  EXPECT_EQ(listed, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 1}, {2, 2}, {0, 1}}));

  client.reset();
  // The leaving client can no longer be pumped, so a second one drives the wait. It connects
  // without logging in, and so does not count as a player online.
  BareClient watcher(server->Port());
  EXPECT_TRUE(watcher.PumpUntil([&] { return server->Channel().OnlineCount == 0; }));
}

TEST_F(GameServerTest, NameChecksAnswerFromTheAccountStoreAndTheirKnobsShapeTheAnswer) {
  auto other = store->Create(AuthType::Device, "device-other", 1);
  other.HasCharacter = true;
  other.CharacterName = "Aldric";
  store->Update(other);
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-n");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerUserAuthenticatedPacket>().empty(); }));
  // The login's answer tells the player's entity id. Name check answers must carry the same id,
  // which is compared below.
  const Guid entity = client.Of<ServerUserAuthenticatedPacket>()[0]->ServerInstanceId;
  auto check = [&](const std::string& name) {
    ClientCheckCharacterNamePacket packet;
    packet.ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
    packet.CharacterName = name;
    client.Send(packet);
  };
  // Reads the received answers afresh on each call, so the indexes below run over the whole test:
  // 0 and 1 for the plain checks, 2 for the renamed answer, 3 for the late one.
  auto answers = [&] { return client.Of<ServerCheckCharacterNameResultPacket>(); };

  // Taken in any letter case; the answer names the checked name and is addressed to the player.
  check("aLDRIC");
  check("Brenna");
  ASSERT_TRUE(client.PumpUntil([&] { return answers().size() == 2; }));
  EXPECT_TRUE(answers()[0]->NameExists);
  EXPECT_EQ(answers()[0]->CharacterName, "aLDRIC");
  EXPECT_FALSE(answers()[1]->NameExists);
  EXPECT_EQ(answers()[1]->CharacterName, "Brenna");
  EXPECT_EQ(answers()[0]->ServerInstanceId, entity);

  // Silent: recorded, never answered.
  NameCheckAnswers silent;
  silent.Silent = true;
  server->SetNameCheckAnswers(silent);
  check("Cora");
  // The four records are the login and the checks of aLDRIC, Brenna and Cora. The wait matters:
  // without it the next settings could be in force before the server reads Cora's check, which
  // would then be answered.
  ASSERT_TRUE(client.PumpUntil([&] { return server->Received().size() == 4; }));
  // Another name in the answer, and a late answer: the silent check stays unanswered.
  NameCheckAnswers renamed;
  renamed.AnswerName = "Someone";
  server->SetNameCheckAnswers(renamed);
  check("Dara");
  // The third answer belongs to Dara. Had the silent check been answered after all, its answer
  // would come before this one and the name below would differ.
  ASSERT_TRUE(client.PumpUntil([&] { return answers().size() == 3; }));
  EXPECT_EQ(answers()[2]->CharacterName, "Someone");
  NameCheckAnswers late;
  late.Delay = TimeSpan::FromMilliseconds(300);
  // Each call replaces the earlier settings as a whole, so the made-up answer name is gone again
  // and the late answer carries the name that was asked for.
  server->SetNameCheckAnswers(late);
  // Taken before the packet is sent, so the measured time includes the full delay, and a slow test
  // machine can only make it longer.
  const auto sent = std::chrono::steady_clock::now();
  check("aldric");
  ASSERT_TRUE(client.PumpUntil([&] { return answers().size() == 4; }));
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(300));
  EXPECT_EQ(answers()[3]->CharacterName, "aldric");
  EXPECT_TRUE(answers()[3]->NameExists);
}

TEST_F(GameServerTest, KnobsShapeTheLoginAnswer) {
  // A ban does not turn the login away: the answer still arrives and carries the ban's end and
  // reason as given here.
  server->SetBan("2099-01-01T00:00:00Z", "Testing");
  server->SetCleaningUpLogins(1);
  server->SetClockOffset(TimeSpan::FromSeconds(-600));
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-d");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerUserAuthenticatedPacket>().empty(); }));
  auto answer = client.Of<ServerUserAuthenticatedPacket>()[0];
  EXPECT_EQ(answer->BanUntilDate, "2099-01-01T00:00:00Z");
  EXPECT_EQ(answer->BanReason, "Testing");
  EXPECT_TRUE(answer->CleaningUp);
  // Here the sign counts, unlike in a check with Duration(): the server's time has to be ten
  // minutes behind, give or take five seconds.
  EXPECT_NEAR((answer->ServerUtcTime - DateTime::UtcNow()).TotalSeconds(), -600, 5);

  // Stopped answering: the login is read but gets no reply.
  server->SetStopAnswering(true);
  client.Login("device-d");
  // There is no reply to wait for, so the record of received packets shows that the second login
  // has been read.
  ASSERT_TRUE(client.PumpUntil([&] { return server->Received().size() == 2; }));
  // The condition is never met, so this pumps for its whole time limit and gives an unwanted reply
  // the chance to arrive before the count is checked.
  client.PumpUntil([] { return false; }, 0.2);
  EXPECT_EQ(client.Of<ServerUserAuthenticatedPacket>().size(), 1u);

  server->SetStopAnswering(false);
  // The knob takes the reason as a plain number. It comes back to the client in the disconnect
  // data, where its first byte is compared.
  server->SetCloseOnLogin(static_cast<std::int32_t>(SpecialDisconnectReason::MaxPlayersOnline));
  client.Login("device-d");
  ASSERT_TRUE(client.PumpUntil([&] { return client.Disconnect.has_value(); }));
  ASSERT_EQ(client.Disconnect->AdditionalData.size(), 4u);
  EXPECT_EQ(client.Disconnect->AdditionalData[0],
            static_cast<std::uint8_t>(SpecialDisconnectReason::MaxPlayersOnline));
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// The world of the server, on the small test map and a clock of the test's.
class GameServerWorldTest : public GameServerTest {
 protected:
  // The base set-up runs first, as it makes the folder and the store. Maps and clock go in through
  // the options, so its server is then stopped and replaced. The account gets a character here, so
  // that tests log in as device-walker and spawn at once.
  void SetUp() override {
    GameServerTest::SetUp();
    server->Stop();
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    // The server keeps using this clock through the pointer, so the clock has to outlive it.
    options.WorldClock = &clock;
    server = std::make_unique<GameServer>(options, *store);
    // Sends the spawn to map 3 with no tile named, which puts a player without a stored tile on
    // the map's spawn point. It is set before the server starts, so that no login can come ahead
    // of it.
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
    SandboxAccount account = store->Create(AuthType::Device, "device-walker", 1);
    AccountStore::GiveCharacter(account, "Walker");
    store->Update(account);
    accountId = account.AccountId;
  }

  void Move(BareClient& client, TilePosition gridEnd) {
    ClientMoveEntityPacket move;
    move.ClientPacketType = ClientPacketType::ClientMoveEntityPacket;
    // Tests name tiles on the grid, while the packet carries map-local ones. Taking away {-2, -1}
    // adds 2 and 1: grid tile {7, 1} is sent as {9, 2}. The path holds the destination alone; the
    // steps to it are worked out by the server.
    move.Path = {gridEnd - TilePosition{-2, -1}};
    client.Send(move);
  }

  // The server's thread reads the clock until the server stops, and this fixture's clock goes before the
  // base fixture's server would.
  void TearDown() override { server.reset(); }

  ManualClock clock;
  std::int32_t accountId = 0;
};

TEST_F(GameServerWorldTest, TheSpawnCarriesTheAccountsEquipmentAndSkipsAnUnreadableSlot) {
  EquipmentInventorySlot bow;
  bow.ItemId = 121;
  bow.SlotId = 1;
  SandboxAccount account = *store->FindById(accountId);
  // Stored equipment is a list of serialized slots in Base64. The first entry is made the way the
  // server expects it, the second can't be read as a slot.
  account.EquipmentBodies = {SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(bow)), "////"};
  store->Update(account);
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-walker");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
  const auto self = client.Of<ServerSpawnPlayerPacket>()[0];
  // The unreadable entry is left out of the spawn, leaving neither a null in the list nor a failed
  // login, and the good entry beside it survives.
  ASSERT_EQ(self->EquipmentItems.size(), 1u);
  ASSERT_TRUE(self->EquipmentItems[0]);
  EXPECT_EQ(self->EquipmentItems[0]->ItemId, 121);
  EXPECT_EQ(self->EquipmentItems[0]->SlotId, 1);
}

// Worker jobs are stored like equipment, as Base64 of serialized objects, and follow the same
// rule: a bad entry is skipped by itself. Each field has a value of its own, so mixed-up fields
// would show.
TEST_F(GameServerWorldTest, TheSpawnCarriesTheAccountsWorkerJobsAndSkipsAnUnreadableOne) {
  PlayerTask job;
  job.SlotType = PlayerTaskSlotType::Second;
  job.WorkStaticObjectId = 70;
  job.RecipeItemId = 150;
  job.TotalItemCount = 4;
  SandboxAccount account = *store->FindById(accountId);
  account.TaskBodies = {SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(job)), "////"};
  store->Update(account);
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-walker");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
  const auto self = client.Of<ServerSpawnPlayerPacket>()[0];
  ASSERT_EQ(self->PlayerTasks.size(), 1u);
  ASSERT_TRUE(self->PlayerTasks[0]);
  EXPECT_EQ(self->PlayerTasks[0]->SlotType, PlayerTaskSlotType::Second);
  EXPECT_EQ(self->PlayerTasks[0]->WorkStaticObjectId, 70);
  EXPECT_EQ(self->PlayerTasks[0]->RecipeItemId, 150);
  EXPECT_EQ(self->PlayerTasks[0]->TotalItemCount, 4);
}

TEST_F(GameServerWorldTest, APlayerWalksTheServersPathSeesTheMapAndKeepsItsTile) {
  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-walker");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
  const auto self = client.Of<ServerSpawnPlayerPacket>()[0];
  EXPECT_EQ(self->Position, (TilePosition{0, 0}));  // the map's spawn point: no stored tile yet

  // Before the map has loaded a move is recorded and dropped.
  Move(client, {7, 1});
  // A dropped move gets no answer, so the server's record is the sign that it was read. Loading is
  // reported only after that, otherwise the move might be handled as a valid one.
  ASSERT_TRUE(client.PumpUntil([&] {
    for (const auto& r : server->Received())
      if (r.Type == ClientPacketType::ClientMoveEntityPacket) return true;
    return false;
  }));
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  client.Send(loaded);
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnStaticEntityPacket>().empty(); }));
  // The map has one NPC of its own. Tests on this map that spawn another therefore wait for two.
  EXPECT_EQ(client.Of<ServerSpawnNpcPacket>().size(), 1u);
  // The early move was dropped for good, not held back until loading was complete.
  EXPECT_TRUE(client.Of<ServerMoveEntityPacket>().empty());
  EXPECT_TRUE(client.Of<ServerInfoPacket>().empty());

  Move(client, {4, 2});  // the wall
  // A destination that can't be walked to is answered with an info packet instead of a path.
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerInfoPacket>().empty(); }));
  EXPECT_EQ(client.Of<ServerInfoPacket>()[0]->Information, InfoTypes::CantPerformAction);

  Move(client, {7, 1});
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerMoveEntityPacket>().empty(); }));
  const auto move = client.Of<ServerMoveEntityPacket>()[0];
  EXPECT_EQ(move->ServerInstanceId, self->ServerInstanceId);
  ASSERT_FALSE(move->Path.empty());
  // The grid tile {7, 1} comes back as {9, 2}, the same shift that Move applies.
  EXPECT_EQ(move->Path.back(), (TilePosition{9, 2}));  // map-local
  // The walk runs on the test's clock and stands still until it is moved. A minute is ample for a
  // walk of a few tiles.
  clock.Advance(TimeSpan::FromSeconds(60));
  // A map id in the account marks that a tile has been stored. The server writes it on its own
  // thread, so it is polled for.
  ASSERT_TRUE(client.PumpUntil([&] { return store->FindById(accountId)->TileMapId.has_value(); }));
  // The account keeps the grid tile, not the map-local one from the move packet.
  EXPECT_EQ(store->FindById(accountId)->Tile, (TilePosition{7, 1}));

  const Guid wolf = server->SpawnNpc(3, 0, 11, {5, 5});
  ASSERT_TRUE(client.PumpUntil([&] { return client.Of<ServerSpawnNpcPacket>().size() == 2; }));
  EXPECT_EQ(client.Of<ServerSpawnNpcPacket>()[1]->ServerInstanceId, wolf);
  server->Despawn(wolf);
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerDestroyEntityPacket>().empty(); }));
  EXPECT_EQ(client.Of<ServerDestroyEntityPacket>()[0]->ServerInstanceId, wolf);
}

// Follows one kill from the knobs to the database: the NPC definition, stat formulas and fight
// settings are handed to the server, and the experience must reach both the client and the stored
// account.
TEST_F(GameServerWorldTest, TheFightKnobsReachTheWorldAndAKillsExperienceIsKeptWithTheAccount) {
  WorldNpcDefinition wolf;
  wolf.Npc.Type = NpcTypes::Enemy;
  wolf.Enemy.emplace();
  wolf.Enemy->Stats.Stats = {StatValue(StatType::Health, 5)};
  wolf.Enemy->ExperienceBase = 10;
  server->DefineNpc(11, wolf);
  // Static because the function given to SetStatDefinitions returns pointers to these objects, and
  // the fixture's server is still running when the test body's locals are gone.
  static const CalculatorTypeDefinitionData attack = [] {
    CalculatorTypeDefinitionData d;
    d.StatType = StatType::Attack;
    d.AllowNoWeapon = true;
    d.SkillFactors = {{SkillType::Strength, 2.0f}};
    return d;
  }();
  static const CalculatorTypeDefinitionData accuracy = [] {
    CalculatorTypeDefinitionData d = attack;
    d.StatType = StatType::Accuracy;
    return d;
  }();
  // Attack and accuracy have definitions here; for other stats the lookup gives null.
  server->SetStatDefinitions([](StatType type) -> const CalculatorTypeDefinitionData* {
    return type == StatType::Attack ? &attack : type == StatType::Accuracy ? &accuracy : nullptr;
  });
  FightSettings settings;
  settings.StrikeInterval = TimeSpan::FromSeconds(1);
  settings.PlayerDamageScale = 100;
  settings.NpcsFrozen = true;
  // Multiplies the wolf's base of 10, so a kill is worth 30 experience.
  settings.ExperienceMultiplier = 3;
  server->SetFightSettings(settings);
  SandboxAccount account = *store->FindById(accountId);
  // The skill starts at 5000 and is stored before the login, as the character is loaded from the
  // account.
  account.Skills = {Skill(SkillType::Strength, 5000)};
  store->Update(account);

  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-walker");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  client.Send(loaded);
  // Placed next to the spawn point {0, 0}, so the player can strike without walking first. The
  // type 11 matches the definition given above.
  const Guid target = server->SpawnNpc(3, 0, 11, {1, 0});
  ASSERT_TRUE(client.PumpUntil([&] { return client.Of<ServerSpawnNpcPacket>().size() == 2; }));
  ClientAttackEntityPacket attackPacket;
  attackPacket.ClientPacketType = ClientPacketType::ClientAttackEntityPacket;
  attackPacket.TargetGuid = target;
  client.Send(attackPacket);
  // Frozen, the wolf does not strike back: only the player's start-attack arrives.
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerStartAttackEntityPacket>().empty(); }));
  // The condition itself moves the clock by one strike interval per poll, so strikes keep falling
  // due until the wolf is dead and the experience arrives.
  ASSERT_TRUE(client.PumpUntil([&] {
    clock.Advance(TimeSpan::FromSeconds(1));
    return !client.Of<ServerSkillsUpdatePacket>().empty();
  }));
  EXPECT_EQ(client.Of<ServerStartAttackEntityPacket>().size(), 1u);
  const auto update = client.Of<ServerSkillsUpdatePacket>()[0];
  ASSERT_EQ(update->Skills.size(), 1u);
  EXPECT_EQ(update->Skills[0].SkillType, SkillType::Strength);
  // 5000 from the account plus 10 times 3 for the kill.
  EXPECT_EQ(update->Skills[0].TotalXp, 5030);
  // The client's packet and the stored account are separate results, so the store is waited for
  // too. The check for an empty list comes first to keep the index valid.
  ASSERT_TRUE(client.PumpUntil([&] {
    return !store->FindById(accountId)->Skills.empty() &&
           store->FindById(accountId)->Skills[0].TotalXp == 5030;
  }));
}

// A walk cut short by an attack: the server's clock stands between the walk's start and its end, so the
// attack finds the player mid-walk. The fight's tile is kept with the account at once, and a stop of the
// server and its store right after the attack's answer brings the player back there, not to the spawn.
TEST_F(GameServerWorldTest, AKillRightAfterAWalksAttackKeepsTheTile) {
  WorldNpcDefinition wolf;
  wolf.Npc.Type = NpcTypes::Enemy;
  wolf.Enemy.emplace();
  // The test is about the start of the fight, and does not wait for the wolf to die.
  wolf.Enemy->Stats.Stats = {StatValue(StatType::Health, 500)};
  server->DefineNpc(11, wolf);
  FightSettings settings;
  settings.NpcsFrozen = true;
  server->SetFightSettings(settings);

  BareClient client(server->Port());
  ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
  client.Login("device-walker");
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
  EXPECT_EQ(client.Of<ServerSpawnPlayerPacket>()[0]->Position, (TilePosition{0, 0}));
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  client.Send(loaded);
  // Out of reach from the spawn point, in reach from the walk's middle.
  const Guid target = server->SpawnNpc(3, 0, 11, {2, 1});
  ASSERT_TRUE(client.PumpUntil([&] { return client.Of<ServerSpawnNpcPacket>().size() == 2; }));

  // Two tiles east at four a second: the clock goes a quarter of a second, half the way.
  Move(client, {2, 0});
  // The walk's start is read from the clock, so the answer has to be in before the clock moves;
  // otherwise the quarter second could pass before the walk begins.
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerMoveEntityPacket>().empty(); }));
  clock.Advance(TimeSpan::FromSeconds(0.25));
  ClientAttackEntityPacket attack;
  attack.ClientPacketType = ClientPacketType::ClientAttackEntityPacket;
  attack.TargetGuid = target;
  client.Send(attack);
  ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerStartAttackEntityPacket>().empty(); }));
  // A quarter of a second at four tiles a second is one tile, so the attack starts from {1, 0},
  // between the start {0, 0} and the destination {2, 0}.
  EXPECT_EQ(client.Of<ServerStartAttackEntityPacket>()[0]->AttackPosition, (TilePosition{1, 0}));
  ASSERT_TRUE(client.PumpUntil([&] {
    const auto account = store->FindById(accountId);
    return account && account->TileMapId.has_value();
  }));
  // Puts the tile into the database file before the store is closed, so the reopened store can
  // find it.
  store->Flush();

  // Killed right after: what the store committed is all there is.
  server.reset();
  // The store goes after the server that refers to it, and before the same file is opened again.
  store.reset();
  store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
  const auto kept = store->FindById(accountId);
  // Checks both the account and its map id, since the next lines dereference them.
  ASSERT_TRUE(kept && kept->TileMapId);
  EXPECT_EQ(*kept->TileMapId, 3);
  EXPECT_EQ(kept->Tile, (TilePosition{1, 0}));
  GameServerOptions options = vhtest::TestGameServerOptions();
  options.Maps = testing::SmallWorldMaps();
  options.WorldClock = &clock;
  server = std::make_unique<GameServer>(options, *store);
  // The same placement as at the first start, which would lead to {0, 0}. Spawning on {1, 0}
  // therefore shows that a stored tile wins over the map's spawn point.
  server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
  server->Start();
  BareClient again(server->Port());
  ASSERT_TRUE(again.PumpUntil([&] { return again.Connected; }));
  again.Login("device-walker");
  ASSERT_TRUE(again.PumpUntil([&] { return !again.Of<ServerSpawnPlayerPacket>().empty(); }));
  EXPECT_EQ(again.Of<ServerSpawnPlayerPacket>()[0]->Position, (TilePosition{1, 0}));
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// The combat choices a player makes stay with its account: a restart of the server and of its account
// store spawns it with them.
TEST_F(GameServerWorldTest, CombatChoicesAndTheSwappedWeaponsAreKeptAcrossARestart) {
  // Defines the two weapons by hand, so this test needs no data pack on disk. Both go in the main
  // hand, one as a sword and one as a pickaxe.
  auto items = std::make_shared<SandboxItems>();
  for (auto [id, weapon] : {std::pair{119, WeaponTypes::Sword}, std::pair{122, WeaponTypes::PickAxe}}) {
    ItemData data;
    data.Type = ItemTypes::MainHand;
    data.WeaponType = weapon;
    items->Definitions[id] = data;
  }
  // Closes the server and then its store, and opens both again from the same file, so what the
  // next spawn shows has passed through the database. The clock and the item definitions are
  // shared between the runs.
  auto restart = [&] {
    server.reset();
    store.reset();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.WorldClock = &clock;
    options.Items = items;
    server = std::make_unique<GameServer>(options, *store);
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
  };
  SandboxAccount account = *store->FindById(accountId);
  // The sword 119 starts as the primary weapon and the pickaxe 122 as the secondary. The last
  // check of the test expects these roles reversed.
  for (auto [id, secondary] : {std::pair{119, false}, std::pair{122, true}}) {
    EquipmentInventorySlot worn;
    worn.ItemId = id;
    worn.SlotId = static_cast<std::int16_t>(id);
    worn.Secondary = secondary;
    account.EquipmentBodies.push_back(SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(worn)));
  }
  store->Update(account);
  // The fixture's server was built without the item definitions, so it is replaced before the
  // client connects.
  restart();

  // Declared outside the block because the packet is examined after the client that received it is
  // gone.
  std::shared_ptr<ServerSpawnPlayerPacket> first;
  {
    BareClient client(server->Port());
    ASSERT_TRUE(client.PumpUntil([&] { return client.Connected; }));
    client.Login("device-walker");
    ASSERT_TRUE(client.PumpUntil([&] { return !client.Of<ServerSpawnPlayerPacket>().empty(); }));
    first = client.Of<ServerSpawnPlayerPacket>()[0];
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client.Send(loaded);
    ClientSetCombatStylePacket style;
    style.ClientPacketType = ClientPacketType::ClientSetCombatStylePacket;
    style.CombatStyle = CombatStyleType::Defensive;
    client.Send(style);
    ClientSetSelectedWeaponSkillPacket skill;
    skill.ClientPacketType = ClientPacketType::ClientSetSelectedWeaponSkillPacket;
    skill.WeaponClassSkillType = Combat::WeaponClassSkillType::MagicDefence;
    skill.Enabled = true;
    client.Send(skill);
    ClientSetShowHelmetPacket helmet;
    helmet.ClientPacketType = ClientPacketType::ClientSetShowHelmetPacket;
    helmet.ShowHelmet = true;
    client.Send(helmet);
    ClientSwitchPrimaryAndSecondaryPacket swap;
    swap.ClientPacketType = ClientPacketType::ClientSwitchPrimaryAndSecondaryPacket;
    client.Send(swap);
    // The clock has not moved since the first swap, so this one is answered with an info packet
    // and changes nothing.
    client.Send(swap);  // within the cooldown
    // Waits for five kinds of answer in one go: one for each of the four choices and one for the
    // refused swap.
    ASSERT_TRUE(client.PumpUntil([&] {
      return !client.Of<ServerSetCombatStylePacket>().empty() &&
             !client.Of<ServerSelectedWeaponSkillsPacket>().empty() &&
             !client.Of<ServerShowHelmetPacket>().empty() &&
             !client.Of<ServerChangeEquipmentItemPacket>().empty() && !client.Of<ServerInfoPacket>().empty();
    }));
    EXPECT_EQ(client.Of<ServerSetCombatStylePacket>()[0]->CombatStyle, CombatStyleType::Defensive);
    // The selection is a set of bits, here 1 + 8 + 32 + 64 = 105. The spawn after the restart must
    // carry the same sum.
    EXPECT_EQ(client.Of<ServerSelectedWeaponSkillsPacket>()[0]->SelectedWeaponSkills, 1 | 8 | 32 | 64);
    EXPECT_EQ(client.Of<ServerInfoPacket>()[0]->Information, InfoTypes::WeaponSwitchCooldown);
    // The cooldown's end is announced by a packet of its own, which can't have come while the
    // clock stands still.
    EXPECT_TRUE(client.Of<ServerSwitchWeaponCoolDownCompletePacket>().empty());
    // Moves the clock half a second per poll until the cooldown is over, so the test does not
    // depend on its exact length.
    ASSERT_TRUE(client.PumpUntil([&] {
      clock.Advance(TimeSpan::FromMilliseconds(500));
      return !client.Of<ServerSwitchWeaponCoolDownCompletePacket>().empty();
    }));
  }
  ASSERT_TRUE(first->CombatSettings);
  // The first spawn was sent before the choices were made and holds the defaults, so the settings
  // seen after the restart come from the packets above.
  EXPECT_EQ(*first->CombatSettings, GameWorld::DefaultCombatSettings());

  // No flush is asked for here: closing the server and the store in order has to be enough to keep
  // the choices.
  restart();
  BareClient again(server->Port());
  ASSERT_TRUE(again.PumpUntil([&] { return again.Connected; }));
  again.Login("device-walker");
  ASSERT_TRUE(again.PumpUntil([&] { return !again.Of<ServerSpawnPlayerPacket>().empty(); }));
  const auto spawn = again.Of<ServerSpawnPlayerPacket>()[0];
  ASSERT_TRUE(spawn->CombatSettings);
  EXPECT_EQ(*spawn->CombatSettings, (CombatSettings{CombatStyleType::Defensive, 1 | 8 | 32 | 64, true}));
  ASSERT_EQ(spawn->EquipmentItems.size(), 2u);
  // After one swap the sword 119 is secondary and the pickaxe 122 is not. Had the second swap been
  // carried out too, the roles would be back where they started.
  for (const auto& slot : spawn->EquipmentItems)
    EXPECT_EQ(slot->Secondary, slot->ItemId == 119) << slot->ItemId;
}

}  // namespace
}  // namespace varnhold

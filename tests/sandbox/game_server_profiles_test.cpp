// Profiles on the sandbox game server, against bare transport clients: a player's information for a
// stored character (online or not) and for a player the hub knows online, an unknown player refused; the
// own portrait kept, shown to whoever sees the player and carried by its next spawn; and an invitation
// left unanswered ending as a declined one when its time passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bare_game_client.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/party_packets.h"
#include "shared/time/clock.h"
#include "support/sandbox_harness.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

// Runs a game server against bare clients while the test keeps hold of the hub, the account store
// and the manual clock the server was given, so it can change hub state directly and watch what
// reaches a client. SetUp builds hub, store and server in that order, then stores three
// characters. Play signs one of them in, Ask forms a request and InformationOn waits for the
// matching answer. Invitations age only when a test advances the clock.
constexpr const char* kProfileIdris = "device-profile-idris";
constexpr const char* kProfileMira = "device-profile-mira";
constexpr const char* kProfileOsric = "device-profile-osric";
// Put on Osric in SetUp and expected back as the single piece of equipment in the answer about
// him.
constexpr std::int32_t kProfileCrownId = 31;

class GameServerProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    SandboxSocial::Options hubOptions;
    hubOptions.WorldClock = &clock;
    // The expiry test steps around this value: 20 seconds leave an invitation standing, and 11
    // more make 31, which is past it.
    hubOptions.InviteLifetime = TimeSpan::FromSeconds(30);
    // Shared with the server through the options below, so what a test does on the hub is what the
    // server sees.
    social = std::make_shared<SandboxSocial>(hubOptions);
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.WorldClock = &clock;
    options.Social = social;
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->Start();
    idris = Character(kProfileIdris, "Idris");
    mira = Character(kProfileMira, "Mira");
    osric = Character(kProfileOsric, "Osric");
    // Osric wears a crown; his account is never signed in.
    store->Modify(osric.AccountId, [](SandboxAccount& account) {
      EquipmentInventorySlot crown;
      crown.ItemId = kProfileCrownId;
      crown.SlotId = 2;
      // A worn piece is kept in the account as text: the slot is serialized, then Base64 encoded.
      // The server has to read this form back for the offline answer, so both steps must stay in
      // this order.
      account.EquipmentBodies.push_back(
          SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(std::make_shared<EquipmentInventorySlot>(crown))));
    });
  }
  // Stops the server while the clock, folder, hub and store it was set up with still exist.
  void TearDown() override { server->Stop(); }

  // Creates an account for the device, gives it a character and returns the account as read back
  // from the store. GiveCharacter works on the local copy, so nothing is kept until Update. The
  // returned value is a snapshot: the crown added to Osric later is in the store but not in the
  // osric field, and the tests take only ids from these fields.
  SandboxAccount Character(const char* device, const std::string& name) {
    SandboxAccount account = store->Create(AuthType::Device, device, 1);
    AccountStore::GiveCharacter(account, name);
    account.StarterBagDue = false;
    store->Update(account);
    return *store->FindById(account.AccountId);
  }

  // Signs the device in and waits for the first spawn, so callers may read the spawn at index 0.
  // Login waits for the connection, and the loading message follows the spawn. The waits use
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<BareClient> Play(const char* device) {
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(device);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client->Send(loaded);
    return client;
  }
  static ClientPlayerInformationPacket Ask(const Guid& playerGuid) {
    ClientPlayerInformationPacket ask;
    ask.ClientPacketType = ClientPacketType::ClientPlayerInformationPacket;
    ask.PlayerGuid = playerGuid;
    return ask;
  }
  // Waits for an answer about this one player. The client keeps its earlier answers, so the guid
  // picks out the right one when several players have been asked about. The result is null if none
  // comes in time, which callers must check before using it.
  static std::shared_ptr<ServerPlayerInformationPacket> InformationOn(BareClient& client, const Guid& playerGuid) {
    std::shared_ptr<ServerPlayerInformationPacket> found;
    client.PumpUntil([&] {
      for (const auto& answer : client.Of<ServerPlayerInformationPacket>())
        if (answer->PlayerGuid == playerGuid) found = answer;
      return found != nullptr;
    });
    return found;
  }

  // Members are destroyed in reverse order, so the server goes first and the clock last. The hub
  // and the server options both hold the clock's address, so it must stay declared ahead of them.
  ManualClock clock;
  vhtest::TempFolder folder;
  std::shared_ptr<SandboxSocial> social;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  SandboxAccount idris, mira, osric;
};

TEST_F(GameServerProfilesTest, AnswersForStoredCharactersAndHubPlayersAndRefusesStrangers) {
  auto client = Play(kProfileIdris);
  // Not used again, but it must stay in scope: dropping a client takes its player offline, as the
  // avatar test shows, and this answer is meant to be about a player who is online.
  auto other = Play(kProfileMira);
  ASSERT_EQ(social->CreateGuild(mira.PlayerGuid, "Lanterns", "LNT"), std::nullopt);
  PlayerEldrithPointsData points;
  points.EldrithPoints = 75;
  social->SetPoints(mira.PlayerGuid, points);
  // Idris never answers, yet the party in the reply below has two members: the inviter and the
  // invited.
  ASSERT_EQ(social->InviteToParty(mira.PlayerGuid, idris.PlayerGuid), std::nullopt);

  client->Send(Ask(mira.PlayerGuid));
  auto online = InformationOn(*client, mira.PlayerGuid);
  ASSERT_NE(online, nullptr);
  ASSERT_NE(online->CharacterData, nullptr);
  EXPECT_EQ(online->CharacterData->Name, "Mira");
  EXPECT_EQ(online->CharacterData->PlayerGuid, mira.PlayerGuid);
  ASSERT_NE(online->Guild, nullptr);
  EXPECT_EQ(online->Guild->GuildData->Name, "Lanterns");
  ASSERT_NE(online->Party, nullptr);
  EXPECT_EQ(online->Party->PartyMembers.size(), 2u);
  ASSERT_NE(online->PlayerEldrithPointsData, nullptr);
  EXPECT_EQ(online->PlayerEldrithPointsData->EldrithPoints, 75);
  EXPECT_FALSE(online->Skills.empty());

  // Osric has never signed in, so his name and crown come from the stored account, and there is
  // neither guild nor party to report.
  client->Send(Ask(osric.PlayerGuid));
  auto offline = InformationOn(*client, osric.PlayerGuid);
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->CharacterData->Name, "Osric");
  ASSERT_EQ(offline->EquipmentItems.size(), 1u);
  EXPECT_EQ(offline->EquipmentItems[0]->ItemId, kProfileCrownId);
  EXPECT_EQ(offline->Guild, nullptr);
  EXPECT_EQ(offline->Party, nullptr);

  // Wren is made on the hub alone and no account is created for the name here, so the answer has
  // to be drawn from what the hub knows.
  vhtest::ScriptedPlayer wren(*social, "Wren", 1);
  client->Send(Ask(wren.PlayerGuid()));
  auto scripted = InformationOn(*client, wren.PlayerGuid());
  ASSERT_NE(scripted, nullptr);
  EXPECT_EQ(scripted->CharacterData->Name, "Wren");
  EXPECT_EQ(scripted->CharacterData->FactionId, 1);

  // A fresh guid matches neither an account nor a hub player. The refusal comes as an info message
  // rather than an information answer, so every info message received is searched.
  client->Send(Ask(Guid::NewGuid()));
  EXPECT_TRUE(client->PumpUntil([&] {
    for (const auto& info : client->Of<ServerInfoPacket>())
      if (info->Information == InfoTypes::PlayerUnknown) return true;
    return false;
  }));
}

TEST_F(GameServerProfilesTest, AnAvatarIsKeptShownToWatchersAndCarriedByTheNextSpawn) {
  auto client = Play(kProfileIdris);
  auto watcher = Play(kProfileMira);
  // The avatar message names the entity by its server instance id, not by player guid, so the id
  // is taken from the player's own spawn.
  const Guid entity = client->Of<ServerSpawnPlayerPacket>()[0]->ServerInstanceId;
  // The watcher sees the player before the change (the player's own messages go out as it polls).
  ASSERT_TRUE(watcher->PumpUntil([&] {
    client->Poll();
    for (const auto& spawn : watcher->Of<ServerSpawnPlayerPacket>())
      if (spawn->PlayerGuid == idris.PlayerGuid) return true;
    return false;
  }));
  ClientSetAvatarPacket change;
  change.ClientPacketType = ClientPacketType::ClientSetAvatarPacket;
  change.AvatarId = 3;
  client->Send(change);
  // Both the entity and the avatar must match. The same check serves the sender and the watcher,
  // since the change is also sent back to the one who made it.
  const auto shownTo = [&](BareClient& c) {
    return c.PumpUntil([&] {
      for (const auto& shown : c.Of<ServerSetAvatarPacket>())
        if (shown->ServerInstanceId == entity && shown->AvatarId == 3) return true;
      return false;
    });
  };
  EXPECT_TRUE(shownTo(*client));
  EXPECT_TRUE(shownTo(*watcher));

  // Kept with the character: a player's information and the next spawn carry it.
  watcher->Send(Ask(idris.PlayerGuid));
  auto information = InformationOn(*watcher, idris.PlayerGuid);
  ASSERT_NE(information, nullptr);
  EXPECT_EQ(information->CharacterData->AvatarId, 3);
  client.reset();
  // The old session has to be gone from the hub before the next login, so that the spawn after it
  // is a new one built from what was kept.
  ASSERT_TRUE(watcher->PumpUntil([&] { return !social->IsOnline(idris.PlayerGuid); }));
  auto again = Play(kProfileIdris);
  EXPECT_EQ(again->Of<ServerSpawnPlayerPacket>()[0]->CharacterData->AvatarId, 3);
}

TEST_F(GameServerProfilesTest, AnUnansweredInvitationEndsAsDeclinedAtItsExpiry) {
  auto client = Play(kProfileIdris);
  vhtest::ScriptedPlayer wren(*social, "Wren", client->Of<ServerSpawnPlayerPacket>()[0]->CharacterData->FactionId);
  ASSERT_EQ(social->InviteToParty(idris.PlayerGuid, wren.PlayerGuid()), std::nullopt);
  // Inviting gives the inviter a party at once, before any answer, and this message is the sign
  // that the client has heard of it.
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerPartyJoinPacket>().empty(); }));
  clock.Advance(TimeSpan::FromSeconds(20));
  // Not yet: the server's turns leave the invitation standing.
  const std::uint64_t before = server->Ticks();
  // Waits for at least four further ticks after the clock moved: with before at 100, until the
  // count reads 104. Without this the next check could pass merely because the server had not run
  // yet.
  ASSERT_TRUE(client->PumpUntil([&] { return server->Ticks() > before + 3; }));
  EXPECT_NE(social->PartyOf(idris.PlayerGuid), nullptr);
  // 20 and 11 make 31 seconds, just past the lifetime of 30.
  clock.Advance(TimeSpan::FromSeconds(11));
  // The leader's party of one ends with the declined invitation, and the invited player is told.
  EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerPartyDisbandPacket>().empty(); }));
  EXPECT_EQ(social->PartyOf(idris.PlayerGuid), nullptr);
  // Wren has no client, so what the hub sent is read from the scripted player. The member who left
  // is Wren, not the leader.
  EXPECT_TRUE(wren.Received<ServerPartyMemberLeftPacket>(
      [&](const ServerPartyMemberLeftPacket& left) { return left.PlayerGuid == wren.PlayerGuid(); }));
}

}  // namespace
}  // namespace varnhold

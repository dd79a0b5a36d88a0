// A new device's first run end to end: the account service makes its account with the starter character
// (as the standalone sandbox does), and the real client, spawned through the player manager, finds that
// character's realm in the realm list and counts it at home.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "entities/characters/player_entity.h"
#include "support/game_harness.h"
#include "support/spawned_local_player.h"

namespace varnhold {
namespace {

TEST(NewDeviceEndToEndTest, ANewDevicesStarterCharacterBelongsToItsRealmAndIsHome) {
  vhtest::SandboxServers servers(vhtest::SandboxOptions{.StarterCharacterName = "Wayfarer"});
  const std::int32_t realm = servers.Accounts()->World().DefaultFactionId();
  ASSERT_NE(realm, 0);
  vhtest::GameClient::Options options;
  options.DeviceId = "device-new-e2e";
  vhtest::GameClient client(servers, options);
  vhtest::SpawnedLocalPlayer local(client);
  ASSERT_TRUE(local.PlayOn());

  // The account the first sign-in made, and the character it spawns with.
  const auto account = servers.Accounts()->Accounts().FindByLogin(AuthType::Device, "device-new-e2e");
  ASSERT_TRUE(account && account->HasCharacter);
  EXPECT_EQ(account->FactionId, realm);
  ASSERT_TRUE(local.spawn->CharacterData);
  EXPECT_EQ(*local.spawn->CharacterData->Name, "Wayfarer");
  EXPECT_EQ(local.spawn->CharacterData->FactionId, realm);

  PlayerEntity* player = local.players->LocalPlayerEntity();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->HomeFaction, nullptr);
  EXPECT_EQ(player->HomeFaction->FactionId, realm);
  EXPECT_TRUE(player->IsHome());
  EXPECT_FALSE(client.Engine().log().Contains("is not in the realm list"));
}

}  // namespace
}  // namespace varnhold

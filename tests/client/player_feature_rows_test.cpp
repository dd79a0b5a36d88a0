#include "client/player_feature_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/skills_controller.h"
#include "hud/hud_services.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/bank_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/player_tasks_controller.h"
#include "meta/collections_controllers.h"
#include "meta/player_marketplace_controller.h"
#include "meta/player_membership_controller.h"
#include "meta/player_eldrith_points_controller.h"
#include "quests/player_quest_controller.h"
#include "quests/player_task_quest_controller.h"
#include "social/player_friend_controller.h"
#include "social/player_guild_controller.h"
#include "social/player_party_controller.h"

namespace varnhold {
namespace {

constexpr const char* kDevice = "device-feature-rows";

const std::vector<std::type_index>& SharedRows() {
  static const std::vector<std::type_index> kRows = {
      typeid(CharacterDataController),       typeid(StatsController),
      typeid(PlayerMembershipController),    typeid(PlayerGuildController),
      typeid(PlayerEldrithPointsController), typeid(BagInventoryController),
      typeid(EquipmentInventoryController),  typeid(PlayerPartyController),
      typeid(PlayerCollectionsController)};
  return kRows;
}

const std::vector<std::type_index>& LocalRows() {
  static const std::vector<std::type_index> kRows = {
      typeid(PlayerTasksController),    typeid(PlayerFriendController),      typeid(PlayerQuestController),
      typeid(BankInventoryController),  typeid(PlayerMarketplaceController), typeid(SkinController),
      typeid(PlayerTaskQuestController)};
  return kRows;
}

std::vector<std::type_index> Keys(const PlayerEntity& player) {
  std::vector<std::type_index> keys;
  for (const auto& [key, controller] : player.Controllers()) keys.push_back(key);
  return keys;
}

// The rows appear in this order among the entity's controllers (the entities module's own rows between).
bool InOrder(const std::vector<std::type_index>& keys, const std::vector<std::type_index>& rows) {
  auto at = keys.begin();
  for (const std::type_index& row : rows) {
    at = std::find(at, keys.end(), row);
    if (at == keys.end()) return false;
  }
  return true;
}

class PlayerFeatureRowsTest : public ::testing::Test {
 protected:
  PlayerFeatureRowsTest() : e(SamplePackClient::EngineOptions()) {}

  void SetUp() override {
    if (!SamplePackClient::Prepare(e, servers, kDevice, view)) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kDevice, "Wren");
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
  }

  void TearDown() override { SamplePackClient::TearDown(); }

  bool Entered() const {
    return std::any_of(view->Lines.begin(), view->Lines.end(), [](const std::string& line) {
      return line.find("map: entered") != std::string::npos;
    });
  }

  void EnterWorld() {
    ClientScenes::Start(e);
    bool pressed = false;
    ASSERT_TRUE(vhtest::RunFramesUntil(
        e,
        [&] {
          auto* game = ConsoleView::FindLoadingGame(e);
          if (!pressed && game && game->_loginMenuView && game->_loginMenuView->Shown()) {
            pressed = true;
            game->Login();
          }
          return Entered();
        },
        30));
  }

  engine::Engine e;
  vhtest::SandboxServers servers;
  ConsoleView* view = nullptr;
};

TEST_F(PlayerFeatureRowsTest, SpawnedAndInspectedPlayersCarryTheRowsInOrderAndTheirStatsReadCleanly) {
  EnterWorld();
  PlayerManager* players = PlayerManager::Instance();
  ASSERT_NE(players, nullptr);
  PlayerEntity* local = players->LocalPlayerEntity();
  ASSERT_NE(local, nullptr);
  std::vector<std::type_index> localRows = SharedRows();
  localRows.insert(localRows.end(), LocalRows().begin(), LocalRows().end());
  EXPECT_TRUE(InOrder(Keys(*local), localRows));
  EXPECT_TRUE(local->GetController<EquipmentInventoryController>()->FinishedInitialize());
  // The HUD finds the player's membership (nameplates, paid teleports) through its own interface.
  EXPECT_EQ(HudServices::ControllerOf<IPlayerMembershipController>(local),
            static_cast<IPlayerMembershipController*>(local->GetController<PlayerMembershipController>()));

  // A remote player: the same message composed as another player's.
  auto message = std::make_shared<ServerSpawnPlayerPacket>(*local->SpawnPlayerData);
  message->ServerInstanceId = Guid();
  PlayerEntity remote(message);
  players->Composition.Compose(remote, *remote.SpawnPlayerData, false);
  const std::vector<std::type_index> remoteKeys = Keys(remote);
  EXPECT_TRUE(InOrder(remoteKeys, SharedRows()));
  for (const std::type_index& localOnly : LocalRows()) {
    EXPECT_EQ(std::count(remoteKeys.begin(), remoteKeys.end(), localOnly), 0) << localOnly.name();
  }

  EXPECT_FALSE(local->GetController<StatsController>()->Stats().empty());
  // An inspected player: the profile's reduced composition, its stats its own.
  PlayerEntity inspected(Guid::NewGuid(), local->SpawnPlayerData->CharacterData->FactionId);
  ServerPlayerInformationPacket information;
  information.CharacterData = local->SpawnPlayerData->CharacterData;
  information.PlayerGuid = inspected.PlayerGuid;
  players->Composition.ComposeInspection(inspected, information);
  EXPECT_EQ(Keys(inspected),
            (std::vector<std::type_index>{
                typeid(CharacterDataController), typeid(EquipmentInventoryController),
                typeid(BagInventoryController), typeid(SkillsController), typeid(StatsController),
                typeid(NameController), typeid(PlayerGuildController), typeid(PlayerEldrithPointsController),
                typeid(PlayerPvpController), typeid(PlayerPartyController)}));
  inspected.ActivateControllers();
  EXPECT_FALSE(inspected.GetController<StatsController>()->Stats().empty());

  for (const auto& entry : e.log().Entries()) {
    EXPECT_FALSE(entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
        << entry.message;
  }
}

}  // namespace
}  // namespace varnhold

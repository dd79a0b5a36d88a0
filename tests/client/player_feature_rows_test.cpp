/*
 * Checks that a player's controllers are composed as fixed, ordered rows, and that the maximum
 * health they give agrees with the sandbox world's. A test first logs a device player into the
 * sandbox servers and takes the spawned local entity's packet as its template. Copies of that
 * packet, or its character data, then build further entities, which are composed directly as
 * remote or inspected players without a server sending them. Controllers are compared as lists of
 * type keys, so a missing, extra or reordered row fails.
 */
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
#include "entities/account/player_auth_controller.h"
#include "entities/account/player_disconnect_controller.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/combat_settings_controller.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_buff_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_mount_controller.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/skills_controller.h"
#include "hud/hud_services.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/bank_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/player_tasks_controller.h"
#include "meta/collections/collections_controllers.h"
#include "meta/points/player_eldrith_points_controller.h"
#include "meta/marketplace/player_marketplace_controller.h"
#include "meta/membership/player_membership_controller.h"
#include "quests/player_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_items.h"
#include "sandbox/sandbox_maps.h"
#include "shared/combat/experience.h"
#include "shared/time/clock.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"

namespace varnhold {
namespace {

constexpr const char* kPlayerFeatureRowsDevice = "device-feature-rows";

// The whole composition of a spawned player, row by row: rows 1 to 15 for every player, 16 to 25 for
// the local player only.
const std::vector<std::type_index>& SharedRows() {
  static const std::vector<std::type_index> kRows = {typeid(CharacterDataController),
                                                     typeid(StatsController),
                                                     typeid(HealthController),
                                                     typeid(CombatSettingsController),
                                                     typeid(PlayerMembershipController),
                                                     typeid(SkillsController),
                                                     typeid(PlayerGuildController),
                                                     typeid(PlayerEldrithPointsController),
                                                     typeid(BagInventoryController),
                                                     typeid(EquipmentInventoryController),
                                                     typeid(PlayerPvpController),
                                                     typeid(PlayerPartyController),
                                                     typeid(PlayerMountController),
                                                     typeid(PlayerCollectionsController),
                                                     typeid(NameController)};
  return kRows;
}

// These come after the shared rows and never between them: the test appends this list to
// SharedRows to get the local player's 25.
const std::vector<std::type_index>& LocalRows() {
  static const std::vector<std::type_index> kRows = {typeid(PlayerTasksController),
                                                     typeid(PlayerFriendController),
                                                     typeid(PlayerAuthController),
                                                     typeid(PlayerBuffController),
                                                     typeid(PlayerQuestController),
                                                     typeid(BankInventoryController),
                                                     typeid(PlayerMarketplaceController),
                                                     typeid(PlayerDisconnectController),
                                                     typeid(SkinController),
                                                     typeid(PlayerTaskQuestController)};
  return kRows;
}

// Keeps the order in which Controllers() hands out its entries, since the comparisons depend on
// it. It takes the key a controller is registered under, not the controller's own runtime type.
std::vector<std::type_index> Keys(const PlayerEntity& player) {
  std::vector<std::type_index> keys;
  for (const auto& [key, controller] : player.Controllers()) keys.push_back(key);
  return keys;
}

class PlayerFeatureRowsTest : public ::testing::Test {
 protected:
  PlayerFeatureRowsTest() : e(SamplePackClient::EngineOptions()) {}

  void SetUp() override {
    // Prepare also sets view, which Entered reads. When it fails the test is skipped before any
    // account is added, and TearDown still runs.
    if (!SamplePackClient::Prepare(e, servers, kPlayerFeatureRowsDevice, view)) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kPlayerFeatureRowsDevice, "Wren");
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
  }

  void TearDown() override { SamplePackClient::TearDown(); }

  // Looks for the text anywhere in a line, so the map's name after it does not matter.
  bool Entered() const {
    return std::any_of(view->Lines.begin(), view->Lines.end(), [](const std::string& line) {
      return line.find("map: entered") != std::string::npos;
    });
  }

  void EnterWorld() {
    ClientScenes::Start(e);
    // The panel may stay shown for some frames after the press. The flag keeps the wait, which
    // runs this predicate again and again, from sending a second login.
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
  EXPECT_EQ(Keys(*local), localRows);
  EXPECT_TRUE(local->GetController<EquipmentInventoryController>()->FinishedInitialize());
  // The HUD finds the player's membership (nameplates, paid teleports) through its own interface.
  EXPECT_EQ(HudServices::ControllerOf<IPlayerMembershipController>(local),
            static_cast<IPlayerMembershipController*>(local->GetController<PlayerMembershipController>()));

  // A remote player: the same message composed as another player's.
  auto message = std::make_shared<ServerSpawnPlayerPacket>(*local->SpawnPlayerData);
  // The copy would otherwise carry the local player's instance id, and two entities would answer
  // to one id.
  message->ServerInstanceId = Guid();
  PlayerEntity remote(message);
  // The last argument says that this is not the local player. With the same packet as input, it
  // alone accounts for the local rows being absent.
  players->Composition.Compose(remote, *remote.SpawnPlayerData, false);
  EXPECT_EQ(Keys(remote), SharedRows());

  EXPECT_FALSE(local->GetController<StatsController>()->Stats().empty());
  // An inspected player: the profile's reduced composition, its stats its own.
  PlayerEntity inspected(Guid::NewGuid(), local->SpawnPlayerData->CharacterData->FactionId);
  // The inspected player has no spawn packet. Its profile is put together from the local player's
  // character data under the new entity's own PlayerGuid.
  ServerPlayerInformationPacket information;
  information.CharacterData = local->SpawnPlayerData->CharacterData;
  information.PlayerGuid = inspected.PlayerGuid;
  players->Composition.ComposeInspection(inspected, information);
  // Not a cut of SharedRows in the same order: equipment and bag come before skills and stats
  // here, and there is no health, combat settings, membership, mount or collections row.
  EXPECT_EQ(Keys(inspected),
            (std::vector<std::type_index>{
                typeid(CharacterDataController), typeid(EquipmentInventoryController),
                typeid(BagInventoryController), typeid(SkillsController), typeid(StatsController),
                typeid(NameController), typeid(PlayerGuildController), typeid(PlayerEldrithPointsController),
                typeid(PlayerPvpController), typeid(PlayerPartyController)}));
  // The inspected player's stats are read only after this call; the composition before it is
  // checked by its keys alone.
  inspected.ActivateControllers();
  EXPECT_FALSE(inspected.GetController<StatsController>()->Stats().empty());

  // Covers the whole log from the start-up on, so an error logged while any of the three players
  // was composed fails here.
  for (const auto& entry : e.log().Entries()) {
    EXPECT_FALSE(entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
        << entry.message;
  }
}

// A player's maximum health is one rule: the client's health controller and the sandbox's world, each
// with the shared stat rules, agree for every kind of character, with its equipment and its skills.
TEST_F(PlayerFeatureRowsTest, TheHealthControllersMaximumIsTheSandboxWorldsFullHealth) {
  EnterWorld();
  PlayerManager* players = PlayerManager::Instance();
  ASSERT_NE(players, nullptr);
  PlayerEntity* local = players->LocalPlayerEntity();
  ASSERT_NE(local, nullptr);
  const auto pack = SamplePackClient::Pack();
  auto maps = std::make_shared<const SandboxMaps>(SandboxMaps::Load(pack));
  ManualClock clock;
  // A world of its own beside the running servers, on a clock that moves only by hand and with a
  // send callback that drops its packets. It serves here only to answer FullHealth, from the items
  // set on the next line.
  GameWorld world(maps, clock, [](std::uint32_t, ServerPacket&) {});
  world.SetItems(std::make_shared<const SandboxItems>(SandboxItems::Load(pack)));

  // One kind of character. Empty skills leave those of the spawn packet as they are, while empty
  // worn means that nothing is worn, since the equipment is cleared for all rows.
  struct Row {
    const char* name;
    std::vector<Skill> skills;
    std::vector<std::int32_t> worn;  // each in the bag too, whole
  };
  // A skill is given by its experience, so level 12 is first turned into the experience it takes.
  const std::int64_t vitality = Experience::XpForLevel(SkillType::Vitality, 12);
  const Row rows[] = {
      {"as spawned", {}, {}},
      {"with vitality", {Skill(SkillType::Vitality, vitality)}, {}},
      {"with the practice blade", {}, {119}},
      {"with hood and boots", {Skill(SkillType::Vitality, vitality)}, {124, 125}},
  };
  for (const Row& row : rows) {
    auto message = std::make_shared<ServerSpawnPlayerPacket>(*local->SpawnPlayerData);
    // The row starts from a fresh copy of the spawn packet under an id of its own, so nothing
    // carries over from the row before.
    message->ServerInstanceId = Guid::NewGuid();
    if (!row.skills.empty()) message->Skills = GameWorld::CompleteSkills(row.skills);
    message->EquipmentItems.clear();
    message->BagInventory.clear();
    // The number is raised only at its second use, so an item has the same slot id in the bag and
    // in the equipment. For {124, 125}, item 124 gets 1 in both lists and item 125 gets 2.
    std::int16_t slotId = 1;
    for (const std::int32_t itemId : row.worn) {
      auto stack = std::make_shared<InventorySlot>();
      stack->ItemId = itemId;
      stack->ItemCount = 1;
      stack->SlotId = slotId;
      message->BagInventory.push_back(stack);
      auto worn = std::make_shared<EquipmentInventorySlot>();
      worn->ItemId = itemId;
      worn->SlotId = slotId++;
      message->EquipmentItems.push_back(worn);
    }
    PlayerEntity player(message);
    players->Composition.Compose(player, *message, false);
    const auto* health = player.GetController<HealthController>();
    ASSERT_NE(health, nullptr) << row.name;
    // Composing leaves the MaxHealth field at 0, so the positive value checked next cannot have
    // been read from it.
    EXPECT_EQ(health->MaxHealth, 0) << row.name;
    EXPECT_GT(health->GetMaxHealth(), 0) << row.name;
    // Both sides are given the same message, so a difference can only come from how they work the
    // maximum out.
    EXPECT_EQ(health->GetMaxHealth(), world.FullHealth(*message)) << row.name;
  }
  // The vitality row is no copy of the plain one.
  auto plain = std::make_shared<ServerSpawnPlayerPacket>(*local->SpawnPlayerData);
  // Differs from plain in its skills alone. Without this check the rows above would also pass if
  // both sides ignored vitality.
  auto trained = std::make_shared<ServerSpawnPlayerPacket>(*plain);
  trained->Skills = GameWorld::CompleteSkills({Skill(SkillType::Vitality, vitality)});
  EXPECT_GT(world.FullHealth(*trained), world.FullHealth(*plain));
}

}  // namespace
}  // namespace varnhold

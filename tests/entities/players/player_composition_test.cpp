/*
 * Builds a test world with a prefab, a pool and a player manager, then checks which controllers
 * players get, in what order, and when events sent during set-up arrive. A spawn message from the
 * scripted server reaches the manager, which runs its composition rows by number, places the body
 * and activates the entity. Two extra rows, 5 and 15, show where outside controllers fall and log
 * an early event. Inspected players take another route: they come from an information packet, have
 * no body and get a shorter list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/definitions/character_data_manager.h"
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
#include "entities/players/player_pool.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/skills_controller.h"
#include "entities/spawn_world.h"

namespace varnhold {
namespace {

constexpr const char* kPlayerTemplate = "Assets/Prefabs/Player.prefab";

// Sends an event to its entity while it activates.
class AnnouncingController : public Controller {
 public:
  explicit AnnouncingController(std::vector<std::string>* log) : log(log) {}
  void Activate() override {
    auto* player = dynamic_cast<PlayerEntity*>(NetworkEntity());
    // Reads Body() without a check, which holds because this controller is added on a spawn row
    // and so is not given to inspected players, which have no body.
    log->push_back("activate at " + player->Body()->GetComponent<BodyActions>()->tile.ToString());
    EntityEventSystem::SendEvent(EventType::StatsDirty, NetworkEntity());
  }
  void Deactivate() override {}
  std::vector<std::string>* log;
};

// A controller of a module above the entities, added between this module's rows.
class RowFiveController : public Controller {
 public:
  void Activate() override {}
  void Deactivate() override {}
};

class AnnouncingPlayerManager : public PlayerManager {
 public:
  std::vector<std::string> log;
  std::vector<std::shared_ptr<PlayerEntity>> shown;

  void Awake() override {
    // The base set-up comes first, yet a row added after it can land in the middle, as row 5 does
    // between CombatSettingsController and SkillsController: the number places a row, not the time
    // of adding.
    PlayerManager::Awake();
    Composition.AddSpawnRow(5, [](PlayerEntity& player, const ServerSpawnPlayerPacket&) {
      player.AddController<RowFiveController>(std::make_shared<RowFiveController>());
    });
    Composition.AddSpawnRow(15, [this](PlayerEntity& player, const ServerSpawnPlayerPacket&) {
      player.AddController<AnnouncingController>(std::make_shared<AnnouncingController>(&log));
      player.EventInstanceObserver()->Subscribe(
          EventType::StatsDirty, [this, &player](const std::shared_ptr<IEventData>&) {
            log.push_back("delivered at " + player.Body()->GetComponent<BodyActions>()->tile.ToString());
          });
    });
  }

 protected:
  // Holding the entities keeps both alive, so their addresses can be compared: a freed first one
  // could lend its address to the second.
  void ShowPlayerInfo(std::shared_ptr<PlayerEntity> player) override { shown.push_back(std::move(player)); }
};

class PlayerCompositionTest : public SpawnWorld {
 protected:
  PlayerCompositionTest() {
    world.Engine().assets().RegisterPrefab(
        kPlayerTemplate, [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
          engine::SceneObject& o = scene.CreateObject("Player", parent);
          o.AddComponent<NetworkEntityComponent>();
          o.AddComponent<BodyActions>();
          o.AddComponent<FakeDissolve>();
          return o;
        });
    world.Common().AddComponent<CharacterCreationData>().PlayerTemplate = kPlayerTemplate;
    pool = &world.Common().AddComponent<PlayerPool>();
    manager = &world.Engine().CreateObject("Players").AddComponent<AnnouncingPlayerManager>();
    players->local = nullptr;
    world.Pump();
    // The prefab, its path and the pool are ready before the local spawn message goes out; once
    // EnablePending has finished, the local player has a placed, active body. ASSERT cannot be
    // used in a constructor, hence EXPECT.
    EXPECT_TRUE(world.Run(pool->LoadPool()));
    world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), {2, 3}, Map));
    EXPECT_TRUE(world.Run(manager->EnablePending(false)));
  }

  static std::vector<std::type_index> Keys(const PlayerEntity& player) {
    std::vector<std::type_index> keys;
    for (const auto& [key, controller] : player.Controllers()) keys.push_back(key);
    return keys;
  }

  PlayerPool* pool = nullptr;
  AnnouncingPlayerManager* manager = nullptr;
};

TEST_F(PlayerCompositionTest, RemoteAndLocalPlayersGetTheirControllersInOrder) {
  // Sent after EnablePending, so the remote player is spawned within the Send and can be looked up
  // at once.
  auto remote = world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(Guid::NewGuid(), {4, 4}, Map));
  const PlayerEntity& other = *manager->RemotePlayers().at(remote->ServerInstanceId);
  const std::vector<std::type_index> shared = {
      typeid(CharacterDataController),  typeid(StatsController),       typeid(HealthController),
      typeid(CombatSettingsController), typeid(RowFiveController),     typeid(SkillsController),
      typeid(PlayerPvpController),      typeid(PlayerMountController), typeid(NameController),
      typeid(AnnouncingController)};
  EXPECT_EQ(Keys(other), shared);
  EXPECT_EQ(other.GetController<PlayerAuthController>(), nullptr);

  std::vector<std::type_index> localKeys = shared;
  localKeys.push_back(typeid(PlayerAuthController));
  localKeys.push_back(typeid(PlayerBuffController));
  localKeys.push_back(typeid(PlayerDisconnectController));
  EXPECT_EQ(Keys(*manager->LocalPlayerEntity()), localKeys);
  EXPECT_EQ(manager->LocalPlayerEntity()->GetController<HealthController>()->MaxHealth, 0);
}

TEST_F(PlayerCompositionTest, EventsSentWhileControllersActivateArriveWhenTheEntityActivates) {
  // Sent before the body was placed, delivered after the spawn placed it.
  EXPECT_EQ(manager->log, (std::vector<std::string>{"activate at X:0 Z:0", "delivered at X:2 Z:3"}));
  engine::SceneObject* body = manager->LocalPlayerEntity()->Body();
  EXPECT_TRUE(body->activeSelf());
  EXPECT_EQ(body->GetComponent<FakeDissolve>()->calls, (std::vector<std::string>{"reset"}));
}

TEST_F(PlayerCompositionTest, AnInspectionBuildsAnEntityOfItsOwnEachTimeWithActiveControllers) {
  auto answer = std::make_shared<ServerPlayerInformationPacket>();
  answer->PlayerGuid = Guid::NewGuid();
  answer->CharacterData = std::make_shared<CharacterData>();
  // The same packet goes in twice; the second must build a new entity and not hand out the first
  // again.
  world.Server().Send(answer);
  world.Server().Send(answer);
  ASSERT_EQ(manager->shown.size(), 2u);
  EXPECT_NE(manager->shown[0], manager->shown[1]);
  const PlayerEntity& inspected = *manager->shown[0];
  // The server guid stays empty and the player's id sits in PlayerGuid, which keeps an inspection
  // apart from a spawned player. The last check makes sure it is not listed under the empty guid
  // either.
  EXPECT_EQ(inspected.ServerGuid(), Guid::Empty);
  EXPECT_EQ(inspected.PlayerGuid, answer->PlayerGuid);
  EXPECT_EQ(inspected.Body(), nullptr);
  EXPECT_FALSE(inspected.Initialized());
  // The order differs from a spawned player's, with skills ahead of stats, and rows 5 and 15 are
  // absent because they were added as spawn rows.
  EXPECT_EQ(Keys(inspected),
            (std::vector<std::type_index>{typeid(CharacterDataController), typeid(SkillsController),
                                          typeid(StatsController), typeid(NameController),
                                          typeid(PlayerPvpController)}));
  EXPECT_TRUE(manager->AllPlayers().count(Guid::Empty) == 0);
}

}  // namespace
}  // namespace varnhold

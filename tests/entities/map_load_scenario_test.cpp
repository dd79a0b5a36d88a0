/*
 * Plays a map load against a scripted server and checks what becomes of players, NPCs, statics and
 * chests that arrive before, during and after it. Spawns that come too early are held by their
 * managers until the player manager's load routine lets them go, players first and chests last.
 * The fixture builds the maps, definitions, scene manager and pools; the first test then marks the
 * game scene as loaded by hand, midway through. A second test resets the managers and checks that
 * they and their pools are empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/map_collection_definition.h"
#include "core/scenes/scene_manager.h"
#include "entities/bodies/spawn_rules.h"
#include "entities/players/player_manager.h"
#include "entities/spawn_world.h"
#include "entities/zones/map_collection.h"
#include "shared/packets/client/character_packets.h"
#include "ui/framework/hud_manager.h"

namespace varnhold {
namespace {

// The composition reduced to a body with its character actions.
class ScenarioPlayerManager : public PlayerManager {
 protected:
  // The body gets its link component before SetBody(), since an entity treats a body without one
  // as no body when it starts routines. The controllers are activated before the entity itself.
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    SpawnRules::CatchUp(*player);
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    player->CharacterActionsController = &body.AddComponent<BodyActions>();
    player->SetBody(&body);
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  // Bodies here are created directly and come from no pool, so there is nothing to hand back.
  void ReleasePlayerBody(engine::SceneObject&) override {}
  std::shared_ptr<PlayerEntity> ComposeInspectedPlayer(const ServerPlayerInformationPacket&) override {
    return nullptr;
  }
};

// Height of the test ground. It is not zero, so a body left at height zero fails the checks at the
// end of the first test.
constexpr float kGround = 4;

class MapLoadScenarioTest : public SpawnWorld {
 protected:
  MapLoadScenarioTest() {
    world.Grid().AddMap(0, "Void", 0, 0, 8, 8);
    // The origin is not zero, so mixing up world and map-local tiles shows: world tile {8, 8} is
    // {24, 24} on this map.
    world.Grid().AddMap(Map, "Isle", -16, -16, 64, 64);
    world.AddGround(kGround);
    auto list = std::make_shared<MapCollectionDefinition>();
    // MapItems is empty until emplace(), which must come before the push_back through it below.
    list->MapItems.emplace();
    auto definition = std::make_shared<MapDefinition>();
    definition->MapDataDefinition = std::make_shared<MapDataDefinition>();
    definition->MapDataDefinition->MapId = Map;
    auto config = std::make_shared<InstanceMapConfigData>();
    config->MapId = Map;
    definition->MapDataDefinition->InstanceMapConfigData.push_back(config);
    list->MapItems->push_back(definition);
    world.Engine().assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    world.Common().AddComponent<MapCollection>();
    scenes = &world.Common().AddComponent<SceneManager>();
    world.Common().AddComponent<HudManager>();
    manager = &world.Engine().CreateObject("Players").AddComponent<ScenarioPlayerManager>();
    // No local player at the start; the tests bring one in with a spawn message for the client's
    // own id.
    players->local = nullptr;
    world.Pump();
    LoadPools();
  }

  // LoadedScenes has no value before emplace(), so the entry can only be written after it. The
  // first test calls this late, so that the spawns sent during the load find the scene still
  // missing.
  void MarkGameSceneLoaded() {
    scenes->LoadedScenes.emplace();
    scenes->LoadedScenes->Add("Game");
    (*scenes->LoadedScenes)["Game"] = std::make_shared<SceneManager::SceneData>(
        SceneManager::SceneData{nullptr, PlayerManager::kGameScene});
  }
  // A message of another type gives a null cast and adds 0. The const_cast is needed because this
  // method is const and Sent() is called on the world as non-const.
  int LoadingCompletes() const {
    int count = 0;
    for (const auto& sent : const_cast<vhtest::TestWorld&>(world).Sent())
      count += dynamic_cast<ClientLoadingCompletePacket*>(sent.get()) ? 1 : 0;
    return count;
  }
  // The new id makes this someone other than the local player. The returned packet carries that
  // id, which the tests use for their lookups.
  std::shared_ptr<ServerSpawnPlayerPacket> SendRemote(TilePosition at, std::int32_t mapId = Map) {
    return world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(Guid::NewGuid(), at, mapId));
  }

  ScenarioPlayerManager* manager = nullptr;
  SceneManager* scenes = nullptr;
};

// Sends an early and a late spawn of each kind, so that both those from before the load and those
// from during it are covered. Two remote players and two chests give the four entries expected in
// the order list.
TEST_F(MapLoadScenarioTest, EveryKindWaitsThroughTheLoadAndIsReleasedInOrderOnTheGround) {
  // Before the load: the managers wait from their start.
  world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), {2, 2}, Map));
  auto earlyPlayer = SendRemote({3, 3});
  auto earlyNpc = world.Server().Send(NpcSpawn(Wolf, {4, 4}));
  auto earlyStatic = world.Server().Send(StaticSpawn(Sign, {5, 5}));
  auto earlyChest = world.Server().Send(ChestSpawn({6, 6}));
  EXPECT_TRUE(npcs->IsPending(earlyNpc->ServerInstanceId));
  EXPECT_TRUE(statics->IsPending(earlyStatic->ServerInstanceId));
  EXPECT_TRUE(chests->IsPending(earlyChest->ServerInstanceId));

  // What each kind saw of the others when it was released.
  std::vector<std::string> order;
  // Each callback notes how many of another kind exist at that moment, which turns the release
  // order into text. A player released after an NPC would write a count above 0.
  manager->OnRemotePlayerSpawned += [&](const RemotePlayerSpawnedEventData&) {
    order.push_back("player npcs=" + std::to_string(npcs->Spawned().size()));
  };

  bool done = false;
  // Captures nothing on purpose: parameters are copied into the coroutine, while captures would be
  // read through the lambda object on each resume.
  auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
    co_yield r;
    *flag = true;
  };
  manager->StartRoutine(run(manager->LoadAfterPlayerDataReceived(), &done));
  // The local player must exist by now, because the chest callback subscribes on its observer.
  world.Pump(5);
  ASSERT_NE(manager->LocalPlayerEntity(), nullptr);
  manager->LocalPlayerEntity()->EventInstanceObserver()->Subscribe(
      EventType::LootBagsUpdated, [&](const std::shared_ptr<IEventData>&) {
        order.push_back("chest statics=" + std::to_string(statics->Spawned().size()));
      });

  // During the load: more of each, their updates, and entities on another map.
  auto latePlayer = SendRemote({7, 7});
  auto lateNpc = world.Server().Send(NpcSpawn(Wolf, {8, 8}));
  auto lateStatic = world.Server().Send(StaticSpawn(Sign, {9, 9}));
  auto lateChest = world.Server().Send(ChestSpawn({10, 10}));
  auto offPlayer = SendRemote({1, 1}, OtherMap);
  auto offNpc = world.Server().Send(NpcSpawn(Wolf, {1, 1}, OtherMap));
  // Sent for an NPC that is still waiting, so the move has to be kept and applied on release.
  auto move = std::make_shared<ServerMoveEntityPacket>();
  move->ServerInstanceId = lateNpc->ServerInstanceId;
  move->Path = {{8 + 16, 8 + 16}, {8 + 16, 12 + 16}};  // map-local tiles: the map starts at -16
  move->Speed = 2;
  world.Server().Send(move);
  // Here neither the attacker nor its target has been released yet.
  auto attack = std::make_shared<ServerStartAttackEntityPacket>();
  attack->ServerInstanceId = latePlayer->ServerInstanceId;
  attack->TargetGuid = lateNpc->ServerInstanceId;
  world.Server().Send(attack);
  EXPECT_TRUE(manager->RemotePlayers().empty());

  MarkGameSceneLoaded();
  ASSERT_TRUE(world.PumpUntil([&] { return done; }));
  // The chests' item model loads on demand, a frame or more after their release.
  ASSERT_TRUE(world.PumpUntil([&] { return chests->Spawned().size() == 2; }));

  for (const auto& m : {earlyPlayer, latePlayer})
    EXPECT_EQ(manager->RemotePlayers().count(m->ServerInstanceId), 1u);
  for (const auto& m : {earlyNpc, lateNpc}) EXPECT_NE(npcs->GetNpc(m->ServerInstanceId), nullptr);
  for (const auto& m : {earlyStatic, lateStatic}) EXPECT_NE(statics->GetEntity(m->ServerInstanceId), nullptr);
  for (const auto& m : {earlyChest, lateChest}) EXPECT_NE(chests->GetChest(m->ServerInstanceId), nullptr);
  // Spawns for the other map leave no player data and no NPC behind, and nothing pending either.
  EXPECT_EQ(manager->GetPlayerData(offPlayer->ServerInstanceId), nullptr);
  EXPECT_EQ(npcs->GetNpc(offNpc->ServerInstanceId), nullptr);
  EXPECT_FALSE(npcs->HasPending());

  // Players first (no NPC yet), chests last (every static already).
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], "player npcs=0");
  EXPECT_EQ(order[1], "player npcs=0");
  EXPECT_EQ(order[2], "chest statics=2");
  EXPECT_EQ(order[3], "chest statics=2");

  // The updates while waiting: the NPC walks from its path's start, the player attacks.
  EXPECT_EQ(npcs->GetNpc(lateNpc->ServerInstanceId)->Body()->GetComponent<BodyActions>()->path, move->Path);
  EXPECT_EQ(manager->RemotePlayers().at(latePlayer->ServerInstanceId)->CharacterAction.CharacterState,
            CharacterState::Combat);

  // On the ground, and one loading-complete message.
  EXPECT_NEAR(statics->GetEntity(lateStatic->ServerInstanceId)->Body()->transform().position().y, kGround,
              0.01f);
  EXPECT_NEAR(chests->GetChest(lateChest->ServerInstanceId)->Body()->transform().position().y, kGround,
              0.01f);
  EXPECT_NEAR(npcs->GetNpc(earlyNpc->ServerInstanceId)->Body()->transform().position().y, kGround, 0.01f);
  EXPECT_EQ(LoadingCompletes(), 1);

  // After the load: at once.
  auto after = world.Server().Send(NpcSpawn(Wolf, {11, 11}));
  EXPECT_NE(npcs->GetNpc(after->ServerInstanceId), nullptr);
  auto afterPlayer = SendRemote({12, 12});
  EXPECT_EQ(manager->RemotePlayers().count(afterPlayer->ServerInstanceId), 1u);
}

TEST_F(MapLoadScenarioTest, ResetOnReconnectLeavesNoBodyInTheWorld) {
  world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), {2, 2}, Map));
  // Opens the managers directly, without the load routine, so the spawns below need no wait for
  // the scene.
  ASSERT_TRUE(world.Run(ISpawnManager::EnablePendingAll(false)));
  SendRemote({3, 3});
  world.Server().Send(NpcSpawn(Wolf, {4, 4}));
  world.Server().Send(StaticSpawn(Sign, {5, 5}));
  auto chest = world.Server().Send(ChestSpawn({6, 6}));
  ASSERT_TRUE(world.PumpUntil([&] { return chests->GetChest(chest->ServerInstanceId) != nullptr; }));
  // Reset() may free the body, and a Ref turns false when that happens. This is why the last check
  // accepts either a gone body or one marked for destruction.
  engine::Ref<engine::SceneObject> chestBody = chests->GetChest(chest->ServerInstanceId)->Body();
  manager->Reset();
  npcs->Reset();
  statics->Reset();
  chests->Reset();
  world.Pump();
  EXPECT_TRUE(manager->AllPlayers().empty());
  EXPECT_TRUE(npcs->Spawned().empty());
  EXPECT_TRUE(statics->Spawned().empty());
  EXPECT_TRUE(chests->Spawned().empty());
  // NPC and static bodies go back to their pools, so none may still count as handed out.
  EXPECT_EQ(npcPool->HandedOutCount(kWolf), 0u);
  EXPECT_EQ(staticPool->HandedOutCount(kSign), 0u);
  EXPECT_TRUE(!chestBody || chestBody->IsDestroyPending());  // chest bodies go with their chests
}

}  // namespace
}  // namespace varnhold

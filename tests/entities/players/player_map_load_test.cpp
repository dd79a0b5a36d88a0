/*
 * Drives the player manager's map loading inside a test world with a scripted server. The manager
 * is subclassed so that spawning builds a small body, while the player entity itself comes from a
 * spawn packet. The loading calls are routines, so they advance only while a test runs them or
 * pumps frames. Order matters: maps and ground are set up first, then the local player is
 * announced, then the load is run, and last the manager's flags, the body's position and the sent
 * packets are read. A recording introduction component shows which new-player steps the load asked
 * for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/map_collection_definition.h"
#include "core/scenes/scene_manager.h"
#include "core/services/network_entity_component.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/players/inew_player_introduction.h"
#include "entities/players/player_manager.h"
#include "entities/zones/map_collection.h"
#include "shared/map/map_constants.h"
#include "shared/packets/client/character_packets.h"
#include "support/world/test_world.h"
#include "ui/framework/hud_manager.h"
#include "world/maps/ispawn_manager.h"

namespace varnhold {
namespace {

// Stands in for the player composition: a body with its character actions, placed by its activation.
class BodyPlayerManager : public PlayerManager {
 public:
  // Counts calls to SpawnPlayer, so a test can tell a repeated spawn from a single one.
  int spawns = 0;

 protected:
  // Builds the body in dependency order: the components exist and the entity knows its body before
  // the controllers and the entity are activated. The height of 50 is deliberately not the ground
  // height, which gives FixHeights something to correct.
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    ++spawns;
    const TilePosition tile = player->Position();
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    auto& actions = body.AddComponent<CharacterActionsController>();
    player->SetBody(&body);
    player->CharacterActionsController = &actions;
    actions.SetMapPosition({static_cast<float>(tile.X), 50, static_cast<float>(tile.Z)}, player->MapId());
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  void ReleasePlayerBody(engine::SceneObject&) override {}
  std::shared_ptr<PlayerEntity> ComposeInspectedPlayer(const ServerPlayerInformationPacket&) override {
    return nullptr;
  }
};

// The quests' and helper's side of the first map entry.
class RecordingIntroduction : public engine::Component, public INewPlayerIntroduction {
 public:
  // Registers under the interface's type rather than its own, so code that looks up
  // INewPlayerIntroduction finds this recorder.
  void Awake() override {
    engine().singletons().Set(typeid(INewPlayerIntroduction), engine::Ref<engine::Component>(this));
  }
  void HandleServerProgressOnLoad(PlayerEntity&) override { calls.push_back("progress"); }
  bool IsNewPlayer(PlayerEntity&) override {
    // Makes the question itself fail, to show that a load survives an exception from the
    // introduction.
    if (failAsking) throw std::runtime_error("no quest controller");
    return newPlayer;
  }
  std::int32_t CombatLevel(PlayerEntity&) override { return combatLevel; }
  // Completes the step within the call, so a chain of steps runs through without extra frames and
  // the recorded order is the order in which they were requested.
  void StartHelperStep(std::int32_t step, std::function<void()> onComplete) override {
    calls.push_back("step " + std::to_string(step));
    onComplete();
  }
  std::vector<std::string> calls;
  bool newPlayer = true;
  bool failAsking = false;
  std::int32_t combatLevel = 1;
};

constexpr std::int32_t kMap = 2;
// Differs from the spawn height of 50, so a body at about 7 must have been moved onto the ground.
constexpr float kGround = 7;

class PlayerMapLoadTest : public ::testing::Test {
 protected:
  PlayerMapLoadTest() {
    // Both maps cover 32 by 32 tiles from the origin. Tiles such as {4, 5} are inside, while an X
    // of 400000 is far outside.
    world.Grid().AddMap(kMap, "Isle", 0, 0, 32, 32);
    world.Grid().AddMap(MapConstants::TutorialMapId, "Ship", 0, 0, 32, 32);
    world.AddGround(kGround);
    players = &world.Common().AddComponent<BodyPlayerManager>();
    world.Pump();
  }

  // The packet is handled before Send returns, so the entity can be read on the next line without
  // pumping a frame.
  PlayerEntity* AnnounceLocal(TilePosition at = {4, 5}, std::int32_t mapId = kMap) {
    world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), at, mapId));
    return players->LocalPlayerEntity();
  }

  // The map registry with one map per id, each with one configuration, and the game scene loaded.
  void AddMapRegistryAndGameScene() {
    auto list = std::make_shared<MapCollectionDefinition>();
    // The item list is optional and starts without a value, so it has to be created before maps
    // are pushed into it.
    list->MapItems.emplace();
    for (std::int32_t id : {kMap, MapConstants::TutorialMapId}) {
      auto map = std::make_shared<MapDefinition>();
      map->MapDataDefinition = std::make_shared<MapDataDefinition>();
      map->MapDataDefinition->MapId = id;
      auto config = std::make_shared<InstanceMapConfigData>();
      config->MapId = id;
      map->MapDataDefinition->InstanceMapConfigData.push_back(config);
      list->MapItems->push_back(map);
    }
    // The lambda holds its own shared pointer, which keeps the list alive after this method
    // returns. Registration comes before the MapCollection is added, so the asset is available by
    // the time the components get their first frames.
    world.Engine().assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    world.Common().AddComponent<MapCollection>();
    scenes = &world.Common().AddComponent<SceneManager>();
    hud = &world.Common().AddComponent<HudManager>();
    world.Pump();
  }

  // Separate from the registry setup so that a test can hold a load at its wait for the game scene
  // and release it later. It needs AddMapRegistryAndGameScene first, because scenes is null until
  // then.
  void MarkGameSceneLoaded() {
    scenes->LoadedScenes.emplace();
    scenes->LoadedScenes->Add("Game");
    (*scenes->LoadedScenes)["Game"] = std::make_shared<SceneManager::SceneData>(
        SceneManager::SceneData{nullptr, PlayerManager::kGameScene});
  }

  // Looks through everything sent since the world was made, so a result of 1 shows both that the
  // packet went out and that it was not repeated.
  int LoadingCompletes() const {
    int count = 0;
    for (const auto& sent : world.Sent())
      count += dynamic_cast<ClientLoadingCompletePacket*>(sent.get()) ? 1 : 0;
    return count;
  }

  // The world owns the components; the pointers below only refer to them. The scene and HUD
  // pointers stay null in tests that skip the registry setup.
  vhtest::TestWorld world;
  BodyPlayerManager* players = nullptr;
  SceneManager* scenes = nullptr;
  HudManager* hud = nullptr;
};

TEST_F(PlayerMapLoadTest, RegistersAsThePlayersSpawnManagerAndStreamingPlayer) {
  // The casts matter because a base class part can have a different address from the whole object,
  // and the registries hand out the interface pointer.
  EXPECT_EQ(ISpawnManager::Of(SpawnManagerKind::Players), static_cast<ISpawnManager*>(players));
  EXPECT_EQ(ISpawnManager::All().size(), 1u);
  EXPECT_EQ(IStreamingPlayer::Instance(), static_cast<IStreamingPlayer*>(players));
  EXPECT_EQ(ILocalPlayerMapLoader::Instance(), static_cast<ILocalPlayerMapLoader*>(players));
  EXPECT_FALSE(players->LocalPositionSet());
  EXPECT_FALSE(players->SafeToSpawn());
  world.Engine().Destroy(players);
  // The registration is checked only after a frame, which lets the engine carry out the
  // destruction.
  world.Pump();
  EXPECT_EQ(ISpawnManager::Of(SpawnManagerKind::Players), nullptr);
}

TEST_F(PlayerMapLoadTest, EnablePendingHoldsBackThenSpawnsTheLocalPlayerOnce) {
  AnnounceLocal();
  // Passing true holds spawning back: the player is already announced, yet no body appears. The
  // later call with false lifts the hold and spawns it.
  ASSERT_TRUE(world.Run(players->EnablePending(true)));
  EXPECT_FALSE(players->SafeToSpawn());
  EXPECT_EQ(players->spawns, 0);
  ASSERT_TRUE(world.Run(players->EnablePending(false)));
  EXPECT_TRUE(players->SafeToSpawn());
  EXPECT_EQ(players->spawns, 1);
  // A second release must do nothing, because the player already has a body.
  ASSERT_TRUE(world.Run(players->EnablePending(false)));
  EXPECT_EQ(players->spawns, 1);
  EXPECT_NE(players->LocalPlayerActiveTransform(), nullptr);
}

TEST_F(PlayerMapLoadTest, FixHeightsPutsTheLocalBodyOnTheLoadedGround) {
  world.LoadMap(kMap);
  AnnounceLocal({4, 5});
  players->SpawnLocalPlayer();
  engine::Transform* body = players->LocalPlayerActiveTransform();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->position().y, 50);

  // Only the height may change: the body goes from (4, 50, 5) to about (4, 7, 5).
  players->FixHeights();
  EXPECT_FLOAT_EQ(body->position().x, 4);
  EXPECT_FLOAT_EQ(body->position().z, 5);
  EXPECT_NEAR(body->position().y, kGround, 0.01f);
  // Placing through the streaming interface moves the same body.
  EXPECT_TRUE(players->SetLocalPlayerMapPosition({9, 1, 9}, kMap));
  EXPECT_FLOAT_EQ(body->position().x, 9);
}

TEST_F(PlayerMapLoadTest, SafePositionsCountOnlyPlayersOnTheActiveMap) {
  world.LoadMap(kMap);
  EXPECT_TRUE(players->AreEntitiesInSafePositions());  // no players, no active map
  AddMapRegistryAndGameScene();
  auto* maps = MapCollection::Instance();
  AnnounceLocal({4, 5});
  players->SpawnLocalPlayer();
  struct Row {
    const char* name;
    std::int32_t activeMap;
    TilePosition tile;
    bool safe;
  };
  // The last two rows share the same bad tile. It counts as unsafe while map 2 is active, but is
  // ignored once the tutorial map is active, because the player is still on map 2.
  const Row rows[] = {
      {"on ground", kMap, {4, 5}, true},
      {"off the ground", kMap, {400000, 5}, false},
      {"on another map", MapConstants::TutorialMapId, {400000, 5}, true},
  };
  for (const Row& row : rows) {
    // A fresh map definition for each row changes only which map counts as active. The player's
    // own map stays kMap in the call below.
    maps->ActiveMap = std::make_shared<MapDefinition>();
    maps->ActiveMap->MapDataDefinition = std::make_shared<MapDataDefinition>();
    maps->ActiveMap->MapDataDefinition->MapId = row.activeMap;
    players->SetLocalPlayerMapPosition(
        {static_cast<float>(row.tile.X), kGround, static_cast<float>(row.tile.Z)}, kMap);
    EXPECT_EQ(players->AreEntitiesInSafePositions(), row.safe) << row.name;
  }
}

TEST_F(PlayerMapLoadTest, FirstMapEntryWaitsForThePlayerAndTheGameSceneAndSendsLoadingCompleteOnce) {
  AddMapRegistryAndGameScene();
  bool done = false;
  // Runs the load and raises a flag when it ends, so the test can stop between stages instead of
  // running straight through. The flag is a parameter, not a capture: parameters are copied into
  // the coroutine's frame, while captures live in the lambda object, which may be gone when the
  // routine resumes.
  auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
    co_yield r;
    *flag = true;
  };
  players->StartRoutine(run(players->LoadAfterPlayerDataReceived(), &done));
  // No player has been announced yet, so the load stops at its first wait and shows the text for
  // it.
  world.Pump(3);
  EXPECT_EQ(scenes->LoadingText, PlayerManager::kLoadingPlayerText);
  AnnounceLocal({4, 5});
  world.Pump(10);
  EXPECT_TRUE(players->BusyLoading());  // waiting for the game scene
  EXPECT_FALSE(players->SafeToSpawn());
  // A teleport meanwhile is dropped.
  ASSERT_TRUE(world.Run(players->LoadMap({0, 0, 0}, kMap, 0, true)));
  MarkGameSceneLoaded();
  // With the player known and the scene present, both waits are over and the load can finish.
  ASSERT_TRUE(world.PumpUntil([&] { return done; }));
  EXPECT_FALSE(players->BusyLoading());
  EXPECT_TRUE(players->SafeToSpawn());
  EXPECT_TRUE(players->LocalPositionSet());
  // One spawn and one loading-complete packet also show that the dropped teleport caused no second
  // pass.
  EXPECT_EQ(players->spawns, 1);
  EXPECT_EQ(MapCollection::Instance()->ActiveMapId(), kMap);
  EXPECT_EQ(LoadingCompletes(), 1);
  engine::Transform* body = players->LocalPlayerActiveTransform();
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->position().y, kGround, 0.01f);
}

TEST_F(PlayerMapLoadTest, TheIntroductionRunsOnlyForANewPlayerOnTheTutorialMapAtLevelOne) {
  struct Row {
    const char* name;
    std::int32_t mapId;
    bool newPlayer;
    std::int32_t level;
    bool fail;
    std::vector<std::string> calls;
    // The map marks where new players start (a pack without the tutorial map).
    bool newPlayerSpawn = false;
  };
  // The progress call comes first and happens in every row; the three steps follow in this order
  // only when the introduction runs.
  const std::vector<std::string> intro = {"progress", "step 55", "step 0", "step 50"};
  const std::vector<Row> rows = {
      {"new on the ship", MapConstants::TutorialMapId, true, 1, false, intro},
      {"returning", MapConstants::TutorialMapId, false, 1, false, {"progress"}},
      {"elsewhere", kMap, true, 1, false, {"progress"}},
      {"levelled", MapConstants::TutorialMapId, true, 2, false, {"progress"}},
      {"asking fails", MapConstants::TutorialMapId, true, 1, true, {"progress"}},
      {"new where the pack starts new players", kMap, true, 1, false, intro, true},
      {"returning where the pack starts new players", kMap, false, 1, false, {"progress"}, true},
  };
  // Each row builds its own world, so recorded calls, spawned players and loaded maps do not carry
  // over to the next.
  for (const Row& row : rows) {
    vhtest::TestWorld w;
    w.Grid().AddMap(row.mapId, "Map", 0, 0, 32, 32);
    auto list = std::make_shared<MapCollectionDefinition>();
    list->MapItems.emplace();
    auto map = std::make_shared<MapDefinition>();
    map->MapDataDefinition = std::make_shared<MapDataDefinition>();
    map->MapDataDefinition->MapId = row.mapId;
    map->MapDataDefinition->InstanceMapConfigData.push_back(std::make_shared<InstanceMapConfigData>());
    // The marker makes an ordinary map count as a starting map. With it, a new level 1 player on
    // map 2 gets the introduction, while the "elsewhere" row without it gets only the progress
    // call.
    if (row.newPlayerSpawn) {
      MapEntityAsset start;
      start.Position = {3, 3};
      start.Type = EntityType::NewPlayerSpawnPosition;
      start.MapId = row.mapId;
      start.InstanceIdGuid = Guid::NewGuid().ToString();
      map->MapDataDefinition->CommonMapEntities.push_back(start);
    }
    list->MapItems->push_back(map);
    w.Engine().assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    auto& manager = w.Common().AddComponent<BodyPlayerManager>();
    w.Common().AddComponent<MapCollection>();
    auto& sceneManager = w.Common().AddComponent<SceneManager>();
    auto& introduction = w.Common().AddComponent<RecordingIntroduction>();
    introduction.newPlayer = row.newPlayer;
    introduction.combatLevel = row.level;
    introduction.failAsking = row.fail;
    w.Pump();
    // The scene is marked as loaded and the player announced before the load starts, so neither
    // wait holds it up.
    sceneManager.LoadedScenes.emplace();
    sceneManager.LoadedScenes->Add("Game");
    (*sceneManager.LoadedScenes)["Game"] = std::make_shared<SceneManager::SceneData>(
        SceneManager::SceneData{nullptr, PlayerManager::kGameScene});
    w.Server().Send(vhtest::ScriptedServer::PlayerSpawn(w.LocalPlayerId(), {3, 3}, row.mapId));
    // The load must run to its end in the failing row too, where the introduction throws.
    ASSERT_TRUE(w.Run(manager.LoadAfterPlayerDataReceived())) << row.name;
    EXPECT_EQ(introduction.calls, row.calls) << row.name;
  }
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

TEST(PlayerManagerBodies, WithoutAPlayerBodyTheLocalPlayerStaysUnspawned) {
  vhtest::TestWorld world;
  // The plain manager is used here, without the body-building override. The spawn attempt is
  // logged and leaves no transform, but the player stays in the list of known players.
  auto& players = world.Common().AddComponent<PlayerManager>();
  world.Pump();
  world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), {1, 1}, 0));
  players.SpawnLocalPlayer();
  EXPECT_EQ(players.LocalPlayerActiveTransform(), nullptr);
  EXPECT_TRUE(world.Engine().log().Contains("No player body for " + world.LocalPlayerId().ToString()));
  EXPECT_TRUE(players.AllPlayers().count(world.LocalPlayerId()));
}

}  // namespace
}  // namespace varnhold

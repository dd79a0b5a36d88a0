/*
 * Runs map changes against recording fakes and checks the order of their steps, the resulting
 * active map, the low-memory handling and the lookup of map entities. The fixture registers two
 * maps as an asset and puts the fakes and the map collection on one object. The spawn managers
 * write into the participants' call list, so a single log shows the order across all of them.
 * Change empties that log, runs LoadMap to its end as a routine and returns what was recorded.
 */
#include "entities/zones/map_collection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../core/service_fakes.h"
#include "core/definitions/data_assets.h"
#include "engine/engine.h"
#include "shared/packets/client/character_packets.h"
#include "world/maps/imap_change_participants.h"
#include "world/maps/ispawn_manager.h"
#include "world/streaming/istreaming_player.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {
namespace {

// Records each step the map change asks of the entity side.
class RecordingParticipants : public engine::Component, public IMapChangeParticipants {
 public:
  std::vector<std::string> calls;
  // Called from LoadNpcPool, which lets a test act in the middle of a map change. It stays set for
  // later changes until a test clears it.
  std::function<void()> duringPools;
  engine::Routine LoadCinematics(std::string address) override {
    calls.push_back("cinematics " + address);
    co_return;
  }
  void CleanupMountAndPetPools() override { calls.push_back("cleanup"); }
  engine::Routine LoadNpcPool(std::int32_t mapId, std::int32_t configId, bool lazy,
                              TilePosition tile) override {
    // Writes map, configuration, an optional "lazy" and the tile, for example "npcs 2/0 lazy 0,0",
    // so that one string comparison covers every argument.
    calls.push_back("npcs " + std::to_string(mapId) + "/" + std::to_string(configId) +
                    (lazy ? " lazy " : " ") + std::to_string(tile.X) + "," + std::to_string(tile.Z));
    if (duringPools) duringPools();
    co_return;
  }
  engine::Routine LoadStaticObjectPool(std::int32_t, std::int32_t, bool, TilePosition) override {
    calls.push_back("statics");
    co_return;
  }
  void SetCurrentZoneFromPosition(engine::Vector3) override { calls.push_back("zone"); }
};

// One entity manager, writing its steps into the shared log under its name.
class RecordingSpawnManager : public engine::Component, public ISpawnManager {
 public:
  // Points to the participants' list and does not own it. It has to be set before the first map
  // change, since the methods below write through it unchecked.
  std::vector<std::string>* calls = nullptr;
  std::string name;
  engine::Routine EnablePending(bool pending) override {
    // The expected logs contain only "release" entries, so a run with true during a change would
    // add a "hold" and fail the comparison.
    calls->push_back((pending ? "hold " : "release ") + name);
    // Takes a frame before finishing, so the release order is checked with managers that do not
    // complete at once.
    co_yield engine::NextFrame{};
  }
  bool AreEntitiesInSafePositions() const override { return true; }
  void FixHeights() override { calls->push_back("heights " + name); }
};

// The player manager's side: a spawn manager that also places the local player.
class RecordingPlayer : public RecordingSpawnManager, public IStreamingPlayer {
 public:
  bool positionSet = true;
  bool LocalPositionSet() const override { return positionSet; }
  void SetLocalPositionSet(bool value) override { positionSet = value; }
  engine::Transform* LocalPlayerActiveTransform() const override { return &transform(); }
  bool SetLocalPlayerMapPosition(engine::Vector3 position, std::int32_t) override {
    transform().SetPosition(position);
    return true;
  }
  void SpawnLocalPlayer() override { calls->push_back("spawn"); }
  void FixLocalPlayerHeight() override { calls->push_back("local height"); }
};

MapEntityAsset Entity(const std::string& guid, EntityType type, int serverId) {
  MapEntityAsset a;
  a.InstanceIdGuid = guid;
  a.Type = type;
  a.ServerId = serverId;
  return a;
}

// Gives each configuration an id equal to its index, which the collection expects; a later test
// breaks this on purpose.
std::shared_ptr<MapDefinition> Map(int id, int configs, const std::string& label) {
  auto map = std::make_shared<MapDefinition>();
  map->MapDataDefinition = std::make_shared<MapDataDefinition>();
  map->MapDataDefinition->MapId = id;
  for (int c = 0; c < configs; ++c) {
    auto config = std::make_shared<InstanceMapConfigData>();
    config->ConfigId = c;
    config->MapId = id;
    map->MapDataDefinition->InstanceMapConfigData.push_back(config);
  }
  map->Label = label;
  map->LoadCinematicData = "Assets/Data/Cinematics/" + label + ".asset";
  // Only map 2 disallows pooled NPCs, which is why its pool step is the one logged as "lazy".
  map->AllowPoolNpcs = id != 2;
  return map;
}

class MapChange : public ::testing::Test {
 protected:
  MapChange() {
    auto list = std::make_shared<MapCollectionDefinition>();
    list->MapItems.emplace();
    auto first = Map(1, 2, "map-one");
    // Map 1 gets an NPC with server id 7 in configuration 0 only, and two common entities: an NPC
    // without a server id and a static entity with id 9. The counts in EntityQueries rest on these
    // three.
    first->MapDataDefinition->InstanceMapConfigData[0]->MapEntities->push_back(
        Entity("11111111-0000-4000-8000-000000000001", EntityType::Npc, 7));
    first->MapDataDefinition->CommonMapEntities.push_back(
        Entity("11111111-0000-4000-8000-000000000002", EntityType::Npc, 0));
    first->MapDataDefinition->CommonMapEntities.push_back(
        Entity("11111111-0000-4000-8000-000000000003", EntityType::StaticEntity, 9));
    auto second = Map(2, 1, "map-two");
    // The same instance id again: the first one stays.
    second->MapDataDefinition->CommonMapEntities.push_back(
        Entity("11111111-0000-4000-8000-000000000001", EntityType::Label, 0));
    list->MapItems->push_back(first);
    list->MapItems->push_back(second);
    engine.assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    auto& root = engine.CreateObject("World");
    network = &root.AddComponent<RecordingNetworkManager>();
    participants = &root.AddComponent<RecordingParticipants>();
    engine.singletons().Set(typeid(IMapChangeParticipants), engine::Ref<engine::Component>(participants));
    auto& player = root.AddComponent<RecordingPlayer>();
    engine.singletons().Set(typeid(IStreamingPlayer), engine::Ref<engine::Component>(&player));
    // The managers are registered as chests, npcs, statics and finally players, while the expected
    // log runs players, npcs, statics, chests. The order of a change therefore cannot come from
    // the order of registration.
    const std::vector<std::pair<SpawnManagerKind, std::string>> kinds = {
        {SpawnManagerKind::Chests, "chests"},
        {SpawnManagerKind::Npcs, "npcs"},
        {SpawnManagerKind::StaticEntities, "statics"}};
    for (const auto& [kind, name] : kinds) {
      auto& manager = root.AddComponent<RecordingSpawnManager>();
      manager.calls = &participants->calls;
      manager.name = name;
      ISpawnManager::Register(kind, manager);
    }
    player.calls = &participants->calls;
    player.name = "players";
    ISpawnManager::Register(SpawnManagerKind::Players, player);
    streamers = &root.AddComponent<StreamerManager>();
    maps = &root.AddComponent<MapCollection>();
    engine.Frame();
  }

  // Returns the log of this one change. The active map is kept between calls, so calling it twice
  // with the same map and configuration tests a reload.
  std::vector<std::string> Change(engine::Vector3 position, int mapId, int configId) {
    participants->calls.clear();
    bool done = false;
    // The routine and the flag are passed as parameters and not captured: a coroutine keeps its
    // parameters in its own frame, whereas captures live in the lambda object.
    auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
      co_yield r;
      *flag = true;
    };
    participants->StartRoutine(run(maps->LoadMap(position, mapId, configId), &done));
    // The limit keeps a change that never finishes from hanging the test; reaching it is reported
    // as a failure.
    EXPECT_TRUE(engine.RunUntil([&] { return done; }, 600));
    return participants->calls;
  }

  // Counts from the start of the test, because Change does not clear the network's record.
  int LoadingCompletes() const {
    return static_cast<int>(network->SentOf<ClientLoadingCompletePacket>().size());
  }

  engine::Engine engine;
  RecordingNetworkManager* network = nullptr;
  RecordingParticipants* participants = nullptr;
  StreamerManager* streamers = nullptr;
  MapCollection* maps = nullptr;
};

TEST_F(MapChange, EachBranchRunsItsSteps) {
  // What every change ends with, after the pools: the managers in their fixed order.
  const std::vector<std::string> tail = {
      "release players", "release npcs", "release statics", "release chests", "zone",
      "heights players", "heights npcs", "heights statics", "heights chests", "local height"};
  // Builds the log expected for a real change, in which only the map label and the NPC pool entry
  // vary.
  auto changed = [&](const std::string& map, const std::string& pool) {
    std::vector<std::string> calls = {"cinematics Assets/Data/Cinematics/" + map + ".asset", "spawn",
                                      "cleanup", pool, "statics"};
    calls.insert(calls.end(), tail.begin(), tail.end());
    return calls;
  };
  // A reload of the active map and configuration leaves out the cinematics and the spawn, and
  // otherwise runs the same steps. The tile comes from (3.2, 4.4), rounded to 3,4.
  std::vector<std::string> reloaded = {"cleanup", "npcs 1/0 3,4", "statics"};
  reloaded.insert(reloaded.end(), tail.begin(), tail.end());
  struct Row {
    const char* name;
    engine::Vector3 position;
    int mapId;
    int configId;
    std::vector<std::string> calls;
    bool changing;
  };
  // The rows build on one another: the second is a reload only because the first made map 1,
  // configuration 0 active. Reordering them changes the expected logs.
  const std::vector<Row> rows = {
      {"first change", {10.5f, 0, 11.5f}, 1, 0, changed("map-one", "npcs 1/0 10,12"), true},
      {"same map", {3.2f, 0, 4.4f}, 1, 0, reloaded, false},
      {"another configuration", {0, 0, 0}, 1, 1, changed("map-one", "npcs 1/1 0,0"), true},
      {"another map", {0, 0, 0}, 2, 0, changed("map-two", "npcs 2/0 lazy 0,0"), true},
  };
  int completes = 0;
  for (const auto& row : rows) {
    EXPECT_EQ(Change(row.position, row.mapId, row.configId), row.calls) << row.name;
    // Every row adds exactly one loading-complete packet, the reload included.
    EXPECT_EQ(LoadingCompletes(), ++completes) << row.name;
    EXPECT_EQ(maps->ActiveMapId(), row.mapId) << row.name;
    EXPECT_EQ(maps->ActiveMapConfigId(), row.configId) << row.name;
    EXPECT_FALSE(maps->ChangingMap());
    EXPECT_TRUE(StreamerManager::LocalPositionSet());
  }
  EXPECT_EQ(IActiveMap::Instance(), static_cast<IActiveMap*>(maps));
}

TEST_F(MapChange, UnknownMapOrConfigurationKeepsTheActiveMap) {
  Change({1, 0, 1}, 1, 0);
  // An unknown map, a configuration past the two that map 1 has, and a negative one. Each must be
  // refused before any step runs, so the log stays empty.
  for (auto [mapId, configId] : {std::pair{99, 0}, std::pair{1, 5}, std::pair{1, -1}}) {
    EXPECT_TRUE(Change({1, 0, 1}, mapId, configId).empty());
    EXPECT_EQ(maps->ActiveMapId(), 1);
    EXPECT_FALSE(maps->ChangingMap());
  }
  EXPECT_EQ(LoadingCompletes(), 1);
  EXPECT_TRUE(engine.log().Contains("Cannot change to map 99 configuration 0"));
}

TEST_F(MapChange, LowMemoryUnloadsOnlyOutsideAChange) {
  Change({0, 0, 0}, 1, 0);
  // Raises low memory while the pools load. During the change from map 1 to map 2 it must not
  // trigger an unload.
  participants->duringPools = [this] { engine.platform().lowMemory.Invoke(); };
  Change({0, 0, 0}, 2, 0);
  EXPECT_EQ(engine.assets().unloadUnusedRequests, 0);
  Change({0, 0, 0}, 2, 0);  // a same-map reload never counts as changing
  EXPECT_EQ(engine.assets().unloadUnusedRequests, 1);
}

TEST_F(MapChange, AConfigurationIdOtherThanItsIndexIsReported) {
  auto broken = Map(5, 2, "map-five");
  // The change to this map still succeeds below; the mismatch between id 7 and index 1 is only
  // logged.
  broken->MapDataDefinition->InstanceMapConfigData[1]->ConfigId = 7;
  auto list = std::make_shared<MapCollectionDefinition>();
  // Creates the list in place with one element, the broken map.
  list->MapItems.emplace(1, broken);
  // Replaces the fixture's list at the same address before the first map change, which then looks
  // up map 5 in the new list.
  engine.assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
  Change({0, 0, 0}, 5, 0);
  EXPECT_EQ(maps->ActiveMapId(), 5);
  EXPECT_TRUE(engine.log().Contains("Map 5 has configuration 7 at index 1"));
}

TEST_F(MapChange, SpawnTileRoundsHalvesToEven) {
  // 10.5 goes down to 10 and 11.5 up to 12, since a half goes to the even neighbour. Rounding
  // halves away from zero would give 11 for the first.
  EXPECT_EQ(MapCollection::SpawnTile({10.5f, 3, 11.5f}), TilePosition(10, 12));
  EXPECT_EQ(MapCollection::SpawnTile({-0.5f, 0, 2.5f}), TilePosition(0, 2));
}

TEST_F(MapChange, EntityQueries) {
  Change({0, 0, 0}, 1, 0);
  // One entity of configuration 0 plus the two common ones of map 1.
  EXPECT_EQ(maps->GetEntitiesForMap(1, 0).size(), 3u);
  const auto npcs = maps->GetEntitiesForMap(1, 0, EntityType::Npc);
  ASSERT_EQ(npcs.size(), 1u);  // the common NPC has no server id
  EXPECT_EQ(npcs[0]->ServerId, 7);
  EXPECT_EQ(maps->GetEntitiesForActiveMap().size(), 1u);
  // The two maps list four entities, but two of them share an instance id, which leaves three.
  EXPECT_EQ(maps->GetAllMapEntities().size(), 3u);
  auto first = maps->GetMapEntity(Guid::Parse("11111111-0000-4000-8000-000000000001"));
  ASSERT_TRUE(first);
  // The shared id belongs to an NPC in map 1 and a label in map 2; the NPC is listed first and is
  // kept.
  EXPECT_EQ(first->Type, EntityType::Npc);
  EXPECT_TRUE(engine.log().Contains("is listed twice"));
  EXPECT_FALSE(maps->GetMapEntity(Guid::Parse("11111111-0000-4000-8000-0000000000ff")));
  // Map 1 has configurations 0 and 1, so 2 is the first index past the end. This query throws,
  // whereas LoadMap logs and keeps the active map.
  EXPECT_THROW(maps->GetEntitiesForMap(1, 2), std::out_of_range);
}

}  // namespace
}  // namespace varnhold

/*
 * Declares the shared fixture for spawn tests, together with fakes that record calls instead of
 * acting on them. The fixture holds the test world by value and keeps plain pointers to the
 * components its constructor adds there. Tests derive from it, place the local player, load the
 * pools and enable the managers, then send spawn or destroy packets and check the managers, the
 * counters in the fakes and the logged errors.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/services/network_entity_component.h"
#include "entities/bodies/item_object_pool.h"
#include "entities/bodies/map_sources_fakes.h"
#include "entities/characters/character_world.h"
#include "entities/chests/chest_object_manager.h"
#include "entities/chests/ichest_inventory.h"
#include "entities/npcs/npc_controller.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_pool.h"
#include "entities/statics/static_entity_controller.h"
#include "entities/statics/static_entity_manager.h"
#include "entities/statics/static_object_pool.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/packets/server/work_packets.h"
#include "support/standing_body.h"
#include "support/world/test_world.h"
#include "ui/maps/imap_marker_system.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

using BodyActions = vhtest::StandingBody;

// Replaces the display name update with a counter and does not call the base version, so a test
// can tell how often a refresh was asked for.
class CountingStaticController : public StaticEntityController {
 public:
  void UpdateDisplayName() override { ++names; }
  int names = 0;
};

// Both calls only count. DestroyChest removes nothing, so the chest object stays until other code
// takes it away.
class FakeChestInventory : public engine::Component, public IChestInventory {
 public:
  void DestroyChest() override { ++destroyed; }
  void OpenChest() override { ++opened; }
  int opened = 0;
  int destroyed = 0;
};

// The two flags are plain fields that a test sets to choose the state of the marker system; by
// default it is initialized and not on a static map.
class FakeMarkerSystem : public engine::Component, public IMapMarkerSystem {
 public:
  bool Initialized() const override { return initialized; }
  bool IsStaticMap() const override { return staticMap; }
  // Searches the added list by instance id, so it knows just what AddMapEntityToMap received. An
  // empty list gives false.
  bool ContainsMapEntity(const Guid& id) const override {
    for (const auto& m : added) {
      if (m->InstanceId == id) return true;
    }
    return false;
  }
  // One fixed icon name counts as hidden. The fixture's sign uses "SignIcon" and so stays visible
  // in the minimap.
  bool HidesInMiniMap(const std::string& icon) const override { return icon == "HiddenIcon"; }
  // Duplicates are kept: adding one entity twice leaves two entries, which makes a repeated call
  // visible in the size of the list. The text argument is ignored.
  void AddMapEntityToMap(std::shared_ptr<MapEntityDefinition> mapEntity, const std::string&) override {
    added.push_back(std::move(mapEntity));
  }
  bool initialized = true;
  bool staticMap = false;
  std::vector<std::shared_ptr<MapEntityDefinition>> added;
};

// A test world with the three spawn managers of NPCs, static objects and chests, their pools over body
// templates registered in code, definitions, and a local player whose body is placed by hand.
class SpawnWorld : public ::testing::Test {
 protected:
  // The paths double as keys: prefabs are registered under them, definitions name them as
  // templates, and made counts by them.
  static constexpr const char* kWolf = "Assets/Prefabs/Npcs/Wolf.prefab";
  static constexpr const char* kDeer = "Assets/Prefabs/Npcs/Deer.prefab";
  static constexpr const char* kSeam = "Assets/Prefabs/Statics/Seam.prefab";
  static constexpr const char* kSign = "Assets/Prefabs/Statics/Sign.prefab";
  static constexpr const char* kShrine = "Assets/Prefabs/Statics/Shrine.prefab";
  static constexpr const char* kBag = "Assets/Prefabs/Items/LootBag.prefab";
  // A chest model that lacks its inventory.
  static constexpr const char* kBareBag = "Assets/Prefabs/Items/BareBag.prefab";
  // NPC, static object and item ids go to three separate definition managers. Far has no path
  // constant of its own.
  static constexpr std::int32_t Wolf = 1001, Deer = 1002, Seam = 2001, Sign = 2020, Shrine = 2030, Far = 2040,
                                Bag = 3001, BareBag = 3002;
  // Map is the default of the spawn helpers and of LoadPools. The constructor places nothing on
  // OtherMap.
  static constexpr std::int32_t Map = 1, OtherMap = 2;

  // The default seed lets TEST_F construct the fixture without arguments, while a derived fixture
  // can pass another one.
  explicit SpawnWorld(std::uint32_t seed = 1);

  // The local player's body on a map and tile (the managers read both); Clear for none.
  void PlaceLocalPlayer(std::int32_t mapId, TilePosition tile);
  void ClearLocalPlayer();
  // The pools filled for the map, as the map load fills them.
  void LoadPools(std::int32_t mapId = Map);
  // Every manager in the map-load order, left (false) or entered (true), each run to its end.
  void EnablePending(bool pending);

  std::shared_ptr<ServerSpawnNpcPacket> NpcSpawn(std::int32_t npcId, TilePosition at,
                                                 std::int32_t mapId = Map);
  std::shared_ptr<ServerSpawnStaticEntityPacket> StaticSpawn(std::int32_t id, TilePosition at,
                                                             std::int32_t mapId = Map);
  std::shared_ptr<ServerSpawnChestObjectPacket> ChestSpawn(TilePosition at, std::int32_t mapId = Map);
  void Destroy(const Guid& id);

  std::vector<std::string> Errors() const;
  int CountErrors(const std::string& text) const;

  // Declared first, so it is built before the members below and destroyed after them.
  vhtest::TestWorld world;
  // These pointers do not own their components. They are null until the constructor body fills
  // them.
  NpcDefinitionManager* npcDefinitions = nullptr;
  StaticObjectDefinitionManager* staticDefinitions = nullptr;
  ItemDefinitionManager* items = nullptr;
  FakeMapEntities* map = nullptr;
  NpcPool* npcPool = nullptr;
  StaticObjectPool* staticPool = nullptr;
  ItemObjectPool* itemPool = nullptr;
  WorldPlayerManager* players = nullptr;
  MenuManager* menus = nullptr;
  NpcManager* npcs = nullptr;
  StaticEntityManager* statics = nullptr;
  ChestObjectManager* chests = nullptr;
  std::shared_ptr<TestCharacter> local;
  engine::SceneObject* localBody = nullptr;
  // Bodies built so far, by prefab path. Indexing a path that was never built adds an entry with
  // the value 0.
  std::map<std::string, int> made;
};

}  // namespace varnhold

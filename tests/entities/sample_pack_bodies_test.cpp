/*
 * Loads the sample content pack from disk and checks that its game data and the bodies built in
 * code fit together: template paths load, enemy bodies carry the parts their weapon class needs,
 * the map pools fill, and the level-up effect returns to its pool. SetUp registers the assets and
 * templates, runs the definition managers to their end and offers the first map of the collection
 * as the source of map entities. The tests name ids, paths and counts from the pack, so a change
 * to its data may call for a change here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/character_data_manager.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/game_data_managers.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/map_collection_definition.h"
#include "core/definitions/npc.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "engine/fx/particle_system.h"
#include "engine/render/renderer.h"
#include "entities/bodies/effects_pool.h"
#include "entities/bodies/pool_fixture.h"
#include "entities/bodies/projectile.h"
#include "entities/body_templates.h"
#include "entities/characters/projectile_emitter.h"
#include "entities/npcs/npc_controller.h"
#include "entities/npcs/npc_pool.h"
#include "entities/statics/static_object_pool.h"
#include "world/imap_entity_source.h"

namespace varnhold {
namespace {

std::filesystem::path SourceDir() {
  // Without the variable the path is the working directory, so the tests then have to be started
  // where the "data" folder lies.
  const char* dir = std::getenv("VH_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

// The sample map's entities straight from its definition (every configuration alike).
class PackMapEntities : public engine::Component, public IMapEntitySource {
 public:
  void Awake() override {
    // Stored under the interface's type and not the class's own, so code asking for
    // IMapEntitySource gets this component.
    engine().singletons().Set(typeid(IMapEntitySource), engine::Ref<engine::Component>(this));
  }
  std::vector<std::shared_ptr<MapEntityDefinition>> GetEntitiesForMap(std::int32_t mapId,
                                                                      std::int32_t) override {
    std::vector<std::shared_ptr<MapEntityDefinition>> out;
    // With no map set, or for the id of another map, the answer is an empty list and not an error.
    if (!map || !map->MapDataDefinition || map->MapId() != mapId) return out;
    for (const auto& asset : map->MapDataDefinition->CommonMapEntities) out.push_back(asset.ToDefinition());
    return out;
  }
  // Null until SetUp assigns it, which happens after the component has been added.
  std::shared_ptr<MapDefinition> map;
};

class SamplePackBodies : public PoolFixture {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests may count on the
    // pack and the map being there.
    ASSERT_TRUE(e.assets().LoadContentPack(SourceDir() / "data"));
    // Has to come before the managers load, since they read their definitions through these
    // registrations.
    RegisterDefinitionAssets(e.dataAssets());
    BodyTemplates::Register(e.assets());
    // The givers' bodies come from the quests module, above this one: plain townspeople stand in under
    // their builders' names.
    for (const char* giver : {"QuestGiverBody", "TaskGiverBody"}) {
      e.assets().RegisterPrefab(giver, [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& body = BodyTemplates::MakeTownspersonBody(scene, parent, "Giver", {});
        body.AddComponent<NpcController>();
        return body;
      });
    }
    engine::SceneObject& managers = AddGameDataManagers(e.activeScene());
    // Each load is a routine and is run to its end here, so the tests find the tables filled.
    RunToEnd(managers.GetComponent<ItemDefinitionManager>()->LoadItems());
    RunToEnd(managers.GetComponent<NpcDefinitionManager>()->LoadNpcs());
    RunToEnd(managers.GetComponent<StaticObjectDefinitionManager>()->LoadItems());
    auto& source = e.CreateObject("Maps").AddComponent<PackMapEntities>();
    auto op = e.assets().LoadAssetAsync<MapCollectionDefinition>(MapCollectionDefinition::kAddress);
    op.WaitForCompletion();
    if (auto list = op.Result(); list && list->MapItems && !list->MapItems->empty())
      source.map = list->MapItems->front();
    // The map was copied out as a shared pointer, so it outlives the operation released here.
    e.assets().Release(op);
    // Also catches a collection that failed to load or that lists no maps, as both leave the
    // pointer null.
    ASSERT_NE(source.map, nullptr);
  }
};

TEST_F(SamplePackBodies, EveryBodyTemplateOfTheDefinitionsLoads) {
  std::vector<std::string> paths;
  auto* npcs = NpcDefinitionManager::Instance();
  for (int id : {1001, 1002, 1003, 1010, 1011, 1012, 1013, 1014})
    paths.push_back(npcs->GetNpcDefinition(id)->TemplatePath);
  auto* statics = StaticObjectDefinitionManager::Instance();
  for (int id : {2001, 2002, 2003, 2004, 2010, 2011, 2012, 2013, 2014, 2015, 2020})
    paths.push_back(statics->GetStaticObjectDefinition(id)->TemplatePath);
  auto* items = ItemDefinitionManager::Instance();
  paths.push_back(items->GetItem(130)->TemplatePath);
  paths.push_back(items->GetItem(132)->TemplatePath);
  for (const std::string& path : paths) {
    ASSERT_FALSE(path.empty());
    auto op = e.assets().LoadAssetAsync<engine::PrefabAsset>(path);
    op.WaitForCompletion();
    // Not fatal, so one missing template doesn't hide others; the path in the message tells which
    // one failed.
    EXPECT_NE(op.Result(), nullptr) << path;
    // A failed load may leave no valid operation, and only a valid one is released.
    if (op.IsValid()) e.assets().Release(op);
  }
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The weapon class the game data gives an enemy is the one its body fights with: a ranged enemy's body
// shoots its ammunition from a launch point, and only those of ranged or magic enemies do.
TEST_F(SamplePackBodies, EveryEnemyBodyFightsAsItsWeaponClassSays) {
  // Counted so that the test can't pass merely because the pack has no ranged enemy.
  int ranged = 0;
  for (const auto& [id, npc] : NpcDefinitionManager::Instance()->Npcs) {
    auto enemy = std::dynamic_pointer_cast<EnemyNpc>(npc);
    // The table also holds characters that are not enemies; those have no weapon class to check.
    if (!enemy) continue;
    const WeaponClass weaponClass = enemy->EnemyNpcData.NpcWeaponClass;
    auto op = e.assets().LoadAssetAsync<engine::PrefabAsset>(enemy->TemplatePath);
    op.WaitForCompletion();
    ASSERT_NE(op.Result(), nullptr) << enemy->TemplatePath;
    engine::SceneObject& body = op.Result()->Instantiate(e.activeScene());
    // The body is an instance of its own by now, so the prefab's load operation is no longer
    // needed.
    e.assets().Release(op);
    auto* emitter = body.GetComponentInChildren<ProjectileEmitter>(true);
    auto* firer = body.GetComponent<NpcProjectileFirer>();
    if (weaponClass == WeaponClass::Ranged) {
      ++ranged;
      ASSERT_TRUE(emitter && firer) << enemy->NpcData().Name << " is ranged but its body does not shoot";
      // Having both parts is not enough: the emitter must point to the firer of this very body, or
      // its shots would go elsewhere.
      EXPECT_EQ(emitter->_projectileFirer.get(), firer) << enemy->NpcData().Name;
      EXPECT_NE(firer->_ammoItem.GetItemId(), 0) << enemy->NpcData().Name;
    } else if (weaponClass == WeaponClass::Melee) {
      // Weapon classes other than ranged and melee pass without a check.
      EXPECT_EQ(emitter, nullptr) << enemy->NpcData().Name << " fights in melee but its body shoots";
    }
    // Removed at once, so that bodies don't pile up in the scene while the loop runs.
    e.DestroyImmediate(&body);
  }
  EXPECT_GE(ranged, 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(SamplePackBodies, TheMapPoolsFillForTheSampleMap) {
  auto& npcPool = e.CreateObject("NpcPool").AddComponent<NpcPool>();
  auto& staticPool = e.CreateObject("StaticObjectPool").AddComponent<StaticObjectPool>();
  RunToEnd(npcPool.LoadPool(0, 0, false, {3, 3}));
  RunToEnd(staticPool.LoadPool(0, 0, false, {3, 3}));
  // The load routine coming to its end is not taken as proof; the pools must also report
  // themselves ready.
  EXPECT_TRUE(npcPool.PoolInitialized);
  EXPECT_TRUE(staticPool.PoolInitialized);
  // The enemy spawner's hag and the resource spawner's cattails are prepared with the placed ones.
  EXPECT_GT(npcPool.IdleCount("Assets/Prefabs/Npcs/BogHag.prefab"), 0u);
  EXPECT_GT(npcPool.IdleCount("Assets/Prefabs/Npcs/WennatheTrader.prefab"), 0u);
  // Three for the placed clump and three for the bed that spawns them.
  EXPECT_EQ(staticPool.IdleCount("Assets/Prefabs/Statics/CattailClump.prefab"), 6u);
  EXPECT_EQ(staticPool.IdleCount("Assets/Prefabs/Statics/SaltreedSignpost.prefab"), 1u);
  EXPECT_TRUE(staticPool.HasPooled(2020));

  // A merchant body wakes with its parts and sleeps again.
  engine::SceneObject* trader = nullptr;
  RunToEnd(npcPool.TakeFromPool(1011, [&](std::shared_ptr<Npc>, engine::SceneObject* b) -> engine::Routine {
    trader = b;
    // An empty routine, as there is nothing further for the pool to wait for.
    return engine::Routine();
  }));
  ASSERT_NE(trader, nullptr);
  EXPECT_EQ(trader->name, "WennatheTrader");
  for (auto* r : trader->GetComponentsInChildren<engine::Renderer>(true)) EXPECT_TRUE(r->enabled());
  npcPool.ReturnToPool(trader, 1011);
  // The pool hides a returned body by switching off its renderers and keeps the object, which is
  // why the pointer can still be used here.
  for (auto* r : trader->GetComponentsInChildren<engine::Renderer>(true)) EXPECT_FALSE(r->enabled());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(SamplePackBodies, TheLevelUpBurstPlaysAndComesBack) {
  auto& pool = e.CreateObject("Effects").AddComponent<EffectsPool>();
  // The last value is how many copies to prepare, and the idle count at the end of the test is
  // held to it.
  pool.EffectData.push_back({BodyTemplates::LevelUpEffectTemplate(), EffectsPool::EffectType::LevelUp, 2});
  RunToEnd(pool.LoadPool());
  pool.PlayEffect({3, 0, 3}, EffectsPool::EffectType::LevelUp);
  EXPECT_EQ(pool.OutOfPoolCount(), 1);
  // Runs the engine until the burst has finished and gone back by itself; the test returns
  // nothing. The limit of 300 keeps a burst that never ends from hanging the test.
  ASSERT_TRUE(e.RunUntil([&] { return pool.OutOfPoolCount() == 0; }, 300));
  // Both copies are idle again, so the one played was put back and not lost.
  EXPECT_EQ(pool.IdleCount(EffectsPool::EffectType::LevelUp), 2u);
}

}  // namespace
}  // namespace varnhold

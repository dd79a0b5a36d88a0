/*
 * Registers the sample map scenes in a bare engine and checks them from two sides. The first test
 * walks the pack's map list down to the single splits and asks the engine for the scene and
 * address of each. The second loads one zone scene and walks its objects down to the colliders.
 * Each test has its own engine, and just the first needs the pack on disk.
 */
#include "client/sample_map_scenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/definitions/data_assets.h"
#include "core/definitions/map_collection_definition.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "entities/zones/zone_manager.h"

namespace varnhold {
namespace {

// Every split that the pack's map list names has a scene, registered under the address it is loaded by.
TEST(SampleMapScenesTest, EverySplitOfTheMapListIsBuilt) {
  const char* source = std::getenv("VH_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  engine::Engine e;
  RegisterDefinitionAssets(e.dataAssets());
  ASSERT_TRUE(e.assets().LoadContentPack(std::filesystem::path(source) / "data"));
  SampleMapScenes::Register(e);
  auto op = e.assets().LoadAssetAsync<MapCollectionDefinition>(MapCollectionDefinition::kAddress);
  op.WaitForCompletion();
  auto list = op.Result();
  e.assets().Release(op);
  ASSERT_TRUE(list && list->MapItems);
  int splits = 0;
  for (const auto& map : *list->MapItems) {
    for (const auto& collection : {map->MajorScenes, map->ObjectScenes, map->ZoneScenes}) {
      ASSERT_TRUE(collection) << map->name;
      for (const auto& split : collection->sceneSplits) {
        ++splits;
        const std::string address = collection->path + split.SceneName;
        EXPECT_TRUE(e.scenes().IsRegistered(split.SceneName)) << address;
        EXPECT_EQ(e.scenes().Resolve(address), split.SceneName);
        EXPECT_NE(e.assets().catalog().Find(address), nullptr) << address;
        // The name alone must give back the split's cell: a name ending in _x0_z0 stands for PosX
        // 0 and PosZ 0, with the middle coordinate 0.
        EXPECT_EQ(SceneCollection::SceneNameToPos(split.SceneName), (SceneCell{split.PosX, 0, split.PosZ}));
      }
    }
  }
  // The loop proves that listed splits are registered; the equal counts catch a description that
  // the list does not name.
  EXPECT_EQ(splits, static_cast<int>(SampleMapScenes::Descriptions().size()));
}

TEST(SampleMapScenesTest, AZoneSplitHoldsEachZoneWithItsTriggerColliders) {
  engine::Engine e;
  SampleMapScenes::Register(e);
  engine::Scene* scene = e.scenes().Load("SaltreedMarsh_Zones_x0_z0", engine::LoadSceneMode::Additive);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->RootObjects().size(), 1u);
  std::set<std::string> zones;
  for (GameZoneComponent* zone :
       scene->RootObjects().front()->GetComponentsInChildren<GameZoneComponent>(true)) {
    zones.insert(zone->Zone);
    // A zone without children would pass the inner loop unchecked.
    ASSERT_FALSE(zone->object().children().empty()) << zone->Zone;
    for (engine::SceneObject* child : zone->object().children()) {
      EXPECT_EQ(child->layer, WorldLayers::ZoneCollider);
      auto* box = child->GetComponent<engine::BoxCollider>();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isTrigger());
      EXPECT_NE(child->GetComponent<GameZoneCollider>(), nullptr);
    }
  }
  // Comparing the whole set also fails when no zone was found and the loop above had nothing to
  // check.
  EXPECT_EQ(zones, (std::set<std::string>{"zone.ford", "zone.reeds", "zone.mere"}));
}

}  // namespace
}  // namespace varnhold

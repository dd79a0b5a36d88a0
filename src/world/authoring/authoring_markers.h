#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/box_collider.h"
#include "engine/data_asset.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "shared/map/tile_type.h"

namespace varnhold {

class MapEntity;

// An area painted with one tile type, read by the grid generation; its boxes are the colliders on its
// own object, gathered when it is enabled.
class TileTypeZone : public engine::Component {
 public:
  engine::Ref<engine::BoxCollider> BoxCollider;
  std::vector<engine::Ref<engine::BoxCollider>> BoxColliders;
  varnhold::TileType TileType = varnhold::TileType::Walkable;

  // The editor colour of a tile type; none for Collision.
  static std::optional<engine::Color> TileTypeColor(varnhold::TileType type);

  void OnEnable() override;
};

// One enemy kind of a spawner and how many of it.
struct EnemySpawnData {
  engine::Ref<MapEntity> Enemy;
  std::int32_t SpawnAmount = 0;
};

// Enemy kinds with amounts, scattered by the authoring tools within a radius at a spacing.
class EnemySpawner : public engine::Component {
 public:
  std::vector<EnemySpawnData> Enemies;
  float SpawnRadius = 10;
  float Spacing = 2;
};

// Markers the authoring tools look for; they hold nothing.
class IgnoreObjectPlacement : public engine::Component {};
class TriggerZone : public engine::Component {};
class SpawnPoint : public engine::Component {};
class AdjustLightmap : public engine::Component {};

// The scenes whose light maps are baked together.
class LightMapHelper : public engine::Component {
 public:
  std::vector<std::string> Scenes;
};

// One set of meshes the authoring tools combine into one.
struct MeshCombinationDefinition {
  std::vector<std::string> Combinations;
};

class MeshCombinationDefinitions : public engine::DataAsset {
 public:
  std::vector<MeshCombinationDefinition> MeshCombinations;
};

// Material paths for a renderer; the client loads nothing through it.
class AssetTextureResourceLoader : public engine::Component {
 public:
  std::vector<std::string> MaterialPaths;
  engine::Ref<engine::Renderer> _renderer;
  bool AssetsLoaded() const { return _assetsLoaded; }
  void SetupMaterials() {}

 private:
  bool _assetsLoaded = false;
};

// Registers the authoring data assets with the data-asset registry, so that assets holding them load.
void RegisterAuthoringAssets(engine::DataAssetRegistry& registry);

}  // namespace varnhold

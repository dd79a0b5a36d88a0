/*
 * Hands one registry to the asset configuration, the scene collection and the render assets in
 * turn, keeping nothing itself.
 */
#include "core/assets/core_data_assets.h"

#include "core/assets/asset_config.h"
#include "core/assets/render_assets.h"
#include "core/scenes/scene_definition.h"

namespace varnhold {

void RegisterCoreDataAssets(engine::DataAssetRegistry& registry) {
  AssetConfig::Register(registry);
  SceneCollectionDefinition::Register(registry);
  RegisterRenderAssets(registry);
}

}  // namespace varnhold

/*
 * Makes the asset configuration and scene collection types known to the registry in one call.
 */
#include "core/core_data_assets.h"

#include "core/asset_config.h"
#include "core/scene_definition.h"

namespace varnhold {

void RegisterCoreDataAssets(engine::DataAssetRegistry& registry) {
  AssetConfig::Register(registry);
  SceneCollectionDefinition::Register(registry);
}

}  // namespace varnhold

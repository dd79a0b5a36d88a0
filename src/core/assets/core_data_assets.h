#pragma once

#include "engine/data_asset.h"

namespace varnhold {

// Registers the data-asset classes of the client core (asset configuration, scene collection).
void RegisterCoreDataAssets(engine::DataAssetRegistry& registry);

}  // namespace varnhold

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/constant_definitions.h"
#include "engine/data_asset.h"

namespace varnhold {

// The list of every world map, stored at kAddress.
class MapCollectionDefinition : public engine::DataAsset {
 public:
  static constexpr const char* kAddress = "Assets/Data/MapCollectionData.asset";

  std::string Path;
  std::vector<std::string> HintLoadBundles;
  // Missing (not merely empty) in a broken asset.
  std::optional<std::vector<std::shared_ptr<MapDefinition>>> MapItems;
};

// NPC body templates kept with the maps; nothing in the client reads them.
class MapNpcsDefinition : public engine::DataAsset {
 public:
  std::vector<std::string> Npcs;
};

}  // namespace varnhold

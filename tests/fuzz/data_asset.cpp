// Data assets come from downloaded bundles: any text must read or be refused without harm, and whatever
// reads must write back to a form that reads to the same form again.
#include "engine/data_asset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/definitions/data_assets.h"
#include "core/services/profanity_filter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/markers/map_profile.h"
#include "world/grid_assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Engine* e = [] {
    auto* made = new engine::Engine();
    varnhold::RegisterDefinitionAssets(made->dataAssets());
    varnhold::RegisterWorldDataAssets(made->dataAssets());
    varnhold::ProfanityFilterData::Register(made->dataAssets());
    engine::MapProfile::Register(made->dataAssets());
    return made;
  }();
  e->log().Clear();
  auto& registry = e->dataAssets();
  std::shared_ptr<engine::DataAsset> asset;
  try {
    asset = registry.ReadText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const engine::DataAssetError&) {
    return 0;
  }
  if (!asset) std::abort();
  const nlohmann::json first = registry.Write(*asset);
  const nlohmann::json second = registry.Write(*registry.Read(first));
  if (first != second) std::abort();
  if (auto* definition = dynamic_cast<varnhold::ServerObject*>(asset.get())) {
    if (varnhold::WriteDefinition(*varnhold::CloneDefinition(*definition)) !=
        varnhold::WriteDefinition(*definition)) {
      std::abort();
    }
  }
  return 0;
}

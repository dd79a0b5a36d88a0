#include "sandbox/sandbox_maps.h"

#include <stdexcept>

#include "core/definitions/data_assets.h"
#include "core/definitions/map_collection_definition.h"
#include "engine/bundle_check.h"
#include "engine/content_pack.h"
#include "engine/data_asset.h"

namespace varnhold {

SandboxMaps SandboxMaps::Load(const std::filesystem::path& pack) {
  std::string error;
  auto text = engine::ReadFileText(pack / "catalog.json", error);
  auto catalog = text ? engine::Catalog::Parse(*text, error) : std::nullopt;
  if (!catalog) throw std::runtime_error("cannot read the content pack's catalog: " + error);
  const engine::CatalogEntry* entry = catalog->Find(MapCollectionDefinition::kAddress);
  const engine::CatalogBundle* bundle = entry ? catalog->FindBundle(entry->bundle) : nullptr;
  if (!bundle)
    throw std::runtime_error(std::string("the content pack has no ") + MapCollectionDefinition::kAddress);
  auto file = engine::ReadCheckedBundle(pack / bundle->file, *bundle, error);
  if (!file)
    throw std::runtime_error("the content pack's bundle '" + bundle->name + "' is damaged: " + error);
  const engine::BundleAsset* asset = file->Find(MapCollectionDefinition::kAddress);
  if (!asset || !asset->body.contains("asset"))
    throw std::runtime_error(std::string("the content pack's bundle holds no ") +
                             MapCollectionDefinition::kAddress);

  engine::DataAssetRegistry registry;
  RegisterDefinitionAssets(registry);
  std::shared_ptr<MapCollectionDefinition> list;
  try {
    list = registry.ReadAs<MapCollectionDefinition>(asset->body["asset"]);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("the content pack's map list cannot be read: ") + e.what());
  }
  SandboxMaps maps;
  if (!list->MapItems) return maps;
  for (const auto& definition : *list->MapItems) {
    if (!definition || !definition->MapDataDefinition) continue;
    Map& map = maps.Maps[definition->MapId()];
    map.Name = definition->name;
    map.Common = definition->MapDataDefinition->CommonMapEntities;
    for (const auto& config : definition->MapDataDefinition->InstanceMapConfigData) {
      map.Configurations.push_back(config && config->MapEntities ? *config->MapEntities
                                                                 : MapEntityAssetList{});
    }
  }
  return maps;
}

MapEntityAssetList SandboxMaps::EntitiesOf(std::int32_t mapId, std::int32_t configId) const {
  auto it = Maps.find(mapId);
  if (it == Maps.end() || configId < 0 ||
      static_cast<std::size_t>(configId) >= it->second.Configurations.size())
    return {};
  MapEntityAssetList entities = it->second.Configurations[static_cast<std::size_t>(configId)];
  entities.insert(entities.end(), it->second.Common.begin(), it->second.Common.end());
  return entities;
}

}  // namespace varnhold

/*
 * Builds zone assets for tests and gives the world's common object a zone manager that loads them
 * from the engine's asset registry.
 */
#include <stdexcept>
#include <memory>
#include <utility>

#include "entities/zones/zone_manager.h"
#include "support/world/test_world.h"

namespace vhtest {

varnhold::GameZoneAsset TestWorld::Zone(const std::string& name, std::optional<std::pair<int, int>> levels) {
  varnhold::GameZoneAsset zone;
  zone.ZoneName = name;
  zone.DisplayName = name;
  // A zone without a range keeps the asset's own default levels, with HasLevelRange false to mark
  // it.
  zone.HasLevelRange = levels.has_value();
  if (levels) {
    zone.MinLevel = levels->first;
    zone.MaxLevel = levels->second;
  }
  return zone;
}

varnhold::ZoneManager& TestWorld::UseZones(std::vector<varnhold::GameZoneAsset> zones,
                                           const std::string& current) {
  auto data = std::make_shared<varnhold::ZoneData>();
  // The names are read before the next line moves the zones away.
  for (const auto& zone : zones) data->ZoneNames.push_back(zone.ZoneName);
  data->GameZones = std::move(zones);
  // The lambda shares ownership of the data, so it outlives this call.
  _engine->assets().RegisterAsset(varnhold::ZoneManager::ZoneDataAssetPath, [data] { return data; });
  // A fresh manager each time, so that an empty name leaves the player in no zone.
  if (auto* old = _common->GetComponent<varnhold::ZoneManager>()) _engine->DestroyImmediate(old);
  auto* manager = &_common->AddComponent<varnhold::ZoneManager>();
  if (!Run(manager->Load())) throw std::runtime_error("the zones did not load");
  if (!current.empty()) manager->ZoneEntered(current, true);
  return *manager;
}

}  // namespace vhtest

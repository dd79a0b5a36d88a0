/*
 * Loads map profiles and marker icon templates by address, blocking until each load ends, and
 * keeps the results beside their load handles. Both lookups take the same path: an empty address
 * gives null, a stored entry is returned, and anything else is loaded and stored.
 */
#include "hud/minimap/marker_asset_cache.h"

#include "core/assets/addressable_resources.h"
#include "shared/util/logger.h"

namespace varnhold {

std::shared_ptr<engine::MapProfile> MarkerAssetCache::Profile(const std::string& address) {
  if (address.empty()) return nullptr;
  if (auto it = _profiles.find(address); it != _profiles.end()) return it->second;
  auto handle = AddressableResources::LoadAssetAsync<engine::MapProfile>(address);
  auto profile = handle->Wait();
  if (!handle->IsValid()) {
    Logger::Instance().LogError("Map profile '" + address + "' could not be loaded");
    profile = nullptr;
  }
  _profileHandles.push_back(std::move(handle));
  // A failed load is stored as null, so asking for the same address again returns at once without
  // a second load or log entry.
  _profiles[address] = profile;
  return profile;
}

engine::MinimapIconElement* MarkerAssetCache::IconTemplate(const std::string& address,
                                                           engine::SceneObject& holder) {
  if (address.empty()) return nullptr;
  if (auto it = _icons.find(address); it != _icons.end()) return it->second.get();
  auto handle = AddressableResources::LoadAssetAsync<engine::PrefabAsset>(address);
  auto prefab = handle->Wait();
  engine::MinimapIconElement* icon = nullptr;
  if (handle->IsValid() && prefab) {
    engine::SceneObject& made = prefab->Instantiate(holder.scene(), &holder.transform());
    made.SetActive(false);
    icon = made.GetComponentInChildren<engine::MinimapIconElement>(true);
    if (!icon) Logger::Instance().LogError("Map icon '" + address + "' has no minimap icon element");
  } else {
    Logger::Instance().LogError("Map icon '" + address + "' could not be loaded");
  }
  // Kept even when the load failed or the prefab had no icon element, so that Release gives back
  // every handle.
  _iconHandles.push_back(std::move(handle));
  _icons[address] = icon;
  return icon;
}

// Empties the stored results along with the handles, so the next request for an address loads it
// afresh.
void MarkerAssetCache::Release() {
  for (auto& handle : _profileHandles) handle->Release();
  for (auto& handle : _iconHandles) handle->Release();
  _profileHandles.clear();
  _iconHandles.clear();
  _profiles.clear();
  _icons.clear();
}

}  // namespace varnhold

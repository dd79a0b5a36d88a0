#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "engine/asset_system.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui/markers/map_profile.h"
#include "engine/ui/markers/minimap_icon_element.h"

namespace varnhold {

// The map profiles and marker icon templates a marker system uses, loaded by address once and held until
// the cache is released. A refresh reads many definitions naming few icons, so each address loads once.
class MarkerAssetCache {
 public:
  MarkerAssetCache() = default;
  MarkerAssetCache(const MarkerAssetCache&) = delete;
  MarkerAssetCache& operator=(const MarkerAssetCache&) = delete;
  ~MarkerAssetCache() { Release(); }

  // None for an empty address; an address that does not load is logged once and gives none.
  std::shared_ptr<engine::MapProfile> Profile(const std::string& address);
  // The template object is built once under holder, inactive, and read by every marker that shows it.
  engine::MinimapIconElement* IconTemplate(const std::string& address, engine::SceneObject& holder);
  void Release();

 private:
  template <class T>
  std::shared_ptr<T> Load(const std::string& address);

  std::unordered_map<std::string, std::shared_ptr<engine::MapProfile>> _profiles;
  std::unordered_map<std::string, engine::Ref<engine::MinimapIconElement>> _icons;
  std::vector<std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::MapProfile>>>> _profileHandles;
  std::vector<std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::PrefabAsset>>>> _iconHandles;
};

}  // namespace varnhold

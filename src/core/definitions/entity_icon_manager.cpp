/*
 * Loads one asset of icons and builds three lookup tables from it, keyed by icon type, marker
 * state and quest state. Marker and quest entries carry only an icon type, so they are resolved
 * through the icon table, which has to be filled first. The other two tables then hold their own
 * copies of the icon entry. A lookup for a key without an entry gives null.
 */
#include "core/definitions/entity_icon_manager.h"

#include "shared/util/logger.h"

namespace varnhold {

engine::Routine EntityIconManager::Load() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  // Turns off the skip test in RunLoad, so each run requests the asset again even when the tables
  // are already filled.
  spec.SkipsWhenLoaded = false;
  spec.LoadingText = "Entity Icons";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* data = dynamic_cast<EntityIconData*>(&asset)) BuildTables(*data);
  });
  co_yield nested;
}

void EntityIconManager::BuildTables(const EntityIconData& data) {
  auto error = [](const std::string& what) {
    Logger::Instance().LogError(std::string(DataAssetPath).append(": ") + what + " (entry skipped)", false,
                                false);
  };
  // A reload has to start empty: emplace would otherwise keep the old entries and report the
  // repeated keys as duplicates.
  _entityIconAssets.clear();
  _markerShowStateAssets.clear();
  _playerQuestStateAssets.clear();
  for (const auto& icon : data.EntityIconAssets) {
    // emplace does not overwrite, so the first entry wins: of two icons with type 3, the second is
    // logged and dropped.
    if (!_entityIconAssets.emplace(icon.Type, icon).second) {
      error("duplicate icon type " + std::to_string(static_cast<int>(icon.Type)));
    }
  }
  for (const auto& marker : data.MarkerIconAssets) {
    auto it = _entityIconAssets.find(marker.Type);
    if (it == _entityIconAssets.end()) {
      error("marker state " + std::to_string(static_cast<int>(marker.MarkerShowState)) +
            " names a missing icon");
    } else if (!_markerShowStateAssets.emplace(marker.MarkerShowState, it->second).second) {
      error("duplicate marker state " + std::to_string(static_cast<int>(marker.MarkerShowState)));
    }
  }
  for (const auto& quest : data.QuestIconAssets) {
    auto it = _entityIconAssets.find(quest.Type);
    if (it == _entityIconAssets.end()) {
      error("quest state " + std::to_string(static_cast<int>(quest.PlayerQuestState)) +
            " names a missing icon");
    } else if (!_playerQuestStateAssets.emplace(quest.PlayerQuestState, it->second).second) {
      error("duplicate quest state " + std::to_string(static_cast<int>(quest.PlayerQuestState)));
    }
  }
}

// The pointer leads into the table, so it is valid only until BuildTables or OnDestroy clears it.
// Look the icon up again after a reload.
const EntityIconAsset* EntityIconManager::GetAsset(EntityIconType entityIconType) const {
  auto it = _entityIconAssets.find(entityIconType);
  return it == _entityIconAssets.end() ? nullptr : &it->second;
}
const EntityIconAsset* EntityIconManager::GetAsset(MarkerShowState markerShowState) const {
  auto it = _markerShowStateAssets.find(markerShowState);
  return it == _markerShowStateAssets.end() ? nullptr : &it->second;
}
const EntityIconAsset* EntityIconManager::GetAsset(PlayerQuestState playerQuestState) const {
  auto it = _playerQuestStateAssets.find(playerQuestState);
  return it == _playerQuestStateAssets.end() ? nullptr : &it->second;
}

void EntityIconManager::OnDestroy() {
  if (_progress) {
    ReleaseHandle();
    _entityIconAssets.clear();
    _markerShowStateAssets.clear();
    _playerQuestStateAssets.clear();
  }
}

}  // namespace varnhold

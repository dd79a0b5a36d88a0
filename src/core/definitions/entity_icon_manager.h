/*
 * Joins a scene singleton to the shared loader, so that one load fills the icon tables and the
 * GetAsset overloads pick a table by the enum type of their argument.
 */
#pragma once

#include <unordered_map>

#include "core/definitions/data_assets.h"
#include "core/definitions/definition_loader.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

// Quest and task icons by icon type, marker state and quest state.
class EntityIconManager : public SceneSingleton<EntityIconManager>, public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/EntityIconData.asset";

  engine::Routine Load();
  const EntityIconAsset* GetAsset(EntityIconType entityIconType) const;
  const EntityIconAsset* GetAsset(MarkerShowState markerShowState) const;
  const EntityIconAsset* GetAsset(PlayerQuestState playerQuestState) const;

  // Replaces the contents of all three tables, which ends the life of pointers returned earlier by
  // GetAsset.
  void BuildTables(const EntityIconData& data);
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::EntityIconManager); }
  void OnDestroy() override;

 private:
  std::unordered_map<EntityIconType, EntityIconAsset> _entityIconAssets;
  // Holds copies of icon entries, so a lookup by state needs no second search by icon type.
  std::unordered_map<MarkerShowState, EntityIconAsset> _markerShowStateAssets;
  std::unordered_map<PlayerQuestState, EntityIconAsset> _playerQuestStateAssets;
};

}  // namespace varnhold

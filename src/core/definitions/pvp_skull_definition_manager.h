#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/definition_loader.h"
#include "core/definitions/ordered_id_map.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

class BundleGroupDataBase;

using PvpSkullLevelMap = OrderedIdMap<PvpSkullLevelDefinitionObject>;

class PvpSkullDefinitionManager : public SceneSingleton<PvpSkullDefinitionManager>, public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_PvpSkullLevelTypes.asset";

  std::int32_t MinThreatValue = 0;
  std::int32_t MaxThreatValue = 0;
  // None (logged) when the group holds no invader level.
  std::shared_ptr<PvpSkullLevelDefinitionObject> InvaderSkull;

  engine::Routine LoadItems();
  std::vector<std::shared_ptr<PvpSkullLevelDefinitionObject>> PvpSkullLevels() const;
  // The level with the highest threshold not above the (clamped) threat; none before any level is loaded.
  std::shared_ptr<PvpSkullLevelDefinitionObject> GetDefinition(std::int32_t threat) const;

  void BuildTables(BundleGroupDataBase& group);
  // The threat keys and the invader skull from the table; logs when there is no level or no invader level.
  void BuildThreatKeys();
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::PvpSkullDefinitionManager); }
  void OnDestroy() override { ReleaseHandle(); }

 private:
  PvpSkullLevelMap _definitions;
  std::vector<std::int32_t> _threatKeys;
};

struct PvpSkullLevelDefinitionExtensions {
  static std::shared_ptr<PvpSkullLevelDefinitionObject> GetDefinition(const PvpSkullLevelMap& definitions,
                                                                      std::int32_t serverId);
};

}  // namespace varnhold

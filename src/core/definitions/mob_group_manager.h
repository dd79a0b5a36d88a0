#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/definitions/definition_loader.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

class BundleGroupDataBase;
class TaskMobGroup;

// Where the mob groups that drop a garbage item live, and their lowest tier.
struct MobGroupGarbageItemInfo {
  std::vector<std::string> Zones;
  std::int32_t Tier = 0;
};

class MobGroupManager : public SceneSingleton<MobGroupManager>, public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_MobGroups.asset";

  engine::Routine LoadMobGroups();
  // None (with an info message) for an id the table lacks.
  std::shared_ptr<TaskMobGroup> GetMobGroup(std::int32_t serverId) const;
  const MobGroupGarbageItemInfo* GetMobGarbageItemInfo(std::int32_t garbageItemId) const;

  void BuildTables(BundleGroupDataBase& group);
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::MobGroupManager); }
  void OnDestroy() override { ReleaseHandle(); }

 private:
  std::unordered_map<std::int32_t, std::shared_ptr<TaskMobGroup>> _mobGroups;
  std::unordered_map<std::int32_t, MobGroupGarbageItemInfo> _garbageItemInfo;
};

}  // namespace varnhold

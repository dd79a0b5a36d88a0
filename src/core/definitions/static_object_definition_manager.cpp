/*
 * Loads the static-object group and serves its definitions by server id. LoadItems hands each
 * loaded asset to BuildTables, which fills the id table and then empties the group. Lookups read
 * that table and add placeholders to it for unknown ids, so a lookup can change shared state.
 */
#include "core/definitions/static_object_definition_manager.h"

#include <unordered_set>

#include "core/definitions/data_assets.h"
#include "core/definitions/item_definition_manager.h"
#include "core/scenes/loading_progress.h"
#include "shared/util/logger.h"

namespace varnhold {

engine::Routine StaticObjectDefinitionManager::LoadItems() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.ProgressText = "StaticObjects.. {0:P0}";
  spec.StartInfo = "Loading StaticObjects";
  spec.EndInfo = "Finished Loading StaticObjects";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    // Assets that are not bundle groups are ignored here; a group of another kind is reported by
    // BuildTables.
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void StaticObjectDefinitionManager::BuildTables(BundleGroupDataBase& groupBase) {
  auto* group = dynamic_cast<BundleGroupData<StaticObject>*>(&groupBase);
  if (!group) {
    Logger::Instance().LogError(std::string(DataAssetPath).append(": not a group of static objects"), false,
                                false);
    return;
  }
  // Comes after the type check, so a wrong group leaves the old table intact. Placeholders added
  // by earlier lookups are cleared too.
  _staticObjects.Clear();
  _staticObjects.Reserve(group->Objects.size());
  // Tells a repeated entry from a real id clash. For entries A, A, B that all have id 7, the
  // second A is skipped silently and B is logged.
  std::unordered_set<const StaticObject*> seen;
  for (const auto& definition : group->Objects) {
    // The group should hold no empty entries; one that does is skipped rather than indexed.
    if (!definition || !seen.insert(definition.get()).second) continue;
    if (!_staticObjects.Add(definition->ServerId(), definition)) {
      Logger::Instance().LogError(std::string(DataAssetPath).append(": two static objects with server id ") +
                                      std::to_string(definition->ServerId()) + "; the first is kept",
                                  false, false);
    }
  }
  // Must follow the loop, which walks the group's objects; the table's shared pointers keep the
  // definitions alive.
  group->DropObjects();
  Progress = 1.0f;
}

std::shared_ptr<StaticObject> StaticObjectDefinitionManager::GetStaticObjectDefinition(
    std::int32_t serverId) {
  if (const auto* found = _staticObjects.Find(serverId)) return *found;
  auto copy = MakeStubCopy(StubItem, serverId);
  Logger::Instance().LogWarn("No static-object definition with id " + std::to_string(serverId) +
                             "; a placeholder stands in");
  // Storing the copy makes later lookups of this id return the same object without another
  // warning.
  _staticObjects.Add(serverId, copy);
  return copy;
}

void StaticObjectDefinitionManager::Awake() {
  AwakeAsLoader(*this, LoadingProgress::StaticObjectDefinitionManager);
}

void StaticObjectDefinitionManager::OnDestroy() {
  // Uses the same key as Awake, so the progress entry does not outlast this object.
  LoadingProgress::Unregister(LoadingProgress::StaticObjectDefinitionManager, *this);
  ReleaseHandle();
}

}  // namespace varnhold

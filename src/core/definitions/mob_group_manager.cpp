/*
 * Builds two tables from one loaded asset: mob groups by server id, and the zones and lowest tier
 * for each garbage item. `BuildTables` first gathers the usable groups in a local list, then fills
 * both tables from it and finally drops the asset's own objects. A rebuild replaces both tables,
 * whereas an asset of the wrong type leaves them untouched.
 */
#include "core/definitions/mob_group_manager.h"

#include <algorithm>
#include <unordered_set>

#include "core/definitions/data_assets.h"
#include "shared/util/logger.h"

namespace varnhold {

engine::Routine MobGroupManager::LoadMobGroups() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Mob Groups";
  spec.StartInfo = "Loading Mob Groups";
  spec.EndInfo = "Finished Loading Mob Groups";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void MobGroupManager::BuildTables(BundleGroupDataBase& groupBase) {
  auto* group = dynamic_cast<BundleGroupData<ServerObject>*>(&groupBase);
  if (!group) {
    Logger::Instance().LogError(std::string(DataAssetPath).append(": not a group of mob groups"), false,
                                false);
    return;
  }
  std::vector<std::shared_ptr<TaskMobGroup>> groups;
  std::unordered_set<const ServerObject*> seen;
  for (std::size_t i = 0; i < group->Objects.size(); ++i) {
    const auto& entry = group->Objects[i];
    // Repeats are recognised by object, not by id. Two different groups with one id both pass: the
    // id table keeps the first, but both count towards the garbage item data.
    if (!entry || entry->ServerId() == 0 || !seen.insert(entry.get()).second) continue;
    auto mobGroup = std::dynamic_pointer_cast<TaskMobGroup>(entry);
    if (!mobGroup) {
      Logger::Instance().LogError(std::string(DataAssetPath).append(": Objects[") + std::to_string(i) +
                                      "]: not a mob group (entry skipped)",
                                  false, false);
      continue;
    }
    groups.push_back(std::move(mobGroup));
  }
  _mobGroups.clear();
  for (const auto& g : groups) _mobGroups.emplace(g->ServerId(), g);

  // Garbage item links without duplicates (same item id and link id), in group order.
  std::vector<const ItemDefinition*> links;
  // The pointers lead into the groups' own item lists, which `groups` keeps alive until the end of
  // the method.
  for (const auto& g : groups) {
    for (const auto& link : g->TaskMobGroupData.GarbageItems) {
      bool duplicate = std::any_of(links.begin(), links.end(),
                                   [&](const ItemDefinition* l) { return l->LinkEquals(link); });
      if (!duplicate) links.push_back(&link);
    }
  }
  _garbageItemInfo.clear();
  for (const ItemDefinition* link : links) {
    const std::int32_t itemId = link->GetItemId();
    MobGroupGarbageItemInfo info;
    bool any = false;
    std::unordered_set<std::string> zoneSeen;
    for (const auto& g : groups) {
      if (!g->HasGarbageItem(itemId)) continue;
      // The first match sets the tier outright, because the default of 0 would otherwise win.
      // Tiers 4 and then 2 give 2.
      info.Tier = any ? std::min(info.Tier, g->TaskMobGroupData.Tier) : g->TaskMobGroupData.Tier;
      any = true;
      for (auto& zone : g->GetZoneNames()) {
        if (zoneSeen.insert(zone).second) info.Zones.push_back(zone);
      }
    }
    // Links that differ can still share an item id. The entry is computed from the id alone, so
    // the one refused here equals the one kept.
    if (!_garbageItemInfo.emplace(itemId, std::move(info)).second) {
      Logger::Instance().LogError(std::string(DataAssetPath).append(": garbage item ") +
                                      std::to_string(itemId) + " is reached through two different links",
                                  false, false);
    }
  }
  // Must follow the table building: by now the id table holds its own shared pointers to the
  // groups.
  group->DropObjects();
  Progress = 1.0f;
}

std::shared_ptr<TaskMobGroup> MobGroupManager::GetMobGroup(std::int32_t serverId) const {
  auto it = _mobGroups.find(serverId);
  if (it == _mobGroups.end()) {
    DefinitionHooks::Instance().Info("Could not find MobGroup. ID: " + std::to_string(serverId));
    return nullptr;
  }
  return it->second;
}

const MobGroupGarbageItemInfo* MobGroupManager::GetMobGarbageItemInfo(std::int32_t garbageItemId) const {
  auto it = _garbageItemInfo.find(garbageItemId);
  return it == _garbageItemInfo.end() ? nullptr : &it->second;
}

}  // namespace varnhold

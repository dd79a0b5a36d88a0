/*
 * Builds the texts, target amounts, locations and entity lists of four kinds of task quest. The
 * meaning of targetId depends on the kind: a mob group for kill and boss tasks, an item for fetch
 * tasks, an entity spawner for find tasks. Progress is a plain count, except in find tasks, where
 * it is a set of bits. The local helpers wrap the manager singletons and turn a missing manager
 * into an empty or null result, so the quest methods only handle missing data. Nothing is cached:
 * each text method repeats its lookups.
 */
#include "core/definitions/task_quests.h"

#include <algorithm>
#include <optional>

#include "core/definitions/definition_hooks.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/language_manager.h"
#include "core/definitions/mob_group_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// Without a language manager the word stays as it is, so texts can still be built.
std::string TaskPlural(const std::string& word) {
  LanguageManager* language = LanguageManager::Instance();
  return language ? language->Pluralize(word) : word;
}

std::string TaskJoin(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// Null both without a manager and when the manager has no such group; callers treat the two alike.
std::shared_ptr<TaskMobGroup> TaskGroupOf(std::int32_t targetId) {
  MobGroupManager* mobs = MobGroupManager::Instance();
  return mobs ? mobs->GetMobGroup(targetId) : nullptr;
}

// The first entry with the tier wins. With 10 for tier 1 and 25 for tier 2, tier 2 gives 25 and
// tier 3, having no entry, gives 0.
std::int32_t TaskAmountForTier(const std::vector<AmountTaskQuestData>& counts, std::int32_t tier) {
  for (const auto& c : counts)
    if (c.Tier == tier) return c.Amount;
  return 0;
}

// Monster ids of a group; kill and boss tasks point at these.
std::vector<std::int32_t> TaskGroupNpcIds(const TaskMobGroup& group) {
  std::vector<std::int32_t> ids;
  for (const auto& npc : group.TaskMobGroupData.MobGroup) ids.push_back(npc.NpcId);
  return ids;
}

// Keeps the order and the duplicates of entityIds: with members 7 and 9, the input 7, 4, 7 gives
// 7, 7.
std::vector<std::int32_t> TaskGroupEntitiesPresent(const std::vector<std::int32_t>& entityIds,
                                                   std::int32_t targetId) {
  std::vector<std::int32_t> out;
  auto group = TaskGroupOf(targetId);
  if (!group) return out;
  const auto members = TaskGroupNpcIds(*group);
  for (std::int32_t id : entityIds)
    if (std::find(members.begin(), members.end(), id) != members.end()) out.push_back(id);
  return out;
}

// The pointer refers to data held by the manager, so callers read it at once and do not keep it.
const MobGroupGarbageItemInfo* TaskGarbageInfo(std::int32_t itemId) {
  MobGroupManager* mobs = MobGroupManager::Instance();
  return mobs ? mobs->GetMobGarbageItemInfo(itemId) : nullptr;
}

std::string TaskItemName(std::int32_t itemId) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  auto item = items ? items->GetItemDefinition(itemId) : nullptr;
  return item ? item->ItemData().Name : std::string();
}

std::vector<std::string> TaskDropList(std::int32_t itemId) {
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  if (!npcs) return {};
  // A lookup without a value becomes an empty list, so callers need only one test.
  return npcs->GetNpcNamesWithDrop(itemId, false, true).value_or(std::vector<std::string>{});
}

// An unknown id gives a placeholder, not null, and leaves it in the manager's table. Callers
// therefore rely on a cast to the kind they need, not on a null check alone.
std::shared_ptr<StaticObject> TaskStatic(std::int32_t id) {
  StaticObjectDefinitionManager* statics = StaticObjectDefinitionManager::Instance();
  return statics ? statics->GetStaticObjectDefinition(id) : nullptr;
}

// The display name of the zone around an entry's spawner; none when a lookup fails.
std::optional<std::string> TaskFindZoneName(const FindItemsData* entry) {
  // Null is accepted so that the result of GetItemData can be passed in unchecked.
  if (!entry) return std::nullopt;
  auto spawner = std::dynamic_pointer_cast<EntitySpawnerStaticObject>(TaskStatic(entry->EntitySpawnerServerId));
  if (!spawner) return std::nullopt;
  const auto& hooks = DefinitionHooks::Instance();
  // The hook may be unset, and must be tested before the call below.
  if (!hooks.ZoneDisplayName) return std::nullopt;
  return hooks.ZoneDisplayName(spawner->EntitySpawnerStaticObjectData.ZoneName);
}

std::string TaskFindObjectName(const FindItemsData* entry) {
  if (!entry) return {};
  // An object of any other kind yields an empty name, since only exhaustible objects count as
  // things to find.
  auto object = std::dynamic_pointer_cast<ExhaustibleStaticObject>(TaskStatic(entry->SpawnObjectServerId));
  return object ? object->StaticObjectData().Name : std::string();
}

}  // namespace

std::string TaskMobGroup::GetMobName() const {
  // Guards front() below. The first monster's name stands for the whole group, so the order of
  // MobGroup decides what players read.
  if (TaskMobGroupData.MobGroup.empty()) return {};
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  auto npc = npcs ? npcs->GetNpcDefinition(TaskMobGroupData.MobGroup.front().NpcId) : nullptr;
  return npc ? npc->NpcData().Name : std::string();
}

// ---- kill mobs ------------------------------------------------------------------------------------------

std::int32_t KillMobsTaskQuest::GetTargetAmount(std::int32_t targetId) const {
  auto group = TaskGroupOf(targetId);
  return group ? TaskAmountForTier(KillMobsTaskQuestData.KillCounts, group->TaskMobGroupData.Tier) : 0;
}

std::string KillMobsTaskQuest::GetTaskName(std::int32_t targetId) const {
  auto group = TaskGroupOf(targetId);
  if (!group) return "Mob Not Found";
  return "Kill " + std::to_string(GetTargetAmount(targetId)) + " " + TaskPlural(group->GetMobName());
}

bool KillMobsTaskQuest::IsCompleted(std::int32_t targetId, std::int32_t progress) const {
  // With a missing group or tier the target is 0, so the task counts as completed at progress 0.
  return progress >= GetTargetAmount(targetId);
}

std::string KillMobsTaskQuest::GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const {
  auto group = TaskGroupOf(targetId);
  if (!group) return "Mob Not Found";
  // Progress is not capped: 12 kills of 10 show as 12/10.
  return TaskPlural(group->GetMobName()) + " killed: " + std::to_string(progress) + "/" +
         std::to_string(GetTargetAmount(targetId));
}

std::string KillMobsTaskQuest::GetTaskDescription(std::int32_t targetId) const {
  auto group = TaskGroupOf(targetId);
  // Fits IsCompleted, which already holds at progress 0 when the group is gone, so the player is
  // sent to hand the task back.
  if (!group) return "Return to any Task NPC to remove this task";
  return GetTaskName(targetId) + " in " + TaskJoin(group->GetZoneNames(), ", ") +
         ", then return to any Task NPC for your reward!";
}

// The first line, in green markup, is the progress and the second lists the zones; the newline
// inside the string separates them.
std::string KillMobsTaskQuest::GetTipText(std::int32_t targetId, std::int32_t progress) const {
  auto group = TaskGroupOf(targetId);
  if (!group) return "Mob Not Found";
  return "<color=green>[" + std::to_string(progress) + "/" + std::to_string(GetTargetAmount(targetId)) + "] " +
         TaskPlural(group->GetMobName()) + " killed</color>\nFound in " + TaskJoin(group->GetZoneNames(), ", ");
}

std::vector<std::string> KillMobsTaskQuest::GetTaskLocations(std::int32_t targetId) const {
  auto group = TaskGroupOf(targetId);
  return group ? group->GetZoneNames() : std::vector<std::string>{};
}

std::vector<std::int32_t> KillMobsTaskQuest::HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                                 std::int32_t targetId) const {
  return TaskGroupEntitiesPresent(entityIds, targetId);
}

std::vector<std::int32_t> KillMobsTaskQuest::GetTaskEntities(std::int32_t targetId, EntityType& entityType) const {
  // Set before the lookup, so the caller gets a valid entity type even when the list is empty.
  entityType = EntityType::Npc;
  auto group = TaskGroupOf(targetId);
  return group ? TaskGroupNpcIds(*group) : std::vector<std::int32_t>{};
}

// ---- fetch items ----------------------------------------------------------------------------------------

std::int32_t FetchItemsTaskQuest::GetTargetAmount(std::int32_t targetId) const {
  const MobGroupGarbageItemInfo* info = TaskGarbageInfo(targetId);
  if (!info) {
    Logger::Instance().LogError("Fetch task " + std::to_string(ServerId()) + ": item " + std::to_string(targetId) +
                                    " is dropped by no mob group",
                                false, false);
    return 0;
  }
  return TaskAmountForTier(FetchItemsTaskQuestData.FetchCounts, info->Tier);
}

std::string FetchItemsTaskQuest::GetTaskName(std::int32_t targetId) const {
  // An item that cannot be resolved leaves the name part empty but keeps the rest of the sentence.
  return "Get " + std::to_string(GetTargetAmount(targetId)) + " " + TaskPlural(TaskItemName(targetId));
}

bool FetchItemsTaskQuest::IsCompleted(std::int32_t targetId, std::int32_t progress) const {
  // As with kill tasks, an unknown item or tier makes the target 0, which progress 0 already
  // meets.
  return progress >= GetTargetAmount(targetId);
}

std::string FetchItemsTaskQuest::GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const {
  return TaskPlural(TaskItemName(targetId)) + " collected: " + std::to_string(progress) + "/" +
         std::to_string(GetTargetAmount(targetId));
}

std::string FetchItemsTaskQuest::GetTaskDescription(std::int32_t targetId) const {
  const auto drops = TaskDropList(targetId);
  // With nobody to name as a source the whole text is empty, rather than a sentence with gaps.
  if (drops.empty()) return {};
  return GetTaskName(targetId) + ". They are dropped by " + TaskJoin(drops, ",") + " in " +
         TaskJoin(GetTaskLocations(targetId), ", ") + ". Return to any Task NPC for your reward!";
}

std::string FetchItemsTaskQuest::GetTipText(std::int32_t targetId, std::int32_t progress) const {
  const auto drops = TaskDropList(targetId);
  // Returns before GetTargetAmount is called, so an item without known droppers logs no error from
  // here.
  if (drops.empty()) return {};
  return "<color=green>[" + std::to_string(progress) + "/" + std::to_string(GetTargetAmount(targetId)) + "] " +
         TaskItemName(targetId) + " collected</color>\nDropped by " + TaskJoin(drops, ",") + " in " +
         TaskJoin(GetTaskLocations(targetId), ", ");
}

// Zones come from the item's drop record, while the monster names in the texts come from the NPC
// manager.
std::vector<std::string> FetchItemsTaskQuest::GetTaskLocations(std::int32_t targetId) const {
  const MobGroupGarbageItemInfo* info = TaskGarbageInfo(targetId);
  return info ? info->Zones : std::vector<std::string>{};
}

std::vector<std::int32_t> FetchItemsTaskQuest::HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                                   std::int32_t targetId) const {
  std::vector<std::int32_t> out;
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  if (!npcs) return out;
  for (std::int32_t id : entityIds) {
    // The search in out drops repeated ids and runs before the drop lookup, so a repeat of an
    // accepted id costs no second lookup. The input 7, 4, 7 gives 7 alone if only 7 drops the
    // item.
    if (std::find(out.begin(), out.end(), id) == out.end() && npcs->HasItemDrop(targetId, id)) out.push_back(id);
  }
  return out;
}

std::vector<std::int32_t> FetchItemsTaskQuest::GetTaskEntities(std::int32_t targetId,
                                                               EntityType& entityType) const {
  entityType = EntityType::Npc;
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  // The manager returns a pointer to its own list, or null; the list is copied below so the caller
  // does not depend on it.
  const std::vector<std::int32_t>* all = npcs ? npcs->GetAllNpcsWithDrop(targetId) : nullptr;
  return all ? *all : std::vector<std::int32_t>{};
}

// ---- kill boss ------------------------------------------------------------------------------------------

std::string KillBossTaskQuest::GetTaskName(std::int32_t targetId) const {
  auto group = TaskGroupOf(targetId);
  return group ? "Kill " + group->GetMobName() : "Mob Not Found";
}

std::string KillBossTaskQuest::GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const {
  auto group = TaskGroupOf(targetId);
  if (!group) return "Mob not found";
  // The goal is written as a fixed 1, not taken from GetTargetAmount.
  return "Kill " + group->GetMobName() + ": " + std::to_string(progress) + "/1";
}

std::string KillBossTaskQuest::GetTaskDescription(std::int32_t targetId) const {
  auto group = TaskGroupOf(targetId);
  if (!group) return "Return to any Task NPC to remove this task";
  return GetTaskName(targetId) + " in " + TaskJoin(group->GetZoneNames(), ", ") +
         ", then return to any Task NPC for your reward!";
}

// Progress is left unnamed because this tip shows only where the boss is found.
std::string KillBossTaskQuest::GetTipText(std::int32_t targetId, std::int32_t) const {
  auto group = TaskGroupOf(targetId);
  return group ? "Found in " + TaskJoin(group->GetZoneNames(), ", ") : "Return to any Task NPC";
}

std::vector<std::string> KillBossTaskQuest::GetTaskLocations(std::int32_t targetId) const {
  auto group = TaskGroupOf(targetId);
  // A missing group yields one entry with a message, unlike kill tasks, which return an empty
  // list.
  return group ? group->GetZoneNames() : std::vector<std::string>{"Not Found"};
}

std::vector<std::int32_t> KillBossTaskQuest::HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                                 std::int32_t targetId) const {
  // Same matching as for kill tasks: a boss task also points at a mob group, and any member
  // present counts.
  return TaskGroupEntitiesPresent(entityIds, targetId);
}

std::vector<std::int32_t> KillBossTaskQuest::GetTaskEntities(std::int32_t targetId, EntityType& entityType) const {
  entityType = EntityType::Npc;
  auto group = TaskGroupOf(targetId);
  return group ? TaskGroupNpcIds(*group) : std::vector<std::int32_t>{};
}

// ---- find items -----------------------------------------------------------------------------------------

const FindItemsData* FindItemsTaskQuest::GetItemData(std::int32_t spawnerId) const {
  for (const auto& entry : FindItemsTaskQuestData.ItemsToFind)
    if (entry.EntitySpawnerServerId == spawnerId) return &entry;
  return nullptr;
}

// Each found item is one bit of progress, so the amount is the number of set bits: 5, binary 101,
// means two items.
std::int32_t FindItemsTaskQuest::GetProgressAmount(std::int32_t progress) const {
  return TaskQuestHelpers::GetNumberOfBitsSet(progress);
}

// The amount belongs to the spawner's entry, so no tier is involved. A missing entry is logged on
// each call and gives 0.
std::int32_t FindItemsTaskQuest::GetTargetAmount(std::int32_t targetId) const {
  const FindItemsData* entry = GetItemData(targetId);
  if (!entry) {
    Logger::Instance().LogError("Find task " + std::to_string(ServerId()) + ": no entry for spawner " +
                                    std::to_string(targetId),
                                false, false);
    return 0;
  }
  return entry->AmountToFind;
}

std::string FindItemsTaskQuest::GetTaskName(std::int32_t targetId) const {
  return "Search for " + std::to_string(GetTargetAmount(targetId)) + " " +
         TaskPlural(TaskFindObjectName(GetItemData(targetId)));
}

bool FindItemsTaskQuest::IsCompleted(std::int32_t targetId, std::int32_t progress) const {
  // Compares the bit count, not the raw value: with a target of 3, progress 4 is binary 100, a
  // single item, and must not complete the task.
  return GetProgressAmount(progress) >= GetTargetAmount(targetId);
}

std::string FindItemsTaskQuest::GetTaskProgressText(std::int32_t targetId, std::int32_t progress) const {
  return TaskPlural(TaskFindObjectName(GetItemData(targetId))) + " found: " +
         std::to_string(GetProgressAmount(progress)) + "/" + std::to_string(GetTargetAmount(targetId));
}

std::string FindItemsTaskQuest::GetTaskDescription(std::int32_t targetId) const {
  const FindItemsData* entry = GetItemData(targetId);
  auto zone = TaskFindZoneName(entry);
  // The zone is none whenever entry is null, so this return also guards the use of entry below.
  if (!zone) return "Description not found";
  return GetTaskName(targetId) + ". Look around " + entry->SearchLocation + " in " + *zone +
         " to find them, then return to any Task NPC for your reward!";
}

std::string FindItemsTaskQuest::GetTipText(std::int32_t targetId, std::int32_t progress) const {
  const FindItemsData* entry = GetItemData(targetId);
  auto zone = TaskFindZoneName(entry);
  // The same guard as in GetTaskDescription: past this line entry is not null.
  if (!zone) return "Description not found";
  return "<color=green>[" + std::to_string(GetProgressAmount(progress)) + "/" +
         std::to_string(GetTargetAmount(targetId)) + "] " + TaskPlural(TaskFindObjectName(entry)) +
         " found</color>\nLook around " + entry->SearchLocation + " in " + *zone;
}

std::vector<std::string> FindItemsTaskQuest::GetTaskLocations(std::int32_t targetId) const {
  auto zone = TaskFindZoneName(GetItemData(targetId));
  // The list has exactly one entry, the zone's display name or the message, so callers need not
  // handle an empty one.
  return {zone ? *zone : std::string("Locations not found")};
}

std::vector<std::int32_t> FindItemsTaskQuest::HasTaskWithEntities(const std::vector<std::int32_t>& entityIds,
                                                                  std::int32_t targetId) const {
  // The ids are compared with the spawner itself, not with the objects to find; the result holds
  // the target once, even if entityIds repeats it.
  if (std::find(entityIds.begin(), entityIds.end(), targetId) == entityIds.end()) return {};
  return {targetId};
}

std::vector<std::int32_t> FindItemsTaskQuest::GetTaskEntities(std::int32_t targetId, EntityType& entityType) const {
  // Must be EntitySpawner and not Npc, because the returned id is a spawner's and would be looked
  // up in the wrong table otherwise.
  entityType = EntityType::EntitySpawner;
  return {targetId};
}

}  // namespace varnhold

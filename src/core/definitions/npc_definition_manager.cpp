/*
 * Indexes a loaded group of NPCs by server id, by offered quest and by dropped item, and answers
 * lookups from these tables. `BuildTables` resolves loot packs through `ItemDefinitionManager`, so
 * only packs available there at that moment contribute drops. The drop table stores server ids,
 * which the name query turns back into NPCs through `GetNpcDefinition`. That lookup can change the
 * id table, since an unknown id adds a placeholder.
 */
#include "core/definitions/npc_definition_manager.h"

#include <algorithm>
#include <unordered_set>

#include "core/definitions/data_assets.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/language_manager.h"
#include "core/definitions/text_of.h"
#include "core/scenes/loading_progress.h"
#include "shared/inventory/item_constants.h"
#include "shared/util/logger.h"

namespace varnhold {

engine::Routine NpcDefinitionManager::LoadNpcs() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.ProgressText = "NPCs.. {0:P0}";
  spec.StartInfo = "Loading NPCs";
  spec.EndInfo = "Finished Loading NPCs";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void NpcDefinitionManager::BuildTables(BundleGroupDataBase& groupBase) {
  auto* group = dynamic_cast<BundleGroupData<Npc>*>(&groupBase);
  if (!group) {
    Logger::Instance().LogError(std::string(DataAssetPath).append(": not a group of NPCs"), false, false);
    return;
  }
  _questIdToNpcs.clear();
  _itemIdToNpcs.clear();
  std::vector<std::shared_ptr<Npc>> set;
  std::unordered_set<const Npc*> seen;
  set.reserve(group->Objects.size());
  seen.reserve(group->Objects.size());
  auto* items = ItemDefinitionManager::Instance();
  for (const auto& npc : group->Objects) {
    if (npc && npc->ServerId() != 0) {
      // Has to run before the quest index below is filled, because a quest giver rewrites its
      // `PossibleQuestIds` in this step.
      if (auto* init = dynamic_cast<IInitializable*>(npc.get())) init->Initialize();
      if (seen.insert(npc.get()).second) set.push_back(npc);
    }
    if (auto quest = std::dynamic_pointer_cast<QuestNpc>(npc)) {
      for (const auto& questId : quest->PossibleQuestIds) _questIdToNpcs[questId].push_back(quest);
    }
    auto enemy = std::dynamic_pointer_cast<EnemyNpc>(npc);
    if (enemy && enemy->EnemyNpcData.HasLootPack) {
      const std::int32_t packId =
          enemy->EnemyNpcData.LootPackItem ? enemy->EnemyNpcData.LootPackItem->GetItemId() : 0;
      std::shared_ptr<Item> definition = items ? items->GetItem(packId) : nullptr;
      // The cast gives null for a missing definition or an item that isn't a pack, and the enemy
      // then adds no drops.
      if (auto pack = std::dynamic_pointer_cast<PackItem>(definition)) {
        for (std::int32_t itemId : pack->GetAllItemIds()) {
          // Credits are left out of the index, so the drop queries answer as if no NPC dropped
          // them.
          if (itemId == ItemConstants::CreditsId) continue;
          _itemIdToNpcs[itemId].push_back(enemy->ServerId());
        }
      }
    }
  }
  // Also removes placeholders that earlier lookups added; otherwise `Add` would refuse the real
  // NPC with the same id.
  Npcs.Clear();
  Npcs.Reserve(set.size());
  for (const auto& npc : set) {
    if (!Npcs.Add(npc->ServerId(), npc)) {
      Logger::Instance().LogError(std::string(DataAssetPath).append(": two NPCs with server id ") +
                                      std::to_string(npc->ServerId()) + "; the first is kept",
                                  false, false);
    }
  }
  // Done last, once the tables hold what they need from the group's objects.
  group->DropObjects();
  Progress = 1.0f;
}

// The configured stub is copied first, and a blank `BackgroundNpc` serves when that yields
// nothing. Storing the copy means that later calls for the id get the same object without another
// warning. Callers that need a certain kind must still cast and check, as the placeholder may be
// of another.
std::shared_ptr<Npc> NpcDefinitionManager::GetNpcDefinition(std::int32_t serverId) {
  if (const auto* found = Npcs.Find(serverId)) return *found;
  auto copy = MakeStubCopy(StubItem, serverId);
  if (!copy) copy = MakeStubCopy(std::shared_ptr<Npc>(std::make_shared<BackgroundNpc>()), serverId);
  Logger::Instance().LogWarn("No NPC definition with id " + std::to_string(serverId) +
                             "; a placeholder stands in");
  Npcs.Add(serverId, copy);
  return copy;
}

std::shared_ptr<QuestNpc> NpcDefinitionManager::GetQuestNpcFromQuestId(const std::string& questId) const {
  auto it = _questIdToNpcs.find(questId);
  if (it == _questIdToNpcs.end() || it->second.empty()) return nullptr;
  // When several NPCs offer the quest, the first in asset order is chosen.
  return it->second.front();
}

bool NpcDefinitionManager::HasItemDrop(std::int32_t itemId, std::int32_t enemyId) const {
  auto it = _itemIdToNpcs.find(itemId);
  return it != _itemIdToNpcs.end() &&
         std::find(it->second.begin(), it->second.end(), enemyId) != it->second.end();
}

const std::vector<std::int32_t>* NpcDefinitionManager::GetAllNpcsWithDrop(std::int32_t itemId) const {
  auto it = _itemIdToNpcs.find(itemId);
  return it == _itemIdToNpcs.end() ? nullptr : &it->second;
}

bool NpcDefinitionManager::IsDroppedByNpc(std::int32_t itemId) const {
  // A key is created only together with its first enemy id, so its presence is enough.
  return _itemIdToNpcs.count(itemId) != 0;
}

// Gives either no value or at least one name, never an empty list. The order follows the drop
// table.
std::optional<std::vector<std::string>> NpcDefinitionManager::GetNpcNamesWithDrop(std::int32_t itemId,
                                                                                  bool allowBosses,
                                                                                  bool pluralize) {
  const auto* ids = GetAllNpcsWithDrop(itemId);
  if (!ids || ids->empty()) return std::nullopt;
  const std::vector<std::int32_t> copy = *ids;  // lookups may add stub copies to the tables
  std::vector<std::shared_ptr<EnemyNpc>> enemies;
  for (std::int32_t id : copy) {
    // A placeholder that isn't an enemy fails the cast and drops out here, so its name never
    // reaches the result.
    auto enemy = std::dynamic_pointer_cast<EnemyNpc>(GetNpcDefinition(id));
    if (enemy && (allowBosses || !enemy->EnemyNpcData.IsBoss)) enemies.push_back(enemy);
  }
  if (enemies.empty()) return std::nullopt;
  auto* language = LanguageManager::Instance();
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const auto& enemy : enemies) {
    std::string name = TextOf(enemy->NpcData().Name);
    // Without a language manager the names stay singular. Duplicates are removed after this step,
    // by the final text: two enemies both named Wolf give one entry.
    if (pluralize && language) name = language->Pluralize(name);
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

void NpcDefinitionManager::Awake() { AwakeAsLoader(*this, LoadingProgress::NpcDefinitionManager); }

void NpcDefinitionManager::OnDestroy() {
  LoadingProgress::Unregister(LoadingProgress::NpcDefinitionManager, *this);
  ReleaseHandle();
}

}  // namespace varnhold

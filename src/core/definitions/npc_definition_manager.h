#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/definitions/definition_loader.h"
#include "core/definitions/npc.h"
#include "core/definitions/ordered_id_map.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

class BundleGroupDataBase;

// Thrown when a definition is asked for as a kind it is not.
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NpcDefinitionManager : public SceneSingleton<NpcDefinitionManager>, public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_Npcs.asset";

  std::shared_ptr<Npc> StubItem;
  OrderedIdMap<Npc> Npcs;

  engine::Routine LoadNpcs();
  // Never none: an unknown id gets a copy of the stub carrying that id (one warning per id).
  std::shared_ptr<Npc> GetNpcDefinition(std::int32_t serverId);
  // The same definition as T; a definition of another kind fails with InvalidCastError.
  template <class T>
  std::shared_ptr<T> GetNpcDefinition(std::int32_t serverId) {
    auto npc = GetNpcDefinition(serverId);
    if (!npc) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(npc);
    if (!typed)
      throw InvalidCastError("NPC definition " + std::to_string(serverId) + " is not of the asked kind");
    return typed;
  }
  std::shared_ptr<QuestNpc> GetQuestNpcFromQuestId(const std::string& questId) const;
  bool HasItemDrop(std::int32_t itemId, std::int32_t enemyId) const;
  const std::vector<std::int32_t>* GetAllNpcsWithDrop(std::int32_t itemId) const;
  bool IsDroppedByNpc(std::int32_t itemId) const;
  std::optional<std::vector<std::string>> GetNpcNamesWithDrop(std::int32_t itemId, bool allowBosses,
                                                              bool pluralize);

  void BuildTables(BundleGroupDataBase& group);
  // Registers the progress figure for the loading bars.
  void Awake() override;
  void OnDestroy() override;

 private:
  std::unordered_map<std::string, std::vector<std::shared_ptr<QuestNpc>>> _questIdToNpcs;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> _itemIdToNpcs;
};

}  // namespace varnhold

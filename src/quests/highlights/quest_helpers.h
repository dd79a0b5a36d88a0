#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quests/graph/quest_tip.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/quests/player_quest.h"
#include "shared/util/guid.h"

namespace varnhold {

class Item;
class QuestInstance;
class QuestNode;
class QuestNodeGraph;

// Read-only predictions over the loaded quests for the local player: next tip, next highlight, helpers,
// quest-item drops, rewards, names and trackability. A quest id the client lacks answers none or false.
class QuestHelpers {
 public:
  static std::shared_ptr<QuestInstance> GetQuestInstance(const std::string& questId);
  static bool IsQuestTrackable(const std::string& questId);
  // The name of the first chain holding the quest; none when no chain does.
  static std::optional<std::string> GetQuestName(const std::string& questId);
  static std::optional<QuestTip> GetNextTip(const std::string& questId, const Guid& currentNode);
  static QuestNode* GetNextHighlightingNode(const std::string& questId, const Guid& currentNode);
  static bool StartHelperIfAvailable(const std::string& questId, const Guid& currentNode);
  static QuestNode* GetCurrentQuestNode(const PlayerQuest& playerQuest);
  // Logs a warning for an unknown quest.
  static QuestNode* GetQuestNode(const std::string& questId, const Guid& nodeGuid);
  // Logs an error for an unknown quest.
  static std::shared_ptr<QuestNodeGraph> GetQuestNodeGraph(const PlayerQuest& playerQuest);
  static bool HasReward(const PlayerQuest& playerQuest);
  // The slots of every node shown as reward, in graph order.
  static std::vector<std::shared_ptr<InventorySlot>> GetRewardsForQuest(const QuestNodeGraph& questNodeGraph);
  // True while the quest has a reward and its next node waits for the player to collect it.
  static bool CanCollectReward(const PlayerQuest& playerQuest);
  // Whether a quest item can still drop for the local player.
  static bool CanDropQuestItem(const Item* item);

  // Whether a quest trigger of that name is to fire for the local player now: the quest is held and not
  // complete, and its current node (or the node it leads to) waits for that trigger.
  static bool IsQuestTriggerActive(const std::string& questId, const std::string& triggerName);

  QuestHelpers() = delete;
};

}  // namespace varnhold

/*
 * Answers questions about a quest by finding its instance, taking that instance's node graph and
 * asking the graph or its nodes. Nothing is cached, so each call looks the quest up again.
 * Progress comes either from the caller, as a node guid or a PlayerQuest, or from the local
 * player's own record through LocalQuestRecord. Lookups that fail turn into null, none or false
 * along the way, and just two methods log it.
 */
#include "quests/highlights/quest_helpers.h"

#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "entities/characters/player_entity.h"
#include "quests/graph/action_quest_nodes.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/graph/wait_for_event_node.h"
#include "quests/loaders/quest_chain.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/player_quest_controller.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// Null covers both a missing instance and an instance whose graph is of another type, so callers
// can't tell the two apart.
std::shared_ptr<QuestNodeGraph> QuestGraphOfInstance(const std::shared_ptr<QuestInstance>& instance) {
  return instance ? std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph) : nullptr;
}

// The graph of a quest that is not a dialog; none otherwise.
std::shared_ptr<QuestNodeGraph> PredictableQuestGraph(const std::string& questId) {
  auto instance = QuestHelpers::GetQuestInstance(questId);
  if (!instance || instance->QuestType == QuestType::Dialog) return nullptr;
  return QuestGraphOfInstance(instance);
}

// The graph supplies the player, so a graph must be found first. Null means there is no player, no
// quest controller or no progress for this quest.
std::shared_ptr<PlayerQuest> LocalQuestRecord(const QuestNodeGraph& graph, const std::string& questId) {
  PlayerEntity* player = graph.LocalPlayerEntity();
  auto* quests = player ? player->GetController<PlayerQuestController>() : nullptr;
  return quests ? quests->GetProgressForQuest(questId) : nullptr;
}

}  // namespace

std::shared_ptr<QuestInstance> QuestHelpers::GetQuestInstance(const std::string& questId) {
  QuestDefinitionManager* quests = QuestDefinitionManager::Instance();
  return quests ? quests->GetQuestInstance(questId) : nullptr;
}

// The name belongs to the chain, so quests in the same chain share it.
std::optional<std::string> QuestHelpers::GetQuestName(const std::string& questId) {
  QuestChainDefinitionManager* chains = QuestChainDefinitionManager::Instance();
  auto chain = chains ? chains->GetQuestChainContainingQuest(questId) : nullptr;
  if (!chain) return std::nullopt;
  return chain->Name;
}

// The chain lookup comes last and matters: a quest outside every chain has no name to show and is
// not trackable, even if its own flags allow it.
bool QuestHelpers::IsQuestTrackable(const std::string& questId) {
  auto instance = GetQuestInstance(questId);
  return instance && instance->QuestType != QuestType::Dialog && !instance->DoNotTrack &&
         GetQuestName(questId).has_value();
}

// Dialog quests are refused by PredictableQuestGraph, here and in the two methods below, so they
// get no tip, highlight or helper.
std::optional<QuestTip> QuestHelpers::GetNextTip(const std::string& questId, const Guid& currentNode) {
  auto graph = PredictableQuestGraph(questId);
  return graph ? graph->GetNextTip(currentNode) : std::nullopt;
}

// The node is a raw pointer the caller must not delete. The graph pointer held here is released on
// return, so the node lasts only as long as something else keeps the graph.
QuestNode* QuestHelpers::GetNextHighlightingNode(const std::string& questId, const Guid& currentNode) {
  auto graph = PredictableQuestGraph(questId);
  return graph ? graph->GetNextHighlightingNode(currentNode) : nullptr;
}

bool QuestHelpers::StartHelperIfAvailable(const std::string& questId, const Guid& currentNode) {
  auto graph = PredictableQuestGraph(questId);
  return graph && graph->StartHelperIfAvailable(currentNode);
}

QuestNode* QuestHelpers::GetCurrentQuestNode(const PlayerQuest& playerQuest) {
  return GetQuestNode(playerQuest.QuestId.value_or(""), playerQuest.CurrentProgress);
}

// Dialog quests are served here, unlike in the prediction methods above. The warning is also
// logged when the instance exists but its graph is not a QuestNodeGraph.
QuestNode* QuestHelpers::GetQuestNode(const std::string& questId, const Guid& nodeGuid) {
  auto graph = QuestGraphOfInstance(GetQuestInstance(questId));
  if (!graph) {
    Logger::Instance().LogWarn("QuestInstance is null. Quest id: " + questId);
    return nullptr;
  }
  return graph->GetQuestNode(nodeGuid);
}

std::shared_ptr<QuestNodeGraph> QuestHelpers::GetQuestNodeGraph(const PlayerQuest& playerQuest) {
  const std::string questId = playerQuest.QuestId.value_or("");
  auto graph = QuestGraphOfInstance(GetQuestInstance(questId));
  if (!graph) Logger::Instance().LogError("QuestInstance is null. Quest id: " + questId);
  return graph;
}

namespace {

bool GraphShowsReward(const QuestNodeGraph& graph) {
  for (const auto& node : graph.Nodes()) {
    auto* give = dynamic_cast<GiveItemActionNode*>(node.get());
    if (give && give->ShowAsReward) return true;
  }
  return false;
}

}  // namespace

bool QuestHelpers::HasReward(const PlayerQuest& playerQuest) {
  auto graph = QuestGraphOfInstance(GetQuestInstance(playerQuest.QuestId.value_or("")));
  return graph && GraphShowsReward(*graph);
}

// Two reward nodes with two and one slots give three entries; nodes not shown as reward are
// skipped. The slots are shared with the graph, so changing one changes the quest's own data. A
// reward node without slots adds nothing, so HasReward can be true while this list is empty.
std::vector<std::shared_ptr<InventorySlot>> QuestHelpers::GetRewardsForQuest(
    const QuestNodeGraph& questNodeGraph) {
  std::vector<std::shared_ptr<InventorySlot>> rewards;
  for (const auto& node : questNodeGraph.Nodes()) {
    auto* give = dynamic_cast<GiveItemActionNode*>(node.get());
    if (!give || !give->ShowAsReward) continue;
    rewards.insert(rewards.end(), give->InventorySlots().begin(), give->InventorySlots().end());
  }
  return rewards;
}

bool QuestHelpers::CanCollectReward(const PlayerQuest& playerQuest) {
  if (playerQuest.Complete) return false;
  auto graph = QuestGraphOfInstance(GetQuestInstance(playerQuest.QuestId.value_or("")));
  if (!graph || !GraphShowsReward(*graph)) return false;
  QuestNode* current = graph->GetQuestNode(playerQuest.CurrentProgress);
  if (!current) return false;
  // Only the node after the current one is tested. Where there is none, the cast of a null pointer
  // yields null and the answer is false.
  auto* wait = dynamic_cast<WaitForEventNode*>(current->NextNode(graph->LocalPlayerEntity()));
  return wait && wait->Event == QuestEvent::CollectQuestReward;
}

bool QuestHelpers::CanDropQuestItem(const Item* item) {
  auto* questItem = item ? dynamic_cast<const QuestItem*>(item) : nullptr;
  // The type must be exactly QuestItem, so a class derived from it is refused although the cast
  // succeeds. The null test has to stay first, since typeid dereferences the item.
  if (!questItem || typeid(*item) != typeid(QuestItem)) return false;
  const std::string& questId = questItem->QuestData.QuestId;
  auto instance = GetQuestInstance(questId);
  auto graph = QuestGraphOfInstance(instance);
  if (!graph) return false;
  auto record = LocalQuestRecord(*graph, questId);
  // The instance needs no null check here, because the graph was obtained from it.
  if (!record || instance->QuestType != QuestType::Quest) return false;
  return graph->GetCanDropQuestItem(record->CurrentProgress, item->ServerId());
}

bool QuestHelpers::IsQuestTriggerActive(const std::string& questId, const std::string& triggerName) {
  auto graph = QuestGraphOfInstance(GetQuestInstance(questId));
  if (!graph) return false;
  auto record = LocalQuestRecord(*graph, questId);
  if (!record || record->Complete) return false;
  QuestNode* current = graph->GetQuestNode(record->CurrentProgress);
  if (!current) return false;
  auto* wait = dynamic_cast<WaitForEventNode*>(current);
  // The next node is tried only when the current one is not a wait node. If the current node waits
  // for trigger "a" and the next for "b", then "b" is not active yet.
  if (!wait) wait = dynamic_cast<WaitForEventNode*>(current->NextNode(graph->LocalPlayerEntity()));
  return wait && wait->WaitsForTrigger(triggerName);
}

}  // namespace varnhold

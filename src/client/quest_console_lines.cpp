/*
 * Describes in one line what an NPC offers the local player. The path runs from the entity's NpcId
 * to its definition, from there to the quest graph, and the graph picks the quest to start. Tip
 * and rewards are added only when there are some.
 */
#include "client/quest_console_lines.h"

#include "core/definitions/npc_definition_manager.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/highlights/quest_helpers.h"

namespace varnhold {

std::optional<std::string> QuestConsoleLines::GiverLine(const NetworkEntity& entity) {
  const auto* npc = dynamic_cast<const NpcEntity*>(&entity);
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  if (!npc || !npcs || !local) return std::nullopt;
  auto giver = std::dynamic_pointer_cast<QuestNpc>(npcs->GetNpcDefinition(npc->NpcId));
  auto graph = giver ? std::dynamic_pointer_cast<QuestControllerNodeGraph>(giver->QuestController) : nullptr;
  // No value means the entity is no quest giver; a giver with nothing to offer still gets a line
  // below.
  if (!graph) return std::nullopt;
  bool failing = false;
  // Filled in by the graph, and used to tell unmet requirements from having no quest at all.
  auto quest = graph->GetQuestToStart(local, failing);
  if (!quest) return std::string(failing ? "offers nothing yet (requirements not met)" : "offers nothing");
  // A quest without a name shows its id in both places.
  std::string line = "offers \"" + QuestHelpers::GetQuestName(quest->Id()).value_or(quest->Id()) + "\" (" +
                     quest->Id() + ")";
  if (quest->RootNode()) {
    if (auto tip = QuestHelpers::GetNextTip(quest->Id(), quest->RootNode()->InstanceGuid()))
      line += ", tip: " + tip->Tip;
  }
  std::string rewards;
  for (const auto& slot : QuestHelpers::GetRewardsForQuest(*quest)) {
    // Count comes before item id: 3 of item 7 and 1 of item 12 give "3 x 7, 1 x 12".
    rewards += (rewards.empty() ? "" : ", ") + std::to_string(slot->ItemCount) + " x " +
               std::to_string(slot->ItemId);
  }
  if (!rewards.empty()) line += ", reward: " + rewards;
  return line;
}

}  // namespace varnhold

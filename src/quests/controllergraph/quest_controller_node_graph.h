#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/quest_controller_source.h"
#include "engine/graph/node_graph.h"
#include "quests/controllergraph/quest_controller_nodes.h"
#include "shared/util/server_object_data.h"

namespace varnhold {

class QuestNodeGraph;

// Decides which quest a giver offers one player now. A graph asset whose name is its Identifier; the
// game server walks the same graph from its exported records.
class QuestControllerNodeGraph : public engine::NodeGraph, public IQuestController, public IServerObjectData {
 public:
  static constexpr int MaxSteps = 1000;

  bool GivesDailyQuests = false;

  const varnhold::ServerObjectData& ServerData() const override { return _serverData; }
  varnhold::ServerObjectData& ServerData() { return _serverData; }
  const std::string& Identifier() const override { return name; }

  // Finds the root and lets every node cache its successors. False, with the graph named in the logged
  // error, when a node cannot (an unconnected port, a node of another kind).
  bool Initialize(QuestControllerServices services);
  const QuestControllerServices& Services() const { return _services; }

  RootQuestControllerNode* RootNode() const { return _rootNode; }

  // The quest of the terminal that the walk from the root reaches for the player, or none (logged) for a
  // graph without root, a dead end or a walk of more than MaxSteps steps. isFailingRequirements tells
  // whether the walk passed a node whose failed requirements the caller is to show.
  std::shared_ptr<QuestNodeGraph> GetQuestToStart(PlayerEntity* player, bool& isFailingRequirements);
  // The quest id the walk reaches, or none; as above.
  std::optional<std::string> GetQuestIdToStart(PlayerEntity* player, bool& isFailingRequirements);
  std::vector<std::shared_ptr<QuestInstance>> GetPossibleQuests() const override;

  // Every node's record, in node order; none (with the graph named in the logged error) when any node's
  // record cannot be made.
  std::optional<std::vector<std::shared_ptr<QuestControllerNodeData>>> ExportNodes();

 private:
  varnhold::ServerObjectData _serverData;
  RootQuestControllerNode* _rootNode = nullptr;
  QuestControllerServices _services;
};

}  // namespace varnhold

/*
 * Walks a graph of controller nodes for one player, from the root to a terminal node, and turns a
 * goto node found there into a quest. Initialize comes first: it stores the services that look up
 * quests and has the nodes cache the successors that the walk follows. GetQuestToStart builds on
 * GetQuestIdToStart, which runs the walk, while GetPossibleQuests and ExportNodes ignore the
 * branches and go through the node list. Standard exceptions thrown by nodes are caught and logged
 * here, so callers see false, an empty result or a shorter list.
 */
#include "quests/controllergraph/quest_controller_node_graph.h"

#include <exception>
#include <typeinfo>

#include "core/definitions/npc.h"
#include "engine/type_name.h"
#include "quests/graph/quest_node_graph.h"
#include "shared/util/logger.h"

namespace varnhold {

// The first root in node order wins, and a graph without one still returns true, since the walk
// reports that later. A failure stops the loop, so the nodes after the failing one have not cached
// their successors.
bool QuestControllerNodeGraph::Initialize(QuestControllerServices services) {
  _services = std::move(services);
  _rootNode = nullptr;
  for (const auto& node : Nodes()) {
    if (auto* root = dynamic_cast<RootQuestControllerNode*>(node.get())) {
      _rootNode = root;
      break;
    }
  }
  try {
    for (const auto& entry : Nodes()) {
      if (!entry) continue;
      auto* node = dynamic_cast<QuestControllerNode*>(entry.get());
      if (!node) {
        throw std::runtime_error("node '" + entry->Id + "' is a " + engine::TypeName(typeid(*entry)) +
                                 ", not a quest-controller node");
      }
      node->Initialize(*this);
    }
  } catch (const std::exception& e) {
    Logger::Instance().LogError(
        "Error occurred while initializing QuestControllerNodes in QuestControllerNodeGraph " + name + ": " +
            e.what(),
        true, false);
    return false;
  }
  return true;
}

namespace {

// Each step asks the current node for its successor, then tests the node just entered for failed
// requirements. The flag stays true once set, even if the walk later reaches a quest or gives up.
// A terminal that is not a goto node gives null without a log entry: the graph simply offers no
// quest.
GotoQuestControllerNode* WalkToTerminal(QuestControllerNodeGraph& graph, RootQuestControllerNode* root,
                                        PlayerEntity* player, bool& isFailingRequirements) {
  isFailingRequirements = false;
  if (!root) {
    Logger::Instance().LogError(
        "QuestController GetQuestToStart: no RootQuestControllerNode in graph " + graph.name, true, false);
    return nullptr;
  }
  QuestControllerNode* current = root;
  ITerminalQuestControllerNode* terminal = nullptr;
  int steps = 0;
  while (!terminal) {
    // A null successor passes through the casts below as null, so a dead end is noticed here on
    // the next turn.
    if (!current) {
      Logger::Instance().LogError("Missing ITerminalQuestControllerNode on graph '" + graph.name + "'", true,
                                  false);
      return nullptr;
    }
    current = current->NextNode(player);
    if (auto* failing = dynamic_cast<IFailRequirementsQuestControllerNode*>(current);
        failing && failing->HasFailedRequirements(player)) {
      isFailingRequirements = true;
    }
    terminal = dynamic_cast<ITerminalQuestControllerNode*>(current);
    // A terminal reached at step 1000 is accepted, but step 1001 ends the walk even if it lands on
    // one. Without the limit a cycle of nodes could loop forever.
    if (++steps > QuestControllerNodeGraph::MaxSteps) {
      Logger::Instance().LogError(
          "QuestController GetQuestToStart timeout. Likely loop in graph " + graph.name, true, false);
      return nullptr;
    }
  }
  return dynamic_cast<GotoQuestControllerNode*>(current);
}

}  // namespace

std::optional<std::string> QuestControllerNodeGraph::GetQuestIdToStart(PlayerEntity* player,
                                                                       bool& isFailingRequirements) {
  // Looks again when Initialize found no root or has not run.
  if (!_rootNode) {
    for (const auto& node : Nodes()) {
      if (auto* root = dynamic_cast<RootQuestControllerNode*>(node.get())) {
        _rootNode = root;
        break;
      }
    }
  }
  GotoQuestControllerNode* found = nullptr;
  try {
    found = WalkToTerminal(*this, _rootNode, player, isFailingRequirements);
  } catch (const std::exception& e) {
    Logger::Instance().LogError("QuestController GetQuestToStart failed in graph " + name + ": " + e.what(),
                                true, false);
    return std::nullopt;
  }
  if (!found || found->Quest.empty()) return std::nullopt;
  return found->Quest;
}

std::shared_ptr<QuestNodeGraph> QuestControllerNodeGraph::GetQuestToStart(PlayerEntity* player,
                                                                          bool& isFailingRequirements) {
  auto questId = GetQuestIdToStart(player, isFailingRequirements);
  if (!questId || !_services.GetQuestInstance) return nullptr;
  auto instance = _services.GetQuestInstance(*questId);
  return instance ? std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph) : nullptr;
}

// Lists goto nodes whether or not the root leads to them. The try is inside the loop so that one
// bad node is logged and skipped. Two nodes with the same quest give two entries.
std::vector<std::shared_ptr<QuestInstance>> QuestControllerNodeGraph::GetPossibleQuests() const {
  std::vector<std::shared_ptr<QuestInstance>> quests;
  for (const auto& node : Nodes()) {
    auto* go = dynamic_cast<GotoQuestControllerNode*>(node.get());
    if (!go) continue;
    try {
      if (go->Quest.empty()) throw std::runtime_error("no quest is set");
      std::shared_ptr<QuestInstance> instance =
          _services.GetQuestInstance ? _services.GetQuestInstance(go->Quest) : nullptr;
      if (!instance) throw std::runtime_error("quest '" + go->Quest + "' is not loaded");
      quests.push_back(std::move(instance));
    } catch (const std::exception& e) {
      Logger::Instance().LogError(
          "Error occurred while Getting Possible Quests in QuestControllerNodeGraph " + name +
              ". GotoNode: " + go->Instance() + ". Error: " + e.what(),
          true, false);
    }
  }
  return quests;
}

// All or nothing, because a partial list could hold child ids without a record. Nodes of another
// kind are skipped here, whereas Initialize rejects them.
std::optional<std::vector<std::shared_ptr<QuestControllerNodeData>>> QuestControllerNodeGraph::ExportNodes() {
  std::vector<std::shared_ptr<QuestControllerNodeData>> records;
  for (const auto& entry : Nodes()) {
    auto* node = dynamic_cast<QuestControllerNode*>(entry.get());
    if (!node) continue;
    try {
      records.push_back(node->ToQuestControllerNodeData());
    } catch (const std::exception& e) {
      Logger::Instance().LogError("QuestControllerNodeGraph " + name + " cannot be exported: " + e.what(),
                                  true, false);
      return std::nullopt;
    }
  }
  return records;
}

}  // namespace varnhold

/*
 * Builds a quest's table of nodes and answers questions by walking forward from one of them.
 * Initialize has to succeed first, since it fills _nodeLookup, which turns the ids given to
 * EnterNode and the id-based queries into nodes. The queries follow NextNode for the local player
 * through Walk or FreshWalk, while a visit callback decides at each node whether to finish, give
 * up or go on. Neither walk examines a node twice, so a cycle ends the search. Exceptions from
 * nodes are caught and logged during initializing, resolving, entering and exporting, but those
 * thrown during a walk reach the caller.
 */
#include "quests/graph/quest_node_graph.h"

#include <exception>
#include <typeinfo>
#include <vector>

#include "engine/type_name.h"
#include "quests/graph/dialog_quest_nodes.h"
#include "quests/graph/generic_quest_nodes.h"
#include "quests/graph/requirement_quest_nodes.h"
#include "shared/util/logger.h"

namespace varnhold {

// Empties the lookup as well as the pointers, because a duplicate id is noticed after earlier
// nodes were added: with ids A, B, A the third insert fails while A and B are already in. Later
// lookups by id then find nothing. Returns false so that Initialize can return the call directly.
bool QuestNodeGraph::Fail(std::string reason) {
  _nodeLookup.clear();
  _rootNode = nullptr;
  _completeQuestNode = nullptr;
  _initializeError = "Quest graph '" + name + "' cannot be initialised: " + reason;
  Logger::Instance().LogError(_initializeError);
  return false;
}

bool QuestNodeGraph::Initialize() { return Initialize(QuestGraphServices::FromManagers()); }

// Works in passes: check the node kinds, register the ids, then resolve and initialize each node.
// Both ways to fail come before the last pass, so a rejected graph has had no node initialized by
// this call. True means the lookup is usable, not that each node initialized without error.
bool QuestNodeGraph::Initialize(QuestGraphServices services) {
  _services = std::move(services);
  _nodeLookup.clear();
  _rootNode = nullptr;
  _completeQuestNode = nullptr;
  _initializeError.clear();

  QuestNode* root = nullptr;
  for (const auto& node : Nodes()) {
    if (auto* found = dynamic_cast<RootQuestNode*>(node.get())) {
      root = found;
      break;
    }
  }
  std::vector<QuestNode*> working;
  for (std::size_t i = 0; i < Nodes().size(); ++i) {
    engine::GraphNode* node = Nodes()[i].get();
    // Empty entries are skipped, whereas a node of a foreign kind rejects the whole graph.
    if (!node) continue;
    auto* questNode = dynamic_cast<QuestNode*>(node);
    if (!questNode) {
      return Fail("node " + std::to_string(i) + " ('" + node->Id + "') is a " +
                  engine::TypeName(typeid(*node)) + ", not a quest node");
    }
    working.push_back(questNode);
  }
  for (QuestNode* node : working) {
    auto id = Guid::TryParse(node->Instance());
    if (!id) return Fail("node id '" + node->Instance() + "' is not a GUID");
    // The parsed GUIDs are compared, not their texts; emplace leaves the first node in place and
    // reports the clash through second.
    if (!_nodeLookup.emplace(*id, node).second) return Fail("two nodes have the id " + id->ToString());
  }
  // The lookup and root are complete before the next loop hands the graph to its nodes. The root
  // may be null here; EnterNode checks for that when it needs one.
  _rootNode = root;

  for (QuestNode* node : working) {
    // The try block is per node, so one bad node doesn't keep the rest from being set up. If
    // ResolveDefinitions throws, that node's Initialize is skipped.
    try {
      node->ResolveDefinitions(_services);
      node->Initialize(*this);
    } catch (const std::exception& e) {
      Logger::Instance().LogError("Error occurred while initializing QuestNodes on questNode " +
                                  node->Instance() + " in QuestNodeGraph " + name + ": " + e.what());
    }
  }
  for (QuestNode* node : working) {
    if (auto* complete = dynamic_cast<varnhold::CompleteQuestNode*>(node)) {
      _completeQuestNode = complete;
      break;
    }
  }
  // A missing end node is logged but does not make the graph fail.
  if (!_completeQuestNode)
    Logger::Instance().LogError("Quest: '" + name + "' does not have a CompleteQuestNode");
  return true;
}

QuestNode* QuestNodeGraph::GetQuestNode(const Guid& nodeGuid) const {
  auto it = _nodeLookup.find(nodeGuid);
  return it == _nodeLookup.end() ? nullptr : it->second;
}

PlayerEntity* QuestNodeGraph::LocalPlayerEntity() const {
  // Calling an empty std::function would throw, so an unset service counts as no player.
  return _services.LocalPlayerEntity ? _services.LocalPlayerEntity() : nullptr;
}

// True means that OnEnter returned without a std::exception, not that onContinue was called. A
// callback run inside OnEnter is covered by the same try block, so its exception also gives false.
bool QuestNodeGraph::EnterNode(Npc* npcDefinition, bool fromServer, const Guid& instance,
                               const QuestNode::OnContinue& onContinue) {
  QuestNode* node = GetQuestNode(instance);
  if (!node) {
    Logger::Instance().LogError("Unable to find quest node '" + instance.ToString() + "' in graph " + name);
    return false;
  }
  // A quest whose end is not saved starts over from its root.
  auto* complete = dynamic_cast<varnhold::CompleteQuestNode*>(node);
  // Both flags must be false for the restart; if either HasContinuationQuest or SaveComplete is
  // true, the completing node itself is entered.
  if (complete && !complete->HasContinuationQuest && !complete->SaveComplete) {
    if (!_rootNode) {
      Logger::Instance().LogError("Quest '" + name + "' has no RootQuestNode to start over from at node " +
                                  instance.ToString());
      return false;
    }
    node = _rootNode;
  }
  try {
    node->OnEnter(npcDefinition, fromServer, onContinue);
  } catch (const std::exception& e) {
    Logger::Instance().LogError("Entering quest node '" + node->Instance() + "' in graph " + name +
                                " failed: " + e.what());
    return false;
  }
  return true;
}

// The caller owns searched, and it keeps the examined ids after the walk, including the one found.
// Starting again from that node with the same set therefore ends at once with null. Without a
// player nothing is visited, as NextNode depends on one.
QuestNode* QuestNodeGraph::Walk(QuestNode* start, SearchedNodeIds& searched, PlayerEntity* player,
                                const std::function<WalkStep(QuestNode&)>& visit) const {
  QuestNode* node = start;
  while (node && player) {
    // For a path A, B, A the third insert fails and the walk ends with null; without this test it
    // would never leave the loop.
    if (!searched.insert(node->Instance()).second) return nullptr;
    switch (visit(*node)) {
      case WalkStep::Found:
        return node;
      case WalkStep::Stop:
        return nullptr;
      case WalkStep::Continue:
        break;
    }
    node = node->NextNode(player);
  }
  return nullptr;
}

// Does the same search as Walk with an empty set, but marks nodes with a number instead of
// collecting their id strings. A new number per walk makes the old marks invalid without clearing
// them.
QuestNode* QuestNodeGraph::FreshWalk(QuestNode* start, PlayerEntity* player,
                                     const std::function<WalkStep(QuestNode&)>& visit) const {
  // A walk begun while another is in progress uses its own set. Raising the shared stamp would
  // make the outer walk forget which nodes it had examined and take the inner walk's marks for its
  // own.
  if (_walking) {
    SearchedNodeIds searched;
    return Walk(start, searched, player, visit);
  }
  // The destructor clears the flag on each way out, including an exception from visit or NextNode;
  // otherwise later walks would all take the nested path.
  struct Walking {
    bool& flag;
    explicit Walking(bool& f) : flag(f) { flag = true; }
    ~Walking() { flag = false; }
  } walking(_walking);
  // Zero is the mark of a node that was never examined, so it can't serve as a walk's number.
  // After a wrap the old marks are cleared too, since a leftover 1 would match the restarted
  // count.
  if (++_walkStamp == 0) {
    // The stamp came round: no node may look examined by this walk.
    for (const auto& entry : Nodes())
      if (auto* node = dynamic_cast<QuestNode*>(entry.get())) node->_walkStamp = 0;
    _walkStamp = 1;
  }
  QuestNode* node = start;
  while (node && player) {
    if (node->_walkStamp == _walkStamp) return nullptr;
    node->_walkStamp = _walkStamp;
    switch (visit(*node)) {
      case WalkStep::Found:
        return node;
      case WalkStep::Stop:
        return nullptr;
      case WalkStep::Continue:
        break;
    }
    node = node->NextNode(player);
  }
  return nullptr;
}

std::optional<QuestTip> QuestNodeGraph::TraverseGraphForTip(QuestNode* parent,
                                                            SearchedNodeIds& searchedNodeIds,
                                                            PlayerEntity* localPlayerEntity) const {
  std::optional<QuestTip> found;
  Walk(parent, searchedNodeIds, localPlayerEntity, [&](QuestNode& node) {
    auto* tipNode = dynamic_cast<ITipQuestNode*>(&node);
    // Declared anew for each node, so whatever a node leaves in it when it answers false is not
    // carried on.
    std::optional<QuestTip> tip;
    if (tipNode && tipNode->TryGetTip(localPlayerEntity, tip)) {
      found = std::move(tip);
      return WalkStep::Found;
    }
    return WalkStep::Continue;
  });
  return found;
}

// A highlighting node with nothing to show ends the search with null unless it allows passing;
// nodes that don't highlight are always passed.
QuestNode* QuestNodeGraph::TraverseGraphForNextHighlightingNode(QuestNode* parent,
                                                                SearchedNodeIds& searchedNodeIds,
                                                                PlayerEntity* localPlayerEntity) const {
  return Walk(parent, searchedNodeIds, localPlayerEntity, [&](QuestNode& node) {
    auto* highlighting = dynamic_cast<IHighlightingQuestNode*>(&node);
    if (!highlighting) return WalkStep::Continue;
    std::optional<HighlightsData> data;
    if (highlighting->TryGetHighlightsData(localPlayerEntity, data)) return WalkStep::Found;
    return highlighting->CanTraverseForHighlight() ? WalkStep::Continue : WalkStep::Stop;
  });
}

QuestNode* QuestNodeGraph::TraverseGraphForNextTipNode(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                                       PlayerEntity* localPlayerEntity) const {
  return Walk(parent, searchedNodeIds, localPlayerEntity, [&](QuestNode& node) {
    auto* tipNode = dynamic_cast<ITipQuestNode*>(&node);
    return tipNode && tipNode->HasActiveTip(localPlayerEntity) ? WalkStep::Found : WalkStep::Continue;
  });
}

// The first helper node ends the walk even if its StartHelper returns false, so a later helper is
// not tried. The helper test comes before the conversation test, so a node that is both gets to
// start its helper.
bool QuestNodeGraph::TraverseGraphAndStartHelper(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                                 PlayerEntity* localPlayerEntity) const {
  bool started = false;
  Walk(parent, searchedNodeIds, localPlayerEntity, [&](QuestNode& node) {
    if (auto* helper = dynamic_cast<IHelperStartingQuestNode*>(&node)) {
      started = helper->StartHelper();
      return WalkStep::Found;
    }
    // What lies behind a conversation is not predicted.
    return dynamic_cast<DialogDisplayActionNode*>(&node) ? WalkStep::Stop : WalkStep::Continue;
  });
  return started;
}

bool QuestNodeGraph::TraverseGraphFindIfHelpNeeded(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                                   PlayerEntity* localPlayerEntity) const {
  // This is the same walk, so a true result means that a helper has been started.
  return TraverseGraphAndStartHelper(parent, searchedNodeIds, localPlayerEntity);
}

// The first bag requirement reached decides alone, even when its answer is false. Reaching a
// conversation or the end of the path before one also gives false.
bool QuestNodeGraph::TraverseGraphForQuestItem(std::int32_t itemId, QuestNode* questNode,
                                               SearchedNodeIds& searchedNodeIds,
                                               PlayerEntity* localPlayerEntity) const {
  bool canDrop = false;
  Walk(questNode, searchedNodeIds, localPlayerEntity, [&](QuestNode& node) {
    if (auto* bag = dynamic_cast<HasBagItemRequirementNode*>(&node)) {
      canDrop = bag->CanDropQuestItem(localPlayerEntity, itemId);
      return WalkStep::Found;
    }
    return dynamic_cast<DialogDisplayActionNode*>(&node) ? WalkStep::Stop : WalkStep::Continue;
  });
  return canDrop;
}

// Meant for definition tables that arrive after Initialize: LookupDefinition stays silent on an
// unset table, and this asks again with the new services. It goes through _nodeLookup, so after a
// failed Initialize it stores the services but touches no node.
void QuestNodeGraph::ResolveDefinitions(QuestGraphServices services) {
  _services = std::move(services);
  for (const auto& [id, node] : _nodeLookup) {
    try {
      node->ResolveDefinitions(_services);
    } catch (const std::exception& e) {
      Logger::Instance().LogError("Resolving the definitions of quest node " + node->Instance() +
                                  " in QuestNodeGraph " + name + " failed: " + e.what());
    }
  }
}

// All or nothing: one node that can't be exported discards the records made so far and gives
// nullopt. A graph without quest nodes gives an empty list instead, so callers must tell the two
// apart.
std::optional<std::vector<std::shared_ptr<QuestNodeData>>> QuestNodeGraph::ExportNodes() {
  std::vector<std::shared_ptr<QuestNodeData>> records;
  for (const auto& entry : Nodes()) {
    auto* node = dynamic_cast<QuestNode*>(entry.get());
    if (!node) continue;
    try {
      records.push_back(node->ToQuestNodeData());
    } catch (const std::exception& e) {
      Logger::Instance().LogError("QuestNodeGraph " + name + " cannot be exported: " + e.what(), true, false);
      return std::nullopt;
    }
  }
  return records;
}

std::optional<QuestTip> QuestNodeGraph::GetNextTip(const Guid& currentNode) const {
  QuestNode* start = GetQuestNode(currentNode);
  if (!start) return std::nullopt;
  PlayerEntity* player = LocalPlayerEntity();
  std::optional<QuestTip> found;
  // The start node is examined first, so its own tip wins over those further on.
  FreshWalk(start, player, [&](QuestNode& node) {
    // The cached _tipNode is meaningful once QuestNode::Initialize has stored the graph; before
    // that, null could just mean not yet looked up, so the cast is done here.
    ITipQuestNode* tipNode = node._questNodeGraph ? node._tipNode : dynamic_cast<ITipQuestNode*>(&node);
    std::optional<QuestTip> tip;
    if (tipNode && tipNode->TryGetTip(player, tip)) {
      found = std::move(tip);
      return WalkStep::Found;
    }
    return WalkStep::Continue;
  });
  return found;
}

QuestNode* QuestNodeGraph::GetNextHighlightingNode(const Guid& currentNode) const {
  QuestNode* start = GetQuestNode(currentNode);
  if (!start) return nullptr;
  // A new set per query keeps an earlier search from hiding nodes in this one.
  SearchedNodeIds searched;
  return TraverseGraphForNextHighlightingNode(start, searched, LocalPlayerEntity());
}

bool QuestNodeGraph::StartHelperIfAvailable(const Guid& currentNode) const {
  QuestNode* start = GetQuestNode(currentNode);
  if (!start) return false;
  SearchedNodeIds searched;
  return TraverseGraphAndStartHelper(start, searched, LocalPlayerEntity());
}

// An unknown node id gives false, the same answer as a refusal.
bool QuestNodeGraph::GetCanDropQuestItem(const Guid& currentNode, std::int32_t itemId) const {
  QuestNode* start = GetQuestNode(currentNode);
  if (!start) return false;
  SearchedNodeIds searched;
  return TraverseGraphForQuestItem(itemId, start, searched, LocalPlayerEntity());
}

// Returns the node itself where GetNextTip returns the text, and judges by HasActiveTip rather
// than TryGetTip, so the two may settle on different nodes.
QuestNode* QuestNodeGraph::GetNextTipNode(const Guid& currentNode) const {
  QuestNode* start = GetQuestNode(currentNode);
  if (!start) return nullptr;
  SearchedNodeIds searched;
  return TraverseGraphForNextTipNode(start, searched, LocalPlayerEntity());
}

}  // namespace varnhold

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/definitions/npc.h"
#include "engine/graph/node_graph.h"
#include "quests/graph/quest_graph_services.h"
#include "quests/graph/quest_node.h"
#include "shared/util/guid.h"
#include "shared/util/server_object_data.h"

namespace varnhold {

class CompleteQuestNode;
class RootQuestNode;

// The ids a walk has examined; each node is examined at most once.
using SearchedNodeIds = std::unordered_set<std::string>;

// One quest: a graph asset whose name is the quest id. Inert data until Initialize builds the node
// lookup and lets every node cache its connections.
class QuestNodeGraph : public engine::NodeGraph, public IQuestNodeGraph, public IServerObjectData {
 public:
  varnhold::QuestType QuestType = varnhold::QuestType::Quest;
  bool IsRepeatable = false;
  bool DoNotTrack = false;

  const varnhold::ServerObjectData& ServerData() const override { return _serverData; }
  varnhold::ServerObjectData& ServerData() { return _serverData; }
  const std::string& Id() const override { return name; }
  const std::string& Identifier() const { return name; }

  // Builds the lookup and initialises every node. A graph that can't be used at all (a node of another
  // kind, two nodes with one id, an id that is no GUID) answers false with the reason in
  // InitializeError(), naming the graph, and keeps an empty lookup; a node failing alone is logged and
  // the rest go on.
  bool Initialize();
  // As above with other services than the client's managers (tests, tools).
  bool Initialize(QuestGraphServices services);
  const QuestGraphServices& Services() const { return _services; }
  // Looks every node's authored definitions up again with these services (tables that were not loaded
  // when the graph was initialised); a node failing is logged and the rest go on.
  void ResolveDefinitions(QuestGraphServices services);
  const std::string& InitializeError() const { return _initializeError; }

  QuestNode* RootNode() const { return _rootNode; }
  varnhold::CompleteQuestNode* CompleteQuestNode() const { return _completeQuestNode; }
  // The node with that id, or null.
  QuestNode* GetQuestNode(const Guid& nodeGuid) const;

  // Enters the node (the root instead of a complete node whose end is not saved). False, with the
  // error logged, when the graph has no such node, or no root to start over from.
  bool EnterNode(Npc* npcDefinition, bool fromServer, const Guid& instance,
                 const QuestNode::OnContinue& onContinue);

  // The prediction walks: from parent, along NextNode for the player, each node examined once.
  std::optional<QuestTip> TraverseGraphForTip(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                              PlayerEntity* localPlayerEntity) const;
  QuestNode* TraverseGraphForNextHighlightingNode(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                                  PlayerEntity* localPlayerEntity) const;
  QuestNode* TraverseGraphForNextTipNode(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                         PlayerEntity* localPlayerEntity) const;
  bool TraverseGraphAndStartHelper(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                   PlayerEntity* localPlayerEntity) const;
  bool TraverseGraphFindIfHelpNeeded(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                     PlayerEntity* localPlayerEntity) const;
  bool TraverseGraphForQuestItem(std::int32_t itemId, QuestNode* questNode, SearchedNodeIds& searchedNodeIds,
                                 PlayerEntity* localPlayerEntity) const;
  template <class T1, class T2, class T3>
  QuestNode* TraverseGraphForNextNodeOfTypes(QuestNode* parent, SearchedNodeIds& searchedNodeIds,
                                             PlayerEntity* localPlayerEntity) const {
    return Walk(parent, searchedNodeIds, localPlayerEntity, [](QuestNode& node) -> WalkStep {
      if (dynamic_cast<T1*>(&node) || dynamic_cast<T2*>(&node) || dynamic_cast<T3*>(&node))
        return WalkStep::Found;
      return WalkStep::Continue;
    });
  }

  // From the node with that id, with a new visited set and the local player; nothing found when the id
  // is not in the graph.
  QuestNode* GetNextTipNode(const Guid& currentNode) const;
  std::optional<QuestTip> GetNextTip(const Guid& currentNode) const;
  QuestNode* GetNextHighlightingNode(const Guid& currentNode) const;
  // True when a helper was started.
  bool StartHelperIfAvailable(const Guid& currentNode) const;
  bool GetCanDropQuestItem(const Guid& currentNode, std::int32_t itemId) const;
  template <class T1, class T2, class T3>
  QuestNode* GetNextNodeOfTypes(const Guid& currentNode) const {
    QuestNode* start = GetQuestNode(currentNode);
    if (!start) return nullptr;
    SearchedNodeIds searched;
    return TraverseGraphForNextNodeOfTypes<T1, T2, T3>(start, searched, LocalPlayerEntity());
  }

  // Every node's record for the server's copy of the quest, in node order; none, with the graph named in
  // the logged error, when any node's record cannot be made.
  std::optional<std::vector<std::shared_ptr<QuestNodeData>>> ExportNodes();

  // The local player the entry points walk for; null when there is none.
  PlayerEntity* LocalPlayerEntity() const;

 private:
  enum class WalkStep { Continue, Found, Stop };
  // The common shape of the walks: visit returns Found (answer this node), Stop (end with nothing) or
  // Continue (follow NextNode). A loop, so a long graph cannot exhaust the stack.
  QuestNode* Walk(QuestNode* start, SearchedNodeIds& searched, PlayerEntity* player,
                  const std::function<WalkStep(QuestNode&)>& visit) const;
  // The same walk for the entry points whose visited set nobody reads afterwards: the nodes are marked
  // with the walk's stamp instead, so a walk allocates nothing (the givers' states walk every giver's
  // quest at each bag change). A walk started inside another falls back to a set.
  QuestNode* FreshWalk(QuestNode* start, PlayerEntity* player,
                       const std::function<WalkStep(QuestNode&)>& visit) const;
  bool Fail(std::string reason);

  varnhold::ServerObjectData _serverData;
  std::unordered_map<Guid, QuestNode*> _nodeLookup;
  QuestNode* _rootNode = nullptr;
  varnhold::CompleteQuestNode* _completeQuestNode = nullptr;
  std::string _initializeError;
  QuestGraphServices _services;
  mutable std::uint32_t _walkStamp = 0;
  mutable bool _walking = false;
};

}  // namespace varnhold

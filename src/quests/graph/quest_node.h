#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/graph/node_graph.h"
#include "quests/graph/quest_tip.h"
#include "shared/util/guid.h"

namespace varnhold {

class Npc;
class PlayerEntity;
struct QuestGraphServices;
class QuestNodeGraph;
struct QuestNodeData;

// A port without a connection, met where the node needs one; the text names the port and the node kind.
class MissingConnectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A node whose record for the server's copy of the quest cannot be made.
class QuestExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A node that has a line for the quest HUD.
class ITipQuestNode {
 public:
  virtual ~ITipQuestNode() = default;
  // The tip to show for this node now; false when there is none (the tip is then not to be read).
  virtual bool TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) = 0;
  virtual bool HasActiveTip(PlayerEntity* playerEntity) = 0;
};

// A node that asks the world and map markers to show something.
class IHighlightingQuestNode {
 public:
  virtual ~IHighlightingQuestNode() = default;
  virtual bool TryGetHighlightsData(PlayerEntity* playerEntity, std::optional<HighlightsData>& data) = 0;
  // Whether the highlight search may look past this node when it has nothing to highlight.
  virtual bool CanTraverseForHighlight() = 0;
};

// A node on which a quest is entered again right after the player's data has loaded.
class ICanProgressOnLoadQuestNode {
 public:
  virtual ~ICanProgressOnLoadQuestNode() = default;
  virtual bool CanProgressOnLoad() = 0;
};

// A node that starts a tutorial helper; the helper walk stops at it with its answer.
class IHelperStartingQuestNode {
 public:
  virtual ~IHelperStartingQuestNode() = default;
  // True when a helper was started.
  virtual bool StartHelper() = 0;
};

// One step of a quest graph. The server owns progress; the client enters nodes (running their own
// effect, which answers with a node id) and follows NextNode to predict what comes next.
class QuestNode : public engine::GraphNode {
 public:
  using OnContinue = std::function<void(const Guid&)>;

  // The node's id in its text form; what the walks remember.
  const std::string& Instance() const { return Id; }
  // Instance parsed; the empty id when it is no GUID.
  Guid InstanceGuid() const;
  // The owning graph, set by Initialize.
  varnhold::QuestNodeGraph* QuestNodeGraph() const { return _questNodeGraph; }

  // A node added new or copied gets a fresh id; one that already has an id keeps it.
  void Init(bool isCopy) override;
  // Stores the graph; kinds then cache the nodes on their output ports. Throws MissingConnectionError at
  // the first port without a connection (after logging it).
  virtual void Initialize(varnhold::QuestNodeGraph& questNodeGraph);
  // Looks the node's authored definitions up by server id. An entry whose definition is missing stays
  // without one (logged); tests and tips skip it and the export refuses it.
  virtual void ResolveDefinitions(const QuestGraphServices& services) { (void)services; }
  // Where the graph goes from here for that player now; null when that can't be told or it ends here.
  virtual QuestNode* NextNode(PlayerEntity* playerEntity) = 0;
  // Runs the node's client-side effect and answers through onContinue at most once (or not at all).
  // npcDefinition is the NPC being talked to, null outside a talk; fromServer is true when the server's
  // record is why the node is entered.
  virtual void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) = 0;
  // The node's record for the server's copy of the quest. Throws QuestExportError or
  // MissingConnectionError when it can't be made.
  virtual std::shared_ptr<QuestNodeData> ToQuestNodeData() = 0;

  // The node of the port's first connection when it is a quest node; null when there is no such port or
  // the node is of another kind. A port without a connection logs "Missing connection on port:kind" and
  // throws MissingConnectionError.
  QuestNode* GetQuestNode(std::string_view portName) const;
  // The node of the port's index-th connection; null when there is no such port or the node is of
  // another kind. An index without a connection throws MissingConnectionError, without a log.
  QuestNode* GetQuestNode(std::string_view portName, std::size_t index) const;

  // The id of the owning graph (the quest id); empty before Initialize.
  const std::string& QuestId() const;

 protected:
  // Answers with the node's own id when onContinue is given.
  void AnswerOwnId(const OnContinue& onContinue) const;
  // Answers with the id of that node when onContinue is given and the node is there.
  static void AnswerWith(const QuestNode* node, const OnContinue& onContinue);
  // The id of the node on the port, for an export: a port without a connection fails as in
  // GetQuestNode, a missing port or a node of another kind with QuestExportError.
  Guid ChildId(std::string_view portName) const;
  // The id for an export; QuestExportError when the text is no GUID.
  static Guid ExportId(const QuestNode& node);

 private:
  friend class varnhold::QuestNodeGraph;
  varnhold::QuestNodeGraph* _questNodeGraph = nullptr;
  // The last walk of the graph that examined this node (see QuestNodeGraph's own walks).
  mutable std::uint32_t _walkStamp = 0;
  // The node as a tip node, found once by Initialize: the tip prediction asks every node it passes.
  ITipQuestNode* _tipNode = nullptr;
};

}  // namespace varnhold

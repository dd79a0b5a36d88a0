/*
 * Holds what quest node kinds share: their identity, the way they reach neighbours through ports,
 * and helpers for answering and exporting. Ids are kept as text and parsed on demand, leniently in
 * InstanceGuid and strictly in ExportId. Initialize must run before QuestId can name the owning
 * graph.
 */
#include "quests/graph/quest_node.h"

#include <typeinfo>

#include "engine/type_name.h"
#include "quests/graph/quest_node_graph.h"
#include "shared/util/logger.h"

namespace varnhold {

bool QuestTip::EqualsObject(const QuestTip* other) const {
  if (!other) return false;
  if (other == this) return true;
  return Equals(*other);
}

namespace {

std::uint32_t TextHash(const std::string& text) {
  return text.empty() ? 0u : static_cast<std::uint32_t>(std::hash<std::string>{}(text));
}

}  // namespace

// The arithmetic is unsigned so that overflow wraps instead of being undefined. With text hashes
// 1, 2 and 3: 1 * 397 = 397, (397 ^ 2) * 397 = 158403, and 158403 ^ 3 = 158400. std::hash may
// differ between program runs, so the result must not be stored.
std::int32_t QuestTip::GetHashCode() const {
  std::uint32_t h = TextHash(TipNodeGuid) * 397u;
  h = (h ^ TextHash(Tip)) * 397u;
  return static_cast<std::int32_t>(h ^ TextHash(ExtendedTip));
}

Guid QuestNode::InstanceGuid() const { return Guid::TryParse(Id).value_or(Guid::Empty); }

void QuestNode::Init(bool isCopy) {
  engine::GraphNode::Init(isCopy);
  // A copy must not keep its source's id, because QuestNodeGraph::Initialize rejects a graph in
  // which two nodes share one.
  if (Id.empty() || isCopy) Id = Guid::NewGuid().ToString();
}

void QuestNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  _questNodeGraph = &questNodeGraph;
  _tipNode = dynamic_cast<ITipQuestNode*>(this);
}

const std::string& QuestNode::QuestId() const {
  // The static string gives the returned reference something lasting to refer to when there is no
  // graph.
  static const std::string kNone;
  return _questNodeGraph ? _questNodeGraph->Id() : kNone;
}

QuestNode* QuestNode::GetQuestNode(std::string_view portName) const {
  const engine::NodePort* port = GetPort(portName);
  if (!port) return nullptr;
  // This check must precede front(), which is undefined on an empty list.
  if (port->Connections().empty()) {
    std::string message =
        "Missing connection on " + std::string(portName) + ":" + engine::TypeName(typeid(*this));
    Logger::Instance().LogError(message);
    throw MissingConnectionError(message);
  }
  return dynamic_cast<QuestNode*>(port->Connections().front().node);
}

QuestNode* QuestNode::GetQuestNode(std::string_view portName, std::size_t index) const {
  const engine::NodePort* port = GetPort(portName);
  if (!port) return nullptr;
  // Indexes start at 0: with two connections, 0 and 1 are valid and 2 throws.
  if (index >= port->Connections().size()) {
    throw MissingConnectionError("No connection " + std::to_string(index) + " on " + std::string(portName) +
                                 ":" + engine::TypeName(typeid(*this)));
  }
  return dynamic_cast<QuestNode*>(port->Connections()[index].node);
}

void QuestNode::AnswerOwnId(const OnContinue& onContinue) const {
  if (onContinue) onContinue(InstanceGuid());
}

// A null node means no answer at all, not an answer with the empty id.
void QuestNode::AnswerWith(const QuestNode* node, const OnContinue& onContinue) {
  if (onContinue && node) onContinue(node->InstanceGuid());
}

Guid QuestNode::ExportId(const QuestNode& node) {
  auto id = Guid::TryParse(node.Id);
  if (!id) throw QuestExportError("Node id '" + node.Id + "' is not a GUID");
  return *id;
}

Guid QuestNode::ChildId(std::string_view portName) const {
  QuestNode* child = GetQuestNode(portName);
  // GetQuestNode has already thrown for an unconnected port, so null here means a missing port or
  // a neighbour that is no quest node.
  if (!child) {
    throw QuestExportError("No quest node on " + std::string(portName) + ":" +
                           engine::TypeName(typeid(*this)));
  }
  return ExportId(*child);
}

}  // namespace varnhold

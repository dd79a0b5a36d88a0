/*
 * Builds the texts that identify a quest node and its missing definition, either logged so that
 * work goes on or thrown to abort an export.
 */
#include "quests/graph/quest_node_definitions.h"

#include <typeinfo>

#include "engine/type_name.h"
#include "shared/util/logger.h"

namespace varnhold {

std::string QuestNodeName(const QuestNode& node) {
  // typeid on a reference to a polymorphic object gives the node's actual kind, not QuestNode.
  return engine::TypeName(typeid(node)) + " " + node.Instance();
}

// With what "item", id 42 reads "names item 42 without a definition", and an absent id reads
// "names no item".
void LogMissingDefinition(const QuestNode& node, const std::optional<std::int32_t>& id, const char* what) {
  Logger::Instance().LogError("Quest node " + QuestNodeName(node) + " names " +
                              (id ? std::string(what) + " " + std::to_string(*id) + " without a definition"
                                  : std::string("no ") + what));
}

void MissingDefinition(const QuestNode& node, const char* what) {
  throw QuestExportError("Quest node " + QuestNodeName(node) + " names " + what + " without a definition");
}

}  // namespace varnhold

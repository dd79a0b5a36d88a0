#include "quests/graph/start_helper_node.h"

#include "shared/quests/quest_node_data.h"

namespace varnhold {

StartHelperNode::StartHelperNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void StartHelperNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* StartHelperNode::NextNode(PlayerEntity*) { return Success; }

void StartHelperNode::OnEnter(Npc*, bool, const OnContinue& onContinue) { AnswerWith(Success, onContinue); }

std::shared_ptr<QuestNodeData> StartHelperNode::ToQuestNodeData() {
  auto record = std::make_shared<StartHelperQuestNodeData>();
  record->Id = ExportId(*this);
  record->Children = {ChildId("Success")};
  record->Type = QuestNodeType::StartHelperNode;
  record->WaitUntilCompleted = WaitUntilCompleted;
  return record;
}

}  // namespace varnhold

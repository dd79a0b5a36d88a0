/*
 * Sets up the ports of the start, random-branch and end nodes of a quest graph, answers entry into
 * them and turns each into its exported record. None of the three waits for anything: OnEnter
 * hands the continuation straight to AnswerOwnId. Initialize turns the Success connection into the
 * pointer that NextNode returns, so it has to run first. The random branch keeps its percentages
 * in step with its connections, resizing them on each connect and disconnect and again at export
 * if the counts still differ. Wrong percentages are only logged, while a choice that is not a
 * quest node stops the export with an exception.
 */
#include "quests/graph/generic_quest_nodes.h"

#include <algorithm>
#include <numeric>

#include "quests/graph/quest_node_graph.h"
#include "shared/quests/quest_node_data.h"
#include "shared/util/logger.h"

namespace varnhold {

RootQuestNode::RootQuestNode() { AddOutput("Success"); }

void RootQuestNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* RootQuestNode::NextNode(PlayerEntity*) { return Success; }

void RootQuestNode::OnEnter(Npc*, bool, const OnContinue& onContinue) { AnswerOwnId(onContinue); }

std::shared_ptr<QuestNodeData> RootQuestNode::ToQuestNodeData() {
  auto data = std::make_shared<RootQuestNodeData>();
  data->Id = ExportId(*this);
  // The child is asked for by port name, not through the Success pointer, so this line does not
  // read what Initialize stored.
  data->Children = {ChildId("Success")};
  data->Type = QuestNodeType::RootQuestNode;
  data->SaveStart = SaveStart;
  data->AutoProgress = AutoProgress;
  return data;
}

RandomChoiceNode::RandomChoiceNode() {
  AddInput("Parent");
  AddOutput("Choices", engine::PortCapacity::Multiple);
}

void RandomChoiceNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
}

QuestNode* RandomChoiceNode::NextNode(PlayerEntity*) { return nullptr; }

void RandomChoiceNode::OnEnter(Npc*, bool, const OnContinue& onContinue) { AnswerOwnId(onContinue); }

void RandomChoiceNode::OnCreateConnection(engine::NodePort& own, engine::NodePort& other) {
  QuestNode::OnCreateConnection(own, other);
  ResizeChances();
}

void RandomChoiceNode::OnRemoveConnection(engine::NodePort& own) {
  QuestNode::OnRemoveConnection(own);
  ResizeChances();
}

void RandomChoiceNode::ResizeChances() {
  if (!Chances) Chances.emplace();
  Chances->resize(GetConnectionCount("Choices"), 0);
  if (Chances->empty()) return;
  // Authored numbers survive a resize: 60 and 40 with a third choice become 60, 40, 0, while 0, 0
  // becomes 50, 50.
  if (std::all_of(Chances->begin(), Chances->end(), [](std::int32_t c) { return c == 0; }))
    RecalculateChances();
}

void RandomChoiceNode::RecalculateChances() {
  if (!Chances || Chances->empty()) return;
  const auto n = static_cast<std::int32_t>(Chances->size());
  // Integer division loses the remainder, so the first choice gets it: three choices start at 33
  // each and end as 34, 33, 33.
  std::fill(Chances->begin(), Chances->end(), 100 / n);
  Chances->front() += 100 % n;
}

std::shared_ptr<QuestNodeData> RandomChoiceNode::ToQuestNodeData() {
  const std::size_t n = GetConnectionCount("Choices");
  if (!Chances || Chances->size() != n) ResizeChances();
  const std::string where = QuestId() + ":" + Instance();
  if (std::any_of(Chances->begin(), Chances->end(), [](std::int32_t c) { return c <= 0; }))
    Logger::Instance().LogError("Choice Node has value <= 0. " + where);
  // Summed wide so that authored extremes can't wrap into a false 100.
  const std::int64_t sum = std::accumulate(Chances->begin(), Chances->end(), std::int64_t{0});
  if (sum != 100) Logger::Instance().LogError("Choice Node has values sum != 100. " + where);

  auto data = std::make_shared<RandomChoiceQuestNodeData>();
  data->Id = ExportId(*this);
  for (std::size_t i = 0; i < n; ++i) {
    QuestNode* child = GetQuestNode("Choices", i);
    // Children and Chances are matched by index, so a missing child can't just be skipped: every
    // later choice would take its neighbour's percentage.
    if (!child)
      throw QuestExportError("Choice " + std::to_string(i) + " of " + where + " is not a quest node");
    data->Children.push_back(ExportId(*child));
  }
  data->Type = QuestNodeType::RandomChoiceNode;
  data->Chances = *Chances;
  return data;
}

CompleteQuestNode::CompleteQuestNode() { AddInput("Parent"); }

QuestNode* CompleteQuestNode::NextNode(PlayerEntity*) { return nullptr; }

void CompleteQuestNode::OnEnter(Npc*, bool, const OnContinue& onContinue) { AnswerOwnId(onContinue); }

std::shared_ptr<QuestNodeData> CompleteQuestNode::ToQuestNodeData() {
  auto data = std::make_shared<CompleteQuestNodeData>();
  data->Id = ExportId(*this);
  data->Type = QuestNodeType::CompleteQuestNode;
  // ShowQuestComplete is not part of the record.
  data->SaveComplete = SaveComplete;
  data->HasContinuationQuest = HasContinuationQuest;
  return data;
}

}  // namespace varnhold

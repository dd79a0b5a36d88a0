/*
 * Lets a quest graph start a helper and later finish it. Entering a start node asks its optional
 * condition, then hands the manager a completion callback. The quest then either moves to Success
 * at once or stays until that callback sends a progress packet to the server. The complete node
 * tells the manager to finish its kind of helper and answers Success even without a manager.
 */
#include "quests/graph/start_helper_node.h"

#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/player_entity.h"
#include "quests/graph/requirement_quest_nodes.h"
#include "quests/helper/helper_manager.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/quests/quest_node_data.h"

namespace varnhold {

bool ForgeCanStartHelper::CanStart() {
  auto* player = dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer());
  // With Quantity 3, a bag count of 2 lets the helper start and a count of 3 refuses it.
  return HasBagItemRequirementNode::GetInventoryItemCount(player, ItemId) < Quantity;
}

StartHelperNode::StartHelperNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void StartHelperNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* StartHelperNode::NextNode(PlayerEntity*) { return Success; }

void StartHelperNode::OnEnter(Npc*, bool, const OnContinue& onContinue) {
  StartHelper();
  if (!WaitUntilCompleted) AnswerWith(Success, onContinue);
}

bool StartHelperNode::StartHelper() {
  if (CanStartHelper && !CanStartHelper->CanStart()) return false;
  if (HelperManager* manager = HelperManager::Instance()) {
    // The callback holds a raw this and does not keep the node alive. _life dies with the node, so
    // its expiry must be tested before any member is touched.
    manager->StartHelper(HelperType, [this, alive = std::weak_ptr<const int>(_life)] {
      if (!alive.expired()) OnCompleted();
    });
  }
  return true;
}

void StartHelperNode::OnCompleted() {
  // Without waiting, OnEnter has already answered Success, so a report here would progress the
  // same node a second time.
  if (!WaitUntilCompleted) return;
  auto packet = std::make_shared<ClientProgressQuestPacket>();
  packet->QuestId = QuestId();
  packet->ProgressNode = InstanceGuid();
  INetworkManager::Send(packet);
}

std::shared_ptr<QuestNodeData> StartHelperNode::ToQuestNodeData() {
  auto record = std::make_shared<StartHelperQuestNodeData>();
  record->Id = ExportId(*this);
  record->Children = {ChildId("Success")};
  record->Type = QuestNodeType::StartHelperNode;
  record->WaitUntilCompleted = WaitUntilCompleted;
  return record;
}

CompleteHelperNode::CompleteHelperNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void CompleteHelperNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* CompleteHelperNode::NextNode(PlayerEntity*) { return Success; }

void CompleteHelperNode::OnEnter(Npc*, bool, const OnContinue& onContinue) {
  if (HelperManager* manager = HelperManager::Instance()) manager->CompleteHelper(HelperType);
  AnswerWith(Success, onContinue);
}

std::shared_ptr<QuestNodeData> CompleteHelperNode::ToQuestNodeData() {
  auto record = std::make_shared<QuestNodeData>();
  record->Id = ExportId(*this);
  record->Children = {ChildId("Success")};
  record->Type = QuestNodeType::CompleteHelperNode;
  return record;
}

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <memory>

#include "quests/graph/quest_node.h"
#include "quests/helper/helper_types.h"

namespace varnhold {

// A condition asset that decides whether a start-helper node may start its helper.
class CanStartHelper {
 public:
  virtual ~CanStartHelper() = default;
  virtual bool CanStart() = 0;
};

// Starts the forge helper only while the local player lacks the item in that quantity.
class ForgeCanStartHelper : public CanStartHelper {
 public:
  std::int32_t ItemId = 0;
  std::int32_t Quantity = 0;
  bool CanStart() override;
};

// Starts a new-player helper. With WaitUntilCompleted the quest stays here until the helper has finished
// and the client reports that to the server; otherwise it answers Success at once.
class StartHelperNode : public QuestNode,
                        public IHelperStartingQuestNode,
                        public ICanProgressOnLoadQuestNode {
 public:
  StartHelperNode();

  QuestNode* Success = nullptr;
  varnhold::HelperType HelperType = HelperType::CameraControls;
  std::shared_ptr<varnhold::CanStartHelper> CanStartHelper;
  bool WaitUntilCompleted = false;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
  bool StartHelper() override;
  bool CanProgressOnLoad() override { return true; }
  // The helper's completion: reports the node to the server when the quest waits for it.
  void OnCompleted();

 private:
  // A helper run may end after its graph was unloaded; the run then reports nothing.
  std::shared_ptr<const int> _life = std::make_shared<const int>(0);
};

// Finishes the running helper when it is of that kind.
class CompleteHelperNode : public QuestNode {
 public:
  CompleteHelperNode();

  QuestNode* Success = nullptr;
  varnhold::HelperType HelperType = HelperType::CameraControls;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

}  // namespace varnhold

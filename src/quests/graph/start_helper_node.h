#pragma once

#include <cstdint>
#include <memory>

#include "quests/graph/quest_node.h"

namespace varnhold {

// Starts a new-player helper when the server's record reaches it. Until the helper manager exists it is
// a plain step: it leads on to Success and starts nothing, so the helper walk passes it by.
class StartHelperNode : public QuestNode {
 public:
  StartHelperNode();

  QuestNode* Success = nullptr;
  std::int32_t HelperType = 0;
  bool WaitUntilCompleted = false;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

}  // namespace varnhold

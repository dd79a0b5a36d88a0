#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "quests/graph/quest_node.h"

namespace varnhold {

// The start of a quest.
class RootQuestNode : public QuestNode {
 public:
  RootQuestNode();

  QuestNode* Success = nullptr;
  bool SaveStart = false;
  bool AutoProgress = false;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

// A branch the server draws; the client keeps one chance (in percent) per choice.
class RandomChoiceNode : public QuestNode {
 public:
  RandomChoiceNode();

  // One per connection of Choices; none until first sized.
  std::optional<std::vector<std::int32_t>> Chances;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  // The outcome is not predicted.
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  // Logs chances that are not all positive or do not sum to 100, and still makes the record.
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
  void OnCreateConnection(engine::NodePort& own, engine::NodePort& other) override;
  void OnRemoveConnection(engine::NodePort& own) override;

  // One chance per choice: new ones 0, surplus ones dropped from the end; all zero become an even split.
  void ResizeChances();
  // An even split summing to exactly 100, the remainder on the first choice.
  void RecalculateChances();
};

// A requirement node that may move on by itself once its condition is met.
class AutoProgressableQuestNode : public QuestNode {
 public:
  bool AutoProgressOnComplete = false;
};

// The end of a quest.
class CompleteQuestNode : public QuestNode {
 public:
  CompleteQuestNode();

  bool SaveComplete = false;
  bool HasContinuationQuest = false;
  // Finishing plays the completion effect, sound and popup.
  bool ShowQuestComplete = true;

  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

}  // namespace varnhold

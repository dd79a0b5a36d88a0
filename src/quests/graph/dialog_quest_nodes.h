#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quests/graph/quest_node.h"

namespace varnhold {

// One page of an NPC conversation, shown in the talk popup; the only node the client steps onto by
// itself during a talk.
class DialogDisplayActionNode : public QuestNode, public ITipQuestNode, public IHighlightingQuestNode {
 public:
  DialogDisplayActionNode();

  QuestNode* Success = nullptr;
  std::string Text;
  std::string Instruction;
  // The player's reply page; empty: none.
  std::string ButtonText = "Ok";
  TipType Tip = TipType::NoTip;
  std::string TipText;
  std::string ExtendedTip;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  // Outside a talk (no NPC) nothing shows and the node does not answer; in a talk the page shows and the
  // node answers with Success once the player continues.
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;

  bool TryGetTip(PlayerEntity* playerEntity, std::optional<QuestTip>& tip) override;
  bool HasActiveTip(PlayerEntity* playerEntity) override;
  // The quest's NPC with a path to it; false (logged) for a quest no NPC offers.
  bool TryGetHighlightsData(PlayerEntity* playerEntity, std::optional<HighlightsData>& data) override;
  bool CanTraverseForHighlight() override { return false; }

  // Whether continuing closes the popup: not when another page follows in it.
  bool ShouldHideViewOnContinue() const;
  QuestTip MakeQuestTip() const;
};

// Ends a conversation: the page before it closes the popup.
class DialogForceCloseActionNode : public QuestNode {
 public:
  DialogForceCloseActionNode();

  QuestNode* Success = nullptr;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  // Answers with Success only when the player has just started talking.
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

// A two-way choice; the client has no behaviour for it beyond the export.
class DialogChoiceActionNode : public QuestNode {
 public:
  DialogChoiceActionNode();

  QuestNode* First = nullptr;
  QuestNode* Second = nullptr;
  std::string FirstChoiceText;
  std::string SecondChoiceText;

  void Initialize(varnhold::QuestNodeGraph& questNodeGraph) override;
  // The choice is not predicted: a walk reaching it ends with nothing found.
  QuestNode* NextNode(PlayerEntity* playerEntity) override;
  void OnEnter(Npc* npcDefinition, bool fromServer, const OnContinue& onContinue) override;
  std::shared_ptr<QuestNodeData> ToQuestNodeData() override;
};

}  // namespace varnhold

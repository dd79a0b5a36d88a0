/*
 * Implements the conversation nodes: a page shown in the NPC popup, a marker that ends the talk,
 * and a two-way choice. Entering a page during a talk hands the popup an NpcDialogPage and
 * returns; the answer with Success comes later, from the page's Continue callback. That callback
 * looks ahead in the graph to decide whether the popup closes or stays open for another page. The
 * page node also supplies the quest's tip and NPC highlight. The three nodes export through
 * PlainRecord, which carries id, type and children but none of the texts.
 */
#include "quests/graph/dialog_quest_nodes.h"

#include "core/definitions/npc.h"
#include "quests/graph/generic_quest_nodes.h"
#include "quests/graph/npc_dialog_popup.h"
#include "quests/graph/quest_graph_services.h"
#include "quests/graph/quest_node_graph.h"
#include "shared/quests/quest_node_data.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// Leading blanks stay. For "Ok" followed by a space the last kept index is 1, so substr(0, 2)
// gives "Ok"; text made only of blanks gives an empty string.
std::string TrimEnd(const std::string& text) {
  auto end = text.find_last_not_of(" \t\r\n\f\v");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool EndsWith(const std::string& text, std::string_view end) {
  // The size test must come first: for a text shorter than the ending the subtraction would wrap
  // around and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::shared_ptr<QuestNodeData> PlainRecord(const QuestNode& node, QuestNodeType type,
                                           std::vector<Guid> children) {
  auto data = std::make_shared<QuestNodeData>();
  auto id = Guid::TryParse(node.Instance());
  if (!id) throw QuestExportError("Node id '" + node.Instance() + "' is not a GUID");
  data->Id = *id;
  data->Children = std::move(children);
  data->Type = type;
  return data;
}

}  // namespace

// --- Dialog page ----------------------------------------------------------------------------------------

DialogDisplayActionNode::DialogDisplayActionNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void DialogDisplayActionNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* DialogDisplayActionNode::NextNode(PlayerEntity*) { return Success; }

void DialogDisplayActionNode::OnEnter(Npc* npcDefinition, bool, const OnContinue& onContinue) {
  // Progress driven by the server has no one to talk to.
  if (!npcDefinition) return;
  const QuestGraphServices* services = QuestNodeGraph() ? &QuestNodeGraph()->Services() : nullptr;
  INpcDialogPopup* popup = services && services->DialogPopup ? services->DialogPopup() : nullptr;
  // Without a popup the node does not answer, so the quest does not move on from this page.
  if (!popup) {
    Logger::Instance().LogError("No NPC talk popup to show dialog node " + Instance() + " of quest " +
                                QuestId());
    return;
  }
  NpcDialogPage page;
  page.Npc = npcDefinition;
  page.Message = TrimEnd(Text);
  page.Instruction = TrimEnd(Instruction);
  page.Response = TrimEnd(ButtonText);
  // The callback runs after OnEnter has returned, so onContinue is captured by copy. The node is
  // captured as a plain pointer and must still exist when the player continues.
  page.Continue = [this, onContinue] {
    if (ShouldHideViewOnContinue()) {
      // The popup is fetched again instead of reusing the pointer from OnEnter, because it may
      // have changed while the page was open.
      const QuestGraphServices* s = QuestNodeGraph() ? &QuestNodeGraph()->Services() : nullptr;
      if (INpcDialogPopup* open = s && s->DialogPopup ? s->DialogPopup() : nullptr) open->Hide();
    }
    // Answering comes after hiding, so a page opened by the answer is not closed by this one.
    AnswerWith(Success, onContinue);
  };
  popup->ShowPage(std::move(page));
}

// Looks ahead for the next page, force close or quest completion. Page, give item, page keeps the
// popup open; page, give item, force close, page hides it, because the search stops at the force
// close. Finding none of them also hides it.
bool DialogDisplayActionNode::ShouldHideViewOnContinue() const {
  if (dynamic_cast<DialogDisplayActionNode*>(Success)) return false;
  if (!Success || !QuestNodeGraph()) return true;
  QuestNode* next = QuestNodeGraph()
                        ->GetNextNodeOfTypes<DialogDisplayActionNode, DialogForceCloseActionNode,
                                             varnhold::CompleteQuestNode>(Success->InstanceGuid());
  // Another page after other steps opens in the same popup.
  return !dynamic_cast<DialogDisplayActionNode*>(next);
}

QuestTip DialogDisplayActionNode::MakeQuestTip() const {
  std::string tip = TrimEnd(TipText);
  // Drops one final full stop but keeps an ellipsis: "Find the miller." loses its stop, "Wait..."
  // stays whole.
  if (EndsWith(tip, ".") && !EndsWith(tip, "..")) tip.pop_back();
  std::string extended = TrimEnd(ExtendedTip);
  // The extended tip goes the other way and gains a full stop unless it already ends a sentence;
  // an empty one stays empty.
  if (!extended.empty() && !EndsWith(extended, ".") && !EndsWith(extended, "!") && !EndsWith(extended, "?"))
    extended += ".";
  return QuestTip{Tip, Instance(), tip, extended};
}

bool DialogDisplayActionNode::HasActiveTip(PlayerEntity*) { return Tip != TipType::NoTip; }

bool DialogDisplayActionNode::TryGetTip(PlayerEntity*, std::optional<QuestTip>& tip) {
  // Cleared first, so a false return never leaves the caller holding an earlier tip.
  tip.reset();
  if (Tip == TipType::NoTip) return false;
  tip = MakeQuestTip();
  return true;
}

bool DialogDisplayActionNode::TryGetHighlightsData(PlayerEntity*, std::optional<HighlightsData>& data) {
  data.reset();
  const QuestGraphServices* services = QuestNodeGraph() ? &QuestNodeGraph()->Services() : nullptr;
  std::shared_ptr<QuestNpc> npc =
      services && services->QuestNpcFromQuestId ? services->QuestNpcFromQuestId(QuestId()) : nullptr;
  // A missing graph, an unset lookup and a quest without an NPC all end here with the same
  // message.
  if (!npc) {
    Logger::Instance().LogError("Attempting to use Dialog Display node on a quest without an NPC: " +
                                QuestId());
    return false;
  }
  HighlightsData highlights;
  highlights.EntityHighlightData.push_back({npc, ""});
  highlights.ShowPathTo = true;
  data = std::move(highlights);
  return true;
}

std::shared_ptr<QuestNodeData> DialogDisplayActionNode::ToQuestNodeData() {
  return PlainRecord(*this, QuestNodeType::DialogDisplayActionQuestNode, {ChildId("Success")});
}

// --- Force close ------------------------------------------------------------------------------------------

DialogForceCloseActionNode::DialogForceCloseActionNode() {
  AddInput("Parent");
  AddOutput("Success");
}

void DialogForceCloseActionNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  Success = GetQuestNode("Success");
}

QuestNode* DialogForceCloseActionNode::NextNode(PlayerEntity*) { return Success; }

// Does not touch the popup itself; the page before it has closed it through
// ShouldHideViewOnContinue.
void DialogForceCloseActionNode::OnEnter(Npc*, bool fromServer, const OnContinue& onContinue) {
  if (!fromServer) AnswerWith(Success, onContinue);
}

std::shared_ptr<QuestNodeData> DialogForceCloseActionNode::ToQuestNodeData() {
  return PlainRecord(*this, QuestNodeType::DialogForceCloseActionQuestNode, {ChildId("Success")});
}

// --- Choice ---------------------------------------------------------------------------------------------

DialogChoiceActionNode::DialogChoiceActionNode() {
  AddInput("Parent");
  AddOutput("First");
  AddOutput("Second");
}

void DialogChoiceActionNode::Initialize(varnhold::QuestNodeGraph& questNodeGraph) {
  QuestNode::Initialize(questNodeGraph);
  First = GetQuestNode("First");
  Second = GetQuestNode("Second");
}

QuestNode* DialogChoiceActionNode::NextNode(PlayerEntity*) { return nullptr; }

// onContinue is never called, so entering a choice does not advance the quest from here.
void DialogChoiceActionNode::OnEnter(Npc*, bool, const OnContinue&) {}

std::shared_ptr<QuestNodeData> DialogChoiceActionNode::ToQuestNodeData() {
  // First comes before Second; the order is what tells the two branches apart in the record.
  return PlainRecord(*this, QuestNodeType::DialogChoiceActionQuestNode,
                     {ChildId("First"), ChildId("Second")});
}

}  // namespace varnhold

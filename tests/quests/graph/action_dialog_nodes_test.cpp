/*
 * Checks the dialog and action nodes of quest graphs: when a page hides its popup, what text and
 * tips it shows, where item actions lead, and what each kind exports. Short helpers build the
 * nodes as JSON, and the fixture loads them into a graph. The tests then enter nodes or question
 * them directly, and read the outcome from the fixture's popup, bag and log. Bag space, held items
 * and the local player are shared state that a test sets before it asks a node to predict its next
 * step.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "quests/graph/quest_graph_fixture.h"

namespace varnhold {
namespace {

using ActionDialogTest = QuestGraphFixture;

// Text is filled in when the caller gives none, so a test names just the fields it is about.
Json Page(int id, int next, Json fields = Json::object()) {
  fields["Text"] = fields.value("Text", "Well met.");
  return Node("DialogDisplayActionNode", id, fields, {{"Success", {next}}});
}
Json Close(int id, int next) {
  return Node("DialogForceCloseActionNode", id, Json::object(), {{"Success", {next}}});
}
Json Give(int id, int success, int failed, Json fields = Json::object()) {
  return Node("GiveItemActionNode", id, fields, {{"Success", {success}}, {"Failed", {failed}}});
}
// Has no links, so it serves as the end of a path; the item tests use two of them to tell Success
// from Failed by id.
Json End(int id) { return Node("CompleteQuestNode", id); }
Json Items(std::vector<std::pair<int, int>> entries) {
  Json list = Json::array();
  for (auto [id, quantity] : entries) list.push_back({{"Item", id}, {"Quantity", quantity}});
  return list;
}

TEST_F(ActionDialogTest, APageClosesThePopupUnlessAnotherPageFollows) {
  struct Case {
    std::string name;
    Json nodes;
    bool hide;
  };
  // The popup stays open when the next thing the player sees is sure to be another page. An item
  // action is looked through by predicting its branch. A force close hides the popup even with a
  // page behind it, and a random choice does so even when its single choice is a page.
  const std::vector<Case> cases = {
      {"a page next", {Page(1, 2), Page(2, 9), End(9)}, false},
      {"a page after an item action",
       {Page(1, 3), Give(3, 2, 9, {{"IgnoreLimit", true}}), Page(2, 9), End(9)},
       false},
      {"a force close", {Page(1, 4), Close(4, 2), Page(2, 9), End(9)}, true},
      {"the complete node", {Page(1, 9), End(9)}, true},
      {"a random choice, not predicted",
       {Page(1, 6), Node("RandomChoiceNode", 6, Json::object(), {{"Choices", {2}}}), Page(2, 9), End(9)},
       true},
      {"nothing connected", {Node("DialogDisplayActionNode", 1), End(9)}, true},
      {"a full bag leads past the page", {Page(1, 3), Give(3, 2, 9), Page(2, 9), End(9)}, true},
  };
  // With no room, a give without IgnoreLimit takes Failed to node 9, which makes the last case
  // hide; IgnoreLimit still takes Success to the page.
  bag->space = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto graph = Load(c.nodes);
    EXPECT_EQ(At<DialogDisplayActionNode>(*graph, 1)->ShouldHideViewOnContinue(), c.hide);
  }
  // Without a local player nothing is predicted past the next node.
  localPlayer = nullptr;
  // The same graph as the second case, which kept the popup open while there was a player to
  // predict for.
  auto graph = Load({Page(1, 3), Give(3, 2, 9, {{"IgnoreLimit", true}}), Page(2, 9), End(9)});
  EXPECT_TRUE(At<DialogDisplayActionNode>(*graph, 1)->ShouldHideViewOnContinue());
}

TEST_F(ActionDialogTest, ThreePagesInARowShareOnePopupUntilTheEnd) {
  // Pages 1 to 3 each answer with the id of the node after them, so Continue on page 3 gives 4.
  // That node is the force close, which is why the popup is hidden once and not before.
  auto graph =
      Load({Page(1, 2, {{"Text", "First.  \n"}, {"Instruction", "Tap on. "}, {"ButtonText", "Aye "}}),
            Page(2, 3, {{"ButtonText", ""}}), Page(3, 4), Close(4, 9), End(9)});
  Npc talker;
  std::vector<Guid> answers;
  auto onContinue = [&](const Guid& g) { answers.push_back(g); };
  for (int page : {1, 2, 3}) {
    ASSERT_TRUE(graph->EnterNode(&talker, false, G(page), onContinue));
    ASSERT_EQ(popup.pages.size(), static_cast<std::size_t>(page));
    EXPECT_EQ(popup.pages.back().Npc, &talker);
    popup.pages.back().Continue();
    EXPECT_EQ(popup.hidden, page == 3 ? 1 : 0);
  }
  EXPECT_EQ(answers, (std::vector<Guid>{G(2), G(3), G(4)}));
  // Texts lose the white space at their ends but keep their full stop. An empty ButtonText stays
  // empty, and "Ok" appears just when the field is absent.
  EXPECT_EQ(popup.pages[0].Message, "First.");
  EXPECT_EQ(popup.pages[0].Instruction, "Tap on.");
  EXPECT_EQ(popup.pages[0].Response, "Aye");
  EXPECT_EQ(popup.pages[1].Response, "");
  EXPECT_EQ(popup.pages[2].Response, "Ok");
}

TEST_F(ActionDialogTest, APageEnteredByTheServerShowsNothing) {
  auto graph = Load({Page(1, 9), End(9)});
  bool answered = false;
  // Entering still reports success, but the answer callback is not run, since there is no page to
  // continue from.
  EXPECT_TRUE(graph->EnterNode(nullptr, true, G(1), [&](const Guid&) { answered = true; }));
  EXPECT_TRUE(popup.pages.empty());
  EXPECT_FALSE(answered);
}

TEST_F(ActionDialogTest, APageMakesItsTipFromItsTexts) {
  struct Case {
    std::string tipText;
    std::string extended;
    std::string tip;
    std::string extendedTip;
  };
  // Both texts are trimmed first. The tip then loses one closing full stop, but "..." and ".."
  // stay whole, and "." alone becomes empty. The extended tip gains a full stop unless it is empty
  // or already ends in a mark, so "He waits by the ford" gets one while "Why?" and "Now!" do not.
  const std::vector<Case> cases = {
      {"Speak to the keeper.", "He waits by the ford", "Speak to the keeper", "He waits by the ford."},
      {"Wait for it... ", "Why?", "Wait for it...", "Why?"},
      {"Go on..", "Now!  ", "Go on..", "Now!"},
      {"Rest", "", "Rest", ""},
      {".", "   ", "", ""},
      {"Done. \n", "Told you.", "Done", "Told you."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipText + " | " + c.extended);
    auto graph =
        Load({Page(1, 9, {{"Tip", 2}, {"TipText", c.tipText}, {"ExtendedTip", c.extended}}), End(9)});
    auto* page = At<DialogDisplayActionNode>(*graph, 1);
    const QuestTip tip = page->MakeQuestTip();
    EXPECT_EQ(tip.Type, TipType::ReadyToTalkTip);
    EXPECT_EQ(tip.TipNodeGuid, N(1));
    EXPECT_EQ(tip.Tip, c.tip);
    EXPECT_EQ(tip.ExtendedTip, c.extendedTip);
    std::optional<QuestTip> given;
    EXPECT_TRUE(page->TryGetTip(&player, given));
    EXPECT_EQ(given, tip);
  }
  // TipText alone is not enough: without a Tip type the page offers no tip and leaves the output
  // empty.
  auto silent = Load({Page(1, 9, {{"TipText", "Hidden"}}), End(9)});
  std::optional<QuestTip> none;
  EXPECT_FALSE(At<DialogDisplayActionNode>(*silent, 1)->TryGetTip(&player, none));
  EXPECT_FALSE(none);
  EXPECT_FALSE(At<DialogDisplayActionNode>(*silent, 1)->HasActiveTip(&player));
}

TEST_F(ActionDialogTest, APageHighlightsTheQuestNpcAndNoneWithoutOne) {
  auto graph = Load({Page(1, 9), End(9)});
  std::optional<HighlightsData> highlights;
  ASSERT_TRUE(At<DialogDisplayActionNode>(*graph, 1)->TryGetHighlightsData(&player, highlights));
  ASSERT_EQ(highlights->EntityHighlightData.size(), 1u);
  EXPECT_EQ(highlights->EntityHighlightData[0].ServerObject, questNpc);
  EXPECT_TRUE(highlights->ShowPathTo);
  EXPECT_FALSE(highlights->MapFocusOnClosest);

  auto unoffered = Load({Page(1, 9), End(9)}, "wandering");
  SearchedNodeIds searched;
  // Neither the page nor the end node behind it has anything to highlight here, so the search
  // gives null and the page logs the reason.
  EXPECT_EQ(unoffered->TraverseGraphForNextHighlightingNode(unoffered->GetQuestNode(G(1)), searched, &player),
            nullptr);
  EXPECT_TRUE(
      engine.log().Contains("Attempting to use Dialog Display node on a quest without an NPC: wandering"));
}

TEST_F(ActionDialogTest, ItemActionsPredictFromTheBag) {
  struct Case {
    std::string name;
    std::string type;
    bool ignoreLimit;
    bool space;
    std::map<std::int32_t, std::int32_t> held;
    bool success;
  };
  // A give looks at the room in the bag, a take at what is held. One of each item is enough for a
  // take to predict Success, though 5 and 3 are asked for; nine of item 100 do not make up for the
  // lack of 101. Room plays no part in a take.
  const std::vector<Case> cases = {
      {"give with room", "GiveItemActionNode", false, true, {}, true},
      {"give to a full bag", "GiveItemActionNode", false, false, {}, false},
      {"give past the limit", "GiveItemActionNode", true, false, {}, true},
      {"take, one of each held", "TakeItemActionNode", false, false, {{100, 1}, {101, 1}}, true},
      {"take, one missing", "TakeItemActionNode", false, true, {{100, 9}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bag->space = c.space;
    bag->counts = c.held;
    auto graph =
        Load({End(8), End(9),
              Node(c.type, 4, {{"Items", Items({{100, 5}, {101, 3}})}, {"IgnoreLimit", c.ignoreLimit}},
                   {{"Success", {8}}, {"Failed", {9}}})});
    EXPECT_EQ(graph->GetQuestNode(G(4))->NextNode(&player), graph->GetQuestNode(G(c.success ? 8 : 9)));
  }
  auto graph = Load({End(8), End(9), Give(4, 8, 9, {{"Items", Items({{100, 5}})}})});
  // The slot holds the item resolved from id 100 together with its quantity.
  const auto& slots = At<GiveItemActionNode>(*graph, 4)->InventorySlots();
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0]->Item, items[100]);
  EXPECT_EQ(slots[0]->ItemCount, 5);
}

TEST_F(ActionDialogTest, ExportsOfTheActionAndDialogKinds) {
  auto graph = Load(
      {End(8), End(9),
       Node("TeleportActionNode", 1, {{"EntityInstanceId", N(55)}, {"HealOnTeleport", true}},
            {{"Success", {8}}, {"Failed", {9}}}),
       Node("TakeItemActionNode", 2, {{"Items", Items({{100, 2}, {101, 1}})}, {"RequireExactAmount", false}},
            {{"Success", {8}}, {"Failed", {9}}}),
       Give(3, 8, 9, {{"Items", Items({{102, 4}})}, {"Silent", true}, {"ShowAsReward", true}}),
       Node("DialogChoiceActionNode", 5, {{"FirstChoiceText", "Yes"}}, {{"First", {9}}, {"Second", {8}}}),
       Page(6, 8), Close(7, 9),
       Node("SaveActionNode", 10, {{"AutoProgressOnLoad", true}}, {{"Success", {8}}}),
       Node("TakeItemActionNode", 11, {{"Items", Items({{100, 1}, {200, 1}})}},
            {{"Success", {8}}, {"Failed", {9}}}),
       Node("TeleportActionNode", 12, {{"EntityInstanceId", "the ford"}},
            {{"Success", {8}}, {"Failed", {9}}})});
  // Success comes before Failed in the exported children.
  const std::vector<Guid> both = {G(8), G(9)};

  auto teleport =
      std::dynamic_pointer_cast<TeleportActionQuestNodeData>(graph->GetQuestNode(G(1))->ToQuestNodeData());
  ASSERT_TRUE(teleport);
  EXPECT_EQ(teleport->Type, QuestNodeType::TeleportActionQuestNode);
  EXPECT_EQ(teleport->Children, both);
  EXPECT_EQ(teleport->EntityInstanceId, G(55));
  EXPECT_TRUE(teleport->HealOnTeleport);

  auto take =
      std::dynamic_pointer_cast<TakeItemActionQuestNodeData>(graph->GetQuestNode(G(2))->ToQuestNodeData());
  ASSERT_TRUE(take);
  EXPECT_EQ(take->Type, QuestNodeType::TakeItemActionQuestNode);
  EXPECT_EQ(take->Children, both);
  ASSERT_EQ(take->Items.size(), 2u);
  EXPECT_EQ(take->Items[1].ItemId, 101);
  EXPECT_EQ(take->Items[0].Quantity, 2);
  EXPECT_FALSE(take->RequireExactAmount);

  auto give =
      std::dynamic_pointer_cast<GiveItemActionQuestNodeData>(graph->GetQuestNode(G(3))->ToQuestNodeData());
  ASSERT_TRUE(give);
  EXPECT_EQ(give->Type, QuestNodeType::GiveItemActionQuestNode);
  EXPECT_EQ(give->Children, both);
  ASSERT_EQ(give->Items.size(), 1u);
  EXPECT_EQ(give->Items[0].ItemId, 102);
  EXPECT_EQ(give->Items[0].Quantity, 4);
  EXPECT_FALSE(give->IgnoreLimit);
  EXPECT_TRUE(give->Silent);
  EXPECT_TRUE(give->ShowAsReward);

  struct Plain {
    int node;
    QuestNodeType type;
    std::vector<Guid> children;
  };
  // First is linked to 9 and Second to 8, so the children 9, 8 show that port order counts, not id
  // order.
  for (const Plain& p : {Plain{5, QuestNodeType::DialogChoiceActionQuestNode, {G(9), G(8)}},
                         Plain{6, QuestNodeType::DialogDisplayActionQuestNode, {G(8)}},
                         Plain{7, QuestNodeType::DialogForceCloseActionQuestNode, {G(9)}}}) {
    auto data = graph->GetQuestNode(G(p.node))->ToQuestNodeData();
    ASSERT_TRUE(data);
    // Compares the dynamic type, so a derived record would fail: these three kinds export nothing
    // beyond id, type and children, and the choice's text is left out.
    EXPECT_EQ(typeid(*data), typeid(QuestNodeData));
    EXPECT_EQ(data->Id, G(p.node));
    EXPECT_EQ(data->Type, p.type);
    EXPECT_EQ(data->Children, p.children);
  }

  auto save =
      std::dynamic_pointer_cast<SaveActionQuestNodeData>(graph->GetQuestNode(G(10))->ToQuestNodeData());
  ASSERT_TRUE(save);
  EXPECT_EQ(save->Type, QuestNodeType::SaveActionQuestNode);
  EXPECT_EQ(save->Children, std::vector<Guid>{G(8)});
  EXPECT_TRUE(save->AutoProgressOnLoad);

  // Items that wear out can't be taken by a quest.
  engine.log().Clear();
  try {
    graph->GetQuestNode(G(11))->ToQuestNodeData();
    ADD_FAILURE() << "exported";
  } catch (const QuestExportError& e) {
    EXPECT_STREQ(e.what(), "Take Item Action Node using an item with durability");
  }
  EXPECT_TRUE(engine.log().Contains("Take Item Action Node using an item with durability"));
  // "the ford" is not a GUID. Loading accepted it, and the export is what refuses it.
  EXPECT_THROW(graph->GetQuestNode(G(12))->ToQuestNodeData(), QuestExportError);
}

}  // namespace
}  // namespace varnhold

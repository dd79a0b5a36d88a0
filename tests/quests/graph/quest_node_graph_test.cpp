/*
 * Covers the graph as a whole: the walks that look for tips, highlights, helpers and quest items,
 * the entry that answers with a node id, initialisation errors, copied ids, random chances and
 * exports. Small builder functions describe nodes as JSON, and tables list for each graph what
 * every walk must find. Walks share a set of searched node ids that the caller owns and clears
 * between walks. The last test builds a graph of some two hundred thousand nodes directly in
 * memory, to hold the walks to a flat use of the stack.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "quests/graph/quest_graph_fixture.h"

namespace varnhold {
namespace {

using GraphTest = QuestGraphFixture;

// No progress is recorded by default, so the one kill is still owed and walks leave through
// Failed. Two such nodes that name each other there form a cycle.
Json Kill(int id, int success, int failed) {
  return Node("KillEnemiesRequirementNode", id,
              {{"ActionText", ""},
               {"AllowTraverseForHighlight", true},
               {"EnemiesToKill", Json::array({{{"Enemies", {500}}, {"Quantity", 1}}})}},
              {{"Success", {success}}, {"Failed", {failed}}});
}
// With tip 0 the tip walk passes over the page, although a TipText is set; with 1 the page is a
// tip itself. The highlight walk stops at the page either way.
Json TipPage(int id, int next, int tip = 0) {
  return Node("DialogDisplayActionNode", id, {{"Text", "Hello"}, {"Tip", tip}, {"TipText", "Talk"}},
              {{"Success", {next}}});
}
// Asks for two of item 100. The fixture's bag starts empty, so the node is unmet, offers its tip
// and leads on through Failed until a test fills the bag.
Json BagNode(int id, int success, int failed) {
  return Node("HasBagItemRequirementNode", id,
              {{"Items", Json::array({{{"Item", 100}, {"Quantity", 2}}})},
               {"HasTip", true},
               {"TipText", "Find reeds"},
               {"Highlights", {{"EntityHighlightData", Json::array({{{"StaticObject", 300}}})}}}},
              {{"Success", {success}}, {"Failed", {failed}}});
}
// Needs the kind that the fixture adds to the registry.
Json Helper(int id, int next) { return Node("HelperFixtureNode", id, Json::object(), {{"Success", {next}}}); }
Json Root(int id, int next) { return Node("RootQuestNode", id, Json::object(), {{"Success", {next}}}); }
// The saved flag decides the answer on entry: a saved end answers its own id, an unsaved one
// answers the root's.
Json Complete(int id, bool saved = false) { return Node("CompleteQuestNode", id, {{"SaveComplete", saved}}); }

// Runs each walk over the same graphs, so one table shows where the walks differ: a node that ends
// one of them may be passed by another.
TEST_F(GraphTest, EveryWalkAndTheEntryOverTheFixtureGraphs) {
  struct Case {
    std::string name;
    Json nodes;
    // The walks begin at this node, while the entry at the end of the loop goes to node 9 in each
    // case.
    int start;
    int tip;          // the tip's node, 0: none
    int highlight;    // 0: none
    int tipNode;      // 0: none
    bool helper;      // a helper was started
    bool questItem;   // item 100 may drop
    int nodeOfTypes;  // next page, force close or complete node, 0: none
    int entered;      // the answer of entering node 9, 0: the entry fails
  };
  // In the case that starts at bag node 4, tip, highlight and item walk all find 4 itself, while
  // the search by type moves on through Failed to 8. With page 3 ahead of the bag node the
  // highlight is 3, the tip is still 4, and item 100 isn't found. A helper counts only when no
  // page comes before it. Random and dialog choices end the walks, so even the end node 9 behind
  // them isn't reported. Without a root the unsaved end has nothing to answer and the entry fails.
  const std::vector<Case> cases = {
      {"a cycle of requirement nodes",
       {Root(1, 2), Kill(2, 9, 3), Kill(3, 9, 2), Complete(9)},
       1,
       0,
       0,
       0,
       false,
       false,
       0,
       1},
      {"two roots", {Root(1, 3), Root(2, 9), TipPage(3, 9, 1), Complete(9)}, 1, 3, 3, 3, false, false, 3, 1},
      {"no root", {TipPage(3, 9, 1), Complete(9)}, 3, 3, 3, 3, false, false, 3, 0},
      {"an unconnected port", {Node("RootQuestNode", 1), Complete(9)}, 1, 0, 0, 0, false, false, 0, 1},
      {"a start node that answers itself",
       {Root(1, 4), BagNode(4, 9, 8), Complete(8), Complete(9, true)},
       4,
       4,
       4,
       4,
       false,
       true,
       8,
       9},
      {"a dialog page before a bag-item node",
       {Root(1, 3), TipPage(3, 4), BagNode(4, 9, 8), Complete(8), Complete(9)},
       1,
       4,
       3,
       4,
       false,
       false,
       3,
       1},
      {"a dialog page before a helper node",
       {Root(1, 3), TipPage(3, 5), Helper(5, 9), Complete(9)},
       1,
       0,
       3,
       0,
       false,
       false,
       3,
       1},
      {"a helper node before a dialog page",
       {Root(1, 5), Helper(5, 3), TipPage(3, 9), Complete(9)},
       1,
       0,
       3,
       0,
       true,
       false,
       3,
       1},
      {"a random choice",
       {Root(1, 6), Node("RandomChoiceNode", 6, Json::object(), {{"Choices", {9}}}), Complete(9)},
       1,
       0,
       0,
       0,
       false,
       false,
       0,
       1},
      {"a dialog choice",
       {Root(1, 7), Node("DialogChoiceActionNode", 7, Json::object(), {{"First", {9}}, {"Second", {9}}}),
        Complete(9)},
       1,
       0,
       0,
       0,
       false,
       false,
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto graph = Load(c.nodes);
    QuestNode* start = graph->GetQuestNode(G(c.start));
    ASSERT_NE(start, nullptr);
    // The last group of the GUID starts at character 24 (8, 4, 4 and 4 digits plus four dashes),
    // and stoi reads it in decimal: 000000000009 gives 9. Null becomes 0, the table's value for
    // none.
    auto id = [](const QuestNode* n) { return n ? std::stoi(n->Instance().substr(24)) : 0; };

    // Walks add the nodes they examine to this set, so it is cleared before each one; nodes left
    // from an earlier walk would count as already searched.
    SearchedNodeIds searched;
    const std::optional<QuestTip> tip = graph->TraverseGraphForTip(start, searched, &player);
    EXPECT_EQ(tip ? std::stoi(tip->TipNodeGuid.substr(24)) : 0, c.tip);
    searched.clear();
    EXPECT_EQ(id(graph->TraverseGraphForNextHighlightingNode(start, searched, &player)), c.highlight);
    searched.clear();
    EXPECT_EQ(id(graph->TraverseGraphForNextTipNode(start, searched, &player)), c.tipNode);
    // Takes neither a set nor a player. The fixture's local player is the same player as above, so
    // both ways must find the same node.
    EXPECT_EQ(id(graph->GetNextTipNode(G(c.start))), c.tipNode);
    searched.clear();
    // Starting a helper and merely asking whether one is needed must agree; the fixture's helper
    // node reports success by default.
    EXPECT_EQ(graph->TraverseGraphAndStartHelper(start, searched, &player), c.helper);
    searched.clear();
    EXPECT_EQ(graph->TraverseGraphFindIfHelpNeeded(start, searched, &player), c.helper);
    searched.clear();
    EXPECT_EQ(graph->TraverseGraphForQuestItem(100, start, searched, &player), c.questItem);
    // Searches for the next node of one of three kinds by id, so a page, a forced close or an end
    // node can stop it, whichever comes first.
    EXPECT_EQ(
        id(graph->GetNextNodeOfTypes<DialogDisplayActionNode, DialogForceCloseActionNode, CompleteQuestNode>(
            G(c.start))),
        c.nodeOfTypes);

    // Without a player, or from a node that is not there, nothing is predicted.
    searched.clear();
    EXPECT_FALSE(graph->TraverseGraphForTip(start, searched, nullptr));
    // Node 99 occurs in none of the graphs.
    EXPECT_EQ(graph->GetNextTipNode(G(99)), nullptr);

    std::vector<Guid> answers;
    // The return value says whether the entry worked and the list says what was answered;
    // comparing the whole list also catches a second answer.
    const bool entered = graph->EnterNode(nullptr, true, G(9), [&](const Guid& g) { answers.push_back(g); });
    EXPECT_EQ(entered, c.entered != 0);
    EXPECT_EQ(answers, c.entered ? std::vector<Guid>{G(c.entered)} : std::vector<Guid>{});
  }
}

// Both kill nodes are unmet, so the walk goes 1, 2, 3 and back to 2, where it ends. Node 9 sits on
// the Success side and must not appear in the set.
TEST_F(GraphTest, ACycleEndsOnceEveryNodeOfItWasExamined) {
  auto graph = Load({Root(1, 2), Kill(2, 9, 3), Kill(3, 9, 2), Complete(9)});
  SearchedNodeIds searched;
  EXPECT_EQ(graph->TraverseGraphForNextHighlightingNode(graph->RootNode(), searched, &player), nullptr);
  EXPECT_EQ(searched, (SearchedNodeIds{N(1), N(2), N(3)}));
}

TEST_F(GraphTest, TheFirstRootCountsAndWithoutOneAnUnsavedEndEntersNothing) {
  // Root 1 comes first in the node list and root 2 is ignored, although both are connected.
  auto two = Load({Root(1, 3), Root(2, 9), TipPage(3, 9), Complete(9)});
  EXPECT_EQ(two->RootNode(), two->GetQuestNode(G(1)));
  EXPECT_EQ(two->CompleteQuestNode(), two->GetQuestNode(G(9)));

  // The unusual name makes the log entry recognisable as coming from this graph.
  auto none = Load({TipPage(3, 9), Complete(9)}, "rootless");
  EXPECT_EQ(none->RootNode(), nullptr);
  // An unsaved end answers with the root's id, and there is no root: the entry returns false and
  // the callback must not run.
  EXPECT_FALSE(none->EnterNode(nullptr, true, G(9), [](const Guid&) { ADD_FAILURE() << "answered"; }));
  EXPECT_TRUE(engine.log().Contains("rootless"));
}

TEST_F(GraphTest, AnUnknownNodeIsLoggedAndReportedToTheCaller) {
  auto graph = Load({Root(1, 9), Complete(9)});
  bool answered = false;
  // The missing node is reported in two ways, by the return value and in the log, while the
  // callback stays silent.
  EXPECT_FALSE(graph->EnterNode(nullptr, false, G(42), [&](const Guid&) { answered = true; }));
  EXPECT_FALSE(answered);
  EXPECT_TRUE(engine.log().Contains("Unable to find quest node '" + N(42) + "' in graph quest"));
}

// One graph holds a node of each kind and the table enters them by id, so most nodes need no path
// from the root. The connected ports all lead to nodes that exist, which keeps initialisation free
// of missing connections.
TEST_F(GraphTest, EnteringAnswersByKindFromServerAndCallback) {
  auto graph = Load({Root(1, 2), Node("RandomChoiceNode", 2, Json::object(), {{"Choices", {3}}}), TipPage(3, 4),
                     Node("DialogForceCloseActionNode", 4, Json::object(), {{"Success", {9}}}),
                     Node("DialogChoiceActionNode", 5, Json::object(), {{"First", {9}}, {"Second", {9}}}),
                     Node("GiveItemActionNode", 6, Json::object(), {{"Success", {9}}, {"Failed", {9}}}),
                     Node("TakeItemActionNode", 7, Json::object(), {{"Success", {9}}, {"Failed", {9}}}),
                     Node("TeleportActionNode", 8, Json::object(), {{"Success", {9}}, {"Failed", {9}}}),
                     Node("SaveActionNode", 10, Json::object(), {{"Success", {9}}}), BagNode(11, 9, 9),
                     Node("HasSpaceForBagItemNode", 12, Json::object(), {{"Success", {9}}, {"Failed", {9}}}),
                     Kill(13, 9, 9), Complete(9, true), Complete(14, false),
                     Node("CompleteQuestNode", 15, {{"HasContinuationQuest", true}})});
  Npc talker;
  struct Case {
    int node;
    bool npc;
    bool fromServer;
    int answer;  // 0: none
  };
  // Many kinds answer with their own id. Unsaved end 14 answers root 1, whereas 15 answers itself
  // because a quest continues it. Page 3 answers its successor 4, but only with an NPC to talk to.
  // Forced close 4 answers 9 in a talk, with or without an NPC, and nothing when the server enters
  // it. A dialog choice answers nothing on entry, as the player has yet to choose.
  const std::vector<Case> cases = {
      {1, false, true, 1},  {1, true, false, 1},    {2, false, true, 2},   {9, false, true, 9},
      {14, false, true, 1}, {15, true, false, 15},  {6, false, true, 6},   {7, true, false, 7},
      {8, false, false, 8}, {10, false, true, 10},  {11, false, true, 11}, {11, true, false, 11},
      {12, true, true, 12}, {13, false, false, 13}, {3, true, false, 4},   {3, true, true, 4},
      {3, false, true, 0},  {3, false, false, 0},   {4, true, false, 9},   {4, false, false, 9},
      {4, true, true, 0},   {5, true, false, 0},    {5, false, true, 0},
  };
  for (const Case& c : cases) {
    // Each case runs again with an empty std::function, which the nodes must check before calling.
    for (bool withCallback : {true, false}) {
      SCOPED_TRACE(std::to_string(c.node) + (c.npc ? " npc" : "") + (c.fromServer ? " server" : "") +
                   (withCallback ? " callback" : ""));
      // The popup belongs to the fixture, so pages from the previous round would otherwise be
      // continued again.
      popup.pages.clear();
      std::vector<Guid> answers;
      QuestNode::OnContinue onContinue;
      if (withCallback) onContinue = [&](const Guid& g) { answers.push_back(g); };
      // Entering succeeds also in the cases without an answer: silence is not a failure.
      ASSERT_TRUE(graph->EnterNode(c.npc ? &talker : nullptr, c.fromServer, G(c.node), onContinue));
      // A dialog page answers once the player continues past it.
      for (auto& page : popup.pages) page.Continue();
      EXPECT_EQ(answers, c.answer && withCallback ? std::vector<Guid>{G(c.answer)} : std::vector<Guid>{});
    }
  }
}

// Uses Read, because Load itself expects Initialize to succeed. Each case adds one bad node to a
// graph that is otherwise complete.
TEST_F(GraphTest, AGraphThatCannotBeInitialisedSaysSoWithItsName) {
  const std::vector<std::pair<std::string, Json>> cases = {
      {"two nodes with one id", {Root(1, 9), Complete(9), Node("CompleteQuestNode", 9)}},
      {"an id that is no GUID",
       {Root(1, 9), Complete(9), {{"$type", "CompleteQuestNode"}, {"id", "step-two"}}}},
      {"an empty id", {Root(1, 9), Complete(9), {{"$type", "CompleteQuestNode"}}}},
      {"a foreign node", {Root(1, 9), Complete(9), Node("ForeignNode", 3)}},
  };
  for (const auto& [what, nodes] : cases) {
    SCOPED_TRACE(what);
    auto graph = Read(nodes, "broken");
    EXPECT_FALSE(graph->Initialize(services));
    EXPECT_NE(graph->InitializeError().find("'broken'"), std::string::npos) << graph->InitializeError();
    // Node 1 is valid in each case and still can't be found: a failed initialisation leaves no
    // partly filled graph behind.
    EXPECT_EQ(graph->GetQuestNode(G(1)), nullptr);
    EXPECT_EQ(graph->RootNode(), nullptr);
    // The null callback is fine here, since the entry fails before there is anything to answer.
    EXPECT_FALSE(graph->EnterNode(nullptr, true, G(1), nullptr));
  }
}

// The counterpart to the graph errors above: a missing connection is logged for the node
// concerned, and Initialize still returns true.
TEST_F(GraphTest, ANodeFailingAloneIsLoggedAndTheGraphStaysUsable) {
  // Root 1 and save point 3 have no connections, bag node 4 lacks only Failed, and there is no end
  // node.
  auto graph = Load({Node("RootQuestNode", 1), Node("SaveActionNode", 3),
                     Node("HasBagItemRequirementNode", 4, Json::object(), {{"Success", {3}}})});
  EXPECT_TRUE(engine.log().Contains("Missing connection on Success:varnhold::RootQuestNode"));
  EXPECT_TRUE(engine.log().Contains("Error occurred while initializing QuestNodes on questNode " + N(1) +
                                    " in QuestNodeGraph quest: Missing connection on Success"));
  EXPECT_TRUE(engine.log().Contains("Missing connection on Failed:varnhold::HasBagItemRequirementNode"));
  EXPECT_TRUE(engine.log().Contains("Quest: 'quest' does not have a CompleteQuestNode"));
  EXPECT_EQ(graph->CompleteQuestNode(), nullptr);
  auto* bagNode = At<HasBagItemRequirementNode>(*graph, 4);
  ASSERT_NE(bagNode, nullptr);
  EXPECT_EQ(bagNode->Success, graph->GetQuestNode(G(3)));  // cached before the failing port
  EXPECT_EQ(bagNode->Failed, nullptr);
  std::vector<Guid> answers;
  // The root answers with its own id and doesn't need its missing successor for that.
  EXPECT_TRUE(graph->EnterNode(nullptr, true, G(1), [&](const Guid& g) { answers.push_back(g); }));
  EXPECT_EQ(answers, std::vector<Guid>{G(1)});
}

TEST_F(GraphTest, ACopyGetsANewIdAndALoadedNodeKeepsItsOwn) {
  auto graph = Load({Root(1, 9), Complete(9)});
  // The copy is added to the same graph, as its place in the node list shows further down. It must
  // not keep the id of its source, because two nodes with one id make Initialize fail.
  QuestNode* copy = dynamic_cast<QuestNode*>(graph->CopyNode(*graph->RootNode(), registry));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->Instance(), N(1));
  EXPECT_TRUE(Guid::TryParse(copy->Instance()));
  // Made in code without an id; AddNode has to supply one.
  auto added = std::make_shared<CompleteQuestNode>();
  graph->AddNode(added);
  EXPECT_TRUE(Guid::TryParse(added->Instance()));
  auto again = registry.ReadAs<QuestNodeGraph>(registry.Write(*graph));
  // Reading must not hand out fresh ids. The order is root, end, copy, added node, so index 2 is
  // the copy.
  EXPECT_EQ(again->Nodes()[0]->Id, N(1));
  EXPECT_EQ(again->Nodes()[2]->Id, copy->Instance());
}

// Covers how the list of chances keeps in step with the connections of the "Choices" port, both
// when it is filled in for the first time and when connections come and go later.
TEST_F(GraphTest, ChancesFollowTheChoicesConnections) {
  struct Case {
    std::string name;
    int joined;  // choices joined before the chances are authored
    std::optional<std::vector<std::int32_t>> chances;
    int added;    // then joined one after the other
    int removed;  // then removed from the end
    std::vector<std::int32_t> expected;
  };
  // An even split gives the remainder to the first choice: 100 / 3 is 33 with 1 left, hence 34,
  // and 100 / 7 is 14 with 2 left, hence 16. Authored chances aren't rebalanced: a new choice gets
  // 0 and a removed one takes its share along, so 10, 20, 70 becomes 10, 20. Joined one by one,
  // the first choice gets all 100 and later ones 0.
  const std::vector<Case> cases = {
      {"missing, three choices", 3, std::nullopt, 0, 0, {34, 33, 33}},
      {"all zero, three choices", 3, std::vector<std::int32_t>{0, 0, 0}, 0, 0, {34, 33, 33}},
      {"seven choices", 7, std::nullopt, 0, 0, {16, 14, 14, 14, 14, 14, 14}},
      {"authored, one added", 2, std::vector<std::int32_t>{50, 50}, 1, 0, {50, 50, 0}},
      {"authored, one removed", 3, std::vector<std::int32_t>{10, 20, 70}, 0, 1, {10, 20}},
      {"joined one by one", 0, std::nullopt, 3, 0, {100, 0, 0}},
      {"every choice removed", 2, std::vector<std::int32_t>{60, 40}, 0, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestNodeGraph graph;
    // The graph shares ownership of the node, so the plain pointer stays valid while graph lives.
    auto* choice = static_cast<RandomChoiceNode*>(graph.AddNode(std::make_shared<RandomChoiceNode>()));
    std::vector<CompleteQuestNode*> ends;
    for (int i = 0; i < c.joined + c.added; ++i)
      ends.push_back(static_cast<CompleteQuestNode*>(graph.AddNode(std::make_shared<CompleteQuestNode>())));
    for (int i = 0; i < c.joined; ++i) graph.Connect(*choice, "Choices", *ends[i], "Parent");
    // Set after the first joins, so it overwrites whatever those connections produced; an empty
    // optional brings back the state without chances.
    choice->Chances = c.chances;
    // Called by hand only when no connection changes afterwards; in the other cases Connect and
    // Disconnect have to adjust the list themselves.
    if (c.added == 0 && c.removed == 0) choice->ResizeChances();
    for (int i = 0; i < c.added; ++i) graph.Connect(*choice, "Choices", *ends[c.joined + i], "Parent");
    // Counts down from the last joined end: with three joined and one removed, ends[2] is the one
    // to go.
    for (int i = 0; i < c.removed; ++i)
      graph.Disconnect(*choice, "Choices", *ends[c.joined - 1 - i], "Parent");
    // Also after the last choice is removed the list must exist, but be empty.
    ASSERT_TRUE(choice->Chances);
    EXPECT_EQ(*choice->Chances, c.expected);
  }
}

TEST_F(GraphTest, TheChoiceExportChecksItsChancesAndStillWritesTheRecord) {
  struct Case {
    std::vector<std::int32_t> chances;
    int connections;
    bool nonPositive;
    bool badSum;
    std::vector<std::int32_t> exported;
  };
  // Padding 50, 50 for a third choice adds a 0, which is reported as not positive although the sum
  // is 100. 120 and -20 also add up to 100, so only the sign is reported. The large values add up
  // to 4294967296, more than 32 bits hold, and must still count as a wrong sum. An empty list is
  // filled with an even split and reports nothing.
  const std::vector<Case> cases = {
      {{50, 50}, 2, false, false, {50, 50}},
      {{50, 50}, 3, true, false, {50, 50, 0}},
      {{60, 50}, 2, false, true, {60, 50}},
      {{120, -20}, 2, true, false, {120, -20}},
      {{2147483647, 2147483647, 2}, 3, false, true, {2147483647, 2147483647, 2}},
      {{}, 2, false, false, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chances) + " over " + std::to_string(c.connections));
    // Some cases expect that a message is absent, so entries of earlier cases must be gone.
    engine.log().Clear();
    std::vector<int> targets;
    // Targets start at 20 to stay clear of the ids 1 and 2.
    for (int i = 0; i < c.connections; ++i) targets.push_back(20 + i);
    Json nodes = {Root(1, 2), Node("RandomChoiceNode", 2, {{"Chances", c.chances}}, {{"Choices", targets}})};
    for (int t : targets) nodes.push_back(Complete(t));
    auto graph = Load(nodes);
    auto data =
        std::dynamic_pointer_cast<RandomChoiceQuestNodeData>(graph->GetQuestNode(G(2))->ToQuestNodeData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Type, QuestNodeType::RandomChoiceNode);
    EXPECT_EQ(data->Id, G(2));
    std::vector<Guid> children;
    for (int t : targets) children.push_back(G(t));
    EXPECT_EQ(data->Children, children);
    // Questionable values are logged but exported as authored; only missing ones are filled in.
    EXPECT_EQ(data->Chances, c.exported);
    EXPECT_EQ(engine.log().Contains("Choice Node has value <= 0. quest:" + N(2)), c.nonPositive);
    EXPECT_EQ(engine.log().Contains("Choice Node has values sum != 100. quest:" + N(2)), c.badSum);
  }
}

// The kind stays out of both comparison and hash, so a tip that merely changes its kind finds the
// same entry in a hashed container.
TEST_F(GraphTest, TipsDifferingOnlyInKindAreEqualAndHashAlike) {
  const QuestTip tip{TipType::ActionTip, N(1), "Find reeds", "By the ford."};
  QuestTip talk = tip;
  talk.Type = TipType::ReadyToTalkTip;
  EXPECT_EQ(tip, talk);
  EXPECT_EQ(tip.GetHashCode(), talk.GetHashCode());
  EXPECT_EQ(std::hash<QuestTip>{}(tip), std::hash<QuestTip>{}(talk));
  // Each of these differs from tip in exactly one of the three texts, and each difference alone
  // must break equality.
  for (QuestTip other : {QuestTip{TipType::ActionTip, N(2), "Find reeds", "By the ford."},
                         QuestTip{TipType::ActionTip, N(1), "Find shells", "By the ford."},
                         QuestTip{TipType::ActionTip, N(1), "Find reeds", ""}}) {
    EXPECT_FALSE(tip == other);
  }
  // Null equals no tip, while the pointer form otherwise agrees with the operator.
  EXPECT_FALSE(tip.EqualsObject(nullptr));
  EXPECT_TRUE(tip.EqualsObject(&tip));
  EXPECT_TRUE(tip.EqualsObject(&talk));
  // Missing texts hash as zero.
  EXPECT_EQ(QuestTip{}.GetHashCode(), 0);
}

TEST_F(GraphTest, ExportsOfTheGenericKinds) {
  auto graph =
      Load({Node("RootQuestNode", 1, {{"SaveStart", true}, {"AutoProgress", true}}, {{"Success", {9}}}),
            Node("CompleteQuestNode", 9, {{"SaveComplete", true}, {"HasContinuationQuest", true}})});
  auto root = std::dynamic_pointer_cast<RootQuestNodeData>(graph->RootNode()->ToQuestNodeData());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Id, G(1));
  EXPECT_EQ(root->Type, QuestNodeType::RootQuestNode);
  EXPECT_EQ(root->Children, std::vector<Guid>{G(9)});
  EXPECT_TRUE(root->SaveStart);
  EXPECT_TRUE(root->AutoProgress);
  auto end = std::dynamic_pointer_cast<CompleteQuestNodeData>(graph->CompleteQuestNode()->ToQuestNodeData());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->Type, QuestNodeType::CompleteQuestNode);
  // The end node has nothing behind it, so its list of children is empty rather than holding an
  // empty id.
  EXPECT_TRUE(end->Children.empty());
  EXPECT_TRUE(end->SaveComplete);
  EXPECT_TRUE(end->HasContinuationQuest);
  // Not authored above, so the flag is true by default.
  EXPECT_TRUE(graph->CompleteQuestNode()->ShowQuestComplete);
  EXPECT_EQ(graph->CompleteQuestNode()->NextNode(&player), nullptr);

  // The graph loads although the root has no successor; exporting the root is what throws.
  auto open = Load(Json::array({Node("RootQuestNode", 1)}));
  EXPECT_THROW(open->RootNode()->ToQuestNodeData(), MissingConnectionError);
}

TEST_F(GraphTest, ALongGraphIsWalkedWithoutNesting) {
  // Large enough that a walk which called itself once per node would risk running out of stack.
  constexpr int kLength = 100000;
  // A long path of save points to a page with a tip, and a long drop chain of bag-item links.
  QuestNodeGraph graph;
  // Built with AddNode and Connect instead of JSON, so name has to be set by hand.
  graph.name = "long";
  engine::GraphNode* previous = graph.AddNode(std::make_shared<RootQuestNode>());
  for (int i = 0; i < kLength; ++i) {
    engine::GraphNode* added = graph.AddNode(std::make_shared<SaveActionNode>());
    graph.Connect(*previous, "Success", *added, "Parent");
    previous = added;
  }
  auto page = std::make_shared<DialogDisplayActionNode>();
  // The only tip on the path from the root, placed behind all save points, so the walk has to
  // cover the full length to find it.
  page->Tip = TipType::ActionTip;
  page->TipText = "At last";
  graph.AddNode(page);
  graph.Connect(*previous, "Success", *page, "Parent");
  // Start of the second chain. It isn't connected to the root, so the walk from the root never
  // enters it; the calls at the end begin here directly.
  HasBagItemRequirementNode* first = nullptr;
  previous = nullptr;
  for (int i = 0; i < kLength; ++i) {
    auto link = std::make_shared<HasBagItemRequirementNode>();
    link->HasTip = true;
    link->InDropChain = true;  // no items: every link is met
    engine::GraphNode* added = graph.AddNode(link);
    if (previous) graph.Connect(*previous, "Success", *added, "Parent");
    // Leads Failed to the page so that both ports of each link are connected, as a missing one
    // would be logged for every link.
    graph.Connect(*added, "Failed", *page, "Parent");
    if (!first) first = link.get();
    previous = added;
  }
  graph.Connect(*previous, "Success", *page, "Parent");
  ASSERT_TRUE(graph.Initialize(services));

  SearchedNodeIds searched;
  const std::optional<QuestTip> tip = graph.TraverseGraphForTip(graph.RootNode(), searched, &player);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->Tip, "At last");
  // The root, the 100000 save points and the page: 100002 nodes, each counted once.
  EXPECT_EQ(searched.size(), static_cast<std::size_t>(kLength + 2));
  searched.clear();
  // Every link is met and lists no items, so the search runs down the chain without finding a drop
  // for item 100.
  EXPECT_FALSE(graph.TraverseGraphForQuestItem(100, first, searched, &player));
  std::optional<QuestTip> chained;
  // These three questions are put to the first link, which belongs to a drop chain of 100000
  // links. With every link met, none of them may find a tip or a drop.
  EXPECT_FALSE(first->TryGetTip(&player, chained));
  EXPECT_FALSE(first->HasActiveTip(&player));
  EXPECT_FALSE(first->CanDropQuestItem(&player, 100));
}

}  // namespace
}  // namespace varnhold

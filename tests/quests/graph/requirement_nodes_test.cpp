/*
 * Loads small quest graphs from JSON and checks how their requirement nodes choose between a
 * Success and a Failed child, what tips and highlights they give the player, and what data they
 * export for the server. Most tests walk a table of cases: set the player's state in the fixture,
 * load a graph, find the node under test and query it. The bag, the equipment and the quest record
 * belong to the fixture and outlast a single case, so a case has to set or clear what it depends
 * on. The last two tests turn to loading and export, where incomplete nodes are logged or refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "quests/graph/quest_graph_fixture.h"

namespace varnhold {
namespace {

using RequirementTest = QuestGraphFixture;

// Success and Failed need two distinct nodes to lead to, so that the node returned by NextNode
// tells which way the requirement went.
Json Ends() { return Json::array({Node("CompleteQuestNode", 8), Node("CompleteQuestNode", 9)}); }
// A requirement node under test as node 4: Success is node 8, Failed node 9.
Json With(const std::string& type, Json fields) {
  Json nodes = Ends();
  nodes.push_back(Node(type, 4, std::move(fields), {{"Success", {8}}, {"Failed", {9}}}));
  return nodes;
}
// Entries keep the order given here, and both the tip lines and the exported items are checked in
// that order. Starting from Json::array() means that an empty list still loads as an array with no
// entries.
Json RequiredItems(std::vector<std::pair<int, int>> entries) {
  Json list = Json::array();
  for (auto [id, quantity] : entries) list.push_back({{"Item", id}, {"Quantity", quantity}});
  return list;
}
// Npc 500 must be one of the fixture's enemies, because the highlight is compared with
// enemies[500]. ShowPathTo is not authored here, and the bag test expects it to come out false.
const Json kHighlights = {{"EntityHighlightData", Json::array({{{"Npc", 500}, {"InstanceId", "wolf-den"}}})},
                          {"MapFocusOnClosest", true}};

// With RequireAllItems every entry must be held in full; without it one full entry is enough. So 1
// of 2 reeds and 1 of 1 shell passes as "any", while 1 of 2 and 2 of 3 does not. An empty list
// passes as "all" and fails as "any", whatever the bag holds. A tip line caps the held count at
// the need, so 7 reeds against a need of 5 print [5/5], and the needed amount picks the word: 1
// gives Shell, 3 gives Shells.
TEST_F(RequirementTest, BagItemsPredictTipAndHighlight) {
  struct Case {
    std::string name;
    std::vector<std::pair<int, int>> items;
    bool requireAll;
    std::map<std::int32_t, std::int32_t> bag;
    bool met;
    // The item lines alone, as GetTipInternal returns them; the authored TipText is added only in
    // the tip from TryGetTip.
    std::string lines;
  };
  const std::vector<Case> cases = {
      {"all held",
       {{100, 2}, {101, 1}},
       true,
       {{100, 2}, {101, 1}},
       true,
       "<color=#00FF00>[2/2] Reeds</color>\n<color=#00FF00>[1/1] Shell</color>"},
      {"one missing",
       {{100, 2}, {101, 1}},
       true,
       {{100, 7}},
       false,
       "<color=#00FF00>[2/2] Reeds</color>\n<color=#00FF00>[0/1] Shell</color>"},
      {"any: one in full",
       {{100, 2}, {101, 1}},
       false,
       {{101, 1}, {100, 1}},
       true,
       "<color=#00FF00>[1/2] Reeds</color>\n<color=#00FF00>[1/1] Shell</color>"},
      {"any: none in full",
       {{100, 2}, {101, 3}},
       false,
       {{100, 1}, {101, 2}},
       false,
       "<color=#00FF00>[1/2] Reeds</color>\n<color=#00FF00>[2/3] Shells</color>"},
      {"all of none", {}, true, {}, true, ""},
      {"any of none", {}, false, {{100, 5}}, false, ""},
      {"more held than needed", {{100, 5}}, true, {{100, 7}}, true, "<color=#00FF00>[5/5] Reeds</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bag->counts = c.bag;
    auto graph = Load(With("HasBagItemRequirementNode", {{"Items", RequiredItems(c.items)},
                                                         {"RequireAllItems", c.requireAll},
                                                         {"HasTip", true},
                                                         {"TipText", "Gather by the ford"},
                                                         {"ExtendedTip", "Reeds grow in the shallows."},
                                                         {"Highlights", kHighlights}}));
    auto* node = At<HasBagItemRequirementNode>(*graph, 4);
    // Node 8 is reached through Success and node 9 through Failed.
    EXPECT_EQ(node->NextNode(&player), graph->GetQuestNode(G(c.met ? 8 : 9)));
    EXPECT_EQ(node->GetTipInternal(&player), c.lines);
    std::optional<QuestTip> tip;
    // The return value says whether the tip still applies, not whether one was built: a met
    // requirement returns false and fills the tip all the same. Hence the assertion below holds in
    // both outcomes and guards the reads after it.
    EXPECT_EQ(node->TryGetTip(&player, tip), !c.met);
    ASSERT_TRUE(tip);
    // The line break before the text is there even when no item lines precede it, so "any of none"
    // gives a tip that starts with a newline.
    EXPECT_EQ(tip->Tip, c.lines.empty() ? "\nGather by the ford" : c.lines + "\nGather by the ford");
    EXPECT_EQ(tip->ExtendedTip, "Reeds grow in the shallows.");
    EXPECT_EQ(tip->TipNodeGuid, N(4));
    EXPECT_EQ(tip->Type, TipType::ActionTip);
    EXPECT_EQ(node->HasActiveTip(&player), !c.met);
    std::optional<HighlightsData> highlights;
    // Unlike the tip, the highlights stay empty once the requirement is met.
    EXPECT_EQ(node->TryGetHighlightsData(&player, highlights), !c.met);
    EXPECT_EQ(highlights.has_value(), !c.met);
    if (highlights) {
      // An assertion rather than an expectation, since the lines below index the first element.
      ASSERT_EQ(highlights->EntityHighlightData.size(), 1u);
      EXPECT_EQ(highlights->EntityHighlightData[0].ServerObject, enemies[500]);
      EXPECT_EQ(highlights->EntityHighlightData[0].InstanceId, "wolf-den");
      EXPECT_TRUE(highlights->MapFocusOnClosest);
      EXPECT_FALSE(highlights->ShowPathTo);
    }
  }
}

// One reed of two is held, so the requirement is unmet throughout and only the authored fields
// decide the tip. HasTip off gives none at all. With an empty text the lines stand alone without a
// trailing newline. DisplayItemInTip off leaves just the text, but if that is empty too, the item
// lines come back as a fallback.
TEST_F(RequirementTest, ABagTipWithoutItsLinesOrText) {
  bag->counts = {{100, 1}};
  struct Case {
    bool hasTip;
    bool display;
    std::string text;
    // Nullopt means that TryGetTip returns false and leaves the output empty.
    std::optional<std::string> tip;
  };
  const std::vector<Case> cases = {
      {false, true, "Gather", std::nullopt},
      {true, true, "", "<color=#00FF00>[1/2] Reeds</color>"},
      {true, false, "Gather", "Gather"},
      {true, false, "", "<color=#00FF00>[1/2] Reeds</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.display ? " with lines" : ""));
    auto graph = Load(With("HasBagItemRequirementNode", {{"Items", RequiredItems({{100, 2}})},
                                                         {"HasTip", c.hasTip},
                                                         {"DisplayItemInTip", c.display},
                                                         {"TipText", c.text}}));
    std::optional<QuestTip> tip;
    EXPECT_EQ(At<HasBagItemRequirementNode>(*graph, 4)->TryGetTip(&player, tip), c.tip.has_value());
    // Comparing optionals keeps a missing tip distinct from a tip with empty text.
    EXPECT_EQ(tip ? std::optional<std::string>(tip->Tip) : std::nullopt, c.tip);
  }
}

// A -> B through Success, both with tips; A needs reeds, B shells.
Json Chain(bool dropChain, bool circle = false) {
  Json nodes = Ends();
  auto fields = [&](int item, const char* text) {
    return Json{
        {"Items", RequiredItems({{item, 2}})}, {"HasTip", true}, {"TipText", text}, {"InDropChain", dropChain}};
  };
  nodes.push_back(
      Node("HasBagItemRequirementNode", 4, fields(100, "Cut reeds"), {{"Success", {5}}, {"Failed", {9}}}));
  nodes.push_back(Node("HasBagItemRequirementNode", 5, fields(101, "Dig shells"),
                       {{"Success", {circle ? 4 : 8}}, {"Failed", {9}}}));
  return nodes;
}

// In a drop chain only the first unmet link speaks: with two reeds held, the tip and its guid come
// from node 5, and shells may drop but reeds may not. Outside a chain the tip stays with node 4,
// whose own lines are followed by the next node's whole tip in place of "Cut reeds", and an item
// may drop whenever its node still lacks it, so an empty bag allows both.
TEST_F(RequirementTest, DropChainsDecideTipsAndDrops) {
  const std::string reeds0 = "<color=#00FF00>[0/2] Reeds</color>";
  const std::string reeds2 = "<color=#00FF00>[2/2] Reeds</color>";
  const std::string shells0 = "<color=#00FF00>[0/2] Shells</color>";
  const std::string shells2 = "<color=#00FF00>[2/2] Shells</color>";
  struct Case {
    std::string name;
    bool dropChain;
    std::map<std::int32_t, std::int32_t> bag;
    // Zero stands for no tip expected; the other values name the node whose guid the tip must
    // carry.
    int tipNode;
    std::string tip;
    bool tipOk;
    // Kept apart from tipOk because the two can differ: without a chain and with the reeds already
    // held, node 4 still passes on the shells tip but has no active tip itself.
    bool active;
    bool dropReeds;
    bool dropShells;
  };
  const std::vector<Case> cases = {
      {"chain, first link missing", true, {}, 4, reeds0 + "\nCut reeds", true, true, true, false},
      {"chain, first link done", true, {{100, 2}}, 5, shells0 + "\nDig shells", true, true, false, true},
      // The last link has nothing left to ask, so the chain gives no tip.
      {"chain, both done", true, {{100, 2}, {101, 2}}, 0, "", false, false, false, false},
      {"no chain, first missing",
       false,
       {},
       4,
       reeds0 + "\n" + shells0 + "\nDig shells",
       true,
       true,
       true,
       true},
      {"no chain, first done",
       false,
       {{100, 2}},
       4,
       reeds2 + "\n" + shells0 + "\nDig shells",
       true,
       false,
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bag->counts = c.bag;
    auto graph = Load(Chain(c.dropChain));
    auto* a = At<HasBagItemRequirementNode>(*graph, 4);
    std::optional<QuestTip> tip;
    EXPECT_EQ(a->TryGetTip(&player, tip), c.tipOk);
    // Stops the test on a mismatch.
    ASSERT_EQ(tip.has_value(), c.tipNode != 0);
    if (tip) {
      EXPECT_EQ(tip->TipNodeGuid, N(c.tipNode));
      EXPECT_EQ(tip->Tip, c.tip);
    }
    EXPECT_EQ(a->HasActiveTip(&player), c.active);
    EXPECT_EQ(a->CanDropQuestItem(&player, 100), c.dropReeds);
    EXPECT_EQ(a->CanDropQuestItem(&player, 101), c.dropShells);
    // Neither node asks for item 102, so it is refused in every case.
    EXPECT_FALSE(a->CanDropQuestItem(&player, 102));
    // The quest-item walk asks the first bag-item node it meets.
    SearchedNodeIds searched;
    // Starting from node 4, the walk must give the same answer for shells as asking that node
    // directly. The searched set is new for each case, so no ids carry over from an earlier walk.
    EXPECT_EQ(graph->TraverseGraphForQuestItem(101, a, searched, &player), c.dropShells);
  }
}

// With both items held no link is unmet, and following Success from node 4 to 5 returns to 4. The
// calls must then end and report nothing left to ask instead of going round forever.
TEST_F(RequirementTest, AChainAuthoredIntoACircleEndsWhereItCloses) {
  bag->counts = {{100, 2}, {101, 2}};
  auto graph = Load(Chain(true, true));
  auto* a = At<HasBagItemRequirementNode>(*graph, 4);
  std::optional<QuestTip> tip;
  EXPECT_FALSE(a->TryGetTip(&player, tip));
  EXPECT_FALSE(a->HasActiveTip(&player));
  // Taking the reeds away makes the first link unmet again. The graph is not reloaded, so this
  // also shows that nodes read the bag when asked and keep no result from before.
  bag->counts = {{101, 2}};
  EXPECT_TRUE(a->TryGetTip(&player, tip));
  EXPECT_TRUE(a->HasActiveTip(&player));
  EXPECT_FALSE(a->CanDropQuestItem(&player, 102));
}

// Worn items have no quantity, so being in the set is enough. As with the bag, an empty list
// passes as "all" and fails as "any", even with item 100 worn.
TEST_F(RequirementTest, EquippedItemsPredictAndTip) {
  struct Case {
    std::vector<int> items;
    bool requireAll;
    std::set<std::int32_t> worn;
    bool met;
  };
  const std::vector<Case> cases = {
      {{100, 101}, true, {100, 101}, true},
      {{100, 101}, true, {100}, false},
      {{100, 101}, false, {101}, true},
      {{100, 101}, false, {}, false},
      {{}, true, {}, true},
      {{}, false, {100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.items) + (c.requireAll ? " all" : " any") +
                 ::testing::PrintToString(c.worn));
    equipment->worn = c.worn;
    Json items = Json::array();
    for (int id : c.items) items.push_back({{"Item", id}});
    auto graph = Load(With("HasEquippedItemRequirementNode", {{"Items", items},
                                                              {"RequireAllItems", c.requireAll},
                                                              {"HasTip", true},
                                                              {"Tip", "Wear the boots"},
                                                              {"ExtendedTip", "Both of them"}}));
    auto* node = At<HasEquippedItemRequirementNode>(*graph, 4);
    EXPECT_EQ(node->NextNode(&player), graph->GetQuestNode(G(c.met ? 8 : 9)));
    std::optional<QuestTip> tip;
    EXPECT_TRUE(node->TryGetTip(&player, tip));  // whatever the player wears
    EXPECT_EQ(tip->Tip, "Wear the boots");
    EXPECT_EQ(tip->ExtendedTip, "Both of them");
    // Only HasActiveTip follows the requirement here; TryGetTip above succeeds either way, so its
    // result cannot be used to tell whether the boots are on.
    EXPECT_EQ(node->HasActiveTip(&player), !c.met);
    std::optional<HighlightsData> highlights;
    EXPECT_FALSE(node->TryGetHighlightsData(&player, highlights));
    EXPECT_FALSE(node->CanTraverseForHighlight());
  }
}

// The node leaves the decision to the bag: the fixture's space flag is the answer, and spaceAsked
// records what was asked.
TEST_F(RequirementTest, BagSpaceAsksTheBagForTheListedStacks) {
  for (bool space : {true, false}) {
    bag->space = space;
    // Without clearing, the second round would find the first round's request as well and the size
    // check below would fail.
    bag->spaceAsked.clear();
    auto graph = Load(With("HasSpaceForBagItemNode", {{"Items", RequiredItems({{100, 3}, {101, 1}})}}));
    auto* node = At<HasSpaceForBagItemNode>(*graph, 4);
    EXPECT_EQ(node->NextNode(&player), graph->GetQuestNode(G(space ? 8 : 9)));
    // One NextNode call must make exactly one request holding both stacks. Asking stack by stack
    // could get a yes for each although the two do not fit together.
    ASSERT_EQ(bag->spaceAsked.size(), 1u);
    ASSERT_EQ(bag->spaceAsked[0].size(), 2u);
    EXPECT_EQ(bag->spaceAsked[0][0]->ItemId, 100);
    EXPECT_EQ(bag->spaceAsked[0][0]->ItemCount, 3);
    EXPECT_EQ(bag->spaceAsked[0][1]->ItemId, 101);
  }
}

// Builds a kill record from pairs of enemy ids and kill count. The order of ids within a group
// matters, since groups are looked up by their first id.
std::shared_ptr<KillEnemiesQuestProgress> Kills(
    std::vector<std::pair<std::vector<std::int32_t>, int>> groups) {
  auto progress = std::make_shared<KillEnemiesQuestProgress>();
  for (auto& [ids, quantity] : groups) {
    auto entry = std::make_shared<EnemyQuantityQuestData>();
    entry->EnemyIds = ids;
    entry->Quantity = quantity;
    progress->KilledEnemiesProgress.push_back(entry);
  }
  return progress;
}

// The first entry needs 5 kills among enemies 500 and 501, the second needs none and replaces the
// enemy's name with "Lurkers". Counts in this tip are not capped, unlike those for bag items: 4
// kills against a need of 0 print [4/0].
TEST_F(RequirementTest, KillsAreReadFromTheQuestRecord) {
  const Json entries = Json::array({{{"Enemies", {500, 501}}, {"Quantity", 5}},
                                    {{"Enemies", {501}}, {"Quantity", 0}, {"NameOverride", "Lurkers"}}});
  struct Case {
    std::string name;
    std::shared_ptr<NodeProgressData> progress;
    bool met;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {"no progress yet", nullptr, false,
       "<color=#00FF00> Hunt Marsh Wolf [0/5]</color>\n<color=#00FF00> Hunt Lurkers [0/0]</color>"},
      // The test finds a group by its first id among the entry's enemies, the tip by the entry's first enemy.
      {"a group found by its first id", Kills({{{501}, 4}}), false,
       "<color=#00FF00> Hunt Marsh Wolf [0/5]</color>\n<color=#00FF00> Hunt Lurkers [4/0]</color>"},
      {"both done, the count not capped", Kills({{{500, 501}, 7}, {{501}, 0}}), true, ""},
      {"a group short of kills", Kills({{{500}, 2}, {{501}, 1}}), false,
       "<color=#00FF00> Hunt Marsh Wolf [2/5]</color>\n<color=#00FF00> Hunt Lurkers [1/0]</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is shared by the cases; clearing it makes a null progress mean that nothing is
    // stored for node 4, rather than what the case before left there.
    record->Data->NodeProgressData.clear();
    if (c.progress) Progress(4, c.progress);
    auto graph =
        Load(With("KillEnemiesRequirementNode",
                  {{"EnemiesToKill", entries}, {"ActionText", "Hunt"}, {"Highlights", kHighlights}}));
    auto* node = At<KillEnemiesRequirementNode>(*graph, 4);
    EXPECT_EQ(node->NextNode(&player), graph->GetQuestNode(G(c.met ? 8 : 9)));
    std::optional<QuestTip> tip;
    EXPECT_EQ(node->TryGetTip(&player, tip), !c.met);
    // An absent tip is read as empty text, so a met case can state its expectation as "".
    EXPECT_EQ(tip ? tip->Tip : "", c.tip);
    if (tip) {
      EXPECT_EQ(tip->ExtendedTip, "");
    }
    std::optional<HighlightsData> highlights;
    EXPECT_EQ(node->TryGetHighlightsData(&player, highlights), !c.met);
  }
}

// Builds a collection record from pairs of static object id and count.
std::shared_ptr<CollectStaticObjectsQuestProgress> Collected(std::vector<std::pair<int, int>> objects) {
  auto progress = std::make_shared<CollectStaticObjectsQuestProgress>();
  for (auto [id, quantity] : objects) {
    auto entry = std::make_shared<StaticObjectQuantityQuestData>();
    entry->StaticObjectId = id;
    entry->Quantity = quantity;
    progress->CollectedObjectsProgress.push_back(entry);
  }
  return progress;
}

// Counts are matched by object id, not by position: in "short" the 5 belongs to object 301, so
// object 300 still stands at 1 of 2. A need of 0 is met without any record. An empty ActionText
// suppresses the tip but not the requirement, which still leads to Failed.
TEST_F(RequirementTest, CollectedObjectsAreReadFromTheQuestRecord) {
  struct Case {
    std::string name;
    int quantity;
    std::shared_ptr<NodeProgressData> progress;
    std::string actionText;
    bool met;
    std::optional<std::string> tip;
  };
  const std::vector<Case> cases = {
      {"none yet", 2, nullptr, "Collect", false, "<color=#00FF00> Collect Shrine [0/2]</color>"},
      {"none needed, no record", 0, nullptr, "Collect", true, std::nullopt},
      {"more than needed", 2, Collected({{300, 7}}), "Collect", true, std::nullopt},
      {"short", 2, Collected({{301, 5}, {300, 1}}), "Collect", false,
       "<color=#00FF00> Collect Shrine [1/2]</color>"},
      {"no action text, no tip", 2, nullptr, "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record->Data->NodeProgressData.clear();
    if (c.progress) Progress(4, c.progress);
    auto graph =
        Load(With("CollectStaticObjectsRequirementNode",
                  {{"ObjectsToCollect", Json::array({{{"StaticObject", 300}, {"Quantity", c.quantity}}})},
                   {"ActionText", c.actionText}}));
    auto* node = At<CollectStaticObjectsRequirementNode>(*graph, 4);
    EXPECT_EQ(node->NextNode(&player), graph->GetQuestNode(G(c.met ? 8 : 9)));
    std::optional<QuestTip> tip;
    EXPECT_EQ(node->TryGetTip(&player, tip), c.tip.has_value());
    EXPECT_EQ(tip ? std::optional<std::string>(tip->Tip) : std::nullopt, c.tip);
    EXPECT_EQ(node->HasActiveTip(&player), c.tip.has_value());
    std::optional<HighlightsData> highlights;
    EXPECT_FALSE(node->TryGetHighlightsData(&player, highlights));  // nothing authored to highlight
  }
}

// Node 4 needs one kill of enemy 500, and the stored progress holds 9 of static object 500. The id
// matches but the kind does not, so nothing is counted and the log names the type that was found.
TEST_F(RequirementTest, ProgressWithoutARecordOrOfAnotherKindIsLoggedAndCountsAsNone) {
  auto graph = Load(With("KillEnemiesRequirementNode",
                         {{"EnemiesToKill", Json::array({{{"Enemies", {500}}, {"Quantity", 1}}})}}));
  auto* node = At<KillEnemiesRequirementNode>(*graph, 4);
  Progress(4, Collected({{500, 9}}));
  EXPECT_TRUE(node->GetEnemiesKilled(&player).empty());
  EXPECT_TRUE(engine.log().Contains("is a varnhold::CollectStaticObjectsQuestProgress"));
  // Clearing the log leaves only messages from the second half to be searched.
  engine.log().Clear();
  // Renaming the record leaves quest 'quest' without one. IsComplete would be false with the
  // mismatched progress too, so it is the log message that shows which path was taken.
  record->QuestId = "another";
  EXPECT_FALSE(node->IsComplete(&player));
  EXPECT_TRUE(engine.log().Contains("No quest record of quest 'quest'"));
}

// Of three entries only the reeds can be resolved; item 999 has no definition and the last entry
// names no item. Loading logs both, and the running node goes on with the reeds alone.
TEST_F(RequirementTest, EntriesWithoutDefinitionsAreLeftOutOfTestsAndTipsAndRefuseTheExport) {
  bag->counts = {{100, 2}};
  auto graph = Load(With(
      "HasBagItemRequirementNode",
      {{"Items",
        Json::array({{{"Item", 100}, {"Quantity", 2}}, {{"Item", 999}, {"Quantity", 1}}, {{"Quantity", 1}}})},
       {"HasTip", true}}));
  EXPECT_TRUE(engine.log().Contains("names item 999 without a definition"));
  EXPECT_TRUE(engine.log().Contains("names no item"));
  auto* node = At<HasBagItemRequirementNode>(*graph, 4);
  EXPECT_TRUE(node->HasAllItems(&player));
  EXPECT_EQ(node->GetTipInternal(&player), "<color=#00FF00>[2/2] Reeds</color>");
  // Export is stricter than play: it throws rather than send the server a shorter list than the
  // one authored.
  EXPECT_THROW(node->ToQuestNodeData(), QuestExportError);

  auto kills = Load(With("KillEnemiesRequirementNode",
                         {{"EnemiesToKill", Json::array({{{"Enemies", {999}}, {"Quantity", 1}}})}}));
  // Its only entry names an unknown enemy and is left out, so no kills remain to be asked for and
  // the node counts as complete.
  EXPECT_TRUE(At<KillEnemiesRequirementNode>(*kills, 4)->IsComplete(&player));
  EXPECT_THROW(At<KillEnemiesRequirementNode>(*kills, 4)->ToQuestNodeData(), QuestExportError);
}

// One graph holds a node of each requirement kind, all sharing nodes 8 and 9 as children, plus
// node 6, which lacks its Failed connection. Fields that a node does not author are checked for
// their defaults.
TEST_F(RequirementTest, ExportsCarryTheRequirementsToTheServer) {
  auto graph = Load(
      {Node("CompleteQuestNode", 8), Node("CompleteQuestNode", 9),
       Node("HasEquippedItemRequirementNode", 1,
            {{"Items", Json::array({{{"Item", 101}}, {{"Item", 100}}})},
             {"RequireAllItems", false},
             {"AutoProgressOnComplete", true}},
            {{"Success", {8}}, {"Failed", {9}}}),
       Node("HasBagItemRequirementNode", 2,
            {{"Items", RequiredItems({{100, 3}, {102, 1}})}, {"InDropChain", true}, {"AutoProgressOnComplete", true}},
            {{"Success", {8}}, {"Failed", {9}}}),
       Node("HasSpaceForBagItemNode", 3, {{"Items", RequiredItems({{101, 4}})}}, {{"Success", {8}}, {"Failed", {9}}}),
       Node("KillEnemiesRequirementNode", 4,
            {{"EnemiesToKill", Json::array({{{"Enemies", {501, 500, 501}}, {"Quantity", 6}}})},
             {"PersistData", true}},
            {{"Success", {8}}, {"Failed", {9}}}),
       Node("CollectStaticObjectsRequirementNode", 5,
            {{"ObjectsToCollect", Json::array({{{"StaticObject", 300}, {"Quantity", 2}}})},
             {"AllowRandomSpawnedObjects", true},
             {"AutoProgressOnComplete", true}},
            {{"Success", {8}}, {"Failed", {9}}}),
       Node("HasBagItemRequirementNode", 6, Json::object(), {{"Success", {8}}})});
  // Success comes first and Failed second; the exported list has no other mark of which child is
  // which.
  const std::vector<Guid> children = {G(8), G(9)};

  auto equipped = std::dynamic_pointer_cast<HasEquippedItemRequirementQuestNodeData>(
      graph->GetQuestNode(G(1))->ToQuestNodeData());
  // The cast yields null if the export is of another type, so this check must come before the
  // fields are read.
  ASSERT_TRUE(equipped);
  EXPECT_EQ(equipped->Type, QuestNodeType::HasEquippedItemRequirementQuestNode);
  EXPECT_EQ(equipped->Id, G(1));
  EXPECT_EQ(equipped->Children, children);
  // The authored order is kept, not sorted by id.
  EXPECT_EQ(equipped->ItemIds, (std::vector<std::int32_t>{101, 100}));
  EXPECT_FALSE(equipped->RequireAllItems);
  EXPECT_TRUE(equipped->AutoProgressOnComplete);

  auto bagData = std::dynamic_pointer_cast<HasBagItemRequirementQuestNodeData>(
      graph->GetQuestNode(G(2))->ToQuestNodeData());
  ASSERT_TRUE(bagData);
  EXPECT_EQ(bagData->Type, QuestNodeType::HasBagItemRequirementQuestNode);
  EXPECT_EQ(bagData->Children, children);
  ASSERT_EQ(bagData->Items.size(), 2u);
  EXPECT_EQ(bagData->Items[0].ItemId, 100);
  EXPECT_EQ(bagData->Items[0].Quantity, 3);
  EXPECT_EQ(bagData->Items[1].ItemId, 102);
  EXPECT_TRUE(bagData->InDropChain);
  EXPECT_TRUE(bagData->AutoProgressOnComplete);
  // Node 2 does not author this field, so the check pins the default to true; node 1 had to turn
  // it off explicitly.
  EXPECT_TRUE(bagData->RequireAllItems);

  auto space = std::dynamic_pointer_cast<HasSpaceForBagItemQuestNodeData>(
      graph->GetQuestNode(G(3))->ToQuestNodeData());
  ASSERT_TRUE(space);
  EXPECT_EQ(space->Type, QuestNodeType::HasSpaceForBagItemQuestNode);
  ASSERT_EQ(space->Items.size(), 1u);
  EXPECT_EQ(space->Items[0].Quantity, 4);

  auto kill = std::dynamic_pointer_cast<KillEnemiesRequirementQuestNodeData>(
      graph->GetQuestNode(G(4))->ToQuestNodeData());
  ASSERT_TRUE(kill);
  EXPECT_EQ(kill->Type, QuestNodeType::KillEnemiesRequirementQuestNode);
  ASSERT_EQ(kill->EnemiesToKillData.size(), 1u);
  // Authored as 501, 500, 501: the repeated id is dropped and the order of first appearance stays.
  EXPECT_EQ(kill->EnemiesToKillData[0]->EnemyIds, (std::vector<std::int32_t>{501, 500}));
  EXPECT_EQ(kill->EnemiesToKillData[0]->Quantity, 6);
  // Authored under the name PersistData.
  EXPECT_TRUE(kill->ShouldPersistData);
  EXPECT_FALSE(kill->AutoProgressOnComplete);

  auto collect = std::dynamic_pointer_cast<CollectStaticObjectsRequirementQuestNodeData>(
      graph->GetQuestNode(G(5))->ToQuestNodeData());
  ASSERT_TRUE(collect);
  EXPECT_EQ(collect->Type, QuestNodeType::CollectStaticObjectsRequirementQuestNode);
  ASSERT_EQ(collect->StaticObjectsToCollectData.size(), 1u);
  EXPECT_EQ(collect->StaticObjectsToCollectData[0]->StaticObjectId, 300);
  EXPECT_EQ(collect->StaticObjectsToCollectData[0]->Quantity, 2);
  // The export carries the requirement only, so progress starts at zero.
  EXPECT_EQ(collect->StaticObjectsToCollectData[0]->Progress, 0);
  EXPECT_TRUE(collect->AllowRandomSpawnedObjects);
  EXPECT_TRUE(collect->AutoProgressOnComplete);
  EXPECT_FALSE(collect->ShouldPersistData);

  // Both children are required.
  engine.log().Clear();
  // Node 6 loads without its Failed child and fails only on export, where the log names both the
  // missing connection and the node type.
  EXPECT_THROW(graph->GetQuestNode(G(6))->ToQuestNodeData(), MissingConnectionError);
  EXPECT_TRUE(engine.log().Contains("Missing connection on Failed:varnhold::HasBagItemRequirementNode"));
}

}  // namespace
}  // namespace varnhold

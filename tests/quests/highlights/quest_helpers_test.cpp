/*
 * Checks what the quest helpers work out from a quest's node graph and the player's record of it:
 * name, trackability, tips, collectable rewards and item drops. The tests share one eight-node
 * quest built from JSON, whose awaited event can be swapped. Each test installs the quest first,
 * then sets the record's current node, its completion or the bag count where the answer depends on
 * them.
 */
#include "quests/highlights/quest_helpers.h"

#include "../graph/quest_graph_fixture.h"
#include "quests/graph/wait_for_event_node.h"
#include "quests/loaders/quest_chain.h"
#include "quests/quest_definitions_fixture.h"

namespace varnhold {
namespace {

struct Helpers : QuestGraphFixture {
  // The quest "quest": root -> dialog 2 (tip) -> reward 3 (ShowAsReward, items 100 x2, 101 x1) -> wait 4
  // (for the reward) -> reward 5 (102 x3) -> no-reward give 6 -> bag item 7 -> complete 8.
  std::shared_ptr<QuestNodeGraph> Quest(int waitEvent = 270) { return Load(QuestJson(waitEvent)); }
  Json QuestJson(int waitEvent = 270) {
    // Success and Failed both lead to node 5, so the quest stays a single line of nodes whatever
    // the outcome of the wait.
    Json wait = Node("WaitForEventNode", 4, {{"Event", waitEvent}}, {{"Success", {5}}, {"Failed", {5}}});
    return Json::array({
        Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
        Node("DialogDisplayActionNode", 2, {{"Text", "Hello"}, {"Tip", 2}, {"TipText", "Talk to him"}},
             {{"Success", {3}}}),
        Node("GiveItemActionNode", 3,
             {{"ShowAsReward", true},
              {"Items", {{{"Item", 100}, {"Quantity", 2}}, {{"Item", 101}, {"Quantity", 1}}}}},
             {{"Success", {4}}, {"Failed", {4}}}),
        wait,
        Node("GiveItemActionNode", 5, {{"ShowAsReward", true}, {"Items", {{{"Item", 102}, {"Quantity", 3}}}}},
             {{"Success", {6}}, {"Failed", {6}}}),
        Node("GiveItemActionNode", 6, {{"Items", {{{"Item", 100}, {"Quantity", 9}}}}},
             {{"Success", {7}}, {"Failed", {7}}}),
        Node("HasBagItemRequirementNode", 7, {{"Items", {{{"Item", 160}, {"Quantity", 2}}}}},
             {{"Success", {8}}, {"Failed", {8}}}),
        Node("CompleteQuestNode", 8),
    });
  }
  void Install(std::shared_ptr<QuestNodeGraph> graph, QuestType type, bool doNotTrack = false,
               bool chained = true) {
    auto instance = std::make_shared<QuestInstance>();
    instance->QuestNodeGraph = graph;
    instance->QuestType = type;
    instance->DoNotTrack = doNotTrack;
    // Left empty when the quest is not chained, which costs it both its name and its trackability
    // in the cases below.
    std::vector<std::shared_ptr<QuestChain>> chains;
    if (chained) {
      auto chain = std::make_shared<QuestChain>();
      chain->ServerData().ServerId = 9;
      chain->Name = "The Chain";
      chain->QuestList = {"other", graph->Id()};
      chains.push_back(chain);
    }
    // The qualified name reaches the fixture's installer instead of calling this method again.
    QuestHelpersFixture::Install(engine, {instance}, chains);
  }
};

// Trackability needs three things together: a type other than Dialog, no DoNotTrack flag and a
// chain that holds the quest. The name comes from the chain alone.
TEST_F(Helpers, NamesTrackabilityAndDialogQuests) {
  struct Case {
    QuestType type;
    bool doNotTrack;
    bool chained;
    bool trackable;
    bool predicts;
  };
  // The last two rows are untrackable and still predict a tip and a highlighting node; only the
  // Dialog type turns prediction off.
  const Case cases[] = {{QuestType::Quest, false, true, true, true},
                        {QuestType::Guide, false, true, true, true},
                        {QuestType::Dialog, false, true, false, false},
                        {QuestType::Quest, true, true, false, true},
                        {QuestType::Quest, false, false, false, true}};
  for (const Case& c : cases) {
    Install(Quest(), c.type, c.doNotTrack, c.chained);
    EXPECT_EQ(QuestHelpers::IsQuestTrackable("quest"), c.trackable);
    EXPECT_EQ(QuestHelpers::GetQuestName("quest"),
              c.chained ? std::optional<std::string>("The Chain") : std::nullopt);
    // The search starts at the root, node 1, and has to look ahead to find the tip on dialog node
    // 2.
    EXPECT_EQ(QuestHelpers::GetNextTip("quest", G(1)).has_value(), c.predicts);
    EXPECT_EQ(QuestHelpers::GetNextHighlightingNode("quest", G(1)) != nullptr, c.predicts);
    EXPECT_FALSE(QuestHelpers::StartHelperIfAvailable("quest", G(1)));
  }
  // An unknown quest answers none or false; the node lookups log it.
  EXPECT_FALSE(QuestHelpers::IsQuestTrackable("nope"));
  EXPECT_FALSE(QuestHelpers::GetNextTip("nope", G(1)));
  EXPECT_EQ(QuestHelpers::GetQuestNode("nope", G(1)), nullptr);
  PlayerQuest unknown;
  unknown.QuestId = "nope";
  EXPECT_EQ(QuestHelpers::GetQuestNodeGraph(unknown), nullptr);
  EXPECT_FALSE(QuestHelpers::HasReward(unknown));
  EXPECT_FALSE(QuestHelpers::CanCollectReward(unknown));
  // The count covers the whole test, so the unknown-quest lookups together may log one warning,
  // and the installed cases none.
  EXPECT_EQ(engine.log().Count(engine::LogType::Warning), 1);
}

TEST_F(Helpers, RewardsInGraphOrderAndWhenTheyCanBeCollected) {
  auto graph = Quest();
  Install(graph, QuestType::Quest);
  std::vector<std::pair<int, int>> slots;
  for (const auto& slot : QuestHelpers::GetRewardsForQuest(*graph))
    slots.push_back({slot->ItemId, slot->ItemCount});
  // Node 6 also gives item 100, nine of them, but without ShowAsReward, so it is missing here.
  // Node 5 is listed although it comes after the wait.
  EXPECT_EQ(slots, (std::vector<std::pair<int, int>>{{100, 2}, {101, 1}, {102, 3}}));
  EXPECT_TRUE(QuestHelpers::HasReward(*record));

  struct Case {
    int current;
    bool complete;
    bool collectable;
  };
  // Only standing on node 3, the reward with the wait right behind it, makes it collectable.
  // Completing the quest rules it out, and so does being one node early or already on the wait.
  const Case cases[] = {{3, false, true}, {3, true, false}, {2, false, false}, {4, false, false}};
  for (const Case& c : cases) {
    record->CurrentProgress = G(c.current);
    record->Complete = c.complete;
    EXPECT_EQ(QuestHelpers::CanCollectReward(*record), c.collectable) << c.current;
    // The current node is found for a completed record too.
    EXPECT_EQ(QuestHelpers::GetCurrentQuestNode(*record), At<QuestNode>(*graph, c.current));
  }
}

// The record stands on the same node 3 that is collectable above; only the awaited event differs,
// 260 in place of 270.
TEST_F(Helpers, ARewardWaitingForAnotherEventIsNotCollectable) {
  Install(Quest(260), QuestType::Quest);
  record->CurrentProgress = G(3);
  EXPECT_FALSE(QuestHelpers::CanCollectReward(*record));
}

TEST_F(Helpers, AQuestItemDropsWhileItsQuestStillNeedsIt) {
  auto lantern = std::make_shared<QuestItem>();
  lantern->ServerData().ServerId = 160;
  lantern->QuestData.QuestId = "quest";
  // Entered under its own server id, the same 160 that bag item node 7 asks for.
  items[160] = lantern;
  auto plain = std::make_shared<Item>();
  plain->ServerData().ServerId = 161;
  struct Case {
    QuestType type;
    int current;
    bool held;  // the player has a record
    int inBag;
    bool drops;
  };
  // Node 7 wants two of item 160. From node 6 it comes next, so an empty bag lets the item drop
  // and a count of 2 stops it. From node 1 the dialog on node 2 stands in between. A Guide quest
  // drops nothing even where the first row does.
  const Case cases[] = {{QuestType::Quest, 6, true, 0, true},
                        {QuestType::Quest, 6, true, 2, false},
                        {QuestType::Quest, 1, true, 0, false},  // a dialog comes first
                        {QuestType::Quest, 6, false, 0, false},
                        {QuestType::Guide, 6, true, 0, false}};
  for (const Case& c : cases) {
    Install(Quest(), c.type);
    // For the row without a record, a second graph named quest2 is installed and the lantern is
    // tied to it below.
    if (!c.held) Install(Load(QuestJson(), "quest2"), c.type);
    record->CurrentProgress = G(c.current);
    lantern->QuestData.QuestId = c.held ? "quest" : "quest2";
    // Set for each row, since the count left by the row before would otherwise carry over.
    bag->counts[160] = c.inBag;
    EXPECT_EQ(QuestHelpers::CanDropQuestItem(lantern.get()), c.drops) << c.current << " " << c.inBag;
  }
  // An ordinary item has no quest behind it and gets the same refusal as a null pointer.
  EXPECT_FALSE(QuestHelpers::CanDropQuestItem(plain.get()));
  EXPECT_FALSE(QuestHelpers::CanDropQuestItem(nullptr));
}

}  // namespace
}  // namespace varnhold

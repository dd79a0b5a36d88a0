/*
 * Exercises wait-for-event nodes mostly through graphs loaded from JSON. The fixture registers a
 * trigger and two items by id, and a helper wires one wait node between a root and two complete
 * nodes. The first test runs a table of event kinds through export twice, once for the node alone
 * and once for the graph, and compares the logged errors. The later tests cover tips, highlights
 * and entry answers, the data object tied to the event, and the world's question whether a trigger
 * is awaited. The engine log builds up over a test, so it has to be cleared before errors are
 * counted.
 */
#include "quests/graph/wait_for_event_node.h"

#include <functional>

#include "entities/statics/quest_trigger_state.h"
#include "quest_graph_fixture.h"
#include "quests/graph/start_helper_node.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/highlights/quest_trigger_answer.h"
#include "quests/quest_definitions_fixture.h"

namespace varnhold {
namespace {

// Fills the lookup tables before each test. The ids 310, 140 and 5 are repeated as plain numbers
// in the JSON of the tests, so a change here has to be made there too.
struct WaitNodes : QuestGraphFixture {
  WaitNodes() {
    // The graph refers to this trigger by its id, 310, while the quest helpers are asked about it
    // by its name. Both have to sit on the same object for the last test to match them.
    auto trigger = std::make_shared<TriggerStaticObject>();
    trigger->ServerData().ServerId = 310;
    trigger->StaticObjectData().Name = "Ford Marker";
    objects[310] = trigger;
    auto tonic = std::make_shared<ConsumableItem>();
    tonic->ServerData().ServerId = 140;
    items[140] = tonic;
    // The merchant cases name item 5 as their Currency and expect an empty error list, where item
    // 100 logs an error.
    auto credits = std::make_shared<CurrencyItem>();
    credits->ServerData().ServerId = 5;
    credits->ItemData().Type = ItemTypes::Currency;
    items[5] = credits;
  }
  // Root -> wait (2) -> Success 3 / Failed 4, both complete nodes.
  std::shared_ptr<QuestNodeGraph> WaitGraph(Json wait) {
    // The argument is taken by value, so the type, id and ports are written into a copy. A caller
    // passes just the fields under test, and any of these three keys it sets itself is
    // overwritten.
    wait["$type"] = "WaitForEventNode";
    wait["id"] = N(2);
    wait["ports"] = {{"Success", {{{"node", N(3)}, {"port", "Parent"}}}},
                     {"Failed", {{{"node", N(4)}, {"port", "Parent"}}}}};
    // Four nodes in all, which is the record count the export test expects.
    return Load(Json::array({Node("RootQuestNode", 1, {}, {{"Success", {2}}}), wait,
                             Node("CompleteQuestNode", 3), Node("CompleteQuestNode", 4)}));
  }
  // Collects the messages of error type in the order they were logged, so the last element is the
  // newest. Entries of other types are left out and cannot fail a test.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& entry : engine.log().Entries())
      if (entry.type == engine::LogType::Error) out.push_back(entry.message);
    return out;
  }
};

// Turns a check on one concrete data type into a check on the base pointer. D has to be named at
// the call, since it cannot be deduced from a lambda.
template <class D>
std::function<bool(const WaitForEventQuestNodeDataDefinition*)> Is(std::function<bool(const D&)> check) {
  return [check](const WaitForEventQuestNodeDataDefinition* d) {
    // The cast gives null both for a null pointer and for data of another type, and the && then
    // returns false without running the check. A wrong type therefore shows up as a failed
    // expectation, not a crash.
    auto* typed = dynamic_cast<const D*>(d);
    return typed && check(*typed);
  };
}

// Every event kind: the data read from the graph asset, its export, and the logged checks.
TEST_F(WaitNodes, EachEventKindExportsItsDataWithItsChecks) {
  // An empty check and a check for null data mean different things. Event 10 exports well but
  // carries no data, so its check accepts a null pointer, while an empty check says that the
  // export throws.
  struct Case {
    int event;
    Json data;
    std::function<bool(const WaitForEventQuestNodeDataDefinition*)> check;  // null: the export fails
    std::vector<std::string> errors;
  };
  // Several kinds appear twice to pin down what a missing field does. Event 30 without a Quest
  // refuses to export, but event 40 without an Item exports ItemId 0. For event 180 an empty list
  // and an absent one log the same message, yet only the absent one stops the export.
  const Case cases[] = {
      {0,
       {{"Trigger", 310}},
       Is<TriggerActivatedWaitForEventNodeDataDefinition>([](auto& d) { return d.TriggerId == 310; }),
       {}},
      {0, Json::object(), nullptr, {}},
      {10, Json::object(), [](auto* d) { return d == nullptr; }, {}},
      {20,
       {{"Level", 7}},
       Is<CombatLevelUpWaitForEventNodeDataDefinition>([](auto& d) { return d.Level == 7; }),
       {}},
      {30,
       {{"Quest", "quest.other"}},
       Is<QuestAcceptedWaitForEventNodeDataDefinition>([](auto& d) { return d.QuestId == "quest.other"; }),
       {}},
      {30, Json::object(), nullptr, {}},
      {40,
       Json::object(),
       Is<TaskRewardCollectedWaitForEventNodeDataDefinition>([](auto& d) { return d.ItemId == 0; }),
       {}},
      {40,
       {{"Item", 101}},
       Is<TaskRewardCollectedWaitForEventNodeDataDefinition>([](auto& d) { return d.ItemId == 101; }),
       {}},
      {50,
       {{"Item", 140}, {"UseSubCategory", true}, {"ItemSubCategory", 3}},
       Is<UsedConsumableItemWaitForEventNodeDataDefinition>([](auto& d) {
         // The asset stores the subcategory as the number 3, so the enum is compared as a number
         // too.
         return d.ItemId == 140 && d.UseItemSubCategory && static_cast<int>(d.ItemSubCategory) == 3;
       }),
       {}},
      {60,
       Json::object(),
       Is<TaskStartedWithRewardWaitForEventNodeDataDefinition>([](auto& d) { return d.ItemId == 0; }),
       {}},
      {130,
       {{"ItemTypesAndTiers", {Json::object(), Json::object()}}},
       Is<ItemEquippedWaitForEventNodeDataDefinition>([](auto& d) { return d.ItemTypeAndTiers.size() == 2; }),
       {}},
      {140,
       {{"Tier", 3}},
       Is<EnemyKilledWithTierWaitForEventNodeDataDefinition>([](auto& d) { return d.Tier == 3; }),
       {}},
      {150,
       {{"ItemAction", 5}},
       Is<ItemActionEventNodeDataDefinition>(
           [](auto& d) { return d.ItemAction == ItemActionEventNodeDataDefinition::Action::BankDeposit; }),
       {}},
      {160,
       {{"IsDaily", true}},
       Is<TaskQuestCompletedEventNodeDataDefinition>([](auto& d) { return d.IsDaily; }),
       {}},
      {170,
       {{"MerchantAction", 1}, {"Currency", 5}},
       Is<NpcMerchantActionEventNodeDataDefinition>([](auto& d) {
         // The asset's Currency comes out as ItemId, and the stored action 1 reads as Sell.
         return d.ItemId == 5 && d.MerchantAction == NpcMerchantActionEventNodeDataDefinition::Action::Sell;
       }),
       {}},
      {170,
       {{"Currency", 100}},
       Is<NpcMerchantActionEventNodeDataDefinition>([](auto& d) { return d.ItemId == 100; }),
       {"Currency Item not used. Item ID: 100"}},
      {170, Json::object(), nullptr, {}},
      {180,
       {{"Quests", {"a", "b"}}},
       Is<QuestCompletedWaitForEventNodeDataDefinition>([](auto& d) {
         // Vector equality also checks that the ids keep the order they have in the asset.
         return d.QuestIds == std::vector<std::string>{"a", "b"};
       }),
       {}},
      {180,
       {{"Quests", Json::array()}},
       Is<QuestCompletedWaitForEventNodeDataDefinition>([](auto& d) { return d.QuestIds.empty(); }),
       {"Quests not set: QuestCompletedWaitForEventNodeData"}},
      {180, Json::object(), nullptr, {"Quests not set: QuestCompletedWaitForEventNodeData"}},
      {190,
       {{"EffectType", 2}},
       Is<EffectStrategyInvokedWaitForEventNodeDataDefinition>(
           [](auto& d) { return static_cast<int>(d.EffectType) == 2; }),
       {}},
      {200,
       {{"IsElite", true}},
       Is<WorkerHiredEventNodeDataDefinition>([](auto& d) { return d.IsElite; }),
       {}},
      {210,
       Json::object(),
       Is<GemActionEventNodeDataDefinition>(
           [](auto& d) { return d.GemAction == GemActionEventNodeDataDefinition::Action::Combine; }),
       {}},
      {220,
       {{"TileType", 4}},
       Is<PlayerKilledInTileTypeWaitForEventNodeDataDefinition>(
           [](auto& d) { return static_cast<int>(d.TileType) == 4; }),
       {}},
      {260,
       {{"ZoneName", "zone.reeds"}},
       Is<ZoneEnteredWaitForEventNodeDataDefinition>([](auto& d) { return d.ZoneName == "zone.reeds"; }),
       {}},
      {270,
       {{"QuestNodeGraph", "quest"}},
       Is<CollectQuestRewardWaitForEventNodeDataDefinition>([](auto& d) { return d.QuestId == "quest"; }),
       {}},
      {270, Json::object(), nullptr, {}},
      {280,
       {{"ItemTypes", 10}},
       Is<AddToCollectionsWaitForEventNodeDataDefinition>(
           [](auto& d) { return static_cast<int>(d.ItemTypes) == 10; }),
       {}},
  };
  for (const Case& c : cases) {
    // Cleared before the graph is loaded, so in the throwing cases an error logged while loading
    // would be counted as well.
    engine.log().Clear();
    auto graph = WaitGraph({{"Event", c.event}, {"NodeData", c.data}});
    auto* wait = At<WaitForEventNode>(*graph, 2);
    ASSERT_NE(wait, nullptr) << c.event;
    if (!c.check) {
      // The node is exported by itself first. That way its own messages can be compared before the
      // graph's export adds another.
      EXPECT_THROW(wait->ToQuestNodeData(), QuestExportError) << c.event << " " << c.data.dump();
      EXPECT_EQ(Errors(), c.errors) << c.event;
      // The graph's export fails as a whole, logged with the graph's name.
      engine.log().Clear();
      // The graph reports failure through an empty result, whereas the single node throws.
      EXPECT_FALSE(graph->ExportNodes()) << c.event;
      const auto errors = Errors();
      // Has to stop the test here, because calling back() on an empty vector is undefined.
      ASSERT_FALSE(errors.empty());
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The reason that follows the prefix is left open.
      EXPECT_EQ(errors.back().rfind("QuestNodeGraph quest cannot be exported: ", 0), 0u) << errors.back();
      continue;
    }
    {
      auto records = graph->ExportNodes();
      ASSERT_TRUE(records) << c.event;
      EXPECT_EQ(records->size(), 4u);
      // Drops whatever the graph's export logged. The errors compared below then come from the
      // single export that follows, and a message such as the one for currency 100 is expected
      // exactly once.
      engine.log().Clear();
    }
    auto record = std::dynamic_pointer_cast<WaitForEventQuestNodeData>(wait->ToQuestNodeData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(static_cast<int>(record->QuestEvent), c.event);
    EXPECT_EQ(record->Type, QuestNodeType::WaitForEventNode);
    // The Success target comes first and the Failed target second.
    EXPECT_EQ(record->Children, (std::vector<Guid>{G(3), G(4)}));
    // The record keeps ownership of its data and only lends the pointer to the check. For event 10
    // that pointer is null.
    EXPECT_TRUE(c.check(record->Data.get())) << c.event << " " << c.data.dump();
    EXPECT_EQ(Errors(), c.errors) << c.event;
  }
}

// The node predicts Failed: its tip shows whenever set, its highlights whenever it has some, and a talk
// answers Failed while the server's entry answers nothing.
TEST_F(WaitNodes, TipHighlightsAndEntries) {
  auto graph = WaitGraph({{"Event", 260},
                          {"HasTip", true},
                          {"Tip", "Walk into the reeds"},
                          {"ExtendedTip", "East"},
                          {"Highlights", {{"EntityHighlightData", {{{"StaticObject", 300}}}}}}});
  auto* wait = At<WaitForEventNode>(*graph, 2);
  EXPECT_EQ(wait->NextNode(&player), At<QuestNode>(*graph, 4));
  // The walk starts at the root and reaches the wait node through the root's Success port.
  auto tip = graph->GetNextTip(G(1));
  ASSERT_TRUE(tip);
  EXPECT_EQ(*tip, (QuestTip{TipType::ActionTip, N(2), "Walk into the reeds", "East"}));
  EXPECT_EQ(tip->Type, TipType::ActionTip);
  EXPECT_EQ(graph->GetNextHighlightingNode(G(1)), wait);
  EXPECT_FALSE(wait->CanTraverseForHighlight());

  std::vector<Guid> answers;
  // Both calls append to the same list, so the single G(4) expected below shows that just one of
  // them answered. Both return true all the same, so the return value does not tell whether there
  // was an answer.
  EXPECT_TRUE(graph->EnterNode(nullptr, false, G(2), [&](const Guid& id) { answers.push_back(id); }));
  EXPECT_TRUE(graph->EnterNode(nullptr, true, G(2), [&](const Guid& id) { answers.push_back(id); }));
  EXPECT_EQ(answers, std::vector<Guid>{G(4)});

  // Without a tip or highlights the walks find nothing here, and the highlight walk stops at the node.
  wait->HasTip = false;
  // Only the flag and the entity list are reset. The tip texts are still set, which shows that
  // HasTip decides and not the text.
  wait->Highlights.Highlights.EntityHighlightData.clear();
  EXPECT_FALSE(graph->GetNextTip(G(1)));
  EXPECT_EQ(graph->GetNextHighlightingNode(G(1)), nullptr);
}

// Works on a bare node without a graph. Event is a plain field, so assigning it changes nothing
// else until OnEventSet runs.
TEST_F(WaitNodes, SettingTheEventMakesItsKindOfData) {
  WaitForEventNode node;
  node.Event = QuestEvent::ZoneEntered;
  node.OnEventSet();
  ASSERT_NE(dynamic_cast<ZoneEnteredWaitForEventNodeData*>(node.NodeData.get()), nullptr);
  // This event has no data of its own, so the object made for ZoneEntered has to be dropped, not
  // kept under the new event.
  node.Event = QuestEvent::FriendAdded;
  node.OnEventSet();
  EXPECT_EQ(node.NodeData, nullptr);
  // Going from no data back to a kind with data builds a new object, whose level starts at 0.
  node.Event = QuestEvent::CombatLevelUp;
  node.OnEventSet();
  auto* level = dynamic_cast<CombatLevelUpWaitForEventNodeData*>(node.NodeData.get());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Level, 0);
  // The value 15 lies between the kinds 10 and 20 and names neither. Setting it in code throws
  // out_of_range, while loading it from an asset gives a DataAssetError.
  node.Event = static_cast<QuestEvent>(15);
  EXPECT_THROW(node.OnEventSet(), std::out_of_range);
  // A stored event outside the enumeration is refused when read.
  EXPECT_THROW(WaitGraph({{"Event", 15}}), engine::DataAssetError);
}

// The quest trigger of the world asks whether its quest waits for it: on the wait node, on the node
// before it, not for a complete quest nor for a wait on another trigger.
TEST_F(WaitNodes, AQuestTriggerIsActiveWhileItsQuestWaitsForIt) {
  // Built by hand because this wait node is number 3 and has a helper node in front of it. Both of
  // its ports lead to the same complete node.
  Json wait = {{"$type", "WaitForEventNode"},
               {"id", N(3)},
               {"Event", 0},
               {"NodeData", {{"Trigger", 310}}},
               {"ports",
                {{"Success", {{{"node", N(4)}, {"port", "Parent"}}}},
                 {"Failed", {{{"node", N(4)}, {"port", "Parent"}}}}}}};
  auto graph = Load(
      Json::array({Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
                   Node("StartHelperNode", 2, {}, {{"Success", {3}}}), wait, Node("CompleteQuestNode", 4)}));
  // The graph and the instance stay the same for all the cases below. Only the progress record
  // changes between them.
  auto instance = std::make_shared<QuestInstance>();
  instance->QuestNodeGraph = graph;
  QuestHelpersFixture::Install(engine, {instance});
  struct Case {
    int current;
    bool complete;
    const char* trigger;
    bool active;
  };
  // Progress 3 is the wait node and 2 is the node right before it, so both count as waiting.
  // Progress 1 is two steps away and does not. The last two rows stand on the wait node but fail
  // for another reason: a complete quest, then a name that is not that of trigger 310.
  const Case cases[] = {{3, false, "Ford Marker", true},
                        {2, false, "Ford Marker", true},
                        {1, false, "Ford Marker", false},
                        {3, true, "Ford Marker", false},
                        {3, false, "Old Well", false}};
  for (const Case& c : cases) {
    record->CurrentProgress = G(c.current);
    record->Complete = c.complete;
    EXPECT_EQ(QuestHelpers::IsQuestTriggerActive("quest", c.trigger), c.active) << c.current << c.trigger;
  }
  // A quest id that is not installed answers false and does not throw.
  EXPECT_FALSE(QuestHelpers::IsQuestTriggerActive("quest.unknown", "Ford Marker"));

  // The entities' trigger zones reach the same answer through their interface.
  EXPECT_EQ(IQuestTriggerState::Instance(), nullptr);
  // Adding this component is what makes the interface's instance available; just before, it was
  // null.
  engine.CreateObject("quest triggers").AddComponent<QuestTriggerAnswer>();
  IQuestTriggerState* zones = IQuestTriggerState::Instance();
  ASSERT_NE(zones, nullptr);
  // The last table row left the progress at 3. Moving it to 2 makes the interface find the wait
  // one node ahead too.
  record->CurrentProgress = G(2);
  record->Complete = false;
  EXPECT_TRUE(zones->IsQuestTriggerActive("quest", "Ford Marker"));
  EXPECT_FALSE(zones->IsQuestTriggerActive("quest", "Old Well"));
}

}  // namespace
}  // namespace varnhold

/*
 * Exercises the quest nodes that spawn, despawn, branch on a condition, start further quests and
 * raise client events. The fixture wraps one such node in a small graph as node 2, with node 3
 * behind Success and node 4 behind Failed, so a test can tell from the answered id which way the
 * entry went. The same graph is then exported to a record that is compared field by field. The
 * client event test needs engine components in place before the node is entered, and the last test
 * sends the nodes through JSON and back and feeds the registry data it must refuse.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/services/iplayer_manager.h"
#include "quests/graph/flow_quest_nodes.h"
#include "quests/graph/quest_graph_fixture.h"
#include "quests/graph/start_helper_node.h"

namespace varnhold {
namespace {

// Answers the local player for the nodes that raise events on it.
class FlowNodesPlayers : public engine::Component, public IPlayerManager {
 public:
  // Registers under the interface's type, not the component's own, so code that asks the engine
  // for an IPlayerManager reaches this object.
  void Awake() override { engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this)); }
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&, const LocalPlayerCallback&) override {}
  INetworkEntity* LocalPlayerEntity() const override { return local; }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }
  // Borrowed from the test: the entity must stay alive for as long as nodes may ask for the local
  // player. Null stands for no local player.
  INetworkEntity* local = nullptr;
};

// Adds spawners to the fixture's object map after the base constructor has run. The static object
// service searches that map at call time, so spawners added this late are still found by graphs
// loaded in the test bodies.
struct FlowNodes : QuestGraphFixture {
  FlowNodes() {
    for (auto [id, type] : std::vector<std::pair<int, EntitySpawnerType>>{
             {400, EntitySpawnerType::StaticEntity}, {401, EntitySpawnerType::Enemy}, {402, EntitySpawnerType::Task}}) {
      auto spawner = std::make_shared<EntitySpawnerStaticObject>();
      spawner->ServerData().ServerId = id;
      // The kind matters to the export: 400 keeps an authored progress node, while the enemy
      // spawner 401 drops it.
      spawner->EntitySpawnerStaticObjectData.SpawnerType = type;
      objects[id] = spawner;
    }
  }

  // Root -> the node under test (id 2) -> the end (3), and Failed -> 4 for a condition.
  std::shared_ptr<QuestNodeGraph> Graph(const std::string& kind, Json fields) {
    // Success and Failed get different targets so that an answer of 3 or 4 names the branch taken.
    // Only the condition node gets a Failed link here.
    std::vector<std::pair<std::string, std::vector<int>>> links{{"Success", {3}}};
    if (kind == "CheckConditionNode") links.push_back({"Failed", {4}});
    return Load(Json::array({Node("RootQuestNode", 1, {}, {{"Success", {2}}}), Node(kind, 2, std::move(fields), links),
                             Node("CompleteQuestNode", 3), Node("CompleteQuestNode", 4)}));
  }

  template <class R>
  std::shared_ptr<R> Export(const QuestNodeGraph& graph) {
    // Node 2 must exist as a QuestNode, because the result of At is dereferenced unchecked. The
    // cast yields null for a record of another type, which fails the test without ending it, so
    // callers assert on the result before they read it.
    auto record = std::dynamic_pointer_cast<R>(At<QuestNode>(graph, 2)->ToQuestNodeData());
    EXPECT_TRUE(record);
    return record;
  }
};

// Enters each kind directly, without EnterNode, and compares the id handed to the callback. No
// player manager has been added to the engine here, and the client event node still answers its
// successor.
TEST_F(FlowNodes, EntryAnswers) {
  struct Case {
    std::string kind;
    bool fromServer;
    // Empty means the callback must not run at all, which differs from answering with some id.
    std::optional<int> answer;
  };
  // Spawn and despawn answer their successor 3 in a talk and stay silent when the server enters
  // them. Starting a quest answers its own id 2 in both cases, and a condition entered in a talk
  // answers 4, its Failed target.
  const std::vector<Case> cases{
      {"SpawnEntityNode", false, 3},    {"SpawnEntityNode", true, std::nullopt},
      {"DespawnEntityNode", false, 3},  {"DespawnEntityNode", true, std::nullopt},
      {"CheckConditionNode", false, 4}, {"CheckConditionNode", true, std::nullopt},
      {"StartNewQuestNode", false, 2},  {"StartNewQuestNode", true, 2},
      {"SendClientEventNode", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + (c.fromServer ? " from the server" : " in a talk"));
    auto graph = Graph(c.kind, Json::object());
    // Declared inside the loop so that an answer from the previous case can't pass for one in a
    // case that expects silence.
    std::optional<Guid> answered;
    At<QuestNode>(*graph, 2)->OnEnter(nullptr, c.fromServer, [&](const Guid& id) { answered = id; });
    EXPECT_EQ(answered, c.answer ? std::optional<Guid>(G(*c.answer)) : std::nullopt);
  }
  // The condition is the server's to decide: the client predicts the Failed branch.
  auto condition = Graph("CheckConditionNode", Json::object());
  EXPECT_EQ(At<QuestNode>(*condition, 2)->NextNode(&player), At<QuestNode>(*condition, 4));
}

TEST_F(FlowNodes, SpawnAndDespawnExports) {
  // Three spawner records of different kinds, each with its own extra fields. The first two are
  // both given node 3 as progress node, and only the first may keep it in the export.
  auto spawn = Graph("SpawnEntityNode",
                     {{"LocalPlayerOnly", true},
                      {"EntitySpawners",
                       {{{"$type", "EntitySpawnerData"}, {"EntitySpawnerStaticObject", 400},
                         {"ProgressDataNodeInstance", N(3)}},
                        {{"$type", "RandomizedEntitySpawnerData"}, {"EntitySpawnerStaticObject", 401},
                         {"SpawnCount", 5}, {"ProgressDataNodeInstance", N(3)}},
                        {{"$type", "PortalEntitySpawnerData"}, {"EntitySpawnerStaticObject", 402},
                         {"LinkedMapEntity", "gate"}, {"SetId", 7}}}}});
  auto record = Export<SpawnEntityQuestNodeData>(*spawn);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Type, QuestNodeType::SpawnEntityNode);
  EXPECT_EQ(record->Children, (std::vector<Guid>{G(3)}));
  EXPECT_TRUE(record->LocalPlayerOnly);
  // Asserted, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(record->SpawnerEntities.size(), 3u);
  EXPECT_EQ(record->SpawnerEntities[0]->SpawnerId, 400);
  EXPECT_EQ(record->SpawnerEntities[0]->ProgressDataNodeInstance, N(3));
  // A spawner of enemies never carries a progress node, even when one is authored.
  auto randomized = std::dynamic_pointer_cast<RandomizedSpawnEntityData>(record->SpawnerEntities[1]);
  // The cast proves that the list keeps the derived record type; a plain spawn record would have
  // lost SpawnCount.
  ASSERT_TRUE(randomized);
  EXPECT_EQ(randomized->SpawnCount, 5);
  EXPECT_EQ(randomized->ProgressDataNodeInstance, "");
  auto portal = std::dynamic_pointer_cast<PortalSpawnEntityData>(record->SpawnerEntities[2]);
  ASSERT_TRUE(portal);
  EXPECT_EQ(portal->LinkedMapEntity, "gate");
  EXPECT_EQ(portal->SetId, 7);

  // Spawner 402 is listed twice and exported once, at the place of its first mention: 402, 400,
  // 402 becomes 402, 400.
  auto despawn = Graph("DespawnEntityNode", {{"EntitySpawners",
                                              {{{"EntitySpawnerStaticObject", 402}},
                                               {{"EntitySpawnerStaticObject", 400}},
                                               {{"EntitySpawnerStaticObject", 402}}}}});
  auto removed = Export<DespawnEntityQuestNodeData>(*despawn);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->Type, QuestNodeType::DespawnEntityNode);
  EXPECT_EQ(removed->SpawnerEntities, (std::vector<std::int32_t>{402, 400}));

  // A spawner that is no spawner (the shrine) or is missing refuses the export.
  for (int id : {300, 999}) {
    // Loading succeeds for both ids, as Graph expects Initialize to return true; it is the export
    // that throws. Id 300 finds a static object of another type, and 999 is in no map, so the
    // service returns null.
    auto bad = Graph("DespawnEntityNode", {{"EntitySpawners", {{{"EntitySpawnerStaticObject", id}}}}});
    EXPECT_THROW(At<QuestNode>(*bad, 2)->ToQuestNodeData(), QuestExportError);
  }
}

TEST_F(FlowNodes, StartNewQuestExports) {
  // The graph is a temporary that lives until the end of this statement. The exported record is
  // held by its own shared pointer, so it may be read after the graph is gone.
  auto tracked = Export<StartNewQuestNodeData>(*Graph("StartNewQuestNode", {{"Quests", {"b", "c"}}, {"QuestToTrack", "c"}}));
  ASSERT_TRUE(tracked);
  EXPECT_EQ(tracked->Type, QuestNodeType::StartNewQuestNode);
  EXPECT_EQ(tracked->Quests, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(tracked->QuestToTrack, "c");
  // Without an authored QuestToTrack the record carries an empty string.
  auto untracked = Export<StartNewQuestNodeData>(*Graph("StartNewQuestNode", {{"Quests", {"b"}}}));
  ASSERT_TRUE(untracked);
  EXPECT_EQ(untracked->QuestToTrack, "");
}

TEST_F(FlowNodes, ConditionExports) {
  struct Case {
    Json fields;
    QuestConditionOperator op;
    std::string data;
  };
  // The condition's number selects how NodeData is read, so an operator number has meaning only
  // within its condition. Data is text in the record: level 30 becomes "30" and the flags become
  // "True" or "False" with a capital. A quest condition without an operator exports HasAccepted.
  const std::vector<Case> cases{
      {{{"Condition", 0}, {"NodeData", {{"Operator", 4}, {"Level", 30}}}}, QuestConditionOperator::IsGreaterThanOrEqualTo, "30"},
      {{{"Condition", 0}, {"NodeData", {{"Operator", 0}, {"Level", 5}}}}, QuestConditionOperator::Is, "5"},
      {{{"Condition", 10}, {"NodeData", {{"Quest", "ford"}, {"Operator", 10}}}}, QuestConditionOperator::HasCompleted, "ford"},
      {{{"Condition", 10}, {"NodeData", {{"Quest", "ford"}}}}, QuestConditionOperator::HasAccepted, "ford"},
      {{{"Condition", 20}, {"NodeData", {{"IsInGuild", true}}}}, QuestConditionOperator::Is, "True"},
      {{{"Condition", 30}, {"NodeData", {{"HasFriend", false}}}}, QuestConditionOperator::Is, "False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    auto record = Export<CheckConditionQuestNodeData>(*Graph("CheckConditionNode", c.fields));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Type, QuestNodeType::CheckConditionQuestNode);
    // Children list the Success target first and the Failed target second, so the order carries
    // which branch is which.
    EXPECT_EQ(record->Children, (std::vector<Guid>{G(3), G(4)}));
    // Compares raw numbers, because the enumeration's values are the ones stored in the asset.
    EXPECT_EQ(static_cast<int>(record->QuestCondition), c.fields["Condition"].get<int>());
    EXPECT_EQ(record->QuestConditionOperator, c.op);
    EXPECT_EQ(record->Data, c.data);
  }

  // An operator outside its enumeration refuses the export.
  CheckConditionNode node;
  // Creates the data for the node's default condition, which is the combat level. Before this call
  // there is no graph or asset that could have filled NodeData.
  node.OnConditionSet();
  auto* level = dynamic_cast<PlayerCombatLevelCheckConditionNodeData*>(node.NodeData.get());
  ASSERT_TRUE(level);
  // The cast puts in a value that reading an asset would refuse, so the check inside GetOperator
  // itself is reached.
  level->Operator = static_cast<PlayerCombatLevelCheckConditionNodeData::PlayerCombatLevelOperator>(5);
  EXPECT_THROW(level->GetOperator(), std::out_of_range);
}

// One node is switched from kind to kind, as in an editor, so each hook has to replace the data
// left by the kind before.
TEST_F(FlowNodes, EditorHooksMakeTheDataOfTheKind) {
  CheckConditionNode condition;
  condition.Condition = QuestCondition::Quest;
  condition.OnConditionSet();
  EXPECT_TRUE(dynamic_cast<QuestEventNodeData*>(condition.NodeData.get()));
  condition.Condition = QuestCondition::Friend;
  condition.OnConditionSet();
  EXPECT_TRUE(dynamic_cast<FriendEventNodeData*>(condition.NodeData.get()));
  // 15 lies between known condition numbers such as 10 and 20, so a mere check of lowest and
  // highest value would not catch it.
  condition.Condition = static_cast<QuestCondition>(15);
  EXPECT_THROW(condition.OnConditionSet(), std::out_of_range);

  SendClientEventNode event;
  // AddXp comes last on purpose of order: the node still holds highlight data from the step
  // before, and the hook must clear it to null.
  for (auto [type, withData] : std::vector<std::pair<EventType, bool>>{{EventType::QuestHudButtonHighlight, true},
                                                                        {EventType::BagButtonHighlight, true},
                                                                        {EventType::AddXp, false}}) {
    event.EventType = type;
    event.OnEventSet();
    EXPECT_EQ(event.Data != nullptr, withData);
  }
}

TEST_F(FlowNodes, TheClientEventReachesTheLocalPlayer) {
  // Both components have to exist before the node is entered: the players component names the
  // target entity and the event system delivers to its observers.
  engine.CreateObject("Events").AddComponent<EntityEventSystem>();
  auto& players = engine.CreateObject("Players").AddComponent<FlowNodesPlayers>();
  // Has another id than the fixture's own player, so the event arrives only if the node takes the
  // entity from IPlayerManager.
  PlayerEntity local{Guid::Parse("22222222-2222-3333-4444-555555555555"), 0};
  players.local = &local;
  std::vector<PersistentHighlightState> seen;
  auto observer = EntityEventSystem::RegisterEventInstanceObserver(local);
  ASSERT_TRUE(observer);
  // The observer is started and subscribed before the node is entered, so that it is listening
  // when the event is raised.
  observer->Start();
  observer->Subscribe(
      EventType::BagButtonHighlight, EventAction<IEventData>([&](const std::shared_ptr<IEventData>& d) {
        // A failed assertion leaves only this lambda, not the test; the comparison of seen below
        // then fails as well, since nothing was pushed.
        auto* h = dynamic_cast<PersistentHighlightEventData*>(d.get());
        ASSERT_TRUE(h);
        seen.push_back(h->HighlightState);
      }));
  // In the asset the event is the number 65, which reads as BagButtonHighlight, and state 1 reads
  // as Show.
  auto graph = Graph("SendClientEventNode", {{"EventType", 65}, {"Data", {{"State", 1}}}});
  std::optional<Guid> answered;
  At<QuestNode>(*graph, 2)->OnEnter(nullptr, true, [&](const Guid& id) { answered = id; });
  // Comparing the whole list also proves that the event was delivered exactly once.
  EXPECT_EQ(seen, (std::vector<PersistentHighlightState>{PersistentHighlightState::Show}));
  EXPECT_EQ(answered, G(3));
  auto record = At<QuestNode>(*graph, 2)->ToQuestNodeData();
  EXPECT_EQ(record->Type, QuestNodeType::SendClientEventNode);
}

TEST_F(FlowNodes, AssetsReadAndWriteBackAndRefuseWhatDoesNotFit) {
  auto graph = Load(Json::array(
      {Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
       Node("StartHelperNode", 2,
            {{"HelperType", 20}, {"CanStartHelper", {{"$type", "ForgeCanStartHelper"}, {"Item", 100}, {"Quantity", 2}}}},
            {{"Success", {3}}}),
       Node("SpawnEntityNode", 3,
            {{"EntitySpawners", {{{"$type", "RandomizedEntitySpawnerData"}, {"EntitySpawnerStaticObject", 400}, {"SpawnCount", 2}}}}},
            {{"Success", {4}}}),
       Node("CheckConditionNode", 4, {{"Condition", 20}, {"NodeData", {{"IsInGuild", true}}}},
            {{"Success", {5}}, {"Failed", {5}}}),
       Node("SendClientEventNode", 5, {{"EventType", 62}, {"Data", {{"State", 1}}}}, {{"Success", {6}}}),
       Node("CompleteQuestNode", 6)}));
  // The asset calls the field "Item" while the member is ItemId; the $type inside CanStartHelper
  // picks the derived class.
  auto* forge = dynamic_cast<ForgeCanStartHelper*>(At<StartHelperNode>(*graph, 2)->CanStartHelper.get());
  ASSERT_TRUE(forge);
  EXPECT_EQ(forge->ItemId, 100);
  EXPECT_EQ(forge->Quantity, 2);
  const Json written = registry.Write(*graph);
  // Compares the JSON of two writes rather than two graphs: a field that the reader drops,
  // although the writer stores it, shows up as a difference unless it holds its default.
  EXPECT_EQ(registry.Write(*registry.Read(written)), written);

  // The texts are spliced into a graph below, so each one must be a complete JSON object. The
  // combat level case leaves Condition out and relies on the default kind, for which operator 9 is
  // out of range.
  const std::vector<std::pair<std::string, std::string>> refused{
      {"an unknown spawner kind", R"({"$type": "SpawnEntityNode", "EntitySpawners": [{"$type": "Spawner"}]})"},
      {"a spawner without its kind", R"({"$type": "SpawnEntityNode", "EntitySpawners": [{"SpawnCount": 1}]})"},
      {"an unknown condition", R"({"$type": "CheckConditionNode", "Condition": 15})"},
      {"an unknown quest operator", R"({"$type": "CheckConditionNode", "Condition": 10, "NodeData": {"Operator": 5}})"},
      {"a combat level operator out of range", R"({"$type": "CheckConditionNode", "NodeData": {"Operator": 9}})"},
      {"an unknown helper condition", R"({"$type": "StartHelperNode", "CanStartHelper": {"$type": "Nope"}})"},
      {"a highlight state out of range", R"({"$type": "SendClientEventNode", "EventType": 65, "Data": {"State": 2}})"},
  };
  for (const auto& [what, node] : refused) {
    SCOPED_TRACE(what);
    // The error must come from reading already; Initialize is never called on these graphs.
    EXPECT_THROW(registry.ReadText(R"({"$type": "QuestNodeGraph", "nodes": [)" + node + "]}"), engine::DataAssetError);
  }
}

}  // namespace
}  // namespace varnhold

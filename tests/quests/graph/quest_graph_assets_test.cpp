/*
 * Checks how a whole quest graph is read from JSON text and written back. The first test reads one
 * graph that holds many node kinds, initialises it so nodes can be looked up by id, and compares
 * authored values as well as defaults before a round trip. The second hands the registry single
 * fields of the wrong type, range or enumeration value and expects a DataAssetError for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quests/graph/quest_graph_fixture.h"

namespace varnhold {
namespace {

using QuestGraphAssetTest = QuestGraphFixture;

TEST_F(QuestGraphAssetTest, ReadsTheGraphsOwnFieldsAndWritesEveryKindBack) {
  // The ids follow the pattern of the fixture's N(), read as decimal: the node ending in 010 is
  // the one that At finds under 10. Several fields are left out on purpose, so that the checks
  // below see their defaults.
  const std::string text = R"({"$type": "QuestNodeGraph", "name": "ford", "ServerId": 31, "QuestType": 2,
      "IsRepeatable": true, "DoNotTrack": true, "nodes": [
      {"$type": "RootQuestNode", "id": "00000000-0000-0000-0000-000000000001", "SaveStart": true,
       "ports": {"Success": [{"node": "00000000-0000-0000-0000-000000000002", "port": "Parent"}]}},
      {"$type": "DialogDisplayActionNode", "id": "00000000-0000-0000-0000-000000000002", "Text": "Hi",
       "Tip": 1, "TipText": "Talk", "ButtonText": ""},
      {"$type": "KillEnemiesRequirementNode", "id": "00000000-0000-0000-0000-000000000003",
       "EnemiesToKill": [{"Enemies": [500, 501], "Quantity": 2, "NameOverride": "Wolves"}],
       "Highlights": {"EntityHighlightData": [{"Npc": 500, "InstanceId": "den"}], "ShowPathTo": true}},
      {"$type": "HasBagItemRequirementNode", "id": "00000000-0000-0000-0000-000000000004",
       "Items": [{"Item": 100, "Quantity": 3}, {"Item": null, "Quantity": 1}], "RequireAllItems": false},
      {"$type": "RandomChoiceNode", "id": "00000000-0000-0000-0000-000000000005", "Chances": [40, 60]},
      {"$type": "HasEquippedItemRequirementNode", "id": "00000000-0000-0000-0000-000000000006",
       "Items": [{"Item": 200}]},
      {"$type": "CollectStaticObjectsRequirementNode", "id": "00000000-0000-0000-0000-000000000007",
       "ObjectsToCollect": [{"StaticObject": 300, "Quantity": 4}], "ActionText": "Pray at"},
      {"$type": "HasSpaceForBagItemNode", "id": "00000000-0000-0000-0000-000000000008"},
      {"$type": "GiveItemActionNode", "id": "00000000-0000-0000-0000-000000000010", "IgnoreLimit": true},
      {"$type": "TakeItemActionNode", "id": "00000000-0000-0000-0000-000000000011"},
      {"$type": "TeleportActionNode", "id": "00000000-0000-0000-0000-000000000012", "EntityInstanceId": "x"},
      {"$type": "SaveActionNode", "id": "00000000-0000-0000-0000-000000000013"},
      {"$type": "DialogForceCloseActionNode", "id": "00000000-0000-0000-0000-000000000014"},
      {"$type": "DialogChoiceActionNode", "id": "00000000-0000-0000-0000-000000000015", "FirstChoiceText": "Yes"},
      {"$type": "CompleteQuestNode", "id": "00000000-0000-0000-0000-000000000009", "ShowQuestComplete": false}]})";
  auto graph = std::dynamic_pointer_cast<QuestNodeGraph>(registry.ReadText(text));
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->Id(), "ford");
  EXPECT_EQ(graph->ServerData().ServerId, 31);
  EXPECT_EQ(graph->QuestType, QuestType::Guide);
  EXPECT_TRUE(graph->IsRepeatable);
  EXPECT_TRUE(graph->DoNotTrack);
  // Must come before the lookups, since nodes are found by id only in an initialised graph. The
  // services passed in supply the enemies of the fixture.
  graph->Initialize(services);
  auto* kill = At<KillEnemiesRequirementNode>(*graph, 3);
  // Asserted because the next lines index the first entry.
  ASSERT_EQ(kill->EnemiesToKill.size(), 1u);
  // Shared pointers compare by address, so ids 500 and 501 must have led to the fixture's own
  // enemy objects, in the authored order.
  EXPECT_EQ(kill->EnemiesToKill[0].Enemies,
            (std::vector<std::shared_ptr<EnemyNpc>>{enemies[500], enemies[501]}));
  EXPECT_EQ(kill->EnemiesToKill[0].NameOverride, "Wolves");
  // Node 3 has no ActionText in the asset, so "Kill" is the default; node 7 shows that an authored
  // text replaces it.
  EXPECT_EQ(kill->ActionText, "Kill");
  EXPECT_EQ(At<CollectStaticObjectsRequirementNode>(*graph, 7)->ActionText, "Pray at");
  // An authored empty text is kept as empty.
  EXPECT_EQ(At<DialogDisplayActionNode>(*graph, 2)->ButtonText, "");
  EXPECT_EQ(At<DialogDisplayActionNode>(*graph, 2)->Tip, TipType::ActionTip);
  EXPECT_EQ(At<RandomChoiceNode>(*graph, 5)->Chances, (std::vector<std::int32_t>{40, 60}));
  EXPECT_FALSE(At<HasBagItemRequirementNode>(*graph, 4)->RequireAllItems);
  // The asset gives node 11 no fields, so the flag is true by default.
  EXPECT_TRUE(At<TakeItemActionNode>(*graph, 11)->RequireExactAmount);
  EXPECT_FALSE(graph->CompleteQuestNode()->ShowQuestComplete);

  const Json written = registry.Write(*graph);
  // The second write must equal the first, which shows that nothing the writer stores is lost or
  // changed by reading it again.
  EXPECT_EQ(registry.Write(*registry.Read(written)), written);
  // Index 3 is the node with id 4, as the array counts from zero. An entry without an item is
  // written as null and keeps its place in the list.
  EXPECT_EQ(written["nodes"][3]["Items"][1]["Item"], nullptr);
}

TEST_F(QuestGraphAssetTest, RefusesFieldsThatDoNotFit) {
  // The range cases sit just outside 32 bits: 4294967296 is 2^32, which would shrink to 0 if it
  // were cut off, and -2147483649 is one below the smallest signed value. The others put one JSON
  // type where another is needed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a fraction", R"({"$type": "HasSpaceForBagItemNode", "Items": [{"Item": 1, "Quantity": 1.5}]})"},
      {"beyond 32 bits", R"({"$type": "HasSpaceForBagItemNode", "Items": [{"Item": 4294967296}]})"},
      {"below 32 bits", R"({"$type": "RandomChoiceNode", "Chances": [-2147483649]})"},
      {"an unknown tip kind", R"({"$type": "DialogDisplayActionNode", "Tip": 7})"},
      {"a text for a flag", R"({"$type": "RootQuestNode", "SaveStart": "yes"})"},
      {"a number for a text", R"({"$type": "DialogDisplayActionNode", "Text": 5})"},
      {"an object for a list", R"({"$type": "GiveItemActionNode", "Items": {"Item": 1}})"},
      {"a number in a list of records", R"({"$type": "TakeItemActionNode", "Items": [3]})"},
      {"a text among enemy ids",
       R"({"$type": "KillEnemiesRequirementNode", "EnemiesToKill": [{"Enemies": ["a"]}]})"},
      {"a list for highlights", R"({"$type": "HasBagItemRequirementNode", "Highlights": []})"},
  };
  // Each node is wrapped in a graph of its own, so the error can only stem from that one field.
  for (const auto& [what, node] : cases) {
    SCOPED_TRACE(what);
    EXPECT_THROW(registry.ReadText(R"({"$type": "QuestNodeGraph", "nodes": [)" + node + "]}"),
                 engine::DataAssetError);
  }
  // Here the bad value is a field of the graph itself, not of a node: 2 reads as Guide, and 3 is
  // refused.
  EXPECT_THROW(registry.ReadText(R"({"$type": "QuestNodeGraph", "QuestType": 3})"), engine::DataAssetError);
}

}  // namespace
}  // namespace varnhold

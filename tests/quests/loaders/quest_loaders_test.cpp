/*
 * Loads quests, quest chains and quest controllers through their definition managers and checks
 * the lookups they build, the errors they log and the links between them. One test reads the
 * sample content pack together with items, NPCs and static objects, and follows a quest giver
 * through to the quest it offers. Another feeds hand-written JSON with duplicates and broken
 * graphs to see that only the bad entries drop out. The last works on a bare chain with no
 * manager.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/definitions/definition_fixture.h"
#include "core/definitions/game_data_managers.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "entities/characters/player_entity.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_graph_assets.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/graph/requirement_quest_nodes.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_chain.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/loaders/quest_groups.h"

namespace varnhold {
namespace {

// Without VH_SOURCE_DIR the path is relative, so the pack test then has to run from the directory
// that holds data.
std::filesystem::path QuestPackDir() {
  const char* dir = std::getenv("VH_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

class QuestLoaders : public DefinitionFixture {
 protected:
  void SetUp() override {
    DefinitionFixture::SetUp();
    // The asset types are registered before any test loads data, because the JSON names its
    // objects by $type.
    RegisterQuestGraphAssets(e.dataAssets());
    RegisterQuestDefinitionAssets(e.dataAssets());
    auto& object = e.activeScene().CreateObject("Quests");
    quests = &object.AddComponent<QuestDefinitionManager>();
    chains = &object.AddComponent<QuestChainDefinitionManager>();
    controllers = &object.AddComponent<QuestControllerDefinitionManager>();
  }
  // Each manager runs to its end before the next one starts, so chains and controllers load with
  // the quests already in place. Calling it again repeats the whole load on the same managers.
  void LoadQuestData() {
    Run(*quests, quests->Load());
    Run(*chains, chains->Load());
    Run(*controllers, controllers->Load());
  }
  QuestDefinitionManager* quests = nullptr;
  QuestChainDefinitionManager* chains = nullptr;
  QuestControllerDefinitionManager* controllers = nullptr;
};

// The pack's quests load at start-up before the NPCs, whose quest giver then offers the ferryman's
// quests; the kill step finds its wolves once the NPCs are in.
TEST_F(QuestLoaders, TheSamplePackLoadsAndTheFerrymanOffersTheLantern) {
  ASSERT_TRUE(e.assets().LoadContentPack(QuestPackDir() / "data"));
  auto& m = AddGameDataManagers(e.activeScene());
  // Items go in ahead of the quests, whose reward nodes refer to them by id.
  Run(*m.GetComponent<ItemDefinitionManager>(), m.GetComponent<ItemDefinitionManager>()->LoadItems());
  LoadQuestData();
  EXPECT_EQ(quests->Progress, 1.0f);
  EXPECT_EQ(chains->Progress, 1.0f);
  EXPECT_EQ(controllers->Progress, 1.0f);
  Run(*m.GetComponent<NpcDefinitionManager>(), m.GetComponent<NpcDefinitionManager>()->LoadNpcs());
  Run(*m.GetComponent<StaticObjectDefinitionManager>(),
      m.GetComponent<StaticObjectDefinitionManager>()->LoadItems());
  e.RunFrames(2);
  // Compared with an empty list rather than counted, so a failure prints the messages themselves.
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  for (const char* line : {"Finished Loading Quests", "Loading Quest Chains", "Finished Loading Quest Chains",
                           "Loading Quest Controllers", "Finished Loading Quest Controllers"}) {
    // The match is on the whole message, so any change to the wording of these log lines fails
    // here.
    EXPECT_NE(std::find(infos.begin(), infos.end(), line), infos.end()) << line;
  }
  for (const char* text : {"Quests", "Quest Chains", "Quest Controllers"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;

  auto npc = m.GetComponent<NpcDefinitionManager>()->GetNpcDefinition<QuestNpc>(1010);
  ASSERT_NE(npc, nullptr);
  // The order of the ids counts as well as their presence.
  EXPECT_EQ(npc->PossibleQuestIds,
            (std::vector<std::string>{"quest.lantern", "quest.ferry_ledger", "quest.mere_omens"}));
  // Compares pointers: the NPC has to hold the very controller the manager hands out, not an equal
  // one.
  EXPECT_EQ(npc->QuestController, controllers->GetQuestController("ctrl.ferryman"));
  ASSERT_EQ(controllers->GuideQuestControllers.size(), 1u);
  EXPECT_EQ(controllers->GuideQuestControllers[0]->Identifier(), "ctrl.guide.marsh");
  EXPECT_EQ(chains->GetQuestChainContainingQuest("quest.ferry_ledger")->Name, "The Ford Lantern");
  // Chain 6001 puts the ledger directly after the lantern.
  EXPECT_EQ(chains->GetQuestChain(6001)->GetNextQuestId("quest.lantern"), "quest.ferry_ledger");

  // A player with no records is offered the lantern; its first tip is the talk, its rewards shown.
  PlayerEntity player(Guid::NewGuid(), 0);
  // Starts as true so that the false checked below can only have been written by the call.
  bool failing = true;
  auto offered = controllers->GetQuestController("ctrl.ferryman")->GetQuestToStart(&player, failing);
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(offered->Id(), "quest.lantern");
  EXPECT_FALSE(failing);
  std::vector<std::pair<int, int>> rewards;
  for (const auto& slot : QuestHelpers::GetRewardsForQuest(*offered))
    rewards.push_back({slot->ItemId, slot->ItemCount});
  EXPECT_EQ(rewards, (std::vector<std::pair<int, int>>{{6, 5}, {140, 2}}));
  // Picks the fourth node by position, so reordering the lantern's nodes in the pack makes the
  // cast give null and the test stops at the next line.
  auto* kill = dynamic_cast<KillEnemiesRequirementNode*>(offered->Nodes()[3].get());
  ASSERT_NE(kill, nullptr);
  ASSERT_EQ(kill->Highlights.Highlights.EntityHighlightData.size(), 1u);
  // The highlight reaches its NPC through an object reference, which can be followed only after
  // the NPCs have loaded.
  EXPECT_EQ(kill->Highlights.Highlights.EntityHighlightData[0].ServerObject->ServerId(), 1001);

  // A second load without an asset update keeps every lookup.
  LoadQuestData();
  EXPECT_NE(quests->GetQuestInstance("quest.lantern"), nullptr);
  EXPECT_NE(chains->GetQuestChain(6001), nullptr);
  EXPECT_NE(controllers->GetQuestController("ctrl.ferryman"), nullptr);
}

// Builds the smallest controller graph, a root whose Success port leads to a terminal node. With
// connected false the port is left out and both nodes remain, which is the graph the test below
// expects to be refused.
Json ControllerGraphJson(const std::string& name, int serverId, bool connected = true) {
  Json root = {{"$type", "RootQuestControllerNode"}, {"id", "00000000-0000-0000-0000-000000000001"}};
  if (connected)
    root["ports"] = {{"Success", {{{"node", "00000000-0000-0000-0000-000000000002"}, {"port", "Parent"}}}}};
  return {
      {"$type", "QuestControllerNodeGraph"},
      {"name", name},
      {"ServerId", serverId},
      {"nodes",
       {root, {{"$type", "TerminalQuestControllerNode"}, {"id", "00000000-0000-0000-0000-000000000002"}}}}};
}
// The quest counterpart: a root leading to a completing node, wrapped as the entry of a quest
// instance.
Json QuestEntryJson(const std::string& name, bool connected = true) {
  Json root = {{"$type", "RootQuestNode"}, {"id", "00000000-0000-0000-0000-000000000001"}};
  if (connected)
    root["ports"] = {{"Success", {{{"node", "00000000-0000-0000-0000-000000000002"}, {"port", "Parent"}}}}};
  return {{"QuestNodeGraph",
           {{"$type", "QuestNodeGraph"},
            {"name", name},
            {"nodes",
             {root, {{"$type", "CompleteQuestNode"}, {"id", "00000000-0000-0000-0000-000000000002"}}}}}}};
}

// Server id 0 is left out quietly; a second entry under one key, or a graph that cannot initialise, is
// logged and left out while the rest load; one asset listed twice counts once.
TEST_F(QuestLoaders, DuplicatesAndBrokenGraphsAreLeftOutAndTheRestLoad) {
  // The two q.a entries are separate objects with one id. The root of q.c has an id that is no
  // guid, so that graph cannot initialise.
  AddAsset(QuestDefinitionManager::DataAssetPath,
           Json{{"$type", "BundleGroupData_QuestInstances"},
                {"Objects",
                 {QuestEntryJson("q.a"),
                  QuestEntryJson("q.a"),
                  QuestEntryJson("q.b"),
                  {{"QuestNodeGraph",
                    {{"$type", "QuestNodeGraph"},
                     {"name", "q.c"},
                     {"nodes", {{{"$type", "RootQuestNode"}, {"id", "not-a-guid"}}}}}}}}}});
  // First and Second share server id 1. Second is the one dropped, though its quest q.b differs,
  // and Third lists q.b again under id 2.
  AddAsset(QuestChainDefinitionManager::DataAssetPath,
           Group("BundleGroupData_QuestChains", {{{"$type", "QuestChain"},
                                                  {"ServerData", {{"ServerId", 1}}},
                                                  {"Name", "First"},
                                                  {"QuestList", {"q.a"}}},
                                                 {{"$type", "QuestChain"},
                                                  {"ServerData", {{"ServerId", 1}}},
                                                  {"Name", "Second"},
                                                  {"QuestList", {"q.b"}}},
                                                 {{"$type", "QuestChain"},
                                                  {"ServerData", {{"ServerId", 2}}},
                                                  {"Name", "Third"},
                                                  {"QuestList", {"q.b"}}}}));
  // Controllers are keyed by name here, so the two c.one graphs clash despite their server ids 1
  // and 2. Placing c.two after the broken graph shows that loading carries on past a failure.
  AddAsset(QuestControllerDefinitionManager::DataAssetPath,
           Group("BundleGroupData_QuestControllers",
                 {ControllerGraphJson("c.zero", 0), ControllerGraphJson("c.one", 1),
                  ControllerGraphJson("c.one", 2), ControllerGraphJson("c.broken", 3, false),
                  ControllerGraphJson("c.two", 4)}));
  LoadQuestData();
  EXPECT_NE(quests->GetQuestInstance("q.a"), nullptr);
  EXPECT_NE(quests->GetQuestInstance("q.b"), nullptr);
  EXPECT_EQ(quests->GetQuestInstance("q.c"), nullptr);
  EXPECT_EQ(chains->GetQuestChain(1)->Name, "First");
  // Had the rejected Second still been entered in the lookup by quest, q.b could lead to it
  // instead of Third.
  EXPECT_EQ(chains->GetQuestChainContainingQuest("q.b")->Name, "Third");
  EXPECT_EQ(controllers->GetQuestController("c.zero"), nullptr);
  // Server id 1 tells the kept graph from its namesake with id 2: the first entry wins.
  EXPECT_EQ(controllers->GetQuestController("c.one")->ServerData().ServerId, 1);
  EXPECT_EQ(controllers->GetQuestController("c.broken"), nullptr);
  EXPECT_NE(controllers->GetQuestController("c.two"), nullptr);
  const auto errors = Errors();
  // Searches for a fragment, so text that a manager puts around these messages does not matter.
  const auto has = [&](const std::string& fragment) {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(fragment) != std::string::npos; });
  };
  EXPECT_TRUE(has("a second quest instance with the id 'q.a' is left out"));
  EXPECT_TRUE(has("quest 'q.c' cannot be initialised and is left out"));
  EXPECT_TRUE(has("a second quest chain with the server id 1 ('Second') is left out"));
  EXPECT_TRUE(has("a second quest controller with the id 'c.one' is left out"));
  EXPECT_TRUE(has("quest controller 'c.broken' cannot be initialised and is left out"));
  // Leaving out server id 0 must not be logged at all, unlike the other omissions.
  EXPECT_FALSE(has("c.zero"));

  // One asset listed twice counts once.
  auto graph = controllers->GetQuestController("c.two");
  BundleGroupData_QuestControllers twice;
  twice.Objects = {graph, graph};
  // The errors from the load above would otherwise still be in the log and fail the last check.
  e.log().Clear();
  // Both entries are the same pointer, which is not a clash, whereas the two c.one graphs above
  // were distinct objects under one name.
  controllers->BuildTables(twice);
  EXPECT_EQ(controllers->GetQuestController("c.two"), graph);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST(QuestChains, NextQuestsAndTheExportLinks) {
  engine::Engine e;
  QuestChain chain;
  chain.Name = "Chain";
  chain.QuestList = {"a", "b", "c"};
  EXPECT_EQ(chain.GetNextQuestId("a"), "b");
  // The last quest of a chain and a quest outside it give the same empty answer, so a caller needs
  // HasQuest to tell them apart.
  EXPECT_EQ(chain.GetNextQuestId("c"), std::nullopt);
  EXPECT_EQ(chain.GetNextQuestId("x"), std::nullopt);
  EXPECT_TRUE(chain.HasQuest("b"));
  // Turns the list into links from each quest to its follower: a to b, b to c, and c to nothing.
  // The last quest keeps an entry with an empty value instead of being absent.
  ASSERT_TRUE(chain.OnBeforeSerialize());
  EXPECT_EQ(chain.QuestLinksDictionary.at("b"), "c");
  EXPECT_EQ(chain.QuestLinksDictionary.at("c"), std::nullopt);
  // The list is now a, b, c, a, so a would need two different followers. The call reports failure
  // and the links built earlier are emptied, leaving no stale ones behind.
  chain.QuestList.push_back("a");
  EXPECT_FALSE(chain.OnBeforeSerialize());
  EXPECT_TRUE(chain.QuestLinksDictionary.empty());
}

}  // namespace
}  // namespace varnhold

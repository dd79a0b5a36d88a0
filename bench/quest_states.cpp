// The givers' states after one bag change: 300 quest records, 60 quest givers of five quests each, quest
// graphs of 150 nodes whose tip lies at their end. Goal: UpdateQuestStates well under 1 ms on one core,
// each giver worked out once per pass (the same states as once per record).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/npc.h"
#include "core/definitions/npc_definition_manager.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "entities/characters/player_entity.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_graph_assets.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/loaders/quest_groups.h"
#include "quests/player_quest_controller.h"

namespace varnhold {
namespace {

using Json = nlohmann::json;

// Times UpdateQuestStates for a player who has all 300 quests running at their first node. Quest
// graphs and giver graphs are written as JSON, read through the registry and put into the
// definition managers, then joined by name: a giver names its controller graph, and that graph
// names its quests. The player's records and the graph services are set up last, and a check after
// the loop confirms that the states came out as expected.
constexpr int kStateQuests = 300;
constexpr int kStateGivers = 60;
constexpr int kStateNodes = 150;

// Makes a GUID-shaped id from the graph and node numbers. The records use it too, so their
// progress matches a node id exactly.
std::string StateNodeId(int graph, int node) {
  char text[40];
  std::snprintf(text, sizeof text, "%08d-0000-4000-8000-%012d", graph, node);
  return text;
}

// Links stay within one graph, since the target's id is built from the same graph number.
Json StateLink(int graph, int to) { return Json::array({{{"node", StateNodeId(graph, to)}, {"port", "Parent"}}}); }

// Root, 148 dialog pages (the last with a talk tip), complete.
Json StateQuest(int q) {
  Json nodes = Json::array();
  nodes.push_back({{"$type", "RootQuestNode"}, {"id", StateNodeId(q, 0)}, {"ports", {{"Success", StateLink(q, 1)}}}});
  for (int i = 1; i < kStateNodes - 1; ++i) {
    Json page = {{"$type", "DialogDisplayActionNode"},
                 {"id", StateNodeId(q, i)},
                 {"Text", "Page"},
                 {"ports", {{"Success", StateLink(q, i + 1)}}}};
    // Picks node 148, the last page before the completing node 149, so a search for the tip from
    // the root has to pass all the other pages.
    if (i == kStateNodes - 2) {
      page["Tip"] = 2;
      page["TipText"] = "Talk to the giver";
    }
    nodes.push_back(page);
  }
  nodes.push_back({{"$type", "CompleteQuestNode"}, {"id", StateNodeId(q, kStateNodes - 1)}});
  return {{"$type", "QuestNodeGraph"}, {"name", "quest." + std::to_string(q)}, {"nodes", nodes}};
}

// Gives its five quests in turn, each once the one before is complete.
Json StateGiver(int g) {
  // Keeps giver node ids clear of the quest graphs, which use 0 to 299 as their graph number.
  const int id = 100000 + g;
  Json nodes = Json::array();
  nodes.push_back({{"$type", "RootQuestControllerNode"}, {"id", StateNodeId(id, 0)}, {"ports", {{"Success", StateLink(id, 1)}}}});
  // Tests are nodes 1 to 5, their gotos 10 to 14 and the terminal 20. Test i asks whether quest i
  // is complete: Failed goes to the goto that offers it, Success to the next test, or to 20 after
  // the fifth. Giver 2 handles quest.10 to quest.14, and giver 59 ends at quest.299.
  for (int i = 0; i < 5; ++i) {
    const std::string quest = "quest." + std::to_string(g * 5 + i);
    nodes.push_back({{"$type", "RequiredQuestCompletedQuestControllerNode"},
                     {"id", StateNodeId(id, 1 + i)},
                     {"Quests", {quest}},
                     {"ports", {{"Success", StateLink(id, i < 4 ? 2 + i : 20)}, {"Failed", StateLink(id, 10 + i)}}}});
    nodes.push_back({{"$type", "GotoQuestControllerNode"}, {"id", StateNodeId(id, 10 + i)}, {"Quest", quest}});
  }
  nodes.push_back({{"$type", "TerminalQuestControllerNode"}, {"id", StateNodeId(id, 20)}});
  return {{"$type", "QuestControllerNodeGraph"},
          {"name", "ctrl." + std::to_string(g)},
          {"ServerId", g + 1},
          {"nodes", nodes}};
}

void BM_UpdateQuestStatesAfterABagChange(benchmark::State& state) {
  engine::Engine e;
  engine::DataAssetRegistry registry;
  RegisterQuestGraphAssets(registry);
  RegisterQuestDefinitionAssets(registry);
  engine::SceneObject& root = e.activeScene().CreateObject("Definitions");
  auto& quests = root.AddComponent<QuestDefinitionManager>();
  root.AddComponent<QuestChainDefinitionManager>();
  auto& controllers = root.AddComponent<QuestControllerDefinitionManager>();
  auto& npcs = root.AddComponent<NpcDefinitionManager>();

  PlayerEntity* local = nullptr;
  QuestGraphServices services;
  // Captures the variable by reference because the player does not exist yet; copies of services
  // see the value assigned to local further down.
  services.LocalPlayerEntity = [&local] { return local; };
  quests.GraphServices = [services] { return services; };
  BundleGroupData_QuestInstances questGroup;
  for (int q = 0; q < kStateQuests; ++q) {
    auto instance = std::make_shared<QuestInstance>();
    instance->QuestNodeGraph = registry.ReadAs<QuestNodeGraph>(StateQuest(q));
    questGroup.Objects.push_back(instance);
  }
  quests.BuildTables(questGroup);
  BundleGroupData_QuestControllers controllerGroup;
  for (int g = 0; g < kStateGivers; ++g)
    controllerGroup.Objects.push_back(registry.ReadAs<QuestControllerNodeGraph>(StateGiver(g)));
  controllers.BuildTables(controllerGroup);
  BundleGroupData_Npcs npcGroup;
  for (int g = 0; g < kStateGivers; ++g) {
    auto giver = std::make_shared<QuestNpc>();
    giver->ServerData().ServerId = 5000 + g;
    // Must match the name StateGiver writes, which is what ties the giver to its graph.
    giver->QuestNpcData.QuestControllerId = "ctrl." + std::to_string(g);
    npcGroup.Objects.push_back(giver);
  }
  npcs.BuildTables(npcGroup);

  // Every record running, at its root: each giver offers its first quest, whose tip lies 148 pages on.
  PlayerQuestController::QuestList records;
  for (int q = 0; q < kStateQuests; ++q) {
    auto record = std::make_shared<PlayerQuest>();
    record->QuestId = "quest." + std::to_string(q);
    // Node 0 is the root. With no quest marked complete, a giver's first test fails and leads to
    // its first quest.
    record->CurrentProgress = Guid::Parse(StateNodeId(q, 0));
    records.push_back(record);
  }
  PlayerEntity player(Guid::NewGuid(), 0);
  // Set before the quest controller is made, so the graph services already answer with this player
  // when it needs them.
  local = &player;
  auto* controller = player.AddController(std::make_shared<PlayerQuestController>(records));
  std::size_t givers = 0;
  for (auto _ : state) {
    // What the bag-changed event runs.
    controller->UpdateQuestStates();
    // Adds up how many givers a pass worked out; divided by the iterations below, this gives 60
    // when each giver is handled once.
    givers += controller->LastStatePassGivers();
  }
  const auto npc = npcs.GetQuestNpcFromQuestId("quest.0");
  // Checks the result after timing, since a fast pass with wrong states would say nothing. The
  // null test comes first because npc is dereferenced in the second half.
  if (!npc || controller->GetQuestNpcState(*npc) != PlayerQuestState::ActiveReady)
    state.SkipWithError("the first giver does not show its quest ready to talk");
  state.counters["givers_per_pass"] = static_cast<double>(givers) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateQuestStatesAfterABagChange)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();

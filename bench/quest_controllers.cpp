// Every giver's quest for one player: 200 controller graphs of about 50 nodes each, for a player who
// holds 300 quest records. Goal: all 200 walks under 2 ms on one core, and no allocation in a walk.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "core/definitions/npc.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/skills_controller.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/loaders/quest_groups.h"
#include "quests/player_quest_controller.h"

namespace varnhold {
namespace {

using Json = nlohmann::json;

// Writes 200 quest controller graphs as JSON, reads them through the asset registry, and times
// GetQuestIdToStart on all of them for one player. The records, the stat table and the clock are
// fixed so that a walk passes its whole row of tests and ends at the random choice instead of
// stopping early. Links between nodes work by id, so every id and link goes through this function:
// Id(3, 48) gives 00000003-0000-4000-8000-000000000048, 36 characters, which fits the buffer with
// its terminator.
std::string Id(int graph, int node) {
  char text[40];
  std::snprintf(text, sizeof text, "%08d-0000-4000-8000-%012d", graph, node);
  return text;
}

// Sets Attack to 50, against the 10 that the stats tests in Graph ask for.
class NoStats : public IEntityStatsCalculator {
 public:
  void CalculateStats(const NetworkEntity&, StatTable& table) const override { table[StatType::Attack] = 50; }
};

// Root, then 46 tests in a row (completed, active, stats, time since, in turn) whose Success leads on
// and whose Failed ends at a terminal, then a random node over two gotos: 51 nodes.
Json Graph(int g) {
  Json nodes = Json::array();
  // A port holds a list of targets, so even a single link is wrapped in an array.
  auto link = [](int graph, int to) { return Json::array({{{"node", Id(graph, to)}, {"port", "Parent"}}}); };
  nodes.push_back(
      {{"$type", "RootQuestControllerNode"}, {"id", Id(g, 0)}, {"ports", {{"Success", link(g, 1)}}}});
  const char* kinds[] = {"RequiredQuestCompletedQuestControllerNode",
                         "RequiredQuestActiveQuestControllerNode", "RequiredStatsQuestControllerNode",
                         "RequiredTimeSinceStartQuestControllerNode"};
  // The kinds repeat by i % 4, so the row starts with an active test at node 1 and ends with a
  // stats test at node 46, whose Success leads to the random node 47.
  for (int i = 1; i <= 46; ++i) {
    const int kind = i % 4;
    Json node = {{"$type", kinds[kind]},
                 {"id", Id(g, i)},
                 {"ports", {{"Success", link(g, i + 1)}, {"Failed", link(g, 48)}}}};
    // Stays within quest.0 to quest.299, the ids the player holds, whatever g is. For g = 43 and i
    // = 4 it is 305 % 300, so quest.5.
    const std::string quest = "quest." + std::to_string((g * 7 + i) % 300);
    // The braces make a one-element array, while the time test further down takes its quest as a
    // plain string.
    if (kind == 0) node["Quests"] = {quest};
    if (kind == 1) node["Quests"] = {"quest." + std::to_string((g * 7 + i) % 300 + 1000)};  // not held: fails
    // The active test fails for this player, so its Failed port is pointed at the next node as
    // well; left at the terminal, it would end every walk at node 1.
    if (kind == 1) node["ports"]["Failed"] = link(g, i + 1);
    if (kind == 2) node["Stats"] = {{{"StatType", "Attack"}, {"Value", 10}}};
    if (kind == 3) node["Quest"] = quest;
    nodes.push_back(node);
  }
  // Both gotos hang on the one Choices port, so whichever is picked, the walk ends at a goto and
  // not at the terminal.
  nodes.push_back({{"$type", "RandomChoiceQuestControllerNode"},
                   {"id", Id(g, 47)},
                   {"Mode", 3},
                   {"ports",
                    {{"Choices", Json::array({{{"node", Id(g, 49)}, {"port", "Parent"}},
                                              {{"node", Id(g, 50)}, {"port", "Parent"}}})}}}});
  nodes.push_back({{"$type", "TerminalQuestControllerNode"}, {"id", Id(g, 48)}});
  nodes.push_back({{"$type", "GotoQuestControllerNode"}, {"id", Id(g, 49)}, {"Quest", "q.a"}});
  nodes.push_back({{"$type", "GotoQuestControllerNode"}, {"id", Id(g, 50)}, {"Quest", "q.b"}});
  return {{"$type", "QuestControllerNodeGraph"},
          {"name", "ctrl." + std::to_string(g)},
          {"ServerId", g + 1},
          {"nodes", nodes}};
}

void BM_EveryGiversQuest(benchmark::State& state) {
  engine::Engine e;
  engine::DataAssetRegistry registry;
  RegisterQuestDefinitionAssets(registry);
  QuestControllerServices services;
  // A fixed clock, 14 days after the records' start date, keeps the time tests at the same answer
  // however long the benchmark runs.
  const DateTime now(2026, 3, 15, 10, 42, 17, DateTimeKind::Utc);
  services.ServerUtcNow = [now] { return now; };
  std::vector<std::shared_ptr<QuestControllerNodeGraph>> graphs;
  for (int g = 0; g < 200; ++g) {
    graphs.push_back(registry.ReadAs<QuestControllerNodeGraph>(Graph(g)));
    // The services, and with them the clock, are handed over here, before the first walk.
    graphs.back()->Initialize(services);
  }
  PlayerQuestController::QuestList records;
  // The ids cover the full range the graphs draw from, and all are complete, as the completed
  // tests need.
  for (int q = 0; q < 300; ++q) {
    auto record = std::make_shared<PlayerQuest>();
    record->QuestId = "quest." + std::to_string(q);
    record->Complete = true;
    record->StartDate = DateTime(2026, 3, 1, DateTimeKind::Utc);
    record->FinishDate = DateTime(2026, 3, 2, DateTimeKind::Utc);
    records.push_back(record);
  }
  PlayerEntity player(Guid::NewGuid(), 0);
  player.AddController(std::make_shared<PlayerQuestController>(records));
  player.AddController(std::make_shared<StatsController>(std::make_shared<NoStats>()));
  player.AddController(std::make_shared<SkillsController>(std::vector<Skill>{}));
  long long offered = 0;
  long long allocations = 0;
  for (auto _ : state) {
    // Read inside the loop, around the walks alone, so allocations made by the benchmark harness
    // between passes are not counted.
    const long long before = g_allocations.load();
    for (const auto& graph : graphs) {
      bool failing = false;
      auto quest = graph->GetQuestIdToStart(&player, failing);
      offered += quest.has_value();
    }
    allocations += g_allocations.load() - before;
  }
  benchmark::DoNotOptimize(offered);
  // At most 200, one per graph. A lower figure means that some walks ended without a quest and may
  // have been shorter than intended.
  state.counters["offers_per_pass"] = static_cast<double>(offered) / static_cast<double>(state.iterations());
  state.counters["allocations_per_walk"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * graphs.size());
}
BENCHMARK(BM_EveryGiversQuest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();

/*
 * Builds small quest controller graphs from JSON and checks which quest a walk from the root ends
 * at, whether the fail flag goes up and what is logged. The JSON helpers number the nodes and link
 * their ports; the fixture reads and initialises a graph against fake services, and Walk runs it
 * for the fixture's player. Recorded quests, the stats map and a fixed clock are what the nodes
 * look at. Record replaces the player, so a test has to fetch player.get() again afterwards.
 * Seeds, waiting times, possible quests and exports are asked of the loaded nodes or graph
 * directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/definitions/npc.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/skills_controller.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/loaders/quest_groups.h"
#include "quests/player_quest_controller.h"
#include "shared/util/random.h"
#include "shared/util/tarnwick_random.h"

namespace varnhold {
namespace {

using Json = nlohmann::json;

// Pads the number to twelve digits in the GUID's last group, so 98 gives
// 00000000-0000-0000-0000-000000000098. The 36 characters and their terminator fit the buffer.
std::string ControllerNodeId(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
  return text;
}

// Links pair a port name with target ids, whose order is kept in the port's list. Callers may pass
// {} for the fields: that is a null value, which the first assignment below turns into an object.
Json ControllerNodeJson(const std::string& type, int id, Json fields = Json::object(),
                        std::vector<std::pair<std::string, std::vector<int>>> links = {}) {
  Json node = fields;
  node["$type"] = type;
  node["id"] = ControllerNodeId(id);
  Json ports = Json::object();
  for (const auto& [port, targets] : links) {
    Json list = Json::array();
    for (int t : targets) list.push_back({{"node", ControllerNodeId(t)}, {"port", "Parent"}});
    ports[port] = list;
  }
  // A node without links gets no ports key at all, which is how the tests below make dead ends,
  // terminals and an unconnected root.
  if (!ports.empty()) node["ports"] = ports;
  return node;
}
// A two-way node whose Success leads to goto 98 ("yes") and Failed to goto 99 ("no").
Json ControllerTestNode(const std::string& type, Json fields) {
  // Id 2 is fixed because the root in OneTest links to it; 98 and 99 must match the two gotos
  // there.
  return ControllerNodeJson(type, 2, std::move(fields), {{"Success", {98}}, {"Failed", {99}}});
}

// Feeds the stats controller from a map the fixture owns. It keeps just the pointer, so the map
// has to outlive it, and each calculation reads the values held at that moment.
class ControllerTestStats : public IEntityStatsCalculator {
 public:
  explicit ControllerTestStats(const std::map<StatType, std::int32_t>* stats) : _stats(stats) {}
  void CalculateStats(const NetworkEntity&, StatTable& table) const override {
    table.clear();
    for (const auto& [type, value] : *_stats) table[type] = value;
  }

 private:
  const std::map<StatType, std::int32_t>* _stats;
};

struct ControllerGraphs : ::testing::Test {
  ControllerGraphs() {
    RegisterQuestDefinitionAssets(registry);
    Rebuild();
    // Captures the fixture, not the time, so a test that assigns now moves the clock for a graph
    // it has already loaded.
    services.ServerUtcNow = [this] { return now; };
    // Gives null for "missing", a Guide for "guide" and a plain Quest for any other id. Each call
    // makes a new instance, so tests have to compare ids, not pointers.
    services.GetQuestInstance = [](const std::string& id) -> std::shared_ptr<QuestInstance> {
      if (id == "missing") return nullptr;
      auto instance = std::make_shared<QuestInstance>();
      instance->QuestNodeGraph = std::make_shared<QuestNodeGraphReference>(id);
      instance->QuestType = id == "guide" ? QuestType::Guide : QuestType::Quest;
      return instance;
    };
  }

  // Initialises the graph with the services before handing it out. It expects that to succeed, so
  // a test for a graph that must be refused reads it from the registry itself.
  std::shared_ptr<QuestControllerNodeGraph> Load(Json nodes) {
    Json j = {{"$type", "QuestControllerNodeGraph"},
              {"name", "ctrl"},
              {"ServerId", 1},
              {"nodes", std::move(nodes)}};
    auto graph = registry.ReadAs<QuestControllerNodeGraph>(j);
    EXPECT_TRUE(graph->Initialize(services));
    return graph;
  }
  // Root -> the node under test -> goto "yes" / goto "no".
  std::shared_ptr<QuestControllerNodeGraph> OneTest(const std::string& type, Json fields) {
    return Load(Json::array({ControllerNodeJson("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
                             ControllerTestNode(type, std::move(fields)),
                             ControllerNodeJson("GotoQuestControllerNode", 98, {{"Quest", "yes"}}),
                             ControllerNodeJson("GotoQuestControllerNode", 99, {{"Quest", "no"}})}));
  }
  // Turns the lack of a quest into "none", so tests can compare plain strings. The flag starts
  // false for each walk, so a raised one comes from this walk.
  std::string Walk(QuestControllerNodeGraph& graph, bool* failing = nullptr) {
    bool flag = false;
    auto id = graph.GetQuestIdToStart(player.get(), flag);
    if (failing) *failing = flag;
    return id.value_or("none");
  }
  // Adds to the records and rebuilds the player around them, which leaves pointers to the old
  // player dangling.
  void Record(const std::string& questId, bool complete, DateTime start, DateTime finish = {}) {
    auto record = std::make_shared<PlayerQuest>();
    record->QuestId = questId;
    record->Complete = complete;
    record->StartDate = start;
    record->FinishDate = finish;
    records.push_back(record);
    Rebuild();
  }
  // A player with the records so far, its stats and no skill experience.
  void Rebuild() {
    // The first call has no player yet and uses the fixed GUID, whose first five bytes the seed
    // test relies on. Later calls keep the present GUID, even one a test has changed.
    const Guid guid = player ? player->PlayerGuid : Guid::Parse("00000001-0002-0003-0405-060708090a0b");
    player = std::make_unique<PlayerEntity>(guid, 0);
    player->AddController(std::make_shared<PlayerQuestController>(records));
    player->AddController(std::make_shared<StatsController>(std::make_shared<ControllerTestStats>(&stats)));
    // With no experience a skill counts as level 1: the Geology cases pass for a Value of 1 and
    // fail for 2.
    player->AddController(std::make_shared<SkillsController>(std::vector<Skill>{}));
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& entry : e.log().Entries())
      if (entry.type == engine::LogType::Error) out.push_back(entry.message);
    return out;
  }

  engine::Engine e;
  engine::DataAssetRegistry registry;
  std::unique_ptr<PlayerEntity> player;
  PlayerQuestController::QuestList records;
  std::map<StatType, std::int32_t> stats{{StatType::Attack, 10}};
  DateTime now{2026, 3, 15, 10, 42, 17, DateTimeKind::Utc};
  QuestControllerServices services;
};

DateTime AtMarch(int day, int hour, int minute, int second = 0) {
  return DateTime(2026, 3, day, hour, minute, second, DateTimeKind::Utc);
}

// Each kind of test on both sides of its rule, at times of our own; now is 15 March 10:42:17.
TEST_F(ControllerGraphs, EveryNodeKindBranchesByItsRule) {
  struct Case {
    const char* name;
    std::string type;
    // An empty quest list passes for active and for completed All, where nothing is left unmet,
    // and fails for completed Any, where no quest can meet it.
    Json fields;
    std::vector<std::tuple<std::string, bool, DateTime, DateTime>> records;
    std::string expected;
    // The fail flag expected after the walk. A "no" from the stats and time nodes raises it,
    // unless AllowFailRequirements is false; a "no" from the active and completed nodes does not.
    bool failing;
  };
  const DateTime none{};
  // Time since start or finish is a duration that has to be exceeded. A start at 10:41:17 is
  // exactly one minute old and answers no; at 10:41:16 it is 61 seconds old and answers yes. For
  // the daily interval, a finish at 10:42:16 the day before is over by one second, while one at
  // 20:00 is just 14:42:17 old. An open quest passes for Start and fails for Finish.
  const Case cases[] = {
      {"active: held and open",
       "RequiredQuestActiveQuestControllerNode",
       {{"Quests", {"a"}}},
       {{"a", false, AtMarch(15, 9, 0), none}},
       "yes",
       false},
      {"active: complete",
       "RequiredQuestActiveQuestControllerNode",
       {{"Quests", {"a"}}},
       {{"a", true, AtMarch(15, 9, 0), none}},
       "no",
       false},
      {"active: one of two missing",
       "RequiredQuestActiveQuestControllerNode",
       {{"Quests", {"a", "b"}}},
       {{"a", false, AtMarch(15, 9, 0), none}},
       "no",
       false},
      {"active: empty list",
       "RequiredQuestActiveQuestControllerNode",
       {{"Quests", Json::array()}},
       {},
       "yes",
       false},
      {"completed All: both",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a", "b"}}},
       {{"a", true, AtMarch(1, 0, 0), none}, {"b", true, AtMarch(2, 0, 0), none}},
       "yes",
       false},
      {"completed All: one open",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a", "b"}}},
       {{"a", true, AtMarch(1, 0, 0), none}, {"b", false, AtMarch(2, 0, 0), none}},
       "no",
       false},
      {"completed All: empty list",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", Json::array()}, {"Mode", 0}},
       {},
       "yes",
       false},
      {"completed Any: one",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a", "b"}}, {"Mode", 1}},
       {{"b", true, AtMarch(2, 0, 0), none}},
       "yes",
       false},
      {"completed Any: empty list",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", Json::array()}, {"Mode", 1}},
       {},
       "no",
       false},
      {"completed Minute: same minute",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a"}}, {"Expiry", 1}},
       {{"a", true, AtMarch(15, 10, 42, 1), none}},
       "yes",
       false},
      {"completed Minute: last minute",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a"}}, {"Expiry", 1}},
       {{"a", true, AtMarch(15, 10, 41, 59), none}},
       "no",
       false},
      {"completed Hourly: same hour",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a"}}, {"Expiry", 2}},
       {{"a", true, AtMarch(15, 10, 0), none}},
       "yes",
       false},
      {"completed Hourly: last hour",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a"}}, {"Expiry", 2}},
       {{"a", true, AtMarch(15, 9, 59), none}},
       "no",
       false},
      {"completed Daily: today",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a"}}, {"Expiry", 3}},
       {{"a", true, AtMarch(15, 0, 0), none}},
       "yes",
       false},
      {"completed Daily: started 23:59 yesterday",
       "RequiredQuestCompletedQuestControllerNode",
       {{"Quests", {"a"}}, {"Expiry", 3}},
       {{"a", true, AtMarch(14, 23, 59), AtMarch(15, 0, 10)}},
       "no",
       false},
      {"stats: met",
       "RequiredStatsQuestControllerNode",
       {{"Stats", {{{"StatType", "Attack"}, {"Value", 10}}, Json::object()}}},
       {},
       "yes",
       false},
      {"stats: not met",
       "RequiredStatsQuestControllerNode",
       {{"Stats", {{{"StatType", "Attack"}, {"Value", 11}}}}},
       {},
       "no",
       true},
      {"stats: not met, no fail flag",
       "RequiredStatsQuestControllerNode",
       {{"AllowFailRequirements", false}, {"Stats", {{{"StatType", "Attack"}, {"Value", 11}}}}},
       {},
       "no",
       false},
      {"stats: skill level 1 met",
       "RequiredStatsQuestControllerNode",
       {{"Stats", {{{"IsSkill", true}, {"SkillType", "Geology"}, {"Value", 1}}}}},
       {},
       "yes",
       false},
      {"stats: skill level 2 not met",
       "RequiredStatsQuestControllerNode",
       {{"Stats", {{{"IsSkill", true}, {"SkillType", "Geology"}, {"Value", 2}}}}},
       {},
       "no",
       true},
      {"since Start: no record",
       "RequiredTimeSinceStartQuestControllerNode",
       {{"Quest", "a"}},
       {},
       "yes",
       false},
      {"since Start: active",
       "RequiredTimeSinceStartQuestControllerNode",
       {{"Quest", "a"}},
       {{"a", false, AtMarch(15, 10, 42), none}},
       "yes",
       false},
      {"since Finish: active",
       "RequiredTimeSinceStartQuestControllerNode",
       {{"Quest", "a"}, {"Action", 10}},
       {{"a", false, AtMarch(15, 10, 0), none}},
       "no",
       true},
      {"since Start, minute: exactly one minute",
       "RequiredTimeSinceStartQuestControllerNode",
       {{"Quest", "a"}},
       {{"a", true, AtMarch(15, 10, 41, 17), none}},
       "no",
       true},
      {"since Start, minute: one minute and a second",
       "RequiredTimeSinceStartQuestControllerNode",
       {{"Quest", "a"}},
       {{"a", true, AtMarch(15, 10, 41, 16), none}},
       "yes",
       false},
      {"since Finish, daily: a day and a second",
       "RequiredTimeSinceStartQuestControllerNode",
       {{"Quest", "a"}, {"Action", 10}, {"TimeSinceInterval", 1}},
       {{"a", true, AtMarch(13, 0, 0), AtMarch(14, 10, 42, 16)}},
       "yes",
       false},
      {"since Finish, daily: yesterday evening",
       "RequiredTimeSinceStartQuestControllerNode",
       {{"Quest", "a"}, {"Action", 10}, {"TimeSinceInterval", 1}},
       {{"a", true, AtMarch(13, 0, 0), AtMarch(14, 20, 0)}},
       "no",
       true},
  };
  for (const Case& c : cases) {
    // The cases share the id "a", so a record left from one case would answer the next.
    records.clear();
    Rebuild();
    for (const auto& [id, complete, start, finish] : c.records) Record(id, complete, start, finish);
    auto graph = OneTest(c.type, c.fields);
    bool failing = false;
    EXPECT_EQ(Walk(*graph, &failing), c.expected) << c.name;
    EXPECT_EQ(failing, c.failing) << c.name;
  }
  // Without the controllers the tests fail.
  PlayerEntity bare(Guid::NewGuid(), 0);
  bool failing = false;
  auto stats = OneTest("RequiredStatsQuestControllerNode", Json::object());
  EXPECT_EQ(stats->GetQuestIdToStart(&bare, failing).value_or("none"), "no");
  auto active = OneTest("RequiredQuestActiveQuestControllerNode", Json::object());
  EXPECT_EQ(active->GetQuestIdToStart(&bare, failing).value_or("none"), "no");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A failing node sets the flag for the whole walk, even when a later node passes.
TEST_F(ControllerGraphs, TheFailFlagStaysOnceRaised) {
  // The record is 17 seconds old. Node 2 passes with Attack 10 against 1, node 3 fails its
  // one-minute wait and raises the flag, node 4 passes on an empty list, and node 5 ends the walk
  // without a quest.
  Record("a", true, AtMarch(15, 10, 42));
  auto graph = Load(Json::array({
      ControllerNodeJson("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
      ControllerNodeJson("RequiredStatsQuestControllerNode", 2,
                         {{"Stats", {{{"StatType", "Attack"}, {"Value", 1}}}}},
                         {{"Success", {3}}, {"Failed", {99}}}),
      ControllerNodeJson("RequiredTimeSinceStartQuestControllerNode", 3, {{"Quest", "a"}},
                         {{"Success", {98}}, {"Failed", {4}}}),
      ControllerNodeJson("RequiredQuestActiveQuestControllerNode", 4, {{"Quests", Json::array()}},
                         {{"Success", {5}}, {"Failed", {99}}}),
      ControllerNodeJson("TerminalQuestControllerNode", 5),
      ControllerNodeJson("GotoQuestControllerNode", 98, {{"Quest", "yes"}}),
      ControllerNodeJson("GotoQuestControllerNode", 99, {{"Quest", "no"}}),
  }));
  bool failing = false;
  EXPECT_EQ(Walk(*graph, &failing), "none");
  EXPECT_TRUE(failing);
}

// A cycle, a dead end and a graph without root each answer no quest with their logged reason.
TEST_F(ControllerGraphs, BrokenGraphsAnswerNoneAndLog) {
  // In the cycle both ports of each node lead to the other, so the walk cannot leave whichever way
  // a test answers. All three graphs still pass Initialize, as Load expects; the reason shows up
  // during the walk.
  const std::pair<Json, std::string> cases[] = {
      {Json::array({ControllerNodeJson("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
                    ControllerNodeJson("RequiredQuestActiveQuestControllerNode", 2, {},
                                       {{"Success", {3}}, {"Failed", {3}}}),
                    ControllerNodeJson("RequiredQuestActiveQuestControllerNode", 3, {},
                                       {{"Success", {2}}, {"Failed", {2}}})}),
       "QuestController GetQuestToStart timeout. Likely loop in graph ctrl"},
      {Json::array({ControllerNodeJson("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
                    ControllerNodeJson("RandomChoiceQuestControllerNode", 2, {{"Mode", 3}})}),
       "Missing ITerminalQuestControllerNode on graph 'ctrl'"},
      {Json::array({ControllerNodeJson("TerminalQuestControllerNode", 5)}),
       "QuestController GetQuestToStart: no RootQuestControllerNode in graph ctrl"},
  };
  for (const auto& [nodes, message] : cases) {
    e.log().Clear();
    auto graph = Load(nodes);
    EXPECT_EQ(Walk(*graph), "none") << message;
    EXPECT_EQ(Errors(), std::vector<std::string>{message});
  }
}

// A terminal reached on the thousandth step still counts; one step more is the step limit.
TEST_F(ControllerGraphs, TheWalkTakesAtMostAThousandSteps) {
  // With 999 tests the goto is the thousandth node after the root, which does not count itself;
  // with 1000 tests it is one node too far.
  for (const auto& [tests, expected] :
       std::vector<std::pair<int, std::string>>{{999, "yes"}, {1000, "none"}}) {
    Json nodes = Json::array({ControllerNodeJson("RootQuestControllerNode", 1, {}, {{"Success", {10}}})});
    for (int i = 0; i < tests; ++i) {
      // Tests take ids 10 to 1009 at most, clear of the goto's 5000. For 999 tests the last has i
      // = 998 and id 1008, and links to 5000. Both ports lead on, so the answer does not change
      // the length.
      const int next = i + 1 < tests ? 11 + i : 5000;
      nodes.push_back(ControllerNodeJson("RequiredQuestActiveQuestControllerNode", 10 + i, {},
                                         {{"Success", {next}}, {"Failed", {next}}}));
    }
    nodes.push_back(ControllerNodeJson("GotoQuestControllerNode", 5000, {{"Quest", "yes"}}));
    e.log().Clear();
    auto graph = Load(nodes);
    EXPECT_EQ(Walk(*graph), expected) << tests;
    EXPECT_EQ(Errors().size(), expected == "none" ? 1u : 0u) << tests;
  }
}

// The branch the random node takes, worked out with the shared generator from the GUID's first five
// bytes and the cut time.
TEST_F(ControllerGraphs, TheRandomChoiceFollowsTheSharedSeed) {
  auto graph = Load(Json::array({
      ControllerNodeJson("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
      ControllerNodeJson("RandomChoiceQuestControllerNode", 2, {{"Mode", 2}},
                         {{"Choices", {10, 11, 12, 13, 14}}}),
      ControllerNodeJson("GotoQuestControllerNode", 10, {{"Quest", "q0"}}),
      ControllerNodeJson("GotoQuestControllerNode", 11, {{"Quest", "q1"}}),
      ControllerNodeJson("GotoQuestControllerNode", 12, {{"Quest", "q2"}}),
      ControllerNodeJson("GotoQuestControllerNode", 13, {{"Quest", "q3"}}),
      ControllerNodeJson("GotoQuestControllerNode", 14, {{"Quest", "q4"}}),
  }));
  // The graph owns this node, so setting Mode on it changes what the later walks do.
  auto* random = dynamic_cast<RandomChoiceQuestControllerNode*>(graph->FindNode(ControllerNodeId(2)));
  ASSERT_NE(random, nullptr);
  // The worked example: GUID bytes 1 + 0 + 0 + 0 + 2, and 10 + 74 x 3 x 2026 for 10:00 on 15 March.
  random->Mode = QuestRandomNodeMode::Hour;
  EXPECT_EQ(random->GetSeed(player.get()), 449785);
  struct Case {
    const char* guid;
    DateTime time;
    QuestRandomNodeMode mode;
    std::int32_t seed;
  };
  // The mode decides how much of the time stays in the seed: Hour drops minutes and seconds, so
  // 10:42:17 and 10:59:59 share one, Minute adds the 42, and Daily leaves out the hour too. The
  // GUID's first groups are stored low byte first, so the fifth byte is the low byte of the second
  // group: ff in 00ff, but 00 in 5000, whose 50 is not counted.
  const Case cases[] = {
      {"00000001-0002-0003-0405-060708090a0b", AtMarch(15, 10, 42, 17), QuestRandomNodeMode::Hour, 449785},
      {"00000001-0002-0003-0405-060708090a0b", AtMarch(15, 10, 59, 59), QuestRandomNodeMode::Hour, 449785},
      {"00000001-0002-0003-0405-060708090a0b", AtMarch(15, 10, 42, 17), QuestRandomNodeMode::Minute, 449827},
      {"00000001-0002-0003-0405-060708090a0b", AtMarch(15, 23, 59, 59), QuestRandomNodeMode::Daily, 449775},
      {"ffffffff-00ff-0000-0000-000000000000", AtMarch(15, 10, 42, 17), QuestRandomNodeMode::Daily,
       449772 + 1275},
      {"10203040-5000-0000-0000-000000000000", DateTime(2027, 12, 31, 5, 6, 7, DateTimeKind::Utc),
       QuestRandomNodeMode::Minute, 5 + 6 + 365 * 12 * 2027 + 0x40 + 0x30 + 0x20 + 0x10 + 0x00},
  };
  for (const Case& c : cases) {
    player->PlayerGuid = Guid::Parse(c.guid);
    now = c.time;
    random->Mode = c.mode;
    EXPECT_EQ(random->GetSeed(player.get()), c.seed) << c.guid;
    // A new generator with a single draw over the five choices has to agree with the walk, so an
    // extra draw or a reordering of the choices in the node could pick another quest.
    TarnwickRandom generator(c.seed);
    EXPECT_EQ(Walk(*graph), "q" + std::to_string(generator.Next(5))) << c.guid;
  }
}

TEST_F(ControllerGraphs, TimeUntilReadyCountsFromTheRecord) {
  auto graph =
      OneTest("RequiredTimeSinceStartQuestControllerNode", {{"Quest", "a"}, {"TimeSinceInterval", 1}});
  auto* node = dynamic_cast<RequiredTimeSinceStartQuestControllerNode*>(graph->FindNode(ControllerNodeId(2)));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetTimeUntilReady(player.get()), TimeSpan::Zero);
  // Replaces the player, hence the new player.get() in each call below; node belongs to the graph
  // and stays valid.
  Record("a", false, AtMarch(15, 4, 42, 17), AtMarch(14, 10, 42, 17));
  // The start is six hours old, so 24 - 6 = 18 hours are left. The wait is counted although the
  // quest is still open.
  EXPECT_EQ(node->GetTimeUntilReady(player.get()), TimeSpan(18, 0, 0));
  node->Action = RequiredTimeSinceStartQuestControllerNode::QuestAction::Finish;
  EXPECT_EQ(node->GetTimeUntilReady(player.get()), TimeSpan::Zero);
  node->TimeSinceInterval = QuestTimeSinceInterval::OneMinute;
  // The result is not clamped at zero: the finish is 24 hours old, so one minute minus a day gives
  // -23:59:00, written here as 1 s - 1 day + 59 s.
  EXPECT_EQ(node->GetTimeUntilReady(player.get()),
            TimeSpan(0, 0, 1) - TimeSpan(1, 0, 0, 0) + TimeSpan(0, 0, 59));
}

TEST_F(ControllerGraphs, PossibleQuestsListEveryGotoAndLogTheUnknown) {
  // No branch is drawn here: the goto behind each choice is looked up. Ids 10 and 12 both give "a"
  // and the duplicate stays. Id 11 gets a null instance, so it is left out with an error and the
  // others still come through.
  auto graph = Load(Json::array({
      ControllerNodeJson("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
      ControllerNodeJson("RandomChoiceQuestControllerNode", 2, {}, {{"Choices", {10, 11, 12}}}),
      ControllerNodeJson("GotoQuestControllerNode", 10, {{"Quest", "a"}}),
      ControllerNodeJson("GotoQuestControllerNode", 11, {{"Quest", "missing"}}),
      ControllerNodeJson("GotoQuestControllerNode", 12, {{"Quest", "a"}}),
  }));
  std::vector<std::string> ids;
  for (const auto& quest : graph->GetPossibleQuests()) ids.push_back(quest->QuestNodeGraph->Id());
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(Errors(), std::vector<std::string>{
                          "Error occurred while Getting Possible Quests in QuestControllerNodeGraph "
                          "ctrl. GotoNode: " +
                          ControllerNodeId(11) + ". Error: quest 'missing' is not loaded"});
}

TEST_F(ControllerGraphs, ExportsEveryNodeOrFailsTheGraph) {
  auto graph = Load(Json::array({
      ControllerNodeJson("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
      ControllerNodeJson("RequiredQuestCompletedQuestControllerNode", 2,
                         {{"Quests", {"a"}}, {"Mode", 1}, {"Expiry", 3}},
                         {{"Success", {3}}, {"Failed", {4}}}),
      ControllerNodeJson("RandomChoiceQuestControllerNode", 3, {{"Mode", 1}}, {{"Choices", {5, 4}}}),
      ControllerNodeJson("GotoQuestControllerNode", 4, {{"Quest", "guide"}}),
      ControllerNodeJson("TerminalQuestControllerNode", 5),
  }));
  // The exported records follow the order of the nodes in the JSON, so index 1 is node 2. The name
  // hides the fixture's own records in this test.
  auto records = graph->ExportNodes();
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 5u);
  EXPECT_EQ((*records)[0]->Children, (std::vector<Guid>{Guid::Parse(ControllerNodeId(2))}));
  auto completed = std::dynamic_pointer_cast<RequiredQuestCompletedQuestControllerNodeData>((*records)[1]);
  ASSERT_NE(completed, nullptr);
  EXPECT_EQ(completed->RequiredCompletedQuestIds, std::vector<std::string>{"a"});
  EXPECT_EQ(completed->Mode, QuestCompletedMode::Any);
  EXPECT_EQ(completed->Expiry, QuestCompletedExpiry::Daily);
  EXPECT_EQ(completed->Children,
            (std::vector<Guid>{Guid::Parse(ControllerNodeId(3)), Guid::Parse(ControllerNodeId(4))}));
  // Choices keep the order of their links, 5 before 4, not the order of the ids.
  EXPECT_EQ((*records)[2]->Children,
            (std::vector<Guid>{Guid::Parse(ControllerNodeId(5)), Guid::Parse(ControllerNodeId(4))}));
  auto go = std::dynamic_pointer_cast<GotoQuestControllerNodeData>((*records)[3]);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->QuestId, "guide");
  // The type is not in the node's JSON; it comes from the instance the service returns for
  // "guide".
  EXPECT_EQ(go->QuestType, QuestType::Guide);
  EXPECT_TRUE((*records)[4]->Children.empty());
  EXPECT_EQ((*records)[4]->Type, QuestControllerNodeType::TerminalQuestControllerNode);

  // A goto without its quest fails the graph's export as a whole.
  dynamic_cast<GotoQuestControllerNode*>(graph->FindNode(ControllerNodeId(4)))->Quest.clear();
  EXPECT_FALSE(graph->ExportNodes());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("QuestControllerNodeGraph ctrl cannot be exported"), std::string::npos);
}

TEST_F(ControllerGraphs, AnUnconnectedPortFailsTheInitialisation) {
  // The root gets no links, so its Success port has no target. Load would not do here, since it
  // expects Initialize to succeed.
  Json j = {{"$type", "QuestControllerNodeGraph"},
            {"name", "ctrl"},
            {"nodes", Json::array({ControllerNodeJson("RootQuestControllerNode", 1)})}};
  auto graph = registry.ReadAs<QuestControllerNodeGraph>(j);
  EXPECT_FALSE(graph->Initialize(services));
  ASSERT_EQ(Errors().size(), 1u);
  // Searching backwards from position 0 can match just at the start, so the message may go on
  // after the graph's name.
  EXPECT_EQ(Errors()[0].rfind(
                "Error occurred while initializing QuestControllerNodes in QuestControllerNodeGraph ctrl", 0),
            0u);
}

}  // namespace
}  // namespace varnhold

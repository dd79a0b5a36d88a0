// The sandbox's quest runner over each node kind that the server decides: condition checks of every kind,
// weighted choices, spawns, despawns, teleports (and their failed branch), quest starts, collect counts,
// and a controller's stat checks and seeded random choices drawn as the client draws them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/sandbox_quests.h"
#include "shared/quests/quest_node_rules.h"

namespace varnhold {
namespace {

// Builds small quest graphs in memory, runs them through SandboxQuests and checks which node the
// record ends on. Node ids are small integers turned into Guids, so that edges and expected ends
// read as plain numbers. The player and the world are played by callbacks on SandboxQuestAccess,
// which supply facts such as a level or a roll, or note what the runner asked for; a test sets the
// ones its node needs. Where the node under test sits before two completing nodes, ending on 3 or
// 4 tells which way was taken. The last test asks a controller for a quest id instead.
Guid NodeId(int n) {
  const std::string digits = std::to_string(n);
  return Guid::Parse("00000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits);
}

// Children keep the order given, and that order carries meaning: for a node with two ways the
// first is success and the second is failure. Returning the concrete type lets a test fill in that
// type's own fields before the node goes into a graph.
template <class T>
std::shared_ptr<T> Node(QuestNodeType type, int id, std::vector<int> children) {
  auto node = std::make_shared<T>();
  node->Type = type;
  node->Id = NodeId(id);
  for (int child : children) node->Children.push_back(NodeId(child));
  return node;
}

// Without children a run has nowhere to go from here, so the id left in CurrentProgress names the
// way that led to it.
std::shared_ptr<QuestNodeData> Complete(int id) {
  return Node<QuestNodeData>(QuestNodeType::CompleteQuestNode, id, {});
}

// One quest: root 1 -> the node under test 2 -> its first way 3 (complete) or its second 4 (complete).
std::shared_ptr<const QuestPackExport> OneNodeQuest(std::shared_ptr<QuestNodeData> node) {
  auto pack = std::make_shared<QuestPackExport>();
  QuestGraphExport quest{"q", QuestType::Quest, false, NodeId(1), {}};
  // The root's only child is 2, so the node passed in must have been built with id 2, and its
  // children must be 3 or 4 to be found in this graph.
  quest.Nodes = {Node<QuestNodeData>(QuestNodeType::RootQuestNode, 1, {2}), std::move(node), Complete(3),
                 Complete(4)};
  pack->Quests["q"] = quest;
  return pack;
}

// Where the record ends after it starts and runs on.
Guid RunFromRoot(const SandboxQuests& quests, const SandboxQuestAccess& access) {
  // The refusal is not handed back, so a test that cares about it calls Start itself.
  std::optional<InfoTypes> refusal;
  auto record = quests.Start("q", DateTime(), access, refusal);
  // An EXPECT, because the ASSERT macros need a function that returns void. If no record came
  // back, the empty Guid below keeps the optional from being dereferenced and makes the caller's
  // comparison fail too.
  EXPECT_TRUE(record.has_value());
  return record ? record->CurrentProgress : Guid();
}

// The data is text whatever the condition: a number for a level, a quest id for a quest, "True" or
// "False" for guild and friend. The node leads to 3 when the condition is met and to 4 when it is
// not.
std::shared_ptr<CheckConditionQuestNodeData> Condition(QuestCondition condition, QuestConditionOperator op,
                                                       std::string data) {
  auto node = Node<CheckConditionQuestNodeData>(QuestNodeType::CheckConditionQuestNode, 2, {3, 4});
  node->QuestCondition = condition;
  node->QuestConditionOperator = op;
  node->Data = std::move(data);
  return node;
}

TEST(SandboxQuestNodes, AConditionTakesItsSuccessOrItsFailedWayByThePlayersFacts) {
  // A record that exists but is not complete: it meets HasAccepted and does not meet HasCompleted.
  // The copy below with Complete set meets HasCompleted.
  SandboxQuestRecord other;
  other.QuestId = "other";
  struct Case {
    std::shared_ptr<CheckConditionQuestNodeData> node;
    std::int32_t level;
    bool guild, friends;
    // Empty means that the player has no record of the other quest at all.
    std::optional<SandboxQuestRecord> record;
    bool met;
  };
  SandboxQuestRecord done = other;
  done.Complete = true;
  using C = QuestCondition;
  using O = QuestConditionOperator;
  // The level cases sit on the boundary: against "30" with IsGreaterThanOrEqualTo, level 30 is met
  // and ends on node 3, while 29 is not and ends on node 4.
  const Case cases[] = {
      {Condition(C::PlayerCombatLevel, O::IsGreaterThanOrEqualTo, "30"), 30, false, false, {}, true},
      {Condition(C::PlayerCombatLevel, O::IsGreaterThanOrEqualTo, "30"), 29, false, false, {}, false},
      {Condition(C::PlayerCombatLevel, O::IsLessThan, "5"), 4, false, false, {}, true},
      {Condition(C::PlayerCombatLevel, O::Is, "5"), 6, false, false, {}, false},
      // A level that is not a number fails its check.
      {Condition(C::PlayerCombatLevel, O::Is, "five"), 5, false, false, {}, false},
      {Condition(C::Quest, O::HasAccepted, "other"), 1, false, false, other, true},
      {Condition(C::Quest, O::HasAccepted, "other"), 1, false, false, {}, false},
      {Condition(C::Quest, O::HasCompleted, "other"), 1, false, false, other, false},
      {Condition(C::Quest, O::HasCompleted, "other"), 1, false, false, done, true},
      {Condition(C::Guild, O::Is, "True"), 1, true, false, {}, true},
      {Condition(C::Guild, O::Is, "False"), 1, true, false, {}, false},
      {Condition(C::Friend, O::Is, "True"), 1, false, false, {}, false},
      {Condition(C::Friend, O::Is, "False"), 1, false, false, {}, true},
  };
  for (const Case& c : cases) {
    SandboxQuests quests(OneNodeQuest(c.node));
    SandboxQuestAccess access;
    // The callbacks hold the case by reference, which is sound because both the access and its use
    // end within this turn of the loop.
    access.CombatLevel = [&] { return c.level; };
    access.InGuild = [&] { return c.guild; };
    access.HasFriend = [&] { return c.friends; };
    // Answers for "other" alone, so a runner that looked up the wrong id, such as the running
    // quest's "q", would find no record and take the failed way.
    access.Record = [&](const std::string& id) { return id == "other" ? c.record : std::nullopt; };
    EXPECT_EQ(RunFromRoot(quests, access), NodeId(c.met ? 3 : 4))
        << static_cast<int>(c.node->QuestCondition) << " " << c.node->Data << " level " << c.level;
  }
}

TEST(SandboxQuestNodes, AWeightedChoiceFollowsTheRollOverItsChances) {
  auto node = Node<RandomChoiceQuestNodeData>(QuestNodeType::RandomChoiceNode, 2, {3, 4});
  // Chances pair with children by position: 30 belongs to node 3 and 70 to node 4. A roll of 29.9
  // is below 30 and takes node 3; 30.0 is not, but is below 30 + 70 = 100, so it takes node 4.
  node->Chances = {30, 70};
  SandboxQuests quests(OneNodeQuest(node));
  for (auto [roll, way] : {std::pair{0.0, 3}, std::pair{29.9, 3}, std::pair{30.0, 4}, std::pair{99.9, 4}}) {
    SandboxQuestAccess access;
    // The value is copied into a capture of its own, since C++17 does not let a lambda capture a
    // structured binding by name.
    access.Roll = [roll = roll] { return roll; };
    EXPECT_EQ(RunFromRoot(quests, access), NodeId(way)) << roll;
  }
  // With no chances to add up the answer is index 0 whatever the roll, so the index alone does not
  // prove that there is a child to go to.
  EXPECT_EQ(QuestNodeRules::WeightedChoice({}, 50), 0u);
}

TEST(SandboxQuestNodes, SpawnsDespawnsAndQuestStartsAreDoneAsTheGraphReachesThem) {
  // The graph runs 1, 2 (spawn), 5 (despawn), 6 (start quests), 3 (complete). None of the three in
  // the middle waits for an event, so one call to Start has to carry the record through all of
  // them.
  auto spawn = Node<SpawnEntityQuestNodeData>(QuestNodeType::SpawnEntityNode, 2, {5});
  auto spawner = std::make_shared<RandomizedSpawnEntityData>();
  spawner->SpawnerId = 2016;
  spawner->SpawnCount = 2;
  spawn->SpawnerEntities = {spawner};
  auto despawn = Node<DespawnEntityQuestNodeData>(QuestNodeType::DespawnEntityNode, 5, {6});
  // The same spawner id as the spawn above, here as a bare number rather than an entry object.
  despawn->SpawnerEntities = {2016};
  auto start = Node<StartNewQuestNodeData>(QuestNodeType::StartNewQuestNode, 6, {3});
  start->Quests = {"next", "after"};
  // Travels apart from the list: the callback gets both ids in their order and, as its second
  // argument, the one to track.
  start->QuestToTrack = "next";
  auto pack = std::make_shared<QuestPackExport>();
  QuestGraphExport quest{"q", QuestType::Quest, false, NodeId(1), {}};
  quest.Nodes = {Node<QuestNodeData>(QuestNodeType::RootQuestNode, 1, {2}), spawn, despawn, start,
                 Complete(3)};
  pack->Quests["q"] = quest;
  SandboxQuests quests(pack);

  std::vector<std::string> done;
  SandboxQuestAccess access;
  access.Spawn = [&](const SpawnEntityQuestNodeData& n) {
    // Entries are held by a base pointer, so the cast is needed to reach the spawner id and the
    // count.
    const auto* entry = dynamic_cast<const RandomizedSpawnEntityData*>(n.SpawnerEntities.at(0).get());
    done.push_back("spawn " + std::to_string(entry->SpawnerId) + " x" + std::to_string(entry->SpawnCount));
  };
  access.Despawn = [&](const DespawnEntityQuestNodeData& n) {
    done.push_back("despawn " + std::to_string(n.SpawnerEntities.at(0)));
  };
  access.StartQuests = [&](const std::vector<std::string>& ids, const std::string& track) {
    done.push_back("start " + ids.at(0) + "," + ids.at(1) + " track " + track);
  };
  std::optional<InfoTypes> refusal;
  auto record = quests.Start("q", DateTime(), access, refusal);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->Complete);
  // Comparing the whole list checks the order as well, and that nothing was done twice.
  EXPECT_EQ(done, (std::vector<std::string>{"spawn 2016 x2", "despawn 2016", "start next,after track next"}));
}

TEST(SandboxQuestNodes, ATeleportThatCannotBeDoneTakesItsFailedWay) {
  auto node = Node<TeleportActionQuestNodeData>(QuestNodeType::TeleportActionQuestNode, 2, {3, 4});
  // Not a node of the graph: NodeId merely serves as a source of a recognisable Guid, one that the
  // callback must receive unchanged.
  node->EntityInstanceId = NodeId(99);
  node->HealOnTeleport = true;
  SandboxQuests quests(OneNodeQuest(node));
  for (bool can : {true, false}) {
    // Declared inside the loop so that each turn starts as "not asked", and optional so that this
    // differs from being asked with an empty Guid.
    std::optional<std::pair<Guid, bool>> asked;
    SandboxQuestAccess access;
    // The returned value picks the way: true leads to node 3, false to node 4. The heal flag is
    // handed over in both cases.
    access.Teleport = [&](const Guid& to, bool heal) {
      asked = {to, heal};
      return can;
    };
    EXPECT_EQ(RunFromRoot(quests, access), NodeId(can ? 3 : 4));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->first, NodeId(99));
    EXPECT_TRUE(asked->second);
  }
  // Without a world to teleport in, the failed way.
  EXPECT_EQ(RunFromRoot(quests, {}), NodeId(4));
}

// root 1 -> the node under test 2 -> wait for an inspected enemy 5 -> complete 3; its failed way 4 completes.
std::shared_ptr<const QuestPackExport> NodeBeforeAWait(std::shared_ptr<QuestNodeData> node) {
  auto pack = std::make_shared<QuestPackExport>();
  QuestGraphExport quest{"q", QuestType::Quest, false, NodeId(1), {}};
  // The wait has id 5, so the node under test must name 5 as its first child. Node 4 is in the
  // graph even for nodes with a single way, which then do not reach it.
  auto wait = Node<WaitForEventQuestNodeData>(QuestNodeType::WaitForEventNode, 5, {3});
  wait->QuestEvent = QuestEvent::InspectEnemy;
  quest.Nodes = {Node<QuestNodeData>(QuestNodeType::RootQuestNode, 1, {2}), std::move(node), wait,
                 Complete(3), Complete(4)};
  pack->Quests["q"] = quest;
  return pack;
}

TEST(SandboxQuestNodes, ANodeTheServerRunsBeforeAWaitRunsOnceHoweverOftenTheRecordIsAskedOn) {
  int runs = 0;
  SandboxQuestAccess access;
  // Counts the call and reports success in one expression: the counter is at least 1 after the
  // increment, so the result is true. All the callbacks share this counter, whichever node is
  // being tried.
  access.Give = [&](const std::vector<ItemIdQuantityData>&) { return ++runs > 0; };
  access.Take = access.Give;
  access.Spawn = [&](const SpawnEntityQuestNodeData&) { ++runs; };
  access.Despawn = [&](const DespawnEntityQuestNodeData&) { ++runs; };
  access.Teleport = [&](const Guid&, bool) { return ++runs > 0; };
  access.StartQuests = [&](const std::vector<std::string>&, const std::string&) { ++runs; };
  using T = QuestNodeType;
  auto give = Node<GiveItemActionQuestNodeData>(T::GiveItemActionQuestNode, 2, {5, 4});
  give->Items = {{7, 3}};
  // The nodes that can fail list 4 as their second child; the spawn, despawn and quest start have
  // only the way to the wait.
  const std::shared_ptr<QuestNodeData> nodes[] = {
      give,
      Node<TakeItemActionQuestNodeData>(T::TakeItemActionQuestNode, 2, {5, 4}),
      Node<SpawnEntityQuestNodeData>(T::SpawnEntityNode, 2, {5}),
      Node<DespawnEntityQuestNodeData>(T::DespawnEntityNode, 2, {5}),
      Node<TeleportActionQuestNodeData>(T::TeleportActionQuestNode, 2, {5, 4}),
      Node<StartNewQuestNodeData>(T::StartNewQuestNode, 2, {5}),
  };
  for (const auto& node : nodes) {
    runs = 0;
    SandboxQuests quests(NodeBeforeAWait(node));
    std::optional<InfoTypes> refusal;
    auto record = quests.Start("q", DateTime(), access, refusal);
    ASSERT_TRUE(record);
    // The record waits on the node it ran, where the client looks for the wait's event.
    EXPECT_EQ(record->CurrentProgress, NodeId(2));
    // Progress returns false when the record did not move. A node that ran again on each request
    // would bring the count to 1 + 5 = 6 here, before the MoveTo below is even tried.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(quests.Progress(*record, DateTime(), access, refusal));
    // A talk that names the node the record stands on moves nothing either.
    quests.MoveTo(*record, NodeId(2), DateTime(), access, refusal);
    EXPECT_EQ(runs, 1) << static_cast<int>(node->Type);
    EXPECT_EQ(record->CurrentProgress, NodeId(2));
    EXPECT_FALSE(record->Complete);
    // Only the wait's event moves it on.
    EXPECT_NE(quests.WaitingFor(*record, QuestEvent::InspectEnemy, std::nullopt), nullptr);
    // Being asked on while it waits is not a refusal: the player must not be shown a message for
    // it.
    EXPECT_EQ(refusal, std::nullopt);
  }
}

TEST(SandboxQuestNodes, AGiveThatFoundNoRoomIsTriedAgainAndGivesOnceThereIsRoom) {
  // The give has no failed way: the record stays on it, having given nothing.
  auto give = Node<GiveItemActionQuestNodeData>(QuestNodeType::GiveItemActionQuestNode, 2, {5});
  give->Items = {{7, 3}};
  SandboxQuests quests(NodeBeforeAWait(give));
  bool room = false;
  int given = 0;
  SandboxQuestAccess access;
  // Returning false means that nothing was handed over, so only calls that found room are counted.
  access.Give = [&](const std::vector<ItemIdQuantityData>&) {
    if (room) ++given;
    return room;
  };
  std::optional<InfoTypes> refusal;
  auto record = quests.Start("q", DateTime(), access, refusal);
  ASSERT_TRUE(record);
  // Start gives back a record and a refusal together: the quest has begun, and the refusal tells
  // why its first action is still undone.
  EXPECT_EQ(refusal, InfoTypes::MakeSpaceForRewardItems);
  EXPECT_EQ(record->CurrentProgress, NodeId(2));
  room = true;
  // The refusal is an output that the test carries from call to call, so it is cleared for the
  // check below to see only what came after there was room.
  refusal.reset();
  EXPECT_FALSE(quests.Progress(*record, DateTime(), access, refusal));  // given; it stays for the wait
  // If the give were not remembered as done, these four calls would raise the count from 1 to 5.
  for (int i = 0; i < 4; ++i) quests.Progress(*record, DateTime(), access, refusal);
  EXPECT_EQ(given, 1);
  EXPECT_EQ(refusal, std::nullopt);
  // The record stands on node 2 both before and after the give, so CurrentProgress alone does not
  // tell whether the items were handed over.
  EXPECT_EQ(record->CurrentProgress, NodeId(2));
}

TEST(SandboxQuestNodes, CollectedObjectsCountUntilTheStepIsMetAndTravelAsTheClientReadsThem) {
  auto collect = Node<CollectStaticObjectsRequirementQuestNodeData>(
      QuestNodeType::CollectStaticObjectsRequirementQuestNode, 2, {3, 4});
  // Lets the record leave the step by a plain Progress call once the count is met.
  collect->AutoProgressOnComplete = true;
  auto entry = std::make_shared<StaticObjectQuantityQuestData>();
  entry->StaticObjectId = 2003;
  entry->Quantity = 2;
  collect->StaticObjectsToCollectData = {entry};
  SandboxQuests quests(OneNodeQuest(collect));
  std::optional<InfoTypes> refusal;
  auto record = quests.Start("q", DateTime(), {}, refusal);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->CurrentProgress, NodeId(2));  // waits for the objects

  // Starts as true so that the false expected after an object that does not count shows that
  // CountCollect writes it in that case too.
  bool movesOn = true;
  EXPECT_FALSE(quests.CountCollect(*record, 2004, movesOn));  // another object
  EXPECT_FALSE(movesOn);
  // The return value says that the object counted, movesOn that the step is now met. With two
  // wanted, the first gives true and false, the second true and true.
  EXPECT_TRUE(quests.CountCollect(*record, 2003, movesOn));
  EXPECT_FALSE(movesOn);
  EXPECT_FALSE(quests.Progress(*record, DateTime(), {}, refusal));  // one of two
  auto wire = quests.ToWire(*record);
  // A raw pointer into the wire object, which therefore has to stay alive while the progress is
  // read.
  auto* progress =
      dynamic_cast<CollectStaticObjectsQuestProgress*>(wire->Data->NodeProgressData.at(NodeId(2)).get());
  ASSERT_NE(progress, nullptr);
  ASSERT_EQ(progress->CollectedObjectsProgress.size(), 1u);
  EXPECT_EQ(progress->CollectedObjectsProgress[0]->StaticObjectId, 2003);
  EXPECT_EQ(progress->CollectedObjectsProgress[0]->Quantity, 1);

  EXPECT_TRUE(quests.CountCollect(*record, 2003, movesOn));
  EXPECT_TRUE(movesOn);
  // Counting does not move the record by itself; this call takes it to node 3, where it completes.
  EXPECT_TRUE(quests.Progress(*record, DateTime(), {}, refusal));
  EXPECT_TRUE(record->Complete);
  EXPECT_EQ(record->CurrentProgress, NodeId(3));
  // Past its number nothing more counts.
  EXPECT_FALSE(quests.CountCollect(*record, 2003, movesOn));
}

TEST(SandboxQuestNodes, AControllersStatCheckAndSeededChoiceGiveWhatTheClientPredicts) {
  using T = QuestControllerNodeType;
  // The graph: root 1 leads to the stat check 2, which goes on to the random choice 3 when met and
  // to the terminal node 9 when not. The choice leads to one of 4, 5 and 6, which name quests a, b
  // and c.
  auto pack = std::make_shared<QuestPackExport>();
  QuestControllerExport controller;
  controller.Root = NodeId(1);
  // Node above builds quest nodes only; a controller's nodes have a type enum and a base class of
  // their own.
  auto node = [](T type, int id, std::vector<int> children) {
    auto n = std::make_shared<QuestControllerNodeData>();
    n->Type = type;
    n->Id = NodeId(id);
    for (int child : children) n->Children.push_back(NodeId(child));
    return n;
  };
  auto stats = std::make_shared<RequiredStatsQuestControllerNodeData>();
  stats->Type = T::RequiredStatsQuestControllerNode;
  stats->Id = NodeId(2);
  stats->Children = {NodeId(3), NodeId(9)};
  StatValue strength;
  strength.IsSkill = true;
  strength.SkillType = SkillType::Strength;
  // The level must be at least 10: the test tries 9, which fails, and 10, which passes.
  strength.Value = 10;
  stats->Requirements.Stats = {strength};
  auto random = std::make_shared<RandomChoiceQuestControllerNodeData>();
  random->Type = T::RandomChoiceQuestControllerNode;
  random->Id = NodeId(3);
  random->Mode = QuestRandomNodeMode::Daily;
  random->Children = {NodeId(4), NodeId(5), NodeId(6)};
  auto go = [](int id, std::string quest) {
    auto n = std::make_shared<GotoQuestControllerNodeData>();
    n->Type = T::GotoQuestControllerNode;
    n->Id = NodeId(id);
    n->QuestId = std::move(quest);
    return n;
  };
  controller.Nodes = {
      node(T::RootQuestControllerNode, 1, {2}),   stats, random, go(4, "a"), go(5, "b"), go(6, "c"),
      node(T::TerminalQuestControllerNode, 9, {})};
  pack->Controllers["ctrl"] = controller;
  SandboxQuests quests(pack);

  const Guid player = Guid::Parse("5a6b7c8d-1111-4222-8333-944455556666");
  // This moment is 08:00 UTC, so the minute added at the end stays within the same day. With a
  // fixed player as well, the draw is the same on every run.
  const DateTime now = DateTime::FromUnixTimeSeconds(1800000000);
  SandboxQuestAccess access;
  access.PlayerGuid = player;
  std::int32_t level = 9;
  // Holds the level by reference, so raising it below changes what the next call sees. A stat
  // other than the Strength skill has no value.
  access.Stat = [&](const StatValue& s) -> std::optional<std::int32_t> {
    return s.IsSkill && s.SkillType == SkillType::Strength ? std::optional(level) : std::nullopt;
  };
  bool failing = false;
  EXPECT_EQ(quests.QuestToStart("ctrl", {}, now, failing, access), std::nullopt);
  // No quest and failing set: the run ended at the terminal node through the stat check's failed
  // way.
  EXPECT_TRUE(failing);

  level = 10;
  const auto given = quests.QuestToStart("ctrl", {}, now, failing, access);
  // The expected index comes from the shared rules, seeded by mode, player and time, over three
  // children. Thus the test ties the controller to those rules and not to one particular letter.
  const std::size_t drawn = QuestNodeRules::RandomChoiceIndex(
      QuestNodeRules::RandomChoiceSeed(QuestRandomNodeMode::Daily, player, now), 3);
  const char* names[] = {"a", "b", "c"};
  EXPECT_EQ(given, std::optional<std::string>(names[drawn]));
  // Later the same day draws the same way.
  EXPECT_EQ(quests.QuestToStart("ctrl", {}, now + TimeSpan::FromMinutes(1), failing, access), given);
}

}  // namespace
}  // namespace varnhold

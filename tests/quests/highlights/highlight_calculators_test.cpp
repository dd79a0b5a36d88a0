/*
 * Checks which placed entities are highlighted for a task, and which quest givers get map icons,
 * against a small world of two maps. The fixture builds the NPC, static object and task tables,
 * loads the maps through a MapCollection and adds a QuestMarkerSystem. A task calculator reads the
 * filtered task and the current map from that system and the progress from the local player, then
 * returns highlight data or nothing. Tests therefore set the filter, the held task or the map
 * first and call Calculate afterwards. The remaining tests cover the record helpers and the icon
 * updater's rules.
 */
#include "quests/highlights/highlight_data_calculators.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/map_collection_definition.h"
#include "core/definitions/static_object.h"
#include "core/definitions/task_quests.h"
#include "engine/log.h"
#include "entities/zones/map_collection.h"
#include "hud/minimap/marker_fixture.h"
#include "quests/highlights/quest_marker_system.h"
#include "quests/highlights/quest_npc_map_icon_updater.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"
#include "shared/map/map_data_definition.h"

namespace varnhold {
namespace {

// NPCs and the spawner use separate numbers because HasTaskWithEntities gets bare ids with no
// entity type, so an id shared by a wolf and a den could not be told apart.
constexpr std::int32_t kHuntedWolf = 200;
constexpr std::int32_t kOtherWolf = 201;
constexpr std::int32_t kTaskMaster = 300;
constexpr std::int32_t kFarTaskMaster = 301;
constexpr std::int32_t kDen = 400;
constexpr std::int32_t kGiver = 600;
constexpr std::int32_t kHuntTask = 77;

// A hunt: the wolves of one kind and their den serve it; three kills complete it.
class HuntTask : public TaskQuest {
 public:
  HuntTask() { ServerData().ServerId = kHuntTask; }
  std::int32_t GetProgressAmount(std::int32_t p) const override { return p; }
  std::int32_t GetTargetAmount(std::int32_t) const override { return 3; }
  std::string GetTaskName(std::int32_t) const override { return "Hunt"; }
  // Completion depends on progress alone: the held task with 1 is still running, the one with 3 is
  // complete.
  bool IsCompleted(std::int32_t, std::int32_t progress) const override { return progress >= 3; }
  std::string GetTaskProgressText(std::int32_t, std::int32_t) const override { return ""; }
  std::string GetTaskDescription(std::int32_t) const override { return ""; }
  std::string GetTipText(std::int32_t, std::int32_t) const override { return ""; }
  std::vector<std::string> GetTaskLocations(std::int32_t) const override { return {}; }
  // Returns the ids that serve the task, in the order given and with repeats kept: {200, 201, 400}
  // gives {200, 400}.
  std::vector<std::int32_t> HasTaskWithEntities(const std::vector<std::int32_t>& ids, std::int32_t) const override {
    std::vector<std::int32_t> serving;
    for (std::int32_t id : ids)
      if (id == kHuntedWolf || id == kDen) serving.push_back(id);
    return serving;
  }
  // Names the wolf only, since one type is reported for the whole list and the den is not an NPC.
  // The den is found through HasTaskWithEntities.
  std::vector<std::int32_t> GetTaskEntities(std::int32_t, EntityType& type) const override {
    type = EntityType::Npc;
    return {kHuntedWolf};
  }
};

// Each placement gets a new instance id, so two wolves with the same server id can still be told
// apart. The accurate position is simply the tile's coordinates as floats.
MapEntityAsset PlacedAsset(EntityType type, std::int32_t serverId, TilePosition at, std::int32_t mapId) {
  MapEntityAsset asset;
  asset.Position = at;
  asset.AccuratePosition = TilePositionF(static_cast<float>(at.X), static_cast<float>(at.Z));
  asset.Type = type;
  asset.ServerId = serverId;
  asset.MapId = mapId;
  asset.InstanceIdGuid = Guid::NewGuid().ToString();
  return asset;
}

// Two maps: the marsh (0) with two hunted wolves, another wolf, a task master, the wolves' den and a
// quest giver placed twice; the cave (1) with a task master and a hunted wolf.
class HighlightCalculatorsTest : public MarkerTest {
 protected:
  // Definitions go in first, then the maps that refer to them by server id, and the marker system
  // last, so a test body starts with everything loaded.
  HighlightCalculatorsTest() {
    Npc(kHuntedWolf, NpcTypes::Enemy);
    Npc(kOtherWolf, NpcTypes::Enemy);
    Npc(kTaskMaster, NpcTypes::TaskQuest);
    Npc(kFarTaskMaster, NpcTypes::TaskQuest);
    auto giver = std::make_shared<QuestNpc>();
    giver->ServerData().ServerId = kGiver;
    NpcData giverData;
    giverData.Type = NpcTypes::Quest;
    giver->SetNpcData(giverData);
    npcDefs.push_back(giver);
    BundleGroupData_Npcs npcGroup;
    // The table is built from npcDefs as it stands here, so a definition pushed after this point
    // would be missing from it.
    npcGroup.Objects = npcDefs;
    npcs->BuildTables(npcGroup);
    auto den = std::make_shared<EntitySpawnerStaticObject>();
    den->ServerData().ServerId = kDen;
    staticDefs.push_back(den);
    BundleGroupData_StaticObjects staticGroup;
    staticGroup.Objects = staticDefs;
    statics->BuildTables(staticGroup);

    auto& taskObject = e.CreateObject("Tasks");
    tasks = &taskObject.AddComponent<TaskQuestManager>();
    BundleGroupData<TaskData> taskGroup;
    taskGroup.Objects = {std::make_shared<HuntTask>()};
    tasks->BuildTables(taskGroup);

    auto list = std::make_shared<MapCollectionDefinition>();
    // The list is optional and starts without a value, so it needs one before the loop can push
    // maps through it.
    list->MapItems.emplace();
    // The outer index is the map id, and the order inside each map matters: a test takes the
    // fourth marsh entry as the wolf at (12, 10), and the expected id lists follow this order.
    const std::vector<std::vector<MapEntityAsset>> placed = {
        {PlacedAsset(EntityType::Npc, kHuntedWolf, {10, 10}, 0), PlacedAsset(EntityType::Npc, kOtherWolf, {50, 50}, 0),
         PlacedAsset(EntityType::Npc, kTaskMaster, {5, 5}, 0), PlacedAsset(EntityType::Npc, kHuntedWolf, {12, 10}, 0),
         PlacedAsset(EntityType::EntitySpawner, kDen, {30, 30}, 0), PlacedAsset(EntityType::Npc, kGiver, {2, 2}, 0),
         PlacedAsset(EntityType::Npc, kGiver, {3, 2}, 0)},
        {PlacedAsset(EntityType::Npc, kFarTaskMaster, {1, 1}, 1), PlacedAsset(EntityType::Npc, kHuntedWolf, {3, 3}, 1)}};
    for (std::int32_t m = 0; m < 2; ++m) {
      auto map = std::make_shared<MapDefinition>();
      map->MapDataDefinition = std::make_shared<MapDataDefinition>();
      map->MapDataDefinition->MapId = m;
      auto config = std::make_shared<InstanceMapConfigData>();
      *config->MapEntities = placed[m];
      map->MapDataDefinition->InstanceMapConfigData.push_back(config);
      list->MapItems->push_back(map);
    }
    // The lambda holds the list by value, so the maps stay alive after this constructor returns.
    e.assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    maps = &e.CreateObject("Maps").AddComponent<MapCollection>();
    e.Frame();
    bool done = false;
    // Wraps a routine so its end can be seen from outside: it waits for the inner one and then
    // sets the flag. The flag is a parameter and not a capture because parameters are kept in the
    // coroutine's frame, while captures live in the lambda object.
    auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
      co_yield r;
      *flag = true;
    };
    maps->StartRoutine(run(maps->LoadMap({0, 0, 0}, 0, 0), &done));
    // The bound turns a load that does not finish into a failure here instead of a hang.
    EXPECT_TRUE(e.RunUntil([&] { return done; }, 200));

    auto& o = e.CreateObject("QuestMarks");
    marks = &o.AddComponent<QuestMarkerSystem>();
  }
  // Puts the hunt in the local player's first slot. The task id and target 1 have to equal those
  // of the filtered task in the tests, or the player would not count as holding it.
  void Hold(std::int32_t progress) {
    auto held = std::make_shared<PlayerTaskQuest>();
    held->SlotType = PlayerTaskQuestSlotType::First;
    held->ServerId = kHuntTask;
    held->TargetServerId = 1;
    held->Progress = progress;
    Local().AddController(std::make_shared<PlayerTaskQuestController>(PlayerTaskQuestController::TaskQuestList{held}));
  }
  // Lists the server ids in order with repeats, so two wolves show up as two entries. No data and
  // an empty list both come out empty, which is why callers that care also test has_value.
  static std::vector<std::int32_t> Ids(const std::optional<MapEntitiesHighlightData>& data) {
    std::vector<std::int32_t> ids;
    if (data && data->MapEntities)
      for (const auto& entity : *data->MapEntities) ids.push_back(entity->ServerId);
    return ids;
  }

  // These point at components owned by the engine's scene objects; the fixture only borrows them.
  TaskQuestManager* tasks = nullptr;
  MapCollection* maps = nullptr;
  QuestMarkerSystem* marks = nullptr;
};

TEST_F(HighlightCalculatorsTest, TaskCalculatorsByWhatThePlayerHolds) {
  TaskQuestDefinition hunt;
  hunt.ServerId = kHuntTask;
  hunt.TargetServerId = 1;
  TaskEnemiesHighlightDataCalculator enemies;
  TaskMasterNpcHighlightDataCalculator masters;
  TaskEntitySpawnerHighlightDataCalculator spawners;
  TaskEntranceHighlightDataCalculator entrances;
  QuestEntitiesHighlightDataCalculator questEntities;

  // Nothing filtered: nothing to highlight.
  EXPECT_FALSE(enemies.Calculate(*marks).has_value());
  EXPECT_FALSE(questEntities.Calculate(*marks).has_value());
  marks->SetFilteredMapTaskQuest(hunt);
  // The entrance calculator differs from the others in needing Initialize first. Before that it
  // gives no data even with a task filtered.
  EXPECT_FALSE(entrances.Calculate(*marks).has_value());  // not initialised yet

  struct Case {
    const char* name;
    std::optional<std::int32_t> held;  // progress of the held task, none when not held
    std::vector<std::int32_t> enemies, spawners, masters;
  };
  // The order of the cases matters: nothing takes a held task away again, so the case without one
  // has to run first. On offer, the two marsh wolves and the den show, but not the other wolf.
  // Once complete, only the marsh's task master shows, and the one in the cave stays out because
  // the current map is 0.
  const std::vector<Case> cases = {
      {"on offer", std::nullopt, {kHuntedWolf, kHuntedWolf}, {kDen}, {}},
      {"held, complete", 3, {}, {}, {kTaskMaster}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The task is given after the filter was set, and the filter is not set again. The results
    // still change, so the calculators look up the player's progress at each call.
    if (c.held) Hold(*c.held);
    const auto e1 = enemies.Calculate(*marks);
    const auto s1 = spawners.Calculate(*marks);
    const auto m1 = masters.Calculate(*marks);
    EXPECT_EQ(Ids(e1), c.enemies);
    EXPECT_EQ(Ids(s1), c.spawners);
    EXPECT_EQ(Ids(m1), c.masters);
    // Flags are read only where there is data, since looking into an empty optional is undefined.
    // Wolves may stand alone as individuals within a proximity of 100, while dens are drawn as
    // areas with 250.
    if (e1) {
      EXPECT_TRUE(e1->DrawArrow);
      EXPECT_TRUE(e1->ShowAnyIndividuals);
      EXPECT_FALSE(e1->ShowAllEntities);
      EXPECT_EQ(e1->Proximity, 100);
    }
    if (s1) {
      EXPECT_FALSE(s1->ShowAnyIndividuals);
      EXPECT_EQ(s1->Proximity, 250);
    }
    if (m1) {
      EXPECT_TRUE(m1->ShowAllEntities);
      EXPECT_FALSE(m1->DrawArrow);
    }
    // Nothing to show has to come back as no value, not as data with an empty list, and Ids cannot
    // tell those two apart.
    EXPECT_EQ(e1.has_value(), !c.enemies.empty());
    EXPECT_EQ(m1.has_value(), !c.masters.empty());
  }
  // The task masters of every map are gathered at the spawn; without map links there is no way to the
  // cave's, so no entrance highlight.
  entrances.Initialize();
  EXPECT_TRUE(entrances.Initialized());
  EXPECT_FALSE(entrances.Calculate(*marks).has_value());
}

TEST_F(HighlightCalculatorsTest, AHeldRunningTaskShowsItsEnemiesAndDen) {
  TaskQuestDefinition hunt;
  hunt.ServerId = kHuntTask;
  hunt.TargetServerId = 1;
  // One kill of three: held but not complete, so the targets are the same as for a task on offer.
  Hold(1);
  marks->SetFilteredMapTaskQuest(hunt);
  EXPECT_FALSE(HighlightDataCalculatorHelpers::IsTaskCompleteOrExpired(hunt));
  EXPECT_EQ(Ids(TaskEnemiesHighlightDataCalculator().Calculate(*marks)), (std::vector<std::int32_t>{kHuntedWolf, kHuntedWolf}));
  EXPECT_EQ(Ids(TaskEntitySpawnerHighlightDataCalculator().Calculate(*marks)), std::vector<std::int32_t>{kDen});
  EXPECT_FALSE(TaskMasterNpcHighlightDataCalculator().Calculate(*marks).has_value());
  // On the cave only the wolf there.
  marks->MapId = 1;
  // The cave's list holds one hunted wolf, at (3, 3), and no den, so changing the map id alone
  // changes both results.
  EXPECT_EQ(Ids(TaskEnemiesHighlightDataCalculator().Calculate(*marks)), std::vector<std::int32_t>{kHuntedWolf});
  EXPECT_FALSE(TaskEntitySpawnerHighlightDataCalculator().Calculate(*marks).has_value());
}

TEST_F(HighlightCalculatorsTest, MapsWithEntitiesAndInstanceBoundEntries) {
  const auto wolf = npcs->GetNpcDefinition(kHuntedWolf);
  HighlightsData every;
  every.EntityHighlightData = {{wolf, ""}};
  const auto grouped = MarkerSystemHelpers::GetMapsWithEntities({every});
  // Groups are expected in order of map id, with the two marsh wolves under 0 and the cave's one
  // under 1.
  ASSERT_EQ(grouped.size(), 2u);
  EXPECT_EQ(grouped[0].first, 0);
  EXPECT_EQ(grouped[0].second.size(), 2u);
  EXPECT_EQ(grouped[1].first, 1);
  EXPECT_EQ(grouped[1].second.size(), 1u);

  // One placement by its instance id; an entry whose definition was not found matches nothing.
  const auto marsh = maps->GetEntitiesForMap(0, 0);
  // A reference into marsh, which therefore has to stay in scope for the checks below.
  const auto& second = marsh[3];
  HighlightsData one;
  one.EntityHighlightData = {{nullptr, ""}, {wolf, second->InstanceId.ToString()}};
  // The first entry's kind stands for the list: none is a static entity, so nothing matches.
  EXPECT_FALSE(HighlightRecords::ContainsMapEntity(one, *second));
  // With the wolf in front the list counts as NPCs. The instance id then picks one placement, and
  // the entry without a definition is passed over.
  one.EntityHighlightData = {{wolf, second->InstanceId.ToString()}, {nullptr, ""}};
  EXPECT_TRUE(HighlightRecords::ContainsMapEntity(one, *second));
  // The same kind of wolf under another instance id, so the server id alone is not enough for a
  // bound entry.
  EXPECT_FALSE(HighlightRecords::ContainsMapEntity(one, *marsh[0]));
  EXPECT_FALSE(HighlightRecords::ContainsMapEntity(HighlightsData{}, *second));
  const auto bound = MarkerSystemHelpers::GetMapsWithEntities({one});
  // A map where nothing matches is left out and not returned with an empty group: the cave's wolf
  // has another instance id, so only the marsh remains.
  ASSERT_EQ(bound.size(), 1u);
  ASSERT_EQ(bound[0].second.size(), 1u);
  EXPECT_EQ(bound[0].second[0]->Position, TilePosition(12, 10));

  const auto made = HighlightRecords::CreateFromEntityIds({kDen, kHuntedWolf}, EntityType::EntitySpawner);
  // Both ids yield an entry, though 200 belongs to an NPC and not to a spawner. The list therefore
  // keeps its length even for an id of the wrong kind.
  ASSERT_EQ(made.EntityHighlightData.size(), 2u);
  EXPECT_EQ(HighlightRecords::GetEntityType(made.EntityHighlightData[0]), EntityType::EntitySpawner);
  EXPECT_EQ(HighlightRecords::GetNpcType(made.EntityHighlightData[0]), NpcTypes::None);
  EXPECT_FALSE(made.ShowPathTo);
  // An entry without a definition counts as a static entity. This is the fallback that made the
  // list headed by a null entry match nothing above.
  EXPECT_EQ(HighlightRecords::GetEntityType(EntityHighlightData{}), EntityType::StaticEntity);
}

TEST_F(HighlightCalculatorsTest, AGiverPlacedTwiceOnAMapKeepsTheFirstPlacement) {
  QuestNpcMapIconUpdater updater;
  // Taken before the call, so errors logged while the fixture was set up do not count. The
  // duplicate giver must add exactly one.
  const int errors = e.log().Count(engine::LogType::Error);
  updater.OnMapChanged(0, 0);
  ASSERT_EQ(updater.QuestNpcs().size(), 1u);
  EXPECT_EQ(updater.QuestNpcs()[0]->ServerId(), kGiver);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), errors + 1);
  updater.OnMapChanged(1, 0);
  // A map change replaces the list, so the marsh's giver does not linger on a map without one.
  EXPECT_TRUE(updater.QuestNpcs().empty());
  updater.OnMapChanged(9, 0);  // a map the registry lacks
  EXPECT_TRUE(updater.QuestNpcs().empty());
}

TEST(QuestNpcMapIconUpdaterTest, IconsReplaceOnlyWhenTheStateChanges) {
  struct Case {
    PlayerQuestState state;
    bool shown;
  };
  // Three states give no icon: Unknown, Complete and ActiveNoAction. Unmet requirements and a
  // quest not ready to hand in still show one.
  const Case states[] = {{PlayerQuestState::Unknown, false},          {PlayerQuestState::RequirementsNotMet, true},
                         {PlayerQuestState::Complete, false},         {PlayerQuestState::CanStart, true},
                         {PlayerQuestState::ActiveNoAction, false},   {PlayerQuestState::ActiveReady, true},
                         {PlayerQuestState::ActiveNotReady, true},    {PlayerQuestState::DailyCanStart, true},
                         {PlayerQuestState::DailyActiveReady, true}};
  for (const Case& c : states) EXPECT_EQ(QuestNpcMapIconUpdater::ShouldShowOnMap(c.state), c.shown);
  // The first three fields are what goes in, the last two what is expected out.
  struct Flags {
    bool hasIcon, contains, showsState, destroy, add;
  };
  // In the last row destroy is set although nothing is contained, so code acting on the flag has
  // to cope with an icon that is not there.
  const Flags flags[] = {
      {true, false, false, false, true},   // a new icon
      {true, true, true, false, false},    // the same state again: left alone
      {true, true, false, true, true},     // another state: replaced
      {false, true, false, true, false},   // a state without an icon: removed
      {false, false, false, true, false},  // nothing there to remove
  };
  for (const Flags& f : flags) {
    // Both start as the opposite of what is expected, so a row passes only if the call writes both
    // of them.
    bool destroy = !f.destroy, add = !f.add;
    QuestNpcMapIconUpdater::ShouldAddOrDestroyElement(f.hasIcon, f.contains, f.showsState, destroy, add);
    EXPECT_EQ(destroy, f.destroy);
    EXPECT_EQ(add, f.add);
  }
}

}  // namespace
}  // namespace varnhold

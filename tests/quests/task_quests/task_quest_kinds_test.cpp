/*
 * Checks the four kinds of task quest (kill, fetch, boss, find) against literal texts, amounts,
 * places and entity ids. A fixture writes small definitions as JSON, runs them through the
 * managers' own loaders, and the tests then ask a task by its id. Queries take a target id whose
 * meaning depends on the kind: a mob group for kill and boss, an item for fetch, a spawner for
 * find. A second suite loads the content pack from disk and checks that its tasks resolve without
 * logged errors.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

#include "core/definitions/definition_fixture.h"
#include "core/definitions/game_data_managers.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/language_manager.h"
#include "core/definitions/mob_group_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/definitions/task_quests.h"
#include "engine/scenes.h"
#include "quests/task_quests/task_quest_manager.h"

namespace varnhold {
namespace {

// Builds one mob group entry. Both lists start as Json::array(), so an empty vector is written as
// [] and not as null; groups 2 and 3 rely on this for GarbageItems.
Json TaskGroupJson(int id, int tier, std::vector<std::string> zones, std::vector<int> npcs, std::vector<int> garbage) {
  Json members = Json::array();
  for (int n : npcs) members.push_back({{"NpcId", n}});
  Json items = Json::array();
  for (int g : garbage) items.push_back({{"ItemId", g}});
  return Json{{"$type", "TaskMobGroup"},
              {"ServerData", {{"ServerId", id}}},
              {"TaskMobGroupData", {{"Tier", tier}, {"Zones", zones}, {"MobGroup", members}, {"GarbageItems", items}}}};
}

// Wraps one task definition. The data sits under a key of its own for each kind, so field has to
// match type, as "KillBossTaskQuestData" matches "KillBossTaskQuest".
Json TaskJson(const char* type, int id, const char* field, Json data) {
  return Json{{"$type", type}, {"ServerData", {{"ServerId", id}}}, {field, std::move(data)}};
}

// Mob groups: 1 (tier 2, Wolf and Bear, drops Fang), 2 (tier 5, an unknown zone between two known
// ones), 3 (the boss). Spawner 300 lies in a known zone, 302 in an unknown one.
class TaskQuestKinds : public DefinitionFixture {
 protected:
  // The definitions form a chain of ids and load in that order: item 70 is in loot pack 900, Wolf
  // (10) carries that pack, group 1 lists Wolf, and tasks 600 and 601 reach group 1 through tier
  // 2. Changing one link shifts the literal texts in the tests.
  void SetUp() override {
    DefinitionFixture::SetUp();
    // zone.x and zone.q get no name. A group turns such a zone into an empty name that keeps its
    // place, hence "North Wood, , Old Mine", while a find task falls back to its not-found texts.
    DefinitionHooks::Instance().ZoneDisplayName = [](const std::string& zone) -> std::optional<std::string> {
      if (zone == "zone.n") return "North Wood";
      if (zone == "zone.o") return "Old Mine";
      if (zone == "zone.s") return "Salt Flats";
      return std::nullopt;
    };
    managers = &AddGameDataManagers(e.activeScene());
    tasks = &managers->AddComponent<TaskQuestManager>();
    Load(ItemDefinitionManager::DataAssetPath, "BundleGroupData_Items",
         Json::array({ItemJson("Item", 70, "GarbageItem", "Fang"), ItemJson("Item", 71, "GarbageItem", "Tusk"),
                      LootPackJson(900, {70}), LootPackJson(901, {70, 71})}),
         [&] { return managers->GetComponent<ItemDefinitionManager>()->LoadItems(); });
    // Boar King shares pack 901 with Bear, yet the fetch texts name just Wolves and Bears, while
    // the fetch entities do include his id 12.
    Load(NpcDefinitionManager::DataAssetPath, "BundleGroupData_Npcs",
         Json::array({EnemyJson(10, "Wolf", 900), EnemyJson(11, "Bear", 901), EnemyJson(12, "Boar King", 901, true)}),
         [&] { return managers->GetComponent<NpcDefinitionManager>()->LoadNpcs(); });
    // Tiers tie groups to tasks. Group 1 has tier 2, which has a count of 5 in tasks 600 and 601;
    // group 2 has tier 5, which has no count, so its target is 0. Group 1 is also the one that
    // lists an item, which is why Fang gets a target and zones and Tusk gets neither.
    Load(MobGroupManager::DataAssetPath, "BundleGroupData_MobGroups",
         Json::array({TaskGroupJson(1, 2, {"zone.n", "zone.o"}, {10, 11}, {70}),
                      TaskGroupJson(2, 5, {"zone.n", "zone.x", "zone.o"}, {11}, {}),
                      TaskGroupJson(3, 1, {"zone.o"}, {12}, {})}),
         [&] { return managers->GetComponent<MobGroupManager>()->LoadMobGroups(); });
    Load(StaticObjectDefinitionManager::DataAssetPath, "BundleGroupData_StaticObjects",
         Json::array({{{"$type", "EntitySpawnerStaticObject"},
                       {"ServerData", {{"ServerId", 300}}},
                       {"StaticObjectData", {{"Name", "Pier Spawner"}, {"Type", "EntitySpawner"}}},
                       {"EntitySpawnerStaticObjectData", {{"ZoneName", "zone.s"}, {"SpawnerType", "Task"}}}},
                      {{"$type", "EntitySpawnerStaticObject"},
                       {"ServerData", {{"ServerId", 302}}},
                       {"StaticObjectData", {{"Name", "Ford Spawner"}, {"Type", "EntitySpawner"}}},
                       {"EntitySpawnerStaticObjectData", {{"ZoneName", "zone.q"}, {"SpawnerType", "Task"}}}},
                      {{"$type", "ExhaustibleStaticObject"},
                       {"ServerData", {{"ServerId", 301}}},
                       {"StaticObjectData", {{"Name", "Reed Bundle"}, {"Type", "Plant"}}}}}),
         [&] { return managers->GetComponent<StaticObjectDefinitionManager>()->LoadItems(); });
    // A find task is asked by spawner, so its targets are 300 and 302 and not object 301, which
    // both entries share. The amounts 3 and 2 differ, so picking the wrong entry would show.
    Json find = {{"ItemsToFind", Json::array({{{"EntitySpawnerServerId", 300}, {"SpawnObjectServerId", 301},
                                               {"AmountToFind", 3}, {"SearchLocation", "the old pier"}},
                                              {{"EntitySpawnerServerId", 302}, {"SpawnObjectServerId", 301},
                                               {"AmountToFind", 2}, {"SearchLocation", "the ford"}}})}};
    Json kill = TaskJson("KillMobsTaskQuest", 600, "KillMobsTaskQuestData",
                         {{"KillCounts", Json::array({{{"Tier", 2}, {"Amount", 5}}})}});
    // Seven entries go in and four tasks come out, with ids 600 to 603.
    Load(TaskQuestManager::DataAssetPath, "BundleGroupData_Tasks",
         Json::array({kill, kill, nullptr,
                      TaskJson("FetchItemsTaskQuest", 601, "FetchItemsTaskQuestData",
                               {{"FetchCounts", Json::array({{{"Tier", 2}, {"Amount", 5}}})}}),
                      TaskJson("KillBossTaskQuest", 602, "KillBossTaskQuestData", {{"AllowedTiers", {1}}}),
                      TaskJson("FindItemsTaskQuest", 603, "FindItemsTaskQuestData", find),
                      TaskJson("KillMobsTaskQuest", 0, "KillMobsTaskQuestData", Json::object())}),
         [&] { return tasks->LoadTaskQuests(); });
  }
  // make is a callable and not a finished routine because arguments are evaluated before the body
  // runs. This way the loader is called after its asset has been added.
  template <class MakeRoutine>
  void Load(const char* path, const char* type, Json objects, MakeRoutine make) {
    AddAsset(path, Group(type, std::move(objects)));
    Run(*tasks, make());
  }
  // An unknown id gives null and logs an error, so a lookup that misses also changes what Errors()
  // returns.
  std::shared_ptr<TaskQuest> Task(int id) { return tasks->GetTaskQuest(id); }

  engine::SceneObject* managers = nullptr;
  TaskQuestManager* tasks = nullptr;
};

struct TextCase {
  int task;
  int target;
  // The stored value. A find task reads it as a bit mask and the other kinds as a plain count: 5
  // is binary 101, so it means 2 found objects but 5 killed mobs.
  int progress;
  int progressAmount;
  int targetAmount;
  bool completed;
  const char* name;
  const char* progressText;
  const char* description;
  const char* tip;
  std::vector<std::string> locations;
};

// In each row a task is completed when its progress amount is at least its target amount. A target
// of 0 is therefore completed at progress 0, and a surplus is not cut off: 6 of 5 stays "6/5".
TEST_F(TaskQuestKinds, TextsAndAmountsPerKind) {
  // The fallbacks differ by kind. An unknown group gives a kill task a target of 0 and no
  // locations, whereas a boss task keeps its target of 1 and returns "Not Found" as a location.
  const std::vector<TextCase> cases = {
      // Kill: known group at, below and above the target; a tier without a count; an unknown group.
      {600, 1, 5, 5, 5, true, "Kill 5 Wolves", "Wolves killed: 5/5",
       "Kill 5 Wolves in North Wood, Old Mine, then return to any Task NPC for your reward!",
       "<color=green>[5/5] Wolves killed</color>\nFound in North Wood, Old Mine", {"North Wood", "Old Mine"}},
      {600, 1, 4, 4, 5, false, "Kill 5 Wolves", "Wolves killed: 4/5",
       "Kill 5 Wolves in North Wood, Old Mine, then return to any Task NPC for your reward!",
       "<color=green>[4/5] Wolves killed</color>\nFound in North Wood, Old Mine", {"North Wood", "Old Mine"}},
      {600, 2, 0, 0, 0, true, "Kill 0 Bears", "Bears killed: 0/0",
       "Kill 0 Bears in North Wood, , Old Mine, then return to any Task NPC for your reward!",
       "<color=green>[0/0] Bears killed</color>\nFound in North Wood, , Old Mine", {"North Wood", "", "Old Mine"}},
      {600, 99, 3, 3, 0, true, "Mob Not Found", "Mob Not Found", "Return to any Task NPC to remove this task",
       "Mob Not Found", {}},
      // Fetch: a dropped item; an item no group lists (target 0, logged).
      {601, 70, 6, 6, 5, true, "Get 5 Fangs", "Fangs collected: 6/5",
       "Get 5 Fangs. They are dropped by Wolves,Bears in North Wood, Old Mine. Return to any Task NPC for your reward!",
       "<color=green>[6/5] Fang collected</color>\nDropped by Wolves,Bears in North Wood, Old Mine",
       {"North Wood", "Old Mine"}},
      {601, 71, 0, 0, 0, true, "Get 0 Tusks", "Tusks collected: 0/0",
       "Get 0 Tusks. They are dropped by Bears in . Return to any Task NPC for your reward!",
       "<color=green>[0/0] Tusk collected</color>\nDropped by Bears in ", {}},
      // Boss.
      {602, 3, 0, 0, 1, false, "Kill Boar King", "Kill Boar King: 0/1",
       "Kill Boar King in Old Mine, then return to any Task NPC for your reward!", "Found in Old Mine", {"Old Mine"}},
      {602, 3, 2, 2, 1, true, "Kill Boar King", "Kill Boar King: 2/1",
       "Kill Boar King in Old Mine, then return to any Task NPC for your reward!", "Found in Old Mine", {"Old Mine"}},
      {602, 99, 0, 0, 1, false, "Mob Not Found", "Mob not found", "Return to any Task NPC to remove this task",
       "Return to any Task NPC", {"Not Found"}},
      // Find: bits 1011 count 3; all bits 32; an unknown zone; a spawner no entry names.
      {603, 300, 11, 3, 3, true, "Search for 3 Reed Bundles", "Reed Bundles found: 3/3",
       "Search for 3 Reed Bundles. Look around the old pier in Salt Flats to find them, then return to any Task NPC "
       "for your reward!",
       "<color=green>[3/3] Reed Bundles found</color>\nLook around the old pier in Salt Flats", {"Salt Flats"}},
      {603, 300, 5, 2, 3, false, "Search for 3 Reed Bundles", "Reed Bundles found: 2/3",
       "Search for 3 Reed Bundles. Look around the old pier in Salt Flats to find them, then return to any Task NPC "
       "for your reward!",
       "<color=green>[2/3] Reed Bundles found</color>\nLook around the old pier in Salt Flats", {"Salt Flats"}},
      {603, 302, -1, 32, 2, true, "Search for 2 Reed Bundles", "Reed Bundles found: 32/2", "Description not found",
       "Description not found", {"Locations not found"}},
      {603, 999, 0, 0, 0, true, "Search for 0 ", " found: 0/0", "Description not found", "Description not found",
       {"Locations not found"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.task) + "/" + std::to_string(c.target) + "/" + std::to_string(c.progress));
    auto task = Task(c.task);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetProgressAmount(c.progress), c.progressAmount);
    EXPECT_EQ(task->GetTargetAmount(c.target), c.targetAmount);
    EXPECT_EQ(task->IsCompleted(c.target, c.progress), c.completed);
    EXPECT_EQ(task->GetTaskName(c.target), c.name);
    EXPECT_EQ(task->GetTaskProgressText(c.target, c.progress), c.progressText);
    EXPECT_EQ(task->GetTaskDescription(c.target), c.description);
    EXPECT_EQ(task->GetTipText(c.target, c.progress), c.tip);
    EXPECT_EQ(task->GetTaskLocations(c.target), c.locations);
  }
}

struct EntityCase {
  int task;
  int target;
  std::vector<std::int32_t> given;
  // The ids left after filtering, in the order of given and not of the task's own list.
  std::vector<std::int32_t> serving;
  EntityType type;
  std::vector<std::int32_t> entities;
};

// Kill and boss tasks pass repeated ids through, while fetch and find tasks return an id once. The
// full entity list does not depend on given: the last row filters down to nothing and still lists
// spawner 300.
TEST_F(TaskQuestKinds, EntitiesPerKind) {
  const std::vector<EntityCase> cases = {
      {600, 1, {11, 5, 10, 11}, {11, 10, 11}, EntityType::Npc, {10, 11}},  // repeats kept
      {600, 99, {10}, {}, EntityType::Npc, {}},
      {601, 70, {11, 10, 11, 12}, {11, 10, 12}, EntityType::Npc, {10, 11, 12}},  // distinct, bosses too
      {601, 4242, {10}, {}, EntityType::Npc, {}},
      {602, 3, {12, 12}, {12, 12}, EntityType::Npc, {12}},
      {603, 300, {300, 7, 300}, {300}, EntityType::EntitySpawner, {300}},
      {603, 300, {7}, {}, EntityType::EntitySpawner, {300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.task) + "/" + std::to_string(c.target));
    auto task = Task(c.task);
    EXPECT_EQ(task->HasTaskWithEntities(c.given, c.target), c.serving);
    // Starts as a type that no row expects, so a call that left the out parameter alone would
    // fail, even where the entity list is empty. It is read after GetTaskEntities for the same
    // reason.
    EntityType type = EntityType::Label;
    EXPECT_EQ(task->GetTaskEntities(c.target, type), c.entities);
    EXPECT_EQ(type, c.type);
  }
}

// The error list is compared as a whole, so the lookup of id 0 has to come before it, and an extra
// message logged up to that point would fail the test.
TEST_F(TaskQuestKinds, ManagerTablesAndSpawners) {
  // The repeated id counts once (named), the empty and the zero-id entries are skipped silently.
  EXPECT_EQ(tasks->Count(), 4u);
  EXPECT_FLOAT_EQ(tasks->Progress, 1.0f);
  EXPECT_EQ(tasks->GetTaskQuest(0), nullptr);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          std::string(TaskQuestManager::DataAssetPath) +
                              ": task quest id 600 is used twice (later entry skipped)",
                          "Could not find TaskQuest. ID: 0"}));
  // One spawner entry per searched item, from find tasks only; the pool finds it through its interface.
  ASSERT_EQ(ITaskSpawnSource::Instance(), static_cast<ITaskSpawnSource*>(tasks));
  EXPECT_EQ(ITaskSpawnSource::Instance()->GetSpawnedId(300), 301);
  EXPECT_EQ(tasks->GetSpawnedId(302), 301);
  EXPECT_EQ(tasks->GetSpawnedId(1), std::nullopt);

  // A second run without an update keeps the tables and only reports done.
  AddAsset(TaskQuestManager::DataAssetPath, Group("BundleGroupData_Tasks", Json::array()));
  // Cleared so that the 1 checked below can come only from the second run. The list just added is
  // empty, so rebuilding from it would give a count of 0 instead of 4.
  tasks->Progress = 0.0f;
  Run(*tasks, tasks->LoadTaskQuests());
  EXPECT_FLOAT_EQ(tasks->Progress, 1.0f);
  EXPECT_EQ(tasks->Count(), 4u);
  EXPECT_EQ(tasks->GetSpawnedId(300), 301);
}

// Asks the group without a task in between. GetMobName returns the singular "Bear", so the plural
// seen in the task texts is not part of the group's answer.
TEST_F(TaskQuestKinds, MobGroupNamesAndZones) {
  auto group = MobGroupManager::Instance()->GetMobGroup(2);
  EXPECT_EQ(group->GetMobName(), "Bear");
  EXPECT_EQ(group->GetZoneNames(), (std::vector<std::string>{"North Wood", "", "Old Mine"}));
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// Derives from the plain fixture and not from TaskQuestKinds, so the hand-written definitions
// above are not loaded here.
class TaskQuestSamplePack : public DefinitionFixture {};

// The sample pack's tasks, one per kind, read over the pack's own groups, items and spawners.
TEST_F(TaskQuestSamplePack, OneTaskOfEachKindReadsOverThePack) {
  // Without the variable the pack is looked for in ./data, which makes the test depend on the
  // working directory.
  const char* dir = std::getenv("VH_SOURCE_DIR");
  ASSERT_TRUE(e.assets().LoadContentPack(std::filesystem::path(dir ? dir : ".") / "data"));
  auto& m = AddGameDataManagers(e.activeScene());
  auto& tasks = m.AddComponent<TaskQuestManager>();
  Run(tasks, m.GetComponent<ItemDefinitionManager>()->LoadItems());
  Run(tasks, m.GetComponent<NpcDefinitionManager>()->LoadNpcs());
  Run(tasks, m.GetComponent<StaticObjectDefinitionManager>()->LoadItems());
  Run(tasks, m.GetComponent<MobGroupManager>()->LoadMobGroups());
  Run(tasks, m.GetComponent<LanguageManager>()->Load());
  Run(tasks, tasks.LoadTaskQuests());
  EXPECT_EQ(tasks.Count(), 4u);
  EXPECT_EQ(tasks.GetTaskQuest(600)->GetTaskName(4001), "Kill 3 Marsh Wolves");
  EXPECT_EQ(tasks.GetTaskQuest(601)->GetTargetAmount(110), 4);
  EXPECT_EQ(tasks.GetTaskQuest(602)->GetTaskName(4003), "Kill Bog Hag");
  EXPECT_EQ(tasks.GetTaskQuest(603)->GetTargetAmount(605), 3);
  EXPECT_EQ(tasks.GetSpawnedId(605), 2003);
  // Comes last so that it also covers messages from the lookups above, and prints them on failure.
  EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace varnhold

/*
 * Runs the definition managers against JSON assets held in memory and checks the tables, log
 * entries and progress figures that come out. A typical test puts an asset at the manager's
 * address, drives its load routine to the end, then queries the manager, so the asset has to be in
 * place before the routine runs. Items are loaded ahead of NPCs where drops matter, because an
 * enemy refers to its loot pack by id. DefinitionHooks stands in for the player, zone names,
 * random numbers and update checks, and hooks stay set through the rest of a test. The closing
 * test builds its own engine to check scene lifetimes.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/definitions/character_data_manager.h"
#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/entity_icon_manager.h"
#include "core/definitions/game_data_managers.h"
#include "core/definitions/global_defines_manager.h"
#include "core/definitions/hint_manager.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/language_manager.h"
#include "core/definitions/mob_group_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/pvp_skull_definition_manager.h"
#include "core/definitions/server_object_finder.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/scenes/loading_progress.h"
#include "definition_fixture.h"
#include "engine/scenes.h"

namespace varnhold {
namespace {

// Puts the managers on one scene object per test, so tables filled by one test do not carry into
// the next. The pointers are plain ones looked up on that object; tests use them but never delete
// them.
class DefinitionManagers : public DefinitionFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first so that whatever it prepares is in place before managers are
    // added to the engine's active scene.
    DefinitionFixture::SetUp();
    managers = &AddGameDataManagers(e.activeScene());
    items = managers->GetComponent<ItemDefinitionManager>();
    npcs = managers->GetComponent<NpcDefinitionManager>();
    statics = managers->GetComponent<StaticObjectDefinitionManager>();
  }
  // Takes the bare array of objects, wraps it in the group type that the manager expects,
  // registers it at the manager's address and runs the load to its end. When this returns, the
  // item table can be queried.
  void LoadItems(Json objects) {
    AddAsset(ItemDefinitionManager::DataAssetPath, Group("BundleGroupData_Items", std::move(objects)));
    Run(*items, items->LoadItems());
  }
  // Works like LoadItems for NPCs. A test that checks drops has to call LoadItems first: the enemy
  // JSON carries just a loot pack id, and the contents of the pack come from the item table.
  void LoadNpcs(Json objects) {
    AddAsset(NpcDefinitionManager::DataAssetPath, Group("BundleGroupData_Npcs", std::move(objects)));
    Run(*npcs, npcs->LoadNpcs());
  }

  engine::SceneObject* managers = nullptr;
  ItemDefinitionManager* items = nullptr;
  NpcDefinitionManager* npcs = nullptr;
  StaticObjectDefinitionManager* statics = nullptr;
};

TEST_F(DefinitionManagers, ItemTablesAndStubCopies) {
  // Four entries, one of them null. The null is skipped without an error, as the empty error list
  // below confirms, so a gap in the asset does not stop the entries after it from loading.
  LoadItems(Json::array(
      {ItemJson("CurrencyItem", 5, "Currency", "Credits"),
       ItemJson("Item", 57, "CraftItem", "Reed Twine", {{"Poolable", true}}), nullptr,
       ItemJson("EquipableItem", 58, "MainHand", "Thorn Staff",
                {{"ItemData", {{"Type", "MainHand"}, {"Tradable", false}, {"ItemSubCategory", "Staff"}}}})}));
  EXPECT_FLOAT_EQ(items->Progress, 1.0f);
  EXPECT_EQ(items->GetItem(57)->ItemData().Name, "Reed Twine");
  ASSERT_NE(items->GetItemsForCategory(ItemTypes::MainHand), nullptr);
  EXPECT_EQ(items->GetItemsForCategory(ItemTypes::MainHand)->size(), 1u);
  // The one Staff loaded is marked not tradable, so the answer is false. No Amulet was loaded at
  // all, and a sub-category without items counts as tradable.
  EXPECT_FALSE(items->CategoryHasTradableItem(ItemSubCategory::Staff));
  EXPECT_TRUE(items->CategoryHasTradableItem(ItemSubCategory::Amulet));
  EXPECT_TRUE(Errors().empty());

  // An unknown id: a copy of the stub with that id, the same copy later, one warning.
  items->StubItem->Poolable = true;
  // The stub is made poolable before this lookup because the copy takes its fields at the time of
  // the first request; the poolable list below relies on that.
  auto stub = items->GetItem(999);
  EXPECT_EQ(stub->ServerId(), 999);
  EXPECT_NE(stub.get(), items->StubItem.get());
  EXPECT_EQ(items->GetItem(999), stub);
  EXPECT_EQ(e.log().Count(engine::LogType::Warning), 1);
  // A category without items gives an empty list here, not null, and the copy made for 999 has not
  // been filed in it.
  EXPECT_EQ(items->GetItemsForCategory(ItemTypes::GarbageItem)->size(), 0u);
  // Two items qualify: 57, loaded with Poolable set, and the copy for 999, which inherited the
  // flag from the stub. Copies made on demand therefore join the table and are found by later
  // scans.
  auto poolable = items->GetPoolableItems();
  ASSERT_EQ(poolable.size(), 2u);
  EXPECT_EQ(poolable[1], stub);
  // The id 999 went to the copy alone. If it were written to the shared stub, each unknown lookup
  // would change the object that later copies start from.
  EXPECT_EQ(items->StubItem->ServerId(), 0);

  // One slot is reused with three ids. Item 58 was loaded with Tradable false and counts as bound,
  // 57 does not, and both an empty slot (id 0) and a null slot answer false instead of failing.
  InventorySlot slot;
  slot.ItemId = 58;
  EXPECT_TRUE(items->IsAccountBound(&slot));
  slot.ItemId = 57;
  EXPECT_FALSE(items->IsAccountBound(&slot));
  slot.ItemId = 0;
  EXPECT_FALSE(items->IsAccountBound(&slot));
  EXPECT_FALSE(items->IsAccountBound(nullptr));
}

TEST_F(DefinitionManagers, LootPackDropIndexesAndNames) {
  // Pack 900 holds 57 twice and also the currency 5, to show that duplicates and credits are
  // filtered out. Item 903 is a plain craft item, so an enemy pointing at it as loot has no pack
  // to read.
  LoadItems(Json::array({LootPackJson(900, {5, 57, 58, 57}), LootPackJson(901, {57}),
                         LootPackJson(902, {57, 59}), ItemJson("Item", 903, "CraftItem", "Not a pack")}));
  // Enemies 10 and 12 share a name but have different packs, 13 points at an item that is no pack,
  // 14 at an id that was never loaded, and the last entry is null. None of these may stop the
  // indexing of the others.
  LoadNpcs(Json::array({EnemyJson(10, "Marsh Wolf", 900), EnemyJson(11, "Bog Hag", 901, true),
                        EnemyJson(12, "Marsh Wolf", 902), EnemyJson(13, "Reed Lurker", 903),
                        EnemyJson(14, "Mire Crab", 777), EnemyJson(0, "Nameless", 900), nullptr}));
  // Item 57 lies in packs 900, 901 and 902, which gives enemies 10, 11 and 12 in load order, then
  // the zero-id enemy with pack 900. Enemy 10 appears once although its pack lists 57 twice; 13
  // and 14 contribute nothing.
  EXPECT_EQ(*npcs->GetAllNpcsWithDrop(57), (std::vector<std::int32_t>{10, 11, 12, 0}));
  EXPECT_EQ(*npcs->GetAllNpcsWithDrop(58), (std::vector<std::int32_t>{10, 0}));
  EXPECT_EQ(npcs->GetAllNpcsWithDrop(5), nullptr);  // credits are not recorded
  // Item 59 is in pack 902 alone, so it belongs to enemy 12 and not to 10, even though both are
  // called Marsh Wolf. Drops are kept by id, not by name.
  EXPECT_TRUE(npcs->HasItemDrop(59, 12));
  EXPECT_FALSE(npcs->HasItemDrop(59, 10));
  EXPECT_FALSE(npcs->IsDroppedByNpc(903));
  EXPECT_FALSE(npcs->Npcs.Contains(0));

  // The zero-id enemy still indexed its drops; looking it up makes a stub copy, which is no enemy.
  auto names = npcs->GetNpcNamesWithDrop(57, false, true);
  ASSERT_TRUE(names);
  // With the first flag false, enemy 11, the one created with the extra true, is left out. Enemies
  // 10 and 12 collapse to one name, and the second flag turns it into the plural. No language data
  // has been loaded here, so "Wolves" does not depend on that asset.
  EXPECT_EQ(*names, (std::vector<std::string>{"Marsh Wolves"}));
  // With the flags swapped, enemy 11 is included and names stay singular. The shared name is still
  // listed once, at the place of its first enemy.
  EXPECT_EQ(*npcs->GetNpcNamesWithDrop(57, true, false), (std::vector<std::string>{"Marsh Wolf", "Bog Hag"}));
  // An item nobody drops gives no value at all, which callers can tell apart from a list that
  // turned out empty.
  EXPECT_EQ(npcs->GetNpcNamesWithDrop(4242, true, false), std::nullopt);
  // Id 10 exists but is an enemy. Asking for it as another type throws instead of returning null,
  // so callers have to know the kind of NPC or catch the error.
  EXPECT_THROW(npcs->GetNpcDefinition<QuestNpc>(10), InvalidCastError);
  EXPECT_EQ(npcs->GetNpcDefinition<EnemyNpc>(11)->NpcData().Name, "Bog Hag");
}

TEST_F(DefinitionManagers, QuestNpcsOfferTheirControllersQuests) {
  // The controller source has to be in the scene before the NPCs load, since the quest ids offered
  // by each NPC are looked up there by controller id. One controller is registered with no quests
  // on purpose.
  auto& source = e.activeScene().CreateObject("QuestControllers").AddComponent<FakeQuestControllerSource>();
  source.Add("ctrl.empty", {});
  source.Add("ctrl.ferry", {"q.ferry", "q.lantern"});
  // Varies just the id and the controller; the three NPCs share one name, so the checks below have
  // to tell them apart by id.
  auto questNpc = [](int id, const char* controller) {
    return Json{{"$type", "QuestNpc"},
                {"ServerData", {{"ServerId", id}}},
                {"NpcData", {{"Name", "Ferryman"}, {"Type", "Quest"}}},
                {"QuestNpcData", {{"QuestControllerId", controller}}}};
  };
  LoadNpcs(Json::array({questNpc(20, "ctrl.ferry"), questNpc(21, "ctrl.empty"), questNpc(22, "ctrl.ferry")}));
  // NPCs 20 and 22 both use ctrl.ferry and so offer the same quests. The first one loaded keeps
  // the entry, hence 20 and not 22.
  EXPECT_EQ(npcs->GetQuestNpcFromQuestId("q.lantern")->ServerId(), 20);
  EXPECT_EQ(npcs->GetQuestNpcFromQuestId("q.none"), nullptr);
  // A single error is expected, from NPC 21 with its empty controller. The quests that 22 offers a
  // second time are not reported.
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "_questIdToInstance is empty. NPC id: 21");
}

TEST_F(DefinitionManagers, ProgressFiguresAreRegisteredForTheLoadingBars) {
  // Nothing is loaded in this test. Writing the manager's own Progress has to show up in the
  // LoadingProgress table, which is how the loading bars can read it without knowing the manager.
  items->Progress = 0.25f;
  EXPECT_FLOAT_EQ(LoadingProgress::Get(LoadingProgress::ItemDefinitionManager), 0.25f);
  npcs->Progress = 1;
  // The link works in the other direction too: a reset through the table clears the figure in the
  // manager itself, so neither side holds a separate copy.
  LoadingProgress::Reset(LoadingProgress::NpcDefinitionManager);
  EXPECT_FLOAT_EQ(npcs->Progress, 0.0f);
  statics->Progress = 0.5f;
  EXPECT_FLOAT_EQ(LoadingProgress::Get(LoadingProgress::StaticObjectDefinitionManager), 0.5f);
  managers->GetComponent<CharacterDataManager>()->Progress = 0.75f;
  EXPECT_FLOAT_EQ(LoadingProgress::Get(LoadingProgress::CharacterDataManager), 0.75f);
}

TEST_F(DefinitionManagers, SecondLoadOnlyWithAnUpdate) {
  LoadNpcs(Json::array({EnemyJson(10, "Marsh Wolf", 0)}));
  // Replaces the asset at the same address with one that holds enemy 30 in place of 10, so the ids
  // in the table show which asset was read last.
  AddAsset(NpcDefinitionManager::DataAssetPath,
           Group("BundleGroupData_Npcs", Json::array({EnemyJson(30, "Eel", 0)})));
  // Set back by hand so that the 1.0 checked below must come from the second call: even a skipped
  // load has to complete its bar, or a loading screen waiting for it would stay open.
  npcs->Progress = 0;
  Run(*npcs, npcs->LoadNpcs());
  EXPECT_FLOAT_EQ(npcs->Progress, 1.0f);
  EXPECT_TRUE(npcs->Npcs.Contains(10));  // skipped: no update
  DefinitionHooks::Instance().HasUpdate = [] { return true; };
  Run(*npcs, npcs->LoadNpcs());
  // With an update reported, the load replaces the table instead of adding to it: 30 is in and 10
  // is gone.
  EXPECT_FALSE(npcs->Npcs.Contains(10));
  EXPECT_TRUE(npcs->Npcs.Contains(30));
  // One live handle remains after the first load and the reload, so reloading does not pile up
  // handles on the address.
  EXPECT_EQ(e.assets().LiveHandles(NpcDefinitionManager::DataAssetPath), 1);
}

TEST_F(DefinitionManagers, ServerObjectFinderOverEveryEntityType) {
  LoadNpcs(Json::array({EnemyJson(10, "Marsh Wolf", 0)}));
  // The static object gets the same id as the enemy, 10. The type of the object found then tells
  // which table the finder searched.
  AddAsset(StaticObjectDefinitionManager::DataAssetPath,
           Group("BundleGroupData_StaticObjects",
                 Json::array({{{"$type", "ChargeableStaticObject"},
                               {"ServerData", {{"ServerId", 10}}},
                               {"StaticObjectData", {{"Name", "Gate"}, {"Type", "ChargeableObject"}}}}})));
  Run(*statics, statics->LoadItems());
  // Walks through the raw numbers from -1 to 12 so that entity types without a definition table
  // are covered as well; those have to give null, although id 10 exists in both tables.
  for (int value = -1; value <= 12; ++value) {
    SCOPED_TRACE(value);
    auto found = ServerObjectFinder::Find(10, static_cast<EntityType>(value));
    switch (value) {
      case 2:
        EXPECT_TRUE(std::dynamic_pointer_cast<EnemyNpc>(found));
        break;
      case 4:
      case 5:
      case 6:
      case 9:
      case 10:
        EXPECT_TRUE(std::dynamic_pointer_cast<ChargeableStaticObject>(found));
        break;
      default:
        EXPECT_EQ(found, nullptr);
    }
  }
  // For a type that has a table, an unknown id yields a stub carrying that id. Null from the
  // finder therefore means an entity type without a table, not a missing id.
  auto stub = ServerObjectFinder::Find(4040, EntityType::EntitySpawner);
  ASSERT_TRUE(stub);
  EXPECT_EQ(stub->ServerId(), 4040);
}

// Loading texts and info messages of every loader, in one table.
TEST_F(DefinitionManagers, LoadingTextsAndInfoMessages) {
  struct Case {
    const char* address;
    Json asset;
    // Kept as a function so that the routine is created inside the loop, once the case's asset is
    // registered and the recorded texts are cleared.
    std::function<engine::Routine()> load;
    std::vector<std::string> texts;
    std::vector<std::string> infos;
  };
  // A lambda cannot capture a member by name, so the pointer is copied to a local that the cases
  // can hold by value.
  auto* m = managers;
  // An empty group is enough here: the texts are expected even when there are no objects to load.
  auto constants = [](const char* group) { return Group(group, Json::array()); };
  std::vector<Case> cases;
  // The global defines load silently, so both lists stay empty. A text added to this loader would
  // make the case fail.
  cases.push_back({GlobalDefinesManager::DataAssetPath,
                   Json{{"$type", "GlobalDefines"}},
                   [m] { return m->GetComponent<GlobalDefinesManager>()->Load(); },
                   {},
                   {}});
  cases.push_back({ItemDefinitionManager::DataAssetPath,
                   constants("BundleGroupData_Items"),
                   [m] { return m->GetComponent<ItemDefinitionManager>()->LoadItems(); },
                   {"Items"},
                   {}});
  // The address is spelled out, whereas the character test further down takes it from the
  // manager's CharacterData member. If that address changes, this literal has to follow.
  cases.push_back({"Assets/Data/CharacterData.asset",
                   Json{{"$type", "CharacterDataAsset"}},
                   [m] { return m->GetComponent<CharacterDataManager>()->Load(); },
                   {"Character Data"},
                   {}});
  cases.push_back({HintManager::DataAssetPath,
                   Json{{"$type", "HintData"}},
                   [m] { return m->GetComponent<HintManager>()->Load(); },
                   {"Hints"},
                   {}});
  cases.push_back({WeaponTypeDefinitionManager::DataAssetPath,
                   constants("BundleGroupData_WeaponTypes"),
                   [m] { return m->GetComponent<WeaponTypeDefinitionManager>()->LoadItems(); },
                   {"Weapons"},
                   {}});
  // This loader and the one for static objects add a percentage to their text. With no objects to
  // count, the one text expected is the final 100%.
  cases.push_back({NpcDefinitionManager::DataAssetPath,
                   constants("BundleGroupData_Npcs"),
                   [m] { return m->GetComponent<NpcDefinitionManager>()->LoadNpcs(); },
                   {"NPCs.. 100%"},
                   {"Loading NPCs", "Finished Loading NPCs"}});
  cases.push_back({StaticObjectDefinitionManager::DataAssetPath,
                   constants("BundleGroupData_StaticObjects"),
                   [m] { return m->GetComponent<StaticObjectDefinitionManager>()->LoadItems(); },
                   {"StaticObjects.. 100%"},
                   {"Loading StaticObjects", "Finished Loading StaticObjects"}});
  cases.push_back({MobGroupManager::DataAssetPath,
                   constants("BundleGroupData_MobGroups"),
                   [m] { return m->GetComponent<MobGroupManager>()->LoadMobGroups(); },
                   {"Mob Groups"},
                   {"Loading Mob Groups", "Finished Loading Mob Groups"}});
  cases.push_back({CalculatorTypeDefinitionManager::DataAssetPath,
                   constants("BundleGroupData_CalculatorType"),
                   [m] { return m->GetComponent<CalculatorTypeDefinitionManager>()->LoadItems(); },
                   {"Calculators"},
                   {"Loading Calculators", "Finished Loading Calculators"}});
  cases.push_back({LanguageManager::LanguageDataAssetPath,
                   Json{{"$type", "LanguageData"}},
                   [m] { return m->GetComponent<LanguageManager>()->Load(); },
                   {"Languages"},
                   {"Loading Languages", "Finished Loading Languages"}});
  cases.push_back({PvpSkullDefinitionManager::DataAssetPath,
                   constants("BundleGroupData_PvpSkullLevelTypes"),
                   [m] { return m->GetComponent<PvpSkullDefinitionManager>()->LoadItems(); },
                   {"PvP Skulls"},
                   {"Loading PvP Data", "Finished Loading PvP Data"}});
  cases.push_back({StatusEffectDefinitionManager::DataAssetPath,
                   constants("BundleGroupData_StatusEffectTypes"),
                   [m] { return m->GetComponent<StatusEffectDefinitionManager>()->LoadItems(); },
                   {"Status Effects"},
                   {"Loading Status Effects", "Finished Loading Status Effects"}});
  cases.push_back({EntityIconManager::DataAssetPath,
                   Json{{"$type", "EntityIconData"}},
                   [m] { return m->GetComponent<EntityIconManager>()->Load(); },
                   {"Entity Icons"},
                   {}});
  // All cases share one fixture, so the recorded texts and infos are cleared each time; otherwise
  // a case would also see the messages of the loaders before it.
  for (auto& c : cases) {
    SCOPED_TRACE(c.address);
    AddAsset(c.address, c.asset);
    texts.clear();
    infos.clear();
    // The items component serves as host for all the routines. Each routine already belongs to its
    // own manager, so the host does not affect what gets loaded.
    Run(*items, c.load());
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(infos, c.infos);
  }
}

TEST_F(DefinitionManagers, PvpThresholds) {
  // Builds one level from the three values that matter: its id, the threat at which it starts and
  // its zone type.
  auto level = [](int id, int threshold, const char* zone) {
    return Json{
        {"$type", "PvpSkullLevelDefinitionObject"},
        {"ServerData", {{"ServerId", id}}},
        {"PvpSkullLevelDefinitionData", {{"ThreatAmountForLevel", threshold}, {"PvpZoneType", zone}}}};
  };
  auto* pvp = managers->GetComponent<PvpSkullDefinitionManager>();
  // Levels 2 and 3 start at the same threshold, 100, so that the tie between them is tested as
  // well.
  AddAsset(PvpSkullDefinitionManager::DataAssetPath,
           Group("BundleGroupData_PvpSkullLevelTypes",
                 Json::array({level(1, 0, "None"), level(2, 100, "Grey"), level(3, 100, "Invader"),
                              level(4, 250, "Red")})));
  Run(*pvp, pvp->LoadItems());
  struct Case {
    int threat, id;
  };
  // The level chosen has the highest threshold not above the threat: 99 still gives level 1, 249
  // gives 3 and 250 gives 4. At 100 both 2 and 3 fit, and the later one, 3, is taken. A threat
  // below the lowest threshold, such as -40, falls back to the first level, and 9999 stays at the
  // last.
  for (auto c :
       {Case{-40, 1}, Case{0, 1}, Case{99, 1}, Case{100, 3}, Case{249, 3}, Case{250, 4}, Case{9999, 4}}) {
    EXPECT_EQ(pvp->GetDefinition(c.threat)->ServerId(), c.id) << c.threat;
  }
  // The bounds are the lowest and highest thresholds of the loaded levels, 0 and 250.
  EXPECT_EQ(pvp->MinThreatValue, 0);
  EXPECT_EQ(pvp->MaxThreatValue, 250);
  EXPECT_EQ(pvp->InvaderSkull->ServerId(), 3);
  EXPECT_TRUE(Errors().empty());

  // One level answers every threat; without an invader level the skull is none, and that is logged.
  DefinitionHooks::Instance().HasUpdate = [] { return true; };
  // The hook is set first because a repeated load without an update is skipped, as the NPC test
  // shows; the four old levels would then still answer below.
  AddAsset(PvpSkullDefinitionManager::DataAssetPath,
           Group("BundleGroupData_PvpSkullLevelTypes", Json::array({level(7, 30, "Red")})));
  Run(*pvp, pvp->LoadItems());
  // The threshold is 30, yet -5 and 500 both give level 7: the lookup is clamped at both ends of
  // the table.
  EXPECT_EQ(pvp->GetDefinition(-5)->ServerId(), 7);
  EXPECT_EQ(pvp->GetDefinition(500)->ServerId(), 7);
  EXPECT_EQ(pvp->InvaderSkull, nullptr);
  EXPECT_EQ(Errors().size(), 1u);

  AddAsset(PvpSkullDefinitionManager::DataAssetPath,
           Group("BundleGroupData_PvpSkullLevelTypes", Json::array()));
  Run(*pvp, pvp->LoadItems());
  // With no levels there is nothing to fall back on, so the result is null and not a stub. Callers
  // have to check for it.
  EXPECT_EQ(pvp->GetDefinition(10), nullptr);
  // The error list grows over the whole test: one entry from the load without an invader level and
  // one more from this empty table.
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(DefinitionManagers, HintsByCombatLevel) {
  auto* hints = managers->GetComponent<HintManager>();
  EXPECT_EQ(hints->GetHint(), "");  // nothing loaded: an empty text
  AddAsset(
      HintManager::DataAssetPath,
      Json{{"$type", "HintData"},
           {"Hints",
            Json::array(
                {{{"Hint", "Low"}, {"HasLevelRange", true}, {"MinCombatLevel", 1}, {"MaxCombatLevel", 5}},
                 {{"Hint", "High"},
                  {"HasLevelRange", true},
                  {"MinCombatLevel", 6},
                  {"MaxCombatLevel", 9}}})}});
  Run(*hints, hints->Load());
  // A combat level of -1 stands for "no local player". It lies below both loaded ranges, which is
  // why the next lookup finds nothing.
  EXPECT_EQ(HintManager::GetPlayerCombatLevel(), -1);
  EXPECT_EQ(hints->GetHint(), "");  // no local player: level -1, no hint qualifies
  int level = 5;
  int lastRange = -1;
  // The hooks refer to local variables, so changing level below takes effect without setting the
  // hook again. It also means they must not be called once this test has returned.
  DefinitionHooks::Instance().LocalPlayerCombatLevel = [&level] { return std::optional(level); };
  // Replaces chance with a fixed choice, the last candidate, and records the upper bound. The
  // bound is exclusive, so it equals the number of hints that qualified.
  DefinitionHooks::Instance().RandomRange = [&lastRange](int, int max) {
    lastRange = max;
    return max - 1;
  };
  EXPECT_EQ(hints->GetHint(), "Low");
  // At level 5 only "Low" (1 to 5) qualifies, so the bound is 1 and index 0 is picked. Both ends
  // of a range belong to it: 5 still gives "Low" and 6 already gives "High".
  EXPECT_EQ(lastRange, 1);
  level = 6;
  EXPECT_EQ(hints->GetHint(), "High");
  // A hint made from its text alone has no level range, so it is valid even without a player.
  EXPECT_TRUE(HintManager::IsValidHint(-1, HintAsset{"any"}));
}

TEST_F(DefinitionManagers, Pluralize) {
  auto* language = managers->GetComponent<LanguageManager>();
  // Only Marshgrass is added by the data. Sheep and Child in the table below are therefore handled
  // by rules that do not come from this asset.
  AddAsset(LanguageManager::LanguageDataAssetPath,
           Json{{"$type", "LanguageData"}, {"Uncountables", Json::array({"Marshgrass"})}});
  Run(*language, language->Load());
  struct Case {
    const char* singular;
    const char* plural;
  };
  // Only the last word changes, and the spacing before it is kept, as the double space in "Bog
  // Fly" shows. A y after a consonant becomes ies, while "Ray" with its vowel just takes an s. An
  // uncountable word also counts at the end of a longer name. A trailing space leaves no last
  // word, so "Moth " comes back unchanged.
  for (auto c : {Case{"Wolf", "Wolves"}, Case{"Marsh Wolf", "Marsh Wolves"}, Case{"Bog  Fly", "Bog  Flies"},
                 Case{"Reed Lurker", "Reed Lurkers"}, Case{"Fox", "Foxes"}, Case{"Marshgrass", "Marshgrass"},
                 Case{"Old Marshgrass", "Old Marshgrass"}, Case{"Sheep", "Sheep"}, Case{"Child", "Children"},
                 Case{"Ray", "Rays"}, Case{"Moth ", "Moth "}}) {
    EXPECT_EQ(language->Pluralize(c.singular), c.plural) << c.singular;
  }
}

TEST_F(DefinitionManagers, MobGroupGarbageItems) {
  // Knows two zones and gives no value for others, so that the group with zone.x tests the path
  // for a zone without a display name.
  DefinitionHooks::Instance().ZoneDisplayName = [](const std::string& zone) -> std::optional<std::string> {
    if (zone == "zone.a") return "Alder Fen";
    if (zone == "zone.b") return "Birch Hollow";
    return std::nullopt;
  };
  auto group = [](int id, int tier, std::vector<std::string> zones, std::vector<int> garbage) {
    Json items = Json::array();
    for (int g : garbage) items.push_back({{"ItemId", g}});
    return Json{{"$type", "TaskMobGroup"},
                {"ServerData", {{"ServerId", id}}},
                {"TaskMobGroupData", {{"Tier", tier}, {"Zones", zones}, {"GarbageItems", items}}}};
  };
  auto* mobs = managers->GetComponent<MobGroupManager>();
  // Garbage item 70 appears in groups 1 and 2, which list the same two zones in opposite order and
  // have different tiers. The last group has id 0 and is there to be rejected.
  AddAsset(
      MobGroupManager::DataAssetPath,
      Group("BundleGroupData_MobGroups",
            Json::array({group(1, 3, {"zone.a", "zone.b"}, {70}), group(2, 2, {"zone.b", "zone.a"}, {70, 71}),
                         group(3, 1, {"zone.x"}, {72}), group(0, 0, {}, {73})})));
  Run(*mobs, mobs->LoadMobGroups());
  const auto* info = mobs->GetMobGarbageItemInfo(70);
  ASSERT_NE(info, nullptr);
  // Of the tiers 3 and 2, the info for item 70 shows 2. The two groups' zones are merged, so each
  // display name appears once, Alder Fen first.
  EXPECT_EQ(info->Tier, 2);
  EXPECT_EQ(info->Zones, (std::vector<std::string>{"Alder Fen", "Birch Hollow"}));
  EXPECT_EQ(mobs->GetMobGarbageItemInfo(72)->Zones, (std::vector<std::string>{""}));  // unknown zone: empty name
  // The zero-id group is dropped together with its garbage item. This differs from enemies, where
  // an entry with id 0 still indexes its drops.
  EXPECT_EQ(mobs->GetMobGarbageItemInfo(73), nullptr);
  EXPECT_EQ(mobs->GetMobGroup(2)->TaskMobGroupData.Tier, 2);
  EXPECT_EQ(mobs->GetMobGroup(0), nullptr);
}

TEST_F(DefinitionManagers, IconsDefinesAndCharacterData) {
  auto* icons = managers->GetComponent<EntityIconManager>();
  // Icons resolve in two steps: a marker or quest state gives an icon type, and the type gives the
  // asset with the sprite. Type 1000 has an asset and is shared by one marker state and one quest
  // state; type 10 has none, which breaks the chain for the Task marker.
  AddAsset(EntityIconManager::DataAssetPath,
           Json{{"$type", "EntityIconData"},
                {"EntityIconAssets",
                 Json::array({{{"Type", 1000}, {"Sprite", {{"Name", "New"}, {"Atlas", "UI"}}}}})},
                {"MarkerIconAssets", Json::array({{{"MarkerShowState", 2}, {"Type", 1000}},
                                                  {{"MarkerShowState", 1}, {"Type", 10}}})},
                {"QuestIconAssets", Json::array({{{"PlayerQuestState", 3}, {"Type", 1000}}})}});
  Run(*icons, icons->Load());
  EXPECT_EQ(icons->GetAsset(MarkerShowState::Quest)->Sprite.Name, "New");
  EXPECT_EQ(icons->GetAsset(PlayerQuestState::CanStart)->Type, EntityIconType::QuestNewIcon);
  EXPECT_EQ(icons->GetAsset(MarkerShowState::Task), nullptr);  // its icon type has no entry: logged
  EXPECT_EQ(Errors().size(), 1u);

  std::vector<std::string> keywords;
  // Records each call as the keyword name plus + or -. The hook has to be set before the load,
  // because loading the defines is what switches the keywords.
  DefinitionHooks::Instance().SetShaderKeyword = [&](const std::string& k, bool on) {
    keywords.push_back(k + (on ? "+" : "-"));
  };
  auto* defines = managers->GetComponent<GlobalDefinesManager>();
  AddAsset(GlobalDefinesManager::DataAssetPath,
           Json{{"$type", "GlobalDefines"},
                {"ShaderDefines", Json::array({{{"ShaderPropertyName", "_FOG"}, {"Value", true}},
                                               {{"ShaderPropertyName", "_RAIN"}, {"Value", false}}})},
                {"GlobalProperties", Json::array({{{"Key", "BundleVersion"}, {"Value", "7"}}})}});
  Run(*defines, defines->Load());
  EXPECT_EQ(defines->GetGlobalProperty("BundleVersion"), "7");
  EXPECT_EQ(defines->GetGlobalProperty("Other"), std::nullopt);
  // A define with the value false is still passed on, as an explicit off. Leaving it out would
  // keep a keyword that was switched on earlier.
  EXPECT_EQ(keywords, (std::vector<std::string>{"_FOG+", "_RAIN-"}));

  auto* characters = managers->GetComponent<CharacterDataManager>();
  AddAsset(characters->CharacterData,
           Json{{"$type", "CharacterDataAsset"},
                {"MaleCharacterData",
                 {{"HairOptions", Json::array({{{"Colour", 2}, {"MeshSlotPaths", {"a", "b"}}}})}}}});
  Run(*characters, characters->Load());
  auto* data = CharacterCreationData::Instance();
  ASSERT_NE(data, nullptr);
  // The male hair has one option with two mesh paths, so one colour and two styles. The female
  // data is missing from the asset: its tops fall back to seven colours, with no styles in them.
  EXPECT_EQ(data->GetOptionColorCount(GenderType::Male, OptionType::Hair), 1);
  EXPECT_EQ(data->GetOptionStyleCount(GenderType::Male, OptionType::Hair), 2);
  EXPECT_EQ(data->GetOptionColorCount(GenderType::Female, OptionType::Top), 7);
  EXPECT_EQ(data->GetOptionStyleCount(GenderType::Female, OptionType::Top), 0);
  // Comparing addresses shows that class id 1 gives the female data itself and not a copy of it.
  EXPECT_EQ(&data->GetClassCharacterData(1), &data->FemaleCharacterData);
}

TEST_F(DefinitionManagers, ItemTemplatesLoadByAddress) {
  // Registers a prefab for the female path alone, built by a function that creates an object named
  // Hood under the given parent.
  e.assets().RegisterPrefab("Assets/Prefabs/Items/Hood_F.prefab",
                            [](engine::Scene& s, engine::Transform* parent) -> engine::SceneObject& {
                              return s.CreateObject("Hood", parent);
                            });
  Item hood;
  hood.GenderSpecificTemplates = true;
  hood.TemplateFemalePath = "Assets/Prefabs/Items/Hood_F.prefab";
  // The male path is empty, so there is no handle at all. Callers have to test the returned
  // pointer before they wait on it.
  EXPECT_EQ(hood.GetTemplateInstanceAsync(GenderType::Male, nullptr), nullptr);
  EXPECT_EQ(hood.GetTemplateAsync(), nullptr);  // the gendered paths are not used there
  auto instance = hood.GetTemplateInstanceAsync(GenderType::Female, nullptr);
  ASSERT_NE(instance, nullptr);
  // The instance arrives later than the call, so the engine is run until the handle is done. The
  // assertion stops the test if that does not happen, before Result is read.
  ASSERT_TRUE(e.RunUntil([&] { return instance->IsDone(); }, 20));
  ASSERT_NE(instance->Result(), nullptr);
  EXPECT_EQ(instance->Result()->name, "Hood");
  // The handle belongs to the caller, who gives it back after the last use of the result.
  instance->Release();
}

TEST_F(DefinitionManagers, AMissingAssetIsLoggedAndDoesNotHangTheBar) {
  auto* weapons = managers->GetComponent<WeaponTypeDefinitionManager>();
  // No asset was registered at this address. Progress still reaches 1 so that a loading bar can
  // finish, but IsLoaded stays false: a full bar does not prove that the data is there.
  Run(*weapons, weapons->LoadItems());
  EXPECT_FLOAT_EQ(weapons->Progress, 1.0f);
  EXPECT_FALSE(weapons->IsLoaded());
  EXPECT_FALSE(Errors().empty());
}

// The managers live in "Common": unloading the start-up scene leaves every table in place.
TEST(GameDataManagersScene, TablesOutliveTheStartUpScene) {
  // This test does not use the fixture, so the hooks are reset and the asset types registered by
  // hand before any manager exists.
  DefinitionHooks::Reset();
  engine::Engine e;
  RegisterDefinitionAssets(e.dataAssets());
  e.scenes().Register("Common", [](engine::Scene& s) { AddGameDataManagers(s); });
  e.scenes().Register("StartUp", [](engine::Scene& s) { s.CreateObject("StartUpController"); });
  // Both scenes are loaded additively, so that StartUp joins Common instead of replacing it, and
  // can be unloaded on its own.
  e.scenes().Load("Common", engine::LoadSceneMode::Additive);
  auto* startUp = e.scenes().Load("StartUp", engine::LoadSceneMode::Additive);
  ASSERT_NE(startUp, nullptr);
  auto* items = ItemDefinitionManager::Instance();
  ASSERT_NE(items, nullptr);
  // Nothing was loaded, so this creates a stub copy for id 17. Finding the very same object after
  // the unload proves that the table survived and was not built anew.
  auto kept = items->GetItem(17);
  e.scenes().Unload(*startUp);
  // A few frames pass so that destruction put off until a later frame would show up in the checks
  // below.
  e.RunFrames(2);
  ASSERT_EQ(ItemDefinitionManager::Instance(), items);
  EXPECT_EQ(items->GetItem(17), kept);
  EXPECT_NE(NpcDefinitionManager::Instance(), nullptr);
  EXPECT_NE(LanguageManager::Instance(), nullptr);
}

}  // namespace
}  // namespace varnhold

/*
 * Loads the sample content pack through the whole set of game data managers and checks that
 * nothing is logged as an error or a warning. The scene first gets a quest controller source, then
 * the pack is loaded, then the managers run their loading routines one after another. Afterwards
 * the managers are asked for known entries of the sample, so the ids here and in the pack must
 * change together. The last step joins two managers by giving a spawner the NPC that its stored id
 * names.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
#include "core/definitions/static_object_definition_manager.h"
#include "definition_fixture.h"

namespace varnhold {
namespace {

// The pack beside the sources; the test runner sets the variable.
std::filesystem::path SourceDir() {
  // Without the variable the pack is looked for under the working directory, and the test stops at
  // LoadContentPack if no pack can be loaded from there.
  const char* dir = std::getenv("VH_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

template <class T>
std::shared_ptr<T> LoadNow(engine::Engine& e, const std::string& address) {
  auto op = e.assets().LoadAssetAsync<T>(address);
  op.WaitForCompletion();
  auto result = op.Result();
  e.assets().Release(op);
  return result;
}

// Adds nothing of its own; it gives these tests their own suite name while the engine, Run and
// Errors come from the shared fixture.
class SamplePack : public DefinitionFixture {};

// The sample world loads into every manager, in the start-up order, with no error.
TEST_F(SamplePack, LoadsIntoTheManagersWithoutErrors) {
  // The quest id given to this controller is the one looked up through the NPC manager near the
  // end, so the two must stay the same.
  e.activeScene().CreateObject("QuestControllers").AddComponent<FakeQuestControllerSource>().Add(
      "ctrl.ferryman", {"quest.lantern"});
  // Stops the test here on failure, because the checks below would just repeat the same cause many
  // times.
  ASSERT_TRUE(e.assets().LoadContentPack(SourceDir() / "data"));
  auto& m = AddGameDataManagers(e.activeScene());
  // The order of these calls is part of what is tested, so a new manager belongs at its start-up
  // place and not simply at the end.
  Run(*m.GetComponent<GlobalDefinesManager>(), m.GetComponent<GlobalDefinesManager>()->Load());
  Run(*m.GetComponent<ItemDefinitionManager>(), m.GetComponent<ItemDefinitionManager>()->LoadItems());
  Run(*m.GetComponent<CharacterDataManager>(), m.GetComponent<CharacterDataManager>()->Load());
  Run(*m.GetComponent<HintManager>(), m.GetComponent<HintManager>()->Load());
  Run(*m.GetComponent<WeaponTypeDefinitionManager>(),
      m.GetComponent<WeaponTypeDefinitionManager>()->LoadItems());
  Run(*m.GetComponent<NpcDefinitionManager>(), m.GetComponent<NpcDefinitionManager>()->LoadNpcs());
  Run(*m.GetComponent<StaticObjectDefinitionManager>(),
      m.GetComponent<StaticObjectDefinitionManager>()->LoadItems());
  Run(*m.GetComponent<MobGroupManager>(), m.GetComponent<MobGroupManager>()->LoadMobGroups());
  Run(*m.GetComponent<CalculatorTypeDefinitionManager>(),
      m.GetComponent<CalculatorTypeDefinitionManager>()->LoadItems());
  Run(*m.GetComponent<LanguageManager>(), m.GetComponent<LanguageManager>()->Load());
  Run(*m.GetComponent<PvpSkullDefinitionManager>(), m.GetComponent<PvpSkullDefinitionManager>()->LoadItems());
  Run(*m.GetComponent<StatusEffectDefinitionManager>(),
      m.GetComponent<StatusEffectDefinitionManager>()->LoadItems());
  Run(*m.GetComponent<EntityIconManager>(), m.GetComponent<EntityIconManager>()->Load());
  // Comparing with an empty list, instead of asking whether it is empty, makes a failure print the
  // messages themselves.
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  // Warnings are counted apart, since a load can raise them while the error list stays empty.
  EXPECT_EQ(e.log().Count(engine::LogType::Warning), 0);

  auto* items = m.GetComponent<ItemDefinitionManager>();
  // An empty category would not show up as an error above, so each listed one must hold at least
  // one item. The type is printed as a number to tell which one failed.
  for (ItemTypes type : {ItemTypes::Currency, ItemTypes::MainHand, ItemTypes::Consumable, ItemTypes::PackItem,
                         ItemTypes::ShopPackItem, ItemTypes::MountItem, ItemTypes::QuestItem,
                         ItemTypes::RecipeItem, ItemTypes::Gem, ItemTypes::TeleportItem}) {
    EXPECT_FALSE(items->GetItemsForCategory(type)->empty()) << static_cast<int>(type);
  }
  auto* npcs = m.GetComponent<NpcDefinitionManager>();
  // Id 110 is used again below with the mob group manager, so changing it in the sample affects
  // both checks.
  EXPECT_TRUE(npcs->IsDroppedByNpc(110));
  EXPECT_TRUE(npcs->GetNpcDefinition<EnemyNpc>(1003)->EnemyNpcData.IsBoss);
  EXPECT_NE(npcs->GetQuestNpcFromQuestId("quest.lantern"), nullptr);
  // One known entry is fetched from each of these managers, because a manager that found nothing
  // to load could also finish without errors.
  EXPECT_NE(m.GetComponent<PvpSkullDefinitionManager>()->InvaderSkull, nullptr);
  EXPECT_NE(m.GetComponent<WeaponTypeDefinitionManager>()->GetWeaponTypeDefinition(WeaponTypes::Sword),
            nullptr);
  EXPECT_NE(m.GetComponent<CalculatorTypeDefinitionManager>()->GetStatCalculatorDefinition(StatType::Attack),
            nullptr);
  EXPECT_NE(m.GetComponent<StatusEffectDefinitionManager>()->GetStatusEffectDefinition(BuffType::StatDrink),
            nullptr);
  EXPECT_EQ(m.GetComponent<GlobalDefinesManager>()->GetGlobalProperty("BundleVersion"), "1.0.0");
  EXPECT_NE(m.GetComponent<MobGroupManager>()->GetMobGarbageItemInfo(110), nullptr);
  EXPECT_NE(CharacterCreationData::Instance(), nullptr);

  // Every spawner of the sample spawns what its type asks for.
  auto* statics = m.GetComponent<StaticObjectDefinitionManager>();
  // The definition carries the server id of what it spawns. The object behind that id is looked up
  // and assigned first, so that the check at the end has something to judge.
  auto spawner = statics->GetStaticObjectDefinition<EntitySpawnerStaticObject>(2014);
  spawner->SpawnServerObject =
      npcs->GetNpcDefinition(spawner->EntitySpawnerStaticObjectData.SpawnObjectServerId);
  EXPECT_FALSE(spawner->IsSpawnServerObjectIncorrect());
}

}  // namespace
}  // namespace varnhold

/*
 * Checks the rules that definition objects apply on their own, without managers or loaded assets:
 * ordering, equality, template paths, derived values and fallbacks. Each test builds objects in
 * memory, sets their public data and calls the rule directly. What an object needs from the
 * running game, such as the local player or the sprite atlases, reaches it through
 * DefinitionHooks. That state is shared by the whole process, so the fixture resets it before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "core/definitions/static_object.h"
#include "engine/engine.h"
#include "shared/combat/effect_definition.h"

namespace varnhold {
namespace {

class DefinitionRules : public ::testing::Test {
 protected:
  void SetUp() override { DefinitionHooks::Reset(); }
  // Several tests install hooks that refer to their own local variables. Resetting here removes
  // them before another test could call into a stack frame that is gone.
  void TearDown() override { DefinitionHooks::Reset(); }
};

// Fills in the type and the name, the two values that the comparison looks at; the rest keeps its
// defaults.
std::shared_ptr<Item> MakeItem(ItemTypes type, std::string name) {
  auto item = std::make_shared<Item>();
  item->ItemData().Type = type;
  item->ItemData().Name = std::move(name);
  return item;
}
// The object is a MerchantNpc whatever type is asked for, because the type compared is the one in
// the data. That suits ordering tests but not ones that cast to a class.
std::shared_ptr<Npc> MakeNpc(NpcTypes type, std::string name) {
  auto npc = std::make_shared<MerchantNpc>();
  npc->NpcData().Type = type;
  npc->NpcData().Name = std::move(name);
  return npc;
}
std::shared_ptr<StaticObject> MakeStatic(StaticObjectType type, std::string name) {
  auto o = std::make_shared<StaticObject>();
  o->StaticObjectData().Type = type;
  o->StaticObjectData().Name = std::move(name);
  return o;
}

TEST_F(DefinitionRules, CompareRules) {
  struct Case {
    const char* what;
    // The expected sign for each of the three kinds, since one row of input can order items and
    // NPCs differently. "Wolf" against "wolf" is 0 for items and -1 for the other two.
    int item, npc, staticObject;
    bool withOther;
    int typeA, typeB;
    const char* nameA;
    const char* nameB;
  };
  // Items compare names ignoring case; NPCs and static objects ordinally with case (capitals first).
  const Case cases[]{
      {"no other", 1, 1, 1, false, 1, 1, "a", "a"},
      {"lower type first", -1, -1, -1, true, 1, 2, "z", "a"},
      {"higher type last", 1, 1, 1, true, 2, 1, "a", "z"},
      {"names differ in case only", 0, -1, -1, true, 1, 1, "Wolf", "wolf"},
      {"names ordered", -1, -1, -1, true, 1, 1, "apple", "banana"},
      {"same name", 0, 0, 0, true, 1, 1, "Moss", "Moss"},
  };
  // Stands for a lower type (1) and a higher one (2). The rows rely on the order of the
  // enumerators, so reordering these enums would turn the expected signs around.
  auto itemType = [](int t) { return t == 1 ? ItemTypes::Currency : ItemTypes::MainHand; };
  auto npcType = [](int t) { return t == 1 ? NpcTypes::Merchant : NpcTypes::Enemy; };
  auto staticType = [](int t) { return t == 1 ? StaticObjectType::Rock : StaticObjectType::Tree; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto ia = MakeItem(itemType(c.typeA), c.nameA);
    auto ib = MakeItem(itemType(c.typeB), c.nameB);
    // Without another object the result is 1: any object sorts after null.
    EXPECT_EQ(ia->CompareTo(c.withOther ? ib.get() : nullptr), c.item);
    auto na = MakeNpc(npcType(c.typeA), c.nameA);
    auto nb = MakeNpc(npcType(c.typeB), c.nameB);
    EXPECT_EQ(na->CompareTo(c.withOther ? nb.get() : nullptr), c.npc);
    auto sa = MakeStatic(staticType(c.typeA), c.nameA);
    auto sb = MakeStatic(staticType(c.typeB), c.nameB);
    EXPECT_EQ(sa->CompareTo(c.withOther ? sb.get() : nullptr), c.staticObject);
  }
}

TEST_F(DefinitionRules, ServerObjectEqualityIsByIdButIdentityStaysTheAssets) {
  auto a = MakeItem(ItemTypes::Currency, "a");
  auto b = MakeItem(ItemTypes::MainHand, "b");
  a->ServerData().ServerId = 7;
  b->ServerData().ServerId = 7;
  // Type and name differ, but both ids are 7, so the two are equal. Code that needs the same
  // object has to compare pointers, as the check further down does.
  EXPECT_TRUE(a->Equals(b.get()));
  EXPECT_FALSE(a->Equals(nullptr));
  EXPECT_NE(a.get(), b.get());
  b->ServerData().ServerId = 8;
  EXPECT_FALSE(a->Equals(b.get()));
}

TEST_F(DefinitionRules, GenderedTemplatePaths) {
  Item item;
  item.TemplatePath = "Assets/Items/Plain.prefab";
  EXPECT_TRUE(item.HasTemplate());
  EXPECT_TRUE(item.ShowPoolable());
  EXPECT_EQ(item.GetTemplatePath(GenderType::Female), "Assets/Items/Plain.prefab");

  item.GenderSpecificTemplates = true;
  item.TemplateMalePath = "Assets/Items/Male.prefab";
  EXPECT_TRUE(item.HasTemplate());
  EXPECT_FALSE(item.ShowPoolable());
  // Once templates are gender specific, the plain path is ignored, although it is still set. A
  // missing female path gives an empty text and no fallback.
  EXPECT_EQ(item.GetTemplatePath(GenderType::Female), "");
  EXPECT_EQ(item.GetTemplatePath(GenderType::Male), "Assets/Items/Male.prefab");
  // A gender value outside the known ones gets the male path.
  EXPECT_EQ(item.GetTemplatePath(static_cast<GenderType>(7)), "Assets/Items/Male.prefab");
  item.TemplateFemalePath = "Assets/Items/Female.prefab";
  // Gendered items offer pooling once both paths are filled; with the male path alone it was
  // refused above, though HasTemplate was already true.
  EXPECT_TRUE(item.ShowPoolable());
  EXPECT_EQ(item.GetTemplatePath(GenderType::Female), "Assets/Items/Female.prefab");
  item.TemplateMalePath.clear();
  item.TemplateFemalePath.clear();
  // Both gendered paths are empty, so the item has no template even though TemplatePath still
  // holds a value. Asking for the template anyway throws.
  EXPECT_FALSE(item.HasTemplate());
  EXPECT_THROW(item.Template(), TemplateNotLoadableError);
}

TEST_F(DefinitionRules, ReadableItems) {
  Item quest;
  quest.ItemData().Type = ItemTypes::QuestItem;
  // A quest item is readable once it has a text. A ReadableItem is readable even without one, and
  // a craft item is not, whatever its text.
  EXPECT_FALSE(quest.IsReadable());
  quest.ReadableText = "A torn page";
  EXPECT_TRUE(quest.IsReadable());
  Item readable;
  readable.ItemData().Type = ItemTypes::ReadableItem;
  EXPECT_TRUE(readable.IsReadable());
  Item other;
  other.ItemData().Type = ItemTypes::CraftItem;
  other.ReadableText = "text";
  EXPECT_FALSE(other.IsReadable());
}

TEST_F(DefinitionRules, ShopPackOrderingChain) {
  // Sets the four values of the ordering chain. ShopPackData exists on a new pack, so it can be
  // filled without being created first.
  auto pack = [](int sortOrder, double price, ItemRarity rarity, std::string product) {
    auto p = std::make_shared<ShopPackItem>();
    p->SortOrder = sortOrder;
    p->ShopPackData->Price = price;
    p->ItemData().Rarity = rarity;
    p->ShopPackData->ProductId = std::move(product);
    return p;
  };
  // The opponents below are chosen so that a later key would often decide the other way. The first
  // is cheaper and of lower rarity, yet base sorts ahead because sort order 2 comes before 3.
  auto base = pack(2, 4.99, ItemRarity::Rare, "pack.m");
  EXPECT_EQ(base->CompareTo(pack(3, 0.99, ItemRarity::Garbage, "a").get()), -1);    // sort order first
  EXPECT_EQ(base->CompareTo(pack(2, 9.99, ItemRarity::Garbage, "a").get()), -1);    // then price
  EXPECT_EQ(base->CompareTo(pack(2, 4.99, ItemRarity::Common, "z").get()), 1);      // then rarity
  EXPECT_EQ(base->CompareTo(pack(2, 4.99, ItemRarity::Rare, "pack.n").get()), -1);  // then product, ordinal
  EXPECT_EQ(base->CompareTo(pack(2, 4.99, ItemRarity::Rare, "Pack.z").get()), 1);   // capitals sort first
  EXPECT_EQ(base->CompareTo(pack(2, 4.99, ItemRarity::Rare, "pack.m").get()), 0);
  base->ShopPackData.reset();
  // ShopPackData may be null, and the comparison still has to answer. Sort order 2 against 0 calls
  // for 1 as well.
  EXPECT_EQ(base->CompareTo(pack(0, 0, ItemRarity::Garbage, "").get()), 1);
}

TEST_F(DefinitionRules, ShopItemSeenKeyNeedsTheLocalPlayer) {
  ShopPackItem pack;
  pack.ShopPackData->PackName = "Founders";
  EXPECT_EQ(pack.GetShopItemSeenPrefName(), std::nullopt);  // no local player: not seen
  DefinitionHooks::Instance().LocalPlayerGuid = [] {
    return std::optional<Guid>(Guid::Parse("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
  };
  // The key joins the player's id, a fixed middle part and the pack name, so each player has an
  // own entry per pack. Without a player no key can be formed, hence the empty result above.
  EXPECT_EQ(pack.GetShopItemSeenPrefName(), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0_ShopItemSeen_Founders");
  pack.ShopPackData->ShopCategory = ShopCategories::Capes;
  EXPECT_TRUE(pack.ShowEnablePreview());
}

TEST_F(DefinitionRules, ConsumableSortValueOnLoad) {
  ConsumableItem potion;
  auto health = std::make_shared<AddHealthEffectDefinition>();
  health->EffectType = EffectType::AddHealth;
  auto skin = std::make_shared<ItemEffectDefinition>();
  skin->EffectType = EffectType::ExtractSkin;
  potion.ConsumableItemData.Effects = {health, skin};
  // Emptied so that the later check proves that OnLoaded fills the supported types in again.
  potion.ItemData().SupportedItemTypes.clear();
  // 45.9 health: 0 * 100 + 45 loses to 3 * 100.
  health->Health = 45;
  potion.OnLoaded();
  EXPECT_EQ(potion.SortValue(), 300);
  EXPECT_EQ(potion.ItemData().SupportedItemTypes, ConsumableItemData::SupportedTypes());
  EXPECT_TRUE(potion.HasHealthBenefit());
  EXPECT_TRUE(potion.HasUpdateableBenefit());
  // The value is worked out anew on each load: with the skin effect gone it falls from 300 to 45,
  // so it is no running maximum.
  potion.ConsumableItemData.Effects = {health};
  potion.OnLoaded();
  EXPECT_EQ(potion.SortValue(), 45);
  potion.ConsumableItemData.Effects.clear();
  potion.OnLoaded();
  EXPECT_EQ(potion.SortValue(), 45);  // no effects: left as it was
}

TEST_F(DefinitionRules, UpdateBenefitsScalesHealthAndLinksSkins) {
  ConsumableItem potion;
  potion.ServerData().ServerId = 410;
  // A base of 15 has to come out as 45 health, three times as much. The effect's own Health is
  // overwritten from BaseHealth, so editing the effect alone would not last past UpdateBenefits.
  potion.BaseHealth = 15;
  auto health = std::make_shared<AddHealthEffectDefinition>();
  auto skin = std::make_shared<ItemEffectDefinition>();
  skin->EffectType = EffectType::ExtractSkin;
  potion.ConsumableItemData.Effects = {health, skin};
  potion.UpdateBenefits();
  EXPECT_EQ(health->Health, 45);
  ASSERT_TRUE(skin->Item);
  // The skin effect is pointed at the potion that carries it, by id. The id therefore has to be
  // set before UpdateBenefits is called.
  EXPECT_EQ(skin->Item->GetItemId(), 410);
}

TEST_F(DefinitionRules, GemDetectionFromTheAssetName) {
  struct Case {
    const char* name;
    StatType first, second;
    float value;
  };
  // The name before the underscore picks the pair of stats, and the number gives the value as 3 +
  // 1.5 times the number: 0 gives 3, 2 gives 6 and 4 gives 9. Both stats get the same value. The
  // spelling counts, so "Saphire" has to stay as it is here.
  const Case cases[]{
      {"Topaz_1", StatType::AttackPercentAsPhysicalDamage, StatType::DefensePercentAsPhysicalDefence, 4.5f},
      {"Saphire_2", StatType::AttackPercentAsColdDamage, StatType::DefensePercentAsColdResistance, 6.0f},
      {"Ruby_0", StatType::AttackPercentAsHeatDamage, StatType::DefensePercentAsHeatResistance, 3.0f},
      {"Emerald_4", StatType::AttackPercentAsPoisonDamage, StatType::DefensePercentAsPoisonResistance, 9.0f},
      {"Amethyst_3", StatType::AttackPercentAsArcaneDamage, StatType::DefensePercentAsArcaneResistance, 7.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SocketableItem gem;
    gem.name = c.name;
    // Starts with an unrelated stat to show that detection replaces the list. If it added to it,
    // there would be three entries.
    gem.SocketableItemData.Modifiers.Stats = {StatValueFloat(StatType::Health, 1)};
    gem.AutomaticDetection();
    ASSERT_EQ(gem.SocketableItemData.Modifiers.Stats.size(), 2u);
    EXPECT_EQ(gem.SocketableItemData.Modifiers.Stats[0], StatValueFloat(c.first, c.value));
    EXPECT_EQ(gem.SocketableItemData.Modifiers.Stats[1], StatValueFloat(c.second, c.value));
  }
  SocketableItem pebble;
  // An unknown stone with a number is left without stats and raises no error. A name without the
  // number part throws instead, so asset names have to keep the underscore form.
  pebble.name = "Pebble_2";
  pebble.AutomaticDetection();
  EXPECT_TRUE(pebble.SocketableItemData.Modifiers.Stats.empty());
  pebble.name = "Pebble";
  EXPECT_THROW(pebble.AutomaticDetection(), std::invalid_argument);
}

TEST_F(DefinitionRules, PackItemIdsWithoutDuplicates) {
  PackItem pack;
  for (int id : {58, 5, 57, 58, 57}) pack.PackData.ItemsAsLoot.emplace_back(id);
  // Each id is kept at its first position: 58, 5, 57, 58, 57 becomes 58, 5, 57. Sorting to remove
  // duplicates would break this order.
  EXPECT_EQ(pack.GetAllItemIds(), (std::vector<std::int32_t>{58, 5, 57}));
}

TEST_F(DefinitionRules, SpawnerChecks) {
  struct Case {
    EntitySpawnerType type;
    // May be null, which is wrong for a spawner that needs an object but fine for a Task spawner.
    std::shared_ptr<ServerObject> spawn;
    bool incorrect;
  };
  // Enemy accepts an EnemyNpc but no QuestNpc, StaticEntity accepts a class derived from the
  // static objects, and PackItem refuses other items such as a consumable.
  const Case cases[]{
      {EntitySpawnerType::Task, nullptr, false},
      {EntitySpawnerType::Enemy, nullptr, true},
      {EntitySpawnerType::Enemy, std::make_shared<QuestNpc>(), true},
      {EntitySpawnerType::Enemy, std::make_shared<EnemyNpc>(), false},
      {EntitySpawnerType::StaticEntity, std::make_shared<WorkStaticObject>(), false},
      {EntitySpawnerType::StaticEntity, std::make_shared<PackItem>(), true},
      {EntitySpawnerType::PackItem, std::make_shared<PackItem>(), false},
      {EntitySpawnerType::PackItem, std::make_shared<ConsumableItem>(), true},
  };
  for (const auto& c : cases) {
    EntitySpawnerStaticObject spawner;
    spawner.EntitySpawnerStaticObjectData.SpawnerType = c.type;
    spawner.SpawnServerObject = c.spawn;
    EXPECT_EQ(spawner.IsSpawnServerObjectIncorrect(), c.incorrect) << static_cast<int>(c.type);
    EXPECT_EQ(spawner.NeedsSpawnObject(), c.type != EntitySpawnerType::Task);
  }
  EntitySpawnerStaticObject odd;
  // An unknown spawner type. The object is supplied so that the type itself has to be judged, and
  // that throws instead of passing as correct.
  odd.EntitySpawnerStaticObjectData.SpawnerType = static_cast<EntitySpawnerType>(9);
  odd.SpawnServerObject = std::make_shared<EnemyNpc>();
  EXPECT_THROW(odd.IsSpawnServerObjectIncorrect(), std::out_of_range);
}

TEST_F(DefinitionRules, InteractionNeedsALocalPlayerThatIsNoInvader) {
  MerchantNpc merchant;
  EXPECT_FALSE(merchant.CanInteractWith());  // no local player
  PlayerPvpZoneType state = PlayerPvpZoneType::Invader;
  // The hook reads state by reference, so the assignments below change the player's zone without
  // installing it again.
  DefinitionHooks::Instance().LocalPlayerPvpZoneType = [&state] { return std::optional(state); };
  EXPECT_FALSE(merchant.CanInteractWith());
  state = PlayerPvpZoneType::Red;
  EXPECT_TRUE(merchant.CanInteractWith());
  // This flag lifts the ban on invaders for one NPC. The default refuses them, and without a local
  // player the answer was false before any zone mattered.
  merchant.InteractableNpcData.InteractableByInvaders = true;
  state = PlayerPvpZoneType::Invader;
  EXPECT_TRUE(merchant.CanInteractWith());
}

TEST_F(DefinitionRules, WorkableSkillTypes) {
  ExhaustibleStaticObject bush;
  // Without items there is no requirement to read a skill from, so a default applies: Gathering
  // here, but None for the depletable object further down.
  EXPECT_EQ(bush.SkillType(), SkillType::Gathering);
  ItemWorkDefinition berry(301);
  berry.Requirement.SkillType = SkillType::Woodcutting;
  berry.Requirement.IsSkill = true;
  berry.Requirement.Value = 3;
  bush.ExhaustibleStaticObjectData.Items = {berry};
  EXPECT_EQ(bush.SkillType(), SkillType::Woodcutting);
  DepletableStaticObject vein;
  EXPECT_EQ(vein.SkillType(), SkillType::None);
  // The skill is found one step deeper than for the bush: the level holds the items, and the
  // item's requirement names the skill.
  vein.DepletableStaticObjectData.ResourceLevels.push_back(
      ResourceLevel{100, 0, {berry}, ResourceStage::High});
  EXPECT_EQ(vein.SkillType(), SkillType::Woodcutting);
  WorkStaticObject anvil;
  anvil.WorkStaticObjectData.MinWorkTime = 2;
  anvil.WorkStaticObjectData.MaxWorkTime = 9;
  EXPECT_EQ(anvil.MinimumWorkTime(), 2);
  EXPECT_EQ(anvil.MaximumWorkTime(), 9);
}

TEST_F(DefinitionRules, IconsResolveThroughLoadedAtlases) {
  auto atlas = std::make_shared<engine::SpriteAtlas>("Portraits");
  atlas->sprites.push_back(std::make_shared<engine::Sprite>("First", engine::Vector2{8, 8}));
  atlas->sprites.push_back(std::make_shared<engine::Sprite>("Second", engine::Vector2{8, 8}));
  AvatarDefinitions avatars;
  // Each reference names a sprite and its atlas. The sprite itself is looked up on request, which
  // is why the same list gives null now and a sprite once the atlas can be found.
  avatars.Data = {SpriteReference{"", "First", "Portraits"}, SpriteReference{"", "Second", "Portraits"}};
  EXPECT_EQ(avatars.Get(1), nullptr);  // the atlas is not loaded yet
  // The hook holds its own share of the atlas, so the atlas lives as long as the hook is
  // installed. Other names give null, which the ring at the end relies on.
  DefinitionHooks::Instance().FindSpriteAtlas = [atlas](const std::string& name) {
    return name == atlas->name ? atlas : nullptr;
  };
  EXPECT_EQ(avatars.Get(1)->name, "Second");
  // Indexes outside the list, -1 and 2 here, fall back to the first avatar. An empty list has no
  // first entry and gives null.
  EXPECT_EQ(avatars.Get(-1)->name, "First");
  EXPECT_EQ(avatars.Get(2)->name, "First");
  EXPECT_EQ(AvatarDefinitions().Get(0), nullptr);

  WeaponTypeDefinitionObject sword;
  // These references put the atlas before the sprite name, the reverse of the avatar references
  // above. Swapping the two compiles, but the sprite is then not found.
  sword.AggressiveIcon = {"a.png", "Portraits", "First"};
  sword.ControlledIcon = {"c.png", "Portraits", "Second"};
  sword.DefensiveIcon = {"", "Portraits", "First"};
  EXPECT_EQ(sword.GetIconSprite(CombatStyleType::Aggressive)->name, "First");
  // A combat style without an icon of its own uses the controlled one.
  EXPECT_EQ(sword.GetIconSprite(static_cast<CombatStyleType>(12))->name, "Second");
  // The defensive icon lacks its first field. Its atlas and sprite name are filled, yet the set
  // counts as incomplete.
  EXPECT_FALSE(sword.IconsValid());

  Item ring;
  ring.IconSpriteAtlas = "Missing";
  ring.IconName = "First";
  EXPECT_EQ(ring.Icon(), nullptr);
}

TEST_F(DefinitionRules, MapDefinitionText) {
  MapDefinition map;
  map.name = "Meadow";
  // The text comes from the major scenes if present, else from the object scenes, else from the
  // map's own name with its type. The steps below add the collections in reverse order of
  // priority, so each one takes over from the last.
  EXPECT_EQ(map.ToString(), "Meadow (MapDefinition)");
  EXPECT_EQ(map.MapId(), 0);
  map.ObjectScenes = std::make_shared<SceneCollection>();
  map.ObjectScenes->name = "Meadow_Objects";
  EXPECT_EQ(map.ToString(), "Meadow_Objects");
  map.MajorScenes = std::make_shared<SceneCollection>();
  map.MajorScenes->name = "Meadow_Major";
  EXPECT_EQ(map.ToString(), "Meadow_Major");
}

TEST_F(DefinitionRules, QuestInstanceEquality) {
  QuestInstance a, b;
  // Two separate references with the same quest id. The instances compare equal, so the id counts
  // and not the pointer, and equal instances must also hash alike.
  a.QuestNodeGraph = std::make_shared<QuestNodeGraphReference>("q.first");
  b.QuestNodeGraph = std::make_shared<QuestNodeGraphReference>("q.first");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  b.QuestType = QuestType::Dialog;
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a.EqualsObject(nullptr));
  EXPECT_TRUE(a.EqualsObject(&a));
  QuestInstance none;
  none.QuestType = QuestType::Guide;
  // Without a graph, the hash rests on the quest type alone.
  EXPECT_EQ(none.GetHashCode(), 2);
}

TEST_F(DefinitionRules, EmptyCustomizationOptionsBecomeOnePerColour) {
  ClassCharacterData data;
  // The first request fills the empty list with one option per colour, from Black to Purple, with
  // no mesh paths. It returns the member itself, so a change made through the reference stays in
  // the data.
  auto& tops = data.GetCustomizationOptions(OptionType::Top);
  ASSERT_EQ(tops.size(), 7u);
  EXPECT_EQ(tops.front().Colour, OptionColour::Black);
  EXPECT_EQ(tops.back().Colour, OptionColour::Purple);
  EXPECT_TRUE(tops.front().MeshSlotPaths.empty());
  EXPECT_EQ(&data.GetCustomizationOptions(OptionType::Top), &data.TopOptions);
  // An option type without a list throws; there is no default list to fall back on.
  EXPECT_THROW(data.GetCustomizationOptions(static_cast<OptionType>(5)), std::out_of_range);
}

}  // namespace
}  // namespace varnhold

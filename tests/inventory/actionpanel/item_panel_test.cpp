/*
 * Drives the item panel, its description view, the preview window and related widgets inside a
 * running test world, and reads back their texts and which parts are active. A fixture defines a
 * few linked items, builds the popup scene and can spawn a local player with a bag and a worn
 * sword. A test then builds a view under the popup parent, hands it a stack or a selection, and
 * looks at the result. The views take their state when they are set, so after a change in the
 * world a test sets them again before it checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "inventory/controllers/inventory_extensions.h"
#include "entities/players/player_world.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "entities/players/skills_controller.h"
#include "shared/combat/experience.h"
#include "shared/combat/effect_definition.h"
#include "shared/items/item_links.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/text/attributes.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// The ids reach the tests as text too, since each definition is named after its id, such as "Item
// 461" for the worn sword.
constexpr std::int32_t kPanelSword = 460, kPanelWornSword = 461, kPanelGem = 462, kPanelRecipe = 463,
                       kPanelPotion = 464, kPanelHorn = 465, kPanelPack = 466, kPanelBareSword = 467,
                       kPanelEnhancer = 468;

// The Item pointer stays unset, so a definition has to be found by id through the manager. SlotId
// matters because the bag looks up a stack by item id and slot together.
std::shared_ptr<InventorySlot> PanelStack(std::int32_t itemId, std::int16_t slotId, std::int32_t durability) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->SlotId = slotId;
  stack->ItemCount = 1;
  stack->Durability = durability;
  return stack;
}

// The local player carries a sword (Attack 30, two sockets) and wears another (Attack 25); the panel and
// the preview window are built over the popup manager's scene.
class ItemPanelWorld : public PlayerWorld {
 protected:
  ItemPanelWorld() {
    BundleGroupData_Items group;
    auto sword = Define<EquipableItem>(group, kPanelSword, ItemTypes::MainHand);
    sword->EquipableItemDataValue.HasDurability = true;
    sword->EquipableItemDataValue.MaxDurability = 100;
    sword->EquipableItemDataValue.NumberOfSockets = 2;
    // Gems take their percentage from this stat and not from the modifier below: a gem of 50%
    // gives 10, from 20, and not 15, from 30.
    sword->EquipableItemDataValue.StatForGem = StatValue(StatType::Attack, 20);
    sword->EquipableItemDataValue.Modifiers.Stats.emplace_back(StatType::Attack, 30);
    auto worn = Define<EquipableItem>(group, kPanelWornSword, ItemTypes::MainHand);
    worn->EquipableItemDataValue.HasDurability = true;
    worn->EquipableItemDataValue.MaxDurability = 100;
    worn->EquipableItemDataValue.Modifiers.Stats.emplace_back(StatType::Attack, 25);
    Define<SocketableItem>(group, kPanelGem, ItemTypes::Gem)
        ->SocketableItemData.Modifiers.Stats.emplace_back(StatType::AttackPercentAsHeatDamage, 50.f);
    // Untradable, which makes the recipe count as account bound.
    Define<RecipeItem>(group, kPanelRecipe, ItemTypes::RecipeItem)->ItemData().Tradable = false;
    Define<ConsumableItem>(group, kPanelPotion, ItemTypes::Consumable);
    auto horn = Define<ConsumableItem>(group, kPanelHorn, ItemTypes::Consumable);
    horn->ItemData().ItemSubCategory = ItemSubCategory::MountHorn;
    auto summon = std::make_shared<SummonMountEffectDefinition>();
    summon->EffectType = EffectType::SummonMount;
    // The horn refers to its pack by id alone, so the view has to resolve that id in the item
    // tables to show the reward.
    summon->PackId = kPanelPack;
    horn->ConsumableItemData.Effects.push_back(summon);
    auto pack = Define<PackItem>(group, kPanelPack, ItemTypes::PackItem);
    pack->Description = "A bundle";
    // This sword has a socket and a gem stat but no modifiers of its own, which separates the
    // benefits part from the sockets part. Its tier sets the base chance of an enhancement.
    auto bare = Define<EquipableItem>(group, kPanelBareSword, ItemTypes::MainHand);
    bare->EquipableItemDataValue.NumberOfSockets = 1;
    bare->EquipableItemDataValue.StatForGem = StatValue(StatType::Attack, 20);
    bare->EquipableItemDataValue.Tier = 2;
    // Having a FailedItem is what sets this recipe apart from the plain one, which gets no chance
    // display.
    Define<RecipeItem>(group, kPanelEnhancer, ItemTypes::RecipeItem)->RecipeData.FailedItem =
        std::make_shared<ItemDefinition>(kPanelPotion);
    // The tables share the definitions rather than copying them: tests below alter an item after
    // this point and the views see the change. Each test has its own fixture, so such changes do
    // not leak into another.
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& look = world.Common().AddComponent<InventoryManager>();
    // Both tables need an entry for each rarity the views look up; the colours are all white and
    // the sprites null, as no test here looks at them.
    look.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
    look.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7));
    popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    world.Pump();
  }

  // Creates a definition, registers it in the group and returns it so the caller can fill in the
  // rest. T must fit the item type, since the views cast a definition back to its class.
  template <class T>
  static std::shared_ptr<T> Define(BundleGroupData_Items& group, std::int32_t id, ItemTypes type) {
    auto item = std::make_shared<T>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().Type = type;
    item->ItemData().Rarity = ItemRarity::Common;
    group.Objects.push_back(item);
    return item;
  }

  // Spawns the local player with both swords in the bag and the second one worn. The parameter
  // sets the durability of the worn sword's bag stack, which is where its wear is read from.
  void SpawnArmed(std::int32_t wornDurability) {
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<BagInventoryController>(std::vector<std::shared_ptr<InventorySlot>>{
          PanelStack(kPanelSword, 1, 100), PanelStack(kPanelWornSword, 2, wornDurability)}));
      // The equipment slot holds no stack of its own: item id and slot id 2 point at the stack in
      // the bag, so both must match the PanelStack above.
      auto wornSlot = std::make_shared<EquipmentInventorySlot>();
      wornSlot->ItemId = kPanelWornSword;
      wornSlot->SlotId = 2;
      player.AddController(std::make_shared<EquipmentInventoryController>(
          EquipmentInventoryController::SlotList{wornSlot}));
    });
    // Keeping the entity in the fixture keeps the raw bag pointer valid, because the entity owns
    // its controllers.
    local = p.entity;
    bag = local->GetController<BagInventoryController>();
    world.Pump();
  }

  // Returns the value of the first benefit row, or an empty string when there is none, so a
  // comparison fails cleanly instead of reading past the end.
  std::string BenefitText(InformationView& info) {
    auto shown = info.BenefitsView->Shown();
    return shown.empty() ? "" : shown[0].second;
  }

  // Wraps a stack as the panel's selection data. A null slot is allowed and stands for an empty
  // cell.
  std::shared_ptr<InventoryActionButtonData> Selection(std::shared_ptr<IInventorySlot> slot) {
    auto data = std::make_shared<InventoryActionButtonData>();
    data->InventorySlot = std::move(slot);
    return data;
  }

  PopupManagerScene popups;
  std::shared_ptr<PlayerEntity> local;
  // Null until SpawnArmed has run; tests that use the bag call that first.
  BagInventoryController* bag = nullptr;
};

// Shows that the comparison uses the worn sword's current state: 30 against 25 is a gain of 5, and
// once that sword breaks, 30 against 0 is a gain of 30.
TEST_F(ItemPanelWorld, TheBagSwordIsComparedWithTheWornOneUntilAServerUpdateBreaksIt) {
  SpawnArmed(100);
  InformationView& info = InformationView::Build(*popups.popupParent);
  auto bagSword = bag->GetItem(kPanelSword, 1, false);
  info.Set(*std::dynamic_pointer_cast<Item>(InventorySlotExtensions::GetItemDefinition(*bagSword)), bagSword, 0);
  EXPECT_EQ(BenefitText(info), "<color=white>30</color> <color=lime>▲5</color>");

  auto update = std::make_shared<ServerUpdateBagItemPacket>();
  // The same item id and slot as the worn sword, now with durability 0, so the update replaces the
  // stack that the equipment slot refers to.
  update->InventorySlot = PanelStack(kPanelWornSword, 2, 0);
  update->ServerInstanceId = world.LocalPlayerId();
  world.Server().Send(update);
  // The packet travels through the test server, so the world is pumped until the bag shows the new
  // durability; checking at once could still see the old one.
  ASSERT_TRUE(world.PumpUntil([&] { return bag->GetItem(kPanelWornSword, 2, false)->Durability == 0; }));
  // The view does not follow the bag by itself in this test; setting it again computes the
  // comparison anew.
  info.Set(*std::dynamic_pointer_cast<Item>(InventorySlotExtensions::GetItemDefinition(*bagSword)), bagSword, 0);
  EXPECT_EQ(BenefitText(info), "<color=white>30</color> <color=lime>▲30</color>");
}

TEST_F(ItemPanelWorld, RequirementsFollowTheLocalPlayersLevel) {
  auto potion = std::dynamic_pointer_cast<Item>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelPotion));
  StatValue strength;
  strength.IsSkill = true;
  strength.SkillType = SkillType::Strength;
  strength.Value = 20;
  // Changes the shared definition, whose requirement list is empty until now.
  potion->ItemData().Requirements.Stats = {strength};
  InformationView& info = InformationView::Build(*popups.popupParent);
  // Sets the view anew at each call and returns the first requirement's coloured value, so the
  // same question can be asked before and after the player changes.
  auto shownValue = [&] {
    info.Set(*potion, nullptr, 0);
    auto rows = info.UseRequirementsView->Shown();
    return rows.empty() ? std::string() : rows[0].second;
  };
  // Without a player a requirement counts as unmet and is shown in red.
  EXPECT_EQ(shownValue(), "<color=red>20</color>") << "without a local player";
  Player p = MakeLocal([&](PlayerEntity& player) {
    player.AddController(std::make_shared<SkillsController>(
        std::vector<Skill>{{SkillType::Strength, Experience::XpForLevel(SkillType::Strength, 20) - 1}}));
  });
  world.Pump();
  auto* skills = p.entity->GetController<SkillsController>();
  ASSERT_EQ(skills->GetSkillLevel(SkillType::Strength), 19);
  EXPECT_EQ(shownValue(), "<color=red>20</color>");
  // Writing the exact threshold raises the level to 20, and a level equal to the requirement is
  // enough.
  skills->Skills[SkillType::Strength] = Experience::XpForLevel(SkillType::Strength, 20);
  EXPECT_EQ(shownValue(), "<color=lime>20</color>");
  EXPECT_FALSE(info.BenefitsView->object().activeSelf()) << "the potion has no effects";
}

// One view is reused for all rows, so each Set must also hide whatever the item before it had
// shown.
TEST_F(ItemPanelWorld, WhichPartsOfTheDescriptionShow) {
  InformationView& info = InformationView::Build(*popups.popupParent);
  // The gem would give heat damage, yet benefits stay hidden because the sword has no modifiers of
  // its own; the gem is shown under sockets instead.
  auto gemmedBare = PanelStack(kPanelBareSword, 5, 0);
  gemmedBare->Sockets = std::vector<SocketSlot>{{kPanelGem}};
  struct Case {
    const char* name;
    std::shared_ptr<IInventorySlot> stack;
    // The flags follow the order of the expectations in the loop below. The pack alone has a
    // description text, hence the single true there.
    bool benefits, description, sockets, contents, rewards;
  } cases[] = {
      {"a mount horn shows its reward pack", PanelStack(kPanelHorn, 1, 0), false, false, false, false, true},
      {"a pack shows its contents", PanelStack(kPanelPack, 2, 0), false, true, false, true, false},
      {"equipment without modifiers hides benefits though gemmed", gemmedBare, false, false, true, false, false},
      {"a gem shows its modifiers", PanelStack(kPanelGem, 3, 0), true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = std::dynamic_pointer_cast<Item>(InventorySlotExtensions::GetItemDefinition(*c.stack));
    info.Set(*item, c.stack, 0);
    EXPECT_EQ(info.BenefitsView->object().activeSelf(), c.benefits);
    EXPECT_EQ(info.DescriptionView->object().activeSelf(), c.description);
    EXPECT_EQ(info.SocketsView->object().activeSelf(), c.sockets);
    EXPECT_EQ(info.ChestContentsView->object().activeSelf(), c.contents);
    EXPECT_EQ(info.UseRewardsView->object().activeSelf(), c.rewards);
  }
  // Set accepts a null stack, so a bare definition can be shown without an owned item.
  info.Set(*std::dynamic_pointer_cast<Item>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelHorn)), nullptr, 0);
  ASSERT_NE(info.UseRewardsView->pack(), nullptr);
  // The horn's PackId has been resolved to the pack's definition.
  EXPECT_EQ(info.UseRewardsView->pack()->ServerData().ServerId, kPanelPack);
  EXPECT_FALSE(info.DescriptionView->ExtraDescription->object().activeSelf()) << "no extra text";

  auto enhancer = std::dynamic_pointer_cast<RecipeItem>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelEnhancer));
  auto target = PanelStack(kPanelBareSword, 6, 0);
  // The base chance comes from the target's tier 2 and the bonus from its 3 failures: 40% + 15% =
  // 55%.
  target->FailedEnhanceCount = 3;
  info.SetEnhancementChance(*enhancer, *target);
  EXPECT_EQ(info.InformationItemView->Shown(),
            (std::vector<NameValueRow>{{"Base Chance", "<color=yellow>40%</color>"},
                                       {"Current Chance Bonus", "<color=#00FF00FF>+15%</color>"},
                                       {"Bonus Increase on failure", "<color=magenta>+10%</color>"}}));
  EXPECT_EQ(info.ChanceToSucceed->Description->text, "<color=#00FFFFFF>55%</color>");
  auto plain = std::dynamic_pointer_cast<RecipeItem>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelRecipe));
  // The call before left both parts visible, so this checks that a recipe without a failure item
  // hides them again instead of leaving stale numbers.
  info.SetEnhancementChance(*plain, *target);
  EXPECT_FALSE(info.InformationItemView->object().activeSelf());
  EXPECT_FALSE(info.ChanceToSucceed->object().activeSelf());
}

TEST_F(ItemPanelWorld, ARecipesNeedsForSeveralCraftsRarestFirst) {
  SpawnArmed(100);  // the bag holds one of each sword
  auto recipe = std::dynamic_pointer_cast<RecipeItem>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelRecipe));
  recipe->RecipeData.Item = std::make_shared<ItemWorkDefinition>(kPanelSword);
  recipe->RecipeData.Item->Requirement = StatValue(StatType::CombatLevel, 3);
  auto need = [](std::int32_t id, std::int32_t count) {
    ItemAmountDefinition d(id);
    d.ItemCount = count;
    return d;
  };
  // Raising the rarity here makes the second ingredient the rarer one, so the order on screen has
  // to differ from the order in the recipe.
  std::dynamic_pointer_cast<Item>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelWornSword))
      ->ItemData().Rarity = ItemRarity::Rare;
  recipe->RecipeData.RequiredItems = {need(kPanelSword, 1), need(kPanelWornSword, 1)};
  InformationView& info = InformationView::Build(*popups.popupParent);
  // The amount needed is the ingredient's count times the number of crafts, 1 x 2 = 2, while the
  // bag holds 1, hence "1 / 2" in red.
  info.SetRecipeRequirements(*recipe, 2);
  ASSERT_TRUE(info.ItemsRequiredView->object().activeSelf());
  // A reference to the view's fixed rows: the second call below refills the same widgets, so rows
  // needs no refresh.
  const auto& rows = info.ItemsRequiredView->Items;
  // The name is searched for and not compared whole, which allows for colour markup around it.
  EXPECT_NE(rows[0]->Name->text.find("Item 461"), std::string::npos) << "the rare ingredient first";
  EXPECT_EQ(rows[0]->Value->text, "<color=red>1 / 2</color>");
  // Two ingredients fill two rows, and the third is hidden.
  EXPECT_FALSE(rows[2]->object().activeSelf());
  info.SetRecipeRequirements(*recipe, 1);
  // For a single craft one of each is enough. This is the plain sword, moved to the second row by
  // the sorting.
  EXPECT_EQ(rows[1]->Value->text, "<color=lime>1 / 1</color>");
  EXPECT_EQ(info.RecipeRequirementsView->Shown(),
            (std::vector<NameValueRow>{{Attributes::GetDescription(StatType::CombatLevel), "<color=red>3</color>"}}));
}

TEST_F(ItemPanelWorld, SocketsShowTheirGemOrTheEmptyMarker) {
  SpawnArmed(100);
  InformationView& info = InformationView::Build(*popups.popupParent);
  auto stack = PanelStack(kPanelSword, 1, 100);
  // One gem and one empty socket, written as gem id 0.
  stack->Sockets = std::vector<SocketSlot>{{kPanelGem}, {0}};
  info.Set(*std::dynamic_pointer_cast<Item>(InventorySlotExtensions::GetItemDefinition(*stack)), stack, 0);
  auto& sockets = info.SocketsView->SocketItems;
  // Stops the test here if there are too few widgets, since the lines below index up to the third.
  ASSERT_GE(sockets.size(), 3u);
  EXPECT_TRUE(sockets[0]->object().activeSelf());
  EXPECT_TRUE(sockets[1]->object().activeSelf());
  // The number of sockets shown comes from the definition's NumberOfSockets, not from how many
  // widgets the view has.
  EXPECT_FALSE(sockets[2]->object().activeSelf()) << "the sword has two sockets";
  EXPECT_TRUE(sockets[0]->socketItem());
  EXPECT_FALSE(sockets[0]->EmptySlot->activeSelf());
  // The socket's own line gives what this gem adds to this sword, 50% of the gem stat 20, and not
  // the bare percentage.
  EXPECT_EQ(sockets[0]->StatList->Shown(),
            (std::vector<NameValueRow>{{Attributes::GetDescription(StatType::HeatDamage), "<color=#00FFFFFF>+10</color>"}}));
  EXPECT_FALSE(sockets[1]->socketItem());
  EXPECT_TRUE(sockets[1]->EmptySlot->activeSelf());
  // An empty socket shows its marker alone; the name and stats are switched off so that no text of
  // an earlier gem could remain.
  EXPECT_FALSE(sockets[1]->Name->object().activeSelf());
  EXPECT_FALSE(sockets[1]->StatList->object().activeSelf());
  // The gem's bonus joins the sword's own rows: 50% of 20 Attack as heat damage.
  auto shown = info.BenefitsView->Shown();
  // The first row is the sword's own Attack. The worn sword has no heat damage, so the whole 10 in
  // the second row counts as a gain.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].second, "<color=#00FFFFFF>10</color> <color=lime>▲10</color>");
}

// The list never creates rows: it has the five it was built with, fills as many as it has entries
// for and drops the surplus.
TEST_F(ItemPanelWorld, ListsFillTheirFirstRowsAndHideTheRest) {
  engine::SceneObject& holder = UiBuilder::Rect(*popups.popupParent, "List", {0, 0}, {100, 100});
  auto& list = holder.AddComponent<panel::NameValueListView>();
  for (int i = 0; i < 5; ++i) {
    auto& row = UiBuilder::Rect(holder, "Row", {0, 0}, {10, 10}).AddComponent<panel::NameValueItemView>();
    // These rows get a value label alone, so the entries below carry an empty name.
    row.Value = &UiBuilder::Label(row.object(), "Value", {0, 0}, {10, 10});
    list.Items.emplace_back(&row);
  }
  // The sizes run on the same list in this order: 3 leaves two rows hidden, 7 must bring those
  // back and stop at 5, and 0 must hide all of them.
  for (std::size_t n : {3u, 7u, 0u}) {
    std::vector<NameValueRow> rows;
    for (std::size_t i = 0; i < n; ++i) rows.emplace_back("", std::to_string(i));
    list.Set(rows);
    std::size_t active = 0;
    for (auto& row : list.Items) active += row->object().activeSelf() ? 1 : 0;
    EXPECT_EQ(active, std::min<std::size_t>(n, 5)) << n << " entries";
    if (n) {
      EXPECT_EQ(list.Items[0]->Value->text, "0");
    }
  }
}

TEST_F(ItemPanelWorld, AnEmptyCellOrAStackWithoutDefinitionShowsTheInstructions) {
  SpawnArmed(100);
  InventoryActionPanelView& panel = InventoryActionPanelView::Build(*popups.popupParent);
  // Shows a real item first, so that the selections below have content to clear.
  panel.Select(Selection(PanelStack(kPanelPotion, 3, 0)));
  EXPECT_TRUE(panel.showsContent());
  // Two forms of nothing: selection data without a stack, and a stack whose id 0 has no
  // definition. A null selection, tried at the end, is the third.
  for (auto selection : {Selection(nullptr), Selection(PanelStack(0, 0, 0))}) {
    panel.Select(selection);
    EXPECT_FALSE(panel.showsContent());
    EXPECT_TRUE(panel.InstructionsContent->object().activeSelf());
  }
  panel.Select(nullptr);
  EXPECT_FALSE(panel.showsContent());
}

TEST_F(ItemPanelWorld, TheRecipeNeverShowsTheAccountBoundMarker) {
  SpawnArmed(100);
  InventoryActionPanelView& panel = InventoryActionPanelView::Build(*popups.popupParent);
  // The account marker belongs to the concrete content view, so the panel's general pointer has to
  // be cast down to reach it.
  auto* content = dynamic_cast<ActionPanelContentView*>(panel.ActionContent.get());
  auto recipe = PanelStack(kPanelRecipe, 4, 0);
  // Establishes that the item really is bound; without this the hidden marker would prove nothing.
  ASSERT_TRUE(ItemDefinitionManager::Instance()->IsAccountBound(recipe.get())) << "an untradable item is bound";
  panel.Select(Selection(recipe));
  EXPECT_FALSE(content->AccountBound->activeSelf());
}

// Durability returns two things that do not always agree: the line of text for the player, and the
// fraction by which the stats are to be reduced.
TEST_F(ItemPanelWorld, TheDurabilityLineAndTheFractionHandedOn) {
  auto sword = std::dynamic_pointer_cast<Item>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelSword));
  auto potion = std::dynamic_pointer_cast<Item>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelPotion));
  struct Case {
    const char* name;
    std::shared_ptr<Item> item;
    std::int32_t durability;
    float fraction;
    const char* text;
    float effect;
  } cases[] = {
      {"broken", sword, 0, 0.25f, "<color=red>Broken</color>", 0},
      {"damaged by a quarter", sword, 10, 0.25f, "<color=orange>Damaged (25% less effective)</color>", 0.25f},
      {"damaged by half a percent", sword, 10, 0.005f, "", 0.005f},
      {"damaged by one percent", sword, 10, 0.01f, "<color=orange>Damaged (1% less effective)</color>", 0.01f},
      {"sound", sword, 100, 0.25f, "", 0},
      {"a potion", potion, 0, 0.25f, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stack = PanelStack(c.item->ServerData().ServerId, 1, c.durability);
    // The definition is attached to the stack directly, next to the id.
    stack->Item = c.item;
    const auto line = ActionPanelContentView::Durability(c.item.get(), stack.get(), c.fraction);
    EXPECT_EQ(line.text, c.text);
    EXPECT_FLOAT_EQ(line.effect, c.effect);
  }
}

// A button whose answer the test sets; it hides its own widget when it does not apply.
class FixedAnswerButton : public ActionButton {
 public:
  bool answer = false;
  // The base class still receives the data, but its own verdict is dropped in favour of the fixed
  // answer, which tells the panel whether the button applies.
  bool Set(std::shared_ptr<ActionButtonData> data) override {
    ActionButton::Set(std::move(data));
    return answer;
  }
};

// A container of buttons must stay visible if at least one of them applies, so the answers have to
// be combined; letting the last button decide would fail the first case.
TEST_F(ItemPanelWorld, AParentOfTwoButtonsStaysWhileEitherApplies) {
  SpawnArmed(100);
  InventoryActionPanelView& panel = InventoryActionPanelView::Build(*popups.popupParent);
  engine::SceneObject& group = UiBuilder::Rect(panel.ActionContent->object(), "Group", {0, 0}, {10, 10});
  auto& first = UiBuilder::Rect(group, "First", {0, 0}, {10, 10}).AddComponent<FixedAnswerButton>();
  auto& second = UiBuilder::Rect(group, "Second", {0, 0}, {10, 10}).AddComponent<FixedAnswerButton>();
  struct Case {
    bool first, second, shown;
  } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    first.answer = c.first;
    second.answer = c.second;
    panel.Select(Selection(PanelStack(kPanelPotion, 3, 0)));
    EXPECT_EQ(group.activeSelf(), c.shown) << c.first << c.second;
  }
  // The counter is shared with the handler, which the panel may hold longer than this test body
  // runs; a captured reference to a local would dangle.
  auto pressed = std::make_shared<int>(0);
  panel.ActionContent->PrimaryAction->OnActionPerformed +=
      [pressed](std::shared_ptr<ActionButtonData> data) { *pressed += data ? 1 : 0; };
  panel.ActionContent->PrimaryAction->PerformAction();
  // One press calls the handler once, and with the data of the last selection, as a null would
  // have added 0.
  EXPECT_EQ(*pressed, 1);
}

TEST_F(ItemPanelWorld, ThePreviewWindowClosesOnAPressOutsideItAndItsIgnoredRectangles) {
  ItemStatsPreviewPanel& panel = ItemStatsPreviewPanel::Build(*popups.popupParent);
  // The manager opens the window through this pointer, so it has to be set before
  // ShowItemStatsPopup is called.
  popups.manager->ItemStatsPopup = &panel;
  // Placed well away from the window, so that a press on it counts as outside unless it is on the
  // ignore list.
  engine::SceneObject& other = UiBuilder::Rect(*popups.popupParent, "Opener", {700, 0}, {200, 200});
  auto* window = panel.Window.get();
  auto* ownRect = window->object().GetComponent<engine::RectTransform>();
  auto* otherRect = other.GetComponent<engine::RectTransform>();
  struct Case {
    const char* name;
    engine::RectTransform* pressed;  // none: a corner of the screen
    bool ignoring;
    bool open;
  } cases[] = {
      {"inside", ownRect, false, true},
      {"outside", nullptr, false, false},
      {"in an ignored rectangle", otherRect, true, true},
      {"in a rectangle no longer ignored", otherRect, false, false},
  };
  InventorySlot stack;
  stack.ItemId = kPanelPotion;
  stack.ItemCount = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list persists between openings; clearing it each round lets the last case show that the
    // same rectangle closes the window once it is no longer listed.
    panel.IgnoreCloseTransforms.clear();
    if (c.ignoring) panel.IgnoreCloseTransforms.emplace_back(otherRect);
    // The window is opened again in each round because the case before may have closed it, and the
    // assertion makes sure there is something to close.
    popups.manager->ShowItemStatsPopup(&stack, {400, 400}, 1);
    ASSERT_TRUE(window->object().activeSelf());
    world.Engine().input().InjectMouseDown(c.pressed ? engine::UiSystem::CenterOnScreen(*c.pressed)
                                                     : engine::Vector2{5, 5});
    // The press is handled while the world runs, so the window's state is read after two pumps.
    world.Pump(2);
    EXPECT_EQ(window->object().activeSelf(), c.open);
  }
  // Set(null) closes even under the pointer.
  popups.manager->ShowItemStatsPopup(&stack, {400, 400}, 1);
  // Moves the pointer over the window without pressing, so the closing that follows comes from Set
  // alone.
  world.Engine().input().SetMousePosition(engine::UiSystem::CenterOnScreen(*ownRect));
  window->Set(nullptr);
  EXPECT_FALSE(window->object().activeSelf());
  // A stack of item id 0 has nothing to show: the window stays closed.
  InventorySlot none;
  popups.manager->ShowItemStatsPopup(&none, {400, 400}, 1);
  EXPECT_FALSE(window->object().activeSelf());
}

// A window that places the item window over itself.
class RecordingAnchor : public engine::Component, public IItemStatsPopupAnchor {
 public:
  // Records the id of each stack offered, or -1 for a null one, so that a test can tell an empty
  // call from no call.
  void OnItemSelected(const IInventorySlot* slot) override { shownIds.push_back(slot ? slot->GetItemId() : -1); }
  std::vector<std::int32_t> shownIds;
};

// A pressed cell first looks for an anchor above it and leaves the placing to that; without one it
// opens the window itself.
TEST_F(ItemPanelWorld, ALootCellPreviewsAtItsPanelOrAtItsOwnPlace) {
  ItemStatsPreviewPanel& panel = ItemStatsPreviewPanel::Build(*popups.popupParent);
  popups.manager->ItemStatsPopup = &panel;
  auto potion = std::dynamic_pointer_cast<Item>(ItemDefinitionManager::Instance()->GetItemDefinition(kPanelPotion));
  engine::SceneObject& anchored = UiBuilder::Rect(*popups.popupParent, "Enemy", {0, 0}, {300, 300});
  auto& anchor = anchored.AddComponent<RecordingAnchor>();
  // The cell sits two levels below the anchor, so looking at the direct parent alone would not
  // find it.
  auto& inPanel = UiBuilder::Rect(UiBuilder::Rect(anchored, "Strip", {0, 0}, {200, 50}), "Cell", {0, 0}, {50, 50})
                      .AddComponent<panel::LootSlotView>();
  inPanel.Set(potion);
  inPanel.OnPressed();
  EXPECT_EQ(anchor.shownIds, std::vector<std::int32_t>{kPanelPotion});
  EXPECT_FALSE(panel.object().activeSelf()) << "the panel places the window itself";

  auto& alone = UiBuilder::Rect(*popups.popupParent, "Cell", {120, 40}, {50, 50}).AddComponent<panel::LootSlotView>();
  // Pressed before any item was set, so this must do nothing rather than open an empty window.
  alone.OnPressed();
  EXPECT_FALSE(panel.object().activeSelf()) << "nothing to show yet";
  // Setting null is reported in the log, and the cell can still take an item afterwards.
  alone.Set(nullptr);
  EXPECT_TRUE(world.Engine().log().Contains("Item set in Loot Slot is null"));
  alone.Set(potion);
  alone.OnPressed();
  ASSERT_TRUE(panel.object().activeSelf());
  EXPECT_EQ(panel.Window->item(), potion);
  // Across the screen the window lines up with the cell, while its height is the middle of the
  // screen, wherever the cell is.
  EXPECT_FLOAT_EQ(panel.transform().position().x, alone.transform().position().x);
  EXPECT_FLOAT_EQ(panel.transform().position().y, static_cast<float>(world.Engine().ui().screenHeight) * 0.5f);
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, panel::LootSlotView::kPreviewScale);
}

TEST_F(ItemPanelWorld, ProgressBarTextsInBothForms) {
  engine::SceneObject& o = UiBuilder::Rect(*popups.popupParent, "Bar", {0, 0}, {100, 10});
  auto& bar = o.AddComponent<ProgressBar>();
  bar.ProgressImage = &UiBuilder::Image(o, "Fill", {0, 0}, {100, 10});
  bar.ProgressValue = &UiBuilder::Label(o, "Text", {0, 0}, {100, 10});
  // With the fraction alone the text is a percentage.
  bar.Set(0.25f);
  EXPECT_EQ(bar.ProgressValue->text, "25%");
  EXPECT_FLOAT_EQ(bar.ProgressImage->fillAmount(), 0.25f);
  // With two bounds the text shows the value reached between them, 10 + 0.5 x (20 - 10) = 15,
  // while the image is filled by the fraction itself.
  bar.Set(0.5f, 10, 20);
  EXPECT_EQ(bar.ProgressValue->text, "15 / 20");
  EXPECT_FLOAT_EQ(bar.ProgressImage->fillAmount(), 0.5f);
  // A full bar reaches its upper bound exactly, and both numbers get a thousands separator.
  bar.Set(1.f, 0, 12000);
  EXPECT_EQ(bar.ProgressValue->text, "12,000 / 12,000");
}

}  // namespace
}  // namespace varnhold

// The gem artisan's screen over a composed local player: the counting rules, the recipe order, both tabs,
// the store offer for missing dust, the combine through its fill and gain notice, the cap of 100, and the
// controls given back when a combine gets no answer.
#include "inventory/crafting/gem_artisan_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "entities/input/input_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/players/player_world.h"
#include "entities/players/skills_controller.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "shared/combat/experience.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/info_packets.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/filter_list_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

// Items are numbered from 700 and recipes from 710. Several helpers pack an id and a count into
// one number as id * 1000 + count, so 710 made twice reads 710002; the counts compared that way
// must stay below 1000.
constexpr std::int32_t kGemChip = 700, kGemDust = 701, kGemAgate = 702, kGemGarnet = 703, kGemSword = 704,
                       kGemHelm = 705, kGemAgateRecipe = 710, kGemGarnetRecipe = 711, kGemFreeRecipe = 712;

// A bag's totals by item id.
class GemTotals : public IBagItemTotals {
 public:
  std::map<std::int32_t, std::int32_t> held;
  std::shared_ptr<InventorySlot> GetAllItemsOfId(std::int32_t itemId) const override {
    // An id that isn't held gives null and not a stack of zero, so the rules under test must cope
    // with a missing total.
    auto it = held.find(itemId);
    if (it == held.end()) return nullptr;
    auto total = std::make_shared<InventorySlot>();
    total->ItemId = itemId;
    total->ItemCount = it->second;
    return total;
  }
  bool HasSpaceForItems(const std::vector<std::shared_ptr<InventorySlot>>&) const override { return true; }
};

// The name is used for both the asset and the item, so sorting by either gives the same order. A
// product of 0 is enough where a test reads just the name.
std::shared_ptr<RecipeItem> GemTestRecipe(std::int32_t id, const std::string& name, std::int32_t product,
                                          std::vector<std::pair<std::int32_t, std::int32_t>> needs) {
  auto recipe = std::make_shared<RecipeItem>();
  recipe->ServerData().ServerId = id;
  recipe->name = name;
  recipe->ItemData().Name = name;
  recipe->ItemData().Type = ItemTypes::RecipeItem;
  recipe->RecipeData.Item = std::make_shared<ItemWorkDefinition>(product);
  // The ingredients keep the order given, which the dust test relies on when it fills in
  // definitions by index.
  for (const auto& [item, count] : needs) {
    ItemAmountDefinition need(item);
    need.ItemCount = count;
    recipe->RecipeData.RequiredItems.push_back(need);
  }
  return recipe;
}

std::shared_ptr<InventorySlot> GemBagStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->ItemCount = count;
  stack->SlotId = slotId;
  return stack;
}

// The artisan of the opening data, with its definition in hand instead of a spawned body.
class TestGemArtisan : public NpcGemArtisanController {
 public:
  std::shared_ptr<GemArtisanNpc> definition;
  const Npc* NpcDefinition() const override { return definition.get(); }
};

// Skills whose combat level is exactly the given one; none when the two skills cannot reach it.
std::optional<std::vector<Skill>> GemSkillsAtCombatLevel(std::int32_t level) {
  // Searches all 99 x 99 pairs and returns the first match, the one with the lowest strength. The
  // level is worked out by the SkillsController itself, so the tests don't repeat its formula and
  // keep working if the formula changes while the level stays reachable.
  for (std::int32_t strength = 1; strength <= 99; ++strength) {
    for (std::int32_t vitality = 1; vitality <= 99; ++vitality) {
      std::vector<Skill> skills{{SkillType::Strength, Experience::XpForLevel(SkillType::Strength, strength)},
                                {SkillType::Vitality, Experience::XpForLevel(SkillType::Vitality, vitality)}};
      if (SkillsController(skills).CalculateCombatLevel() == level) return skills;
    }
  }
  return std::nullopt;
}

TEST(GemArtisanRules, HowManyCanCraftCountsTheScarcestIngredient) {
  const auto recipe =
      GemTestRecipe(kGemGarnetRecipe, "GemRecipe_1_Garnet", kGemGarnet, {{kGemChip, 3}, {kGemDust, 2}});
  const auto free = GemTestRecipe(kGemFreeRecipe, "GemRecipe_3_Free", kGemAgate, {});
  // The answer is the smallest whole quotient of held over needed. Ten chips at 3 each allow 3 and
  // five dust at 2 each allow 2, so the last case gives 2; two chips for a need of 3 give 0.
  const struct {
    const char* what;
    std::map<std::int32_t, std::int32_t> held;
    std::int32_t times;
  } cases[] = {
      {"nothing held", {}, 0},
      {"dust missing", {{kGemChip, 9}}, 0},
      {"chips one short", {{kGemChip, 2}, {kGemDust, 2}}, 0},
      {"exactly enough", {{kGemChip, 3}, {kGemDust, 2}}, 1},
      {"dust the scarcer", {{kGemChip, 10}, {kGemDust, 5}}, 2},
  };
  for (const auto& c : cases) {
    GemTotals bag;
    bag.held = c.held;
    EXPECT_EQ(GemArtisanRules::HowManyCanCraft(*recipe, &bag), c.times) << c.what;
  }
  // Without ingredients nothing sets a limit, so even an empty bag gives the largest 32-bit value.
  // Code that multiplies or adds to this count has to allow for that.
  GemTotals empty;
  EXPECT_EQ(GemArtisanRules::HowManyCanCraft(*free, &empty), std::numeric_limits<std::int32_t>::max());
}

TEST(GemArtisanRules, TheDustRuleSkipsOnlyCraftItemsAndStartsAtCombatLevel25) {
  auto recipe =
      GemTestRecipe(kGemGarnetRecipe, "GemRecipe_1_Garnet", kGemGarnet, {{kGemChip, 2}, {kGemDust, 1}});
  auto chip = std::make_shared<Item>();
  chip->ItemData().Type = ItemTypes::Gem;
  auto dust = std::make_shared<Item>();
  dust->ItemData().Type = ItemTypes::CraftItem;
  // No item tables exist in this test, so the definitions are attached by hand; the rules need the
  // type of each ingredient to know which one may be skipped.
  recipe->RecipeData.RequiredItems[0].SetItem(chip);
  recipe->RecipeData.RequiredItems[1].SetItem(dust);
  const std::vector<ItemTypes> ignoreDust{ItemTypes::CraftItem};
  // "Only dust" needs both halves: the dust is short and all else is there. A full bag is
  // therefore false for it, though craftable under both rules, and a bag with dust but no chips
  // fails all three.
  const struct {
    const char* what;
    std::map<std::int32_t, std::int32_t> held;
    bool onlyDust, craftableIgnoringDust, craftable;
  } cases[] = {
      {"only the dust missing", {{kGemChip, 2}}, true, true, false},
      {"chips short too", {{kGemChip, 1}}, false, false, false},
      {"nothing missing", {{kGemChip, 2}, {kGemDust, 1}}, false, true, true},
      {"only chips missing", {{kGemDust, 4}}, false, false, false},
  };
  for (const auto& c : cases) {
    GemTotals bag;
    bag.held = c.held;
    EXPECT_EQ(GemArtisanRules::OnlyMissingEldrithDust(*recipe, &bag), c.onlyDust) << c.what;
    EXPECT_EQ(GemArtisanRules::CanCraftRecipe(*recipe, ignoreDust, &bag), c.craftableIgnoringDust) << c.what;
    EXPECT_EQ(GemArtisanRules::CanCraftRecipe(*recipe, {}, &bag), c.craftable) << c.what;
  }
  // The limit is inclusive: 24 is refused and 25 allowed.
  EXPECT_FALSE(GemArtisanRules::CanBuyEldrithDust(24));
  EXPECT_TRUE(GemArtisanRules::CanBuyEldrithDust(25));
}

TEST(GemArtisanRules, RecipeNamesOrderByTheirNumberAndUnnumberedOnesComeLast) {
  // The number is the whole part after the first underscore. Leading zeros are fine, so 07 is 7,
  // but an empty part, a letter or a mix such as 2x gives none. So does 99999999999, which is
  // beyond the 32-bit maximum of 2147483647.
  const struct {
    const char* name;
    std::optional<std::int32_t> number;
  } cases[] = {{"GemRecipe_2_FenGarnet", 2},
               {"GemRecipe_10", 10},
               {"GemRecipe_07_Agate", 7},
               {"GemRecipe", std::nullopt},
               {"GemRecipe__Agate", std::nullopt},
               {"GemRecipe_x_Agate", std::nullopt},
               {"GemRecipe_2x_Agate", std::nullopt},
               {"GemRecipe_99999999999_Big", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(GemArtisanRules::RecipeOrderNumber(c.name), c.number) << c.name;

  // Two recipes share the number 3 and two have none, to show what happens on a tie.
  std::vector<std::shared_ptr<RecipeItem>> recipes{
      GemTestRecipe(1, "GemRecipe_Odd", 0, {}), GemTestRecipe(2, "GemRecipe_3_C", 0, {}),
      GemTestRecipe(3, "GemRecipe_1_A", 0, {}), GemTestRecipe(4, "Plain", 0, {}),
      GemTestRecipe(5, "GemRecipe_3_D", 0, {}), GemTestRecipe(6, "GemRecipe_2_B", 0, {})};
  GemArtisanRules::OrderRecipes(recipes);
  std::vector<std::int32_t> order;
  for (const auto& r : recipes) order.push_back(r->ServerId());
  // Numbers 1 and 2 come first (ids 3 and 6), then both threes in the order given (2, 5), then the
  // unnumbered ones, also in the order given (1, 4).
  EXPECT_EQ(order, (std::vector<std::int32_t>{3, 6, 2, 5, 1, 4}));
}

// A local player, a small item table and an artisan with three recipes around the real window. A
// test may change the artisan's recipes first, then calls Spawn, Open and ShowGems, and reads the
// screen through the short strings of Shown and Controls.
class GemScreenWorld : public PlayerWorld {
 protected:
  GemScreenWorld() {
    BundleGroupData_Items group;
    Define<Item>(group, kGemChip, ItemTypes::Gem);
    Define<Item>(group, kGemDust, ItemTypes::CraftItem);
    Define<SocketableItem>(group, kGemAgate, ItemTypes::Gem);
    Define<SocketableItem>(group, kGemGarnet, ItemTypes::Gem);
    // The definition has two sockets, yet the equipment tab goes by the sockets of the stack
    // itself, as its test shows.
    Define<EquipableItem>(group, kGemSword, ItemTypes::MainHand)->EquipableItemDataValue.NumberOfSockets = 2;
    Define<EquipableItem>(group, kGemHelm, ItemTypes::Head);
    group.Objects.push_back(GemTestRecipe(kGemAgateRecipe, "GemRecipe_2_Agate", kGemAgate, {{kGemChip, 3}}));
    group.Objects.push_back(
        GemTestRecipe(kGemGarnetRecipe, "GemRecipe_1_Garnet", kGemGarnet, {{kGemChip, 2}, {kGemDust, 1}}));
    // Needs nothing, so it is craftable from any bag and appears in most of the default listings
    // below.
    group.Objects.push_back(GemTestRecipe(kGemFreeRecipe, "GemRecipe_3_Free", kGemAgate, {}));
    // Kept so that AddFreeRecipes can rebuild the tables from the old items and the new ones
    // together.
    items.Objects = group.Objects;
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& look = world.Common().AddComponent<InventoryManager>();
    look.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
    look.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7));
    CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    input = &world.Engine().CreateObject("Input").AddComponent<InputManager>();
    artisan = &world.Engine().CreateObject("Artisan").AddComponent<TestGemArtisan>();
    artisan->definition = std::make_shared<GemArtisanNpc>();
    // Listed with agate (2) before garnet (1), out of name order on purpose of the ordering test:
    // the screen has to sort them.
    for (std::int32_t id : {kGemAgateRecipe, kGemGarnetRecipe, kGemFreeRecipe})
      artisan->definition->GemArtisanNpcData.Recipes.emplace_back(id);
    screen = GemArtisanWindow::Build(world.Engine().activeScene());
    world.Pump();
  }

  template <class T>
  static std::shared_ptr<T> Define(BundleGroupData_Items& group, std::int32_t id, ItemTypes type) {
    auto item = std::make_shared<T>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().Type = type;
    // Swords and helmets don't stack; gems, dust and chips go up to 100.
    item->ItemData().ItemStackSize = type == ItemTypes::MainHand || type == ItemTypes::Head ? 1 : 100;
    group.Objects.push_back(item);
    return item;
  }

  // More free recipes for the artisan, numbered on from 4, each making a piece of the given types in turn.
  void AddFreeRecipes(int count, std::vector<std::int32_t> products) {
    // Ids run from 800 and name numbers from 4, after the three recipes of the fixture, so the new
    // ones sort behind them. With two products they alternate.
    for (int i = 0; i < count; ++i) {
      const std::int32_t id = 800 + i;
      items.Objects.push_back(GemTestRecipe(id, "GemRecipe_" + std::to_string(4 + i) + "_More",
                                            products[static_cast<std::size_t>(i) % products.size()], {}));
      artisan->definition->GemArtisanNpcData.Recipes.emplace_back(id);
    }
    // The artisan refers to recipes by id, so the tables must know the new ones before the screen
    // looks them up.
    world.Common().GetComponent<ItemDefinitionManager>()->BuildTables(items);
  }

  // Level 1 uses an empty skill list; a higher level is searched for. A failed search leaves this
  // helper before any player is made, so the test would go on without the new one.
  void Spawn(std::vector<std::shared_ptr<InventorySlot>> stacks, std::int32_t combatLevel = 1) {
    std::vector<Skill> skills;
    if (combatLevel > 1) {
      auto found = GemSkillsAtCombatLevel(combatLevel);
      ASSERT_TRUE(found) << combatLevel;
      skills = *found;
    }
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<BagInventoryController>(stacks));
      player.AddController(
          std::make_shared<EquipmentInventoryController>(EquipmentInventoryController::SlotList{}));
      player.AddController(std::make_shared<SkillsController>(skills));
    });
    local = p.entity;
    // Listens on the player just made, since the gain notice goes to its own observer. The
    // collected list is not cleared by a second Spawn.
    local->EventInstanceObserver()->Subscribe(
        EventType::ItemsCollected, [this](const std::shared_ptr<IEventData>& d) {
          if (auto items = std::dynamic_pointer_cast<ItemsCollectedEventData>(d))
            for (const auto& item : items->items) collected.push_back(item->ItemId * 1000 + item->ItemCount);
        });
    world.Pump();
  }
  // No pump follows: the tests read the grid directly after Show.
  void Open() {
    auto data = std::make_shared<GemArtisanScreenData>();
    data->Controller = artisan;
    screen.view->Show(data);
  }
  // Skips empty and switched-off cells, so positions here count the visible entries and can differ
  // from positions in the grid.
  std::vector<InventorySlotView*> Cells() {
    std::vector<InventorySlotView*> cells;
    for (const auto& cell : screen.view->_inventorySlotsView->slotViews())
      if (cell && cell->ItemSlot && cell->object().activeSelf()) cells.push_back(cell.get());
    return cells;
  }
  // The visible entries as id and count, such as "710x2 712x1", which checks content, order and
  // count in one comparison.
  std::string Shown() {
    std::string out;
    for (InventorySlotView* cell : Cells())
      out += (out.empty() ? "" : " ") + std::to_string(cell->ItemSlot->GetItemId()) + "x" +
             std::to_string(cell->ItemSlot->GetItemCount());
    return out;
  }
  InventorySlotView* CellOf(std::int32_t itemId) {
    for (InventorySlotView* cell : Cells())
      if (cell->ItemSlot->GetItemId() == itemId) return cell;
    // Null when the item isn't listed, for instance because the current filter hides it.
    return nullptr;
  }
  // Which of the combine controls show: quantity, combine, bar, store.
  std::string Controls() {
    // One character for each control, with a dash for a hidden one. A small c is a combine button
    // that shows but can't be pressed: "Qc--" is a quantity box beside a locked button, and "--P-"
    // is the bar alone.
    NpcGemArtisanView& v = *screen.view;
    return std::string(v._quantityInput->object().activeSelf() ? "Q" : "-") +
           (v._combineButton->object().activeSelf() ? (v._combineButton->interactable ? "C" : "c") : "-") +
           (v._progressBar->object().activeSelf() ? "P" : "-") +
           (v._gotoStoreButton->activeSelf() ? "S" : "-");
  }
  // Runs the primary action of the gem panel directly, so it does not depend on the button's own
  // state.
  void PressCombine() {
    screen.view->_inventoryActionPanelGemsView->ActionContent->PrimaryAction->PerformAction();
  }
  // All combine requests since the start of the test, not just the latest, so a request sent twice
  // shows up as a second element.
  std::vector<std::int32_t> SentCombines() {
    std::vector<std::int32_t> out;
    for (const auto& m : world.Sent())
      if (auto combine = std::dynamic_pointer_cast<ClientNpcCombineRecipePacket>(m))
        out.push_back(combine->RecipeItem.Get()->ItemId * 1000 + combine->RecipeItem.Get()->ItemCount);
    return out;
  }
  // Raises the answer as an event on the local player. A null stack stands for an answer that
  // created nothing.
  void Answer(std::shared_ptr<InventorySlot> created) {
    auto data = std::make_shared<CombineGemEventData>();
    data->InventorySlot = std::move(created);
    EntityEventSystem::SendEvent(EventType::CombineGem, local.get(), data);
  }

  BundleGroupData_Items items;
  GemArtisanWindow screen;
  InputManager* input = nullptr;
  TestGemArtisan* artisan = nullptr;
  std::shared_ptr<PlayerEntity> local;
  // Gains the player was told about, packed as id * 1000 + count; empty as long as no notice has
  // come.
  std::vector<std::int32_t> collected;
};

TEST_F(GemScreenWorld, TheEquipmentTabListsOnlyEquipmentWithSockets) {
  // One filled and one free socket: the single stack of the four that should be listed.
  auto socketed = GemBagStack(kGemSword, 1, 1);
  socketed->Sockets = std::vector<SocketSlot>{SocketSlot{kGemAgate}, SocketSlot{0}};
  // The same sword with an empty socket list. It stays out although its definition allows two
  // sockets.
  auto emptyList = GemBagStack(kGemSword, 1, 2);
  emptyList->Sockets = std::vector<SocketSlot>{};
  // Sockets alone aren't enough either: chips are no equipment.
  auto chipsWithSockets = GemBagStack(kGemChip, 5, 4);
  chipsWithSockets->Sockets = std::vector<SocketSlot>{SocketSlot{0}};
  Spawn({socketed, emptyList, GemBagStack(kGemHelm, 1, 3), chipsWithSockets});
  Open();
  EXPECT_EQ(screen.view->_tabGroup->ActiveTabIndex, NpcGemArtisanView::kEquipmentTab);
  EXPECT_EQ(Shown(), "704x1");
  EXPECT_TRUE(screen.view->_inventoryActionPanelEquipmentView->object().activeSelf());
  EXPECT_FALSE(screen.view->_inventoryActionPanelGemsView->object().activeSelf());
  EXPECT_FALSE(screen.view->_filterListView->object().activeSelf());

  // Its primary action asks the artisan to take the gems out of the selected piece.
  Cells()[0]->SetSelected(false);
  screen.view->_inventoryActionPanelEquipmentView->ActionContent->PrimaryAction->PerformAction();
  ASSERT_FALSE(world.Sent().empty());
  auto unsocket = std::dynamic_pointer_cast<ClientNpcUnsocketItemPacket>(world.Sent().back());
  ASSERT_NE(unsocket, nullptr);
  // The bag has two swords of the same id, so the slot number proves that the request names the
  // selected one.
  EXPECT_EQ(unsocket->InventorySlot.Get()->SlotId, 1);
}

TEST_F(GemScreenWorld, TheGemsTabListsCraftableRecipesInNameOrderWithTheirCounts) {
  // Seven chips make two agates at 3 each, with one left over. Garnet has its two chips but no
  // dust, and at combat level 1 the store is no way out.
  Spawn({GemBagStack(kGemChip, 7, 1)});
  Open();
  screen.view->ShowGems();
  // Garnet (1) lacks dust; agate (2) twice from seven chips; the free recipe (3) without limit.
  EXPECT_EQ(screen.view->defaultFilter(), std::vector<ItemTypes>{ItemTypes::None});
  EXPECT_EQ(Shown(), "710x2 712x" + std::to_string(std::numeric_limits<std::int32_t>::max()));
  EXPECT_EQ(screen.view->recipes().size(), 3u);
  EXPECT_EQ(screen.view->recipes()[0]->GetItemId(), kGemGarnetRecipe);
  // The gem filter lists every gem recipe.
  screen.view->OnFilterItems({ItemTypes::Gem});
  EXPECT_EQ(Shown(), "711x1 710x1 712x1");
}

TEST_F(GemScreenWorld, WithNothingCraftableTheGemsTabIsEmptyAndATypeFilterListsEveryRecipe) {
  // Removes the last recipe of the list, the one without ingredients, which would otherwise always
  // be craftable.
  artisan->definition->GemArtisanNpcData.Recipes.pop_back();  // no free recipe
  Spawn({GemBagStack(kGemChip, 1, 1)});
  Open();
  screen.view->ShowGems();
  // With nothing to craft the default filter turns from None to Gem, but the grid still starts
  // empty; it fills when the filter is applied through OnFilterItems.
  EXPECT_EQ(screen.view->defaultFilter(), std::vector<ItemTypes>{ItemTypes::Gem});
  EXPECT_EQ(Shown(), "");
  screen.view->OnFilterItems({ItemTypes::Gem});
  EXPECT_EQ(Shown(), "711x1 710x1");
}

TEST_F(GemScreenWorld, MoreThan48RecipesPageAndNarrowTheFilterToOneType) {
  // Three own recipes and 48 more, half gems and half swords: 49 make something from an empty bag.
  AddFreeRecipes(48, {kGemAgate, kGemSword});
  Spawn({});
  Open();
  screen.view->ShowGems();
  // 3 + 48 recipes in all. Of these the 48 added ones and the free one need nothing, which makes
  // 49 craftable.
  EXPECT_EQ(screen.view->recipes().size(), 51u);
  EXPECT_EQ(screen.view->canCraftRecipes().size(), 49u);
  EXPECT_EQ(screen.view->activeItems().size(), 49u);
  // The list holds 49 entries but a page has 48 cells, so one is left for the second page.
  EXPECT_EQ(Cells().size(), 48u);
  ASSERT_TRUE(screen.view->_pageView->object().activeSelf());
  EXPECT_EQ(screen.view->_pageView->pageCount(), 2);
  // Pages count from 0, so 1 is the second. It holds the last recipe in name order, number 51 with
  // id 847.
  screen.view->OnPageChanged(1, true);
  ASSERT_EQ(Cells().size(), 1u);
  EXPECT_EQ(Cells()[0]->ItemSlot->GetItemId(), 800 + 47);

  // With more than 48 recipes just the first type is kept, so the swords fall away: 3 recipes of
  // the fixture and 24 of the added ones make gems. These 27 fit one page, and the page control
  // goes.
  screen.view->OnFilterItems({ItemTypes::Gem, ItemTypes::MainHand});
  EXPECT_EQ(screen.view->filteredTypes(), std::vector<ItemTypes>{ItemTypes::Gem});
  EXPECT_EQ(screen.view->activeItems().size(), 27u);  // agate, garnet, free and 24 more
  EXPECT_FALSE(screen.view->_pageView->object().activeSelf());
  // OffHand is widened to include MainHand. No recipe makes an off-hand piece, so the 24 entries
  // are the sword recipes.
  screen.view->OnFilterItems({ItemTypes::OffHand});
  EXPECT_EQ(screen.view->filteredTypes(), (std::vector<ItemTypes>{ItemTypes::MainHand, ItemTypes::OffHand}));
  EXPECT_EQ(screen.view->activeItems().size(), 24u);
}

TEST_F(GemScreenWorld, MissingOnlyDustOffersTheStoreFromCombatLevel25) {
  // The same bag on both sides of the limit: two chips are enough for a garnet, and just the dust
  // is missing.
  for (const std::int32_t level : {25, 24}) {
    SCOPED_TRACE(level);
    Spawn({GemBagStack(kGemChip, 2, 1)}, level);
    Open();
    screen.view->ShowGems();
    if (level == 25) {
      // Craftable but for the dust: listed once, and its selection offers the store.
      EXPECT_EQ(Shown(), "711x1 712x" + std::to_string(std::numeric_limits<std::int32_t>::max()));
      ASSERT_NE(CellOf(kGemGarnetRecipe), nullptr);
      CellOf(kGemGarnetRecipe)->SetSelected(false);
      EXPECT_EQ(Controls(), "---S");
    } else {
      EXPECT_EQ(Shown(), "712x" + std::to_string(std::numeric_limits<std::int32_t>::max()));
      // At 24 the garnet isn't in the default listing, so the type filter is needed to select it.
      // The combine button then shows but is locked, and no store is offered.
      screen.view->OnFilterItems({ItemTypes::Gem});
      ASSERT_NE(CellOf(kGemGarnetRecipe), nullptr);
      CellOf(kGemGarnetRecipe)->SetSelected(false);
      EXPECT_EQ(Controls(), "Qc--");
    }
    screen.view->Hide();
  }
}

TEST_F(GemScreenWorld, ACombineWaitsThenFillsForASecondAndAnnouncesTheGems) {
  Spawn({GemBagStack(kGemChip, 7, 1)});
  Open();
  screen.view->ShowGems();
  CellOf(kGemAgateRecipe)->SetSelected(false);
  EXPECT_EQ(Controls(), "QC--");
  // Setting the box alone does not stand in for typing, so the change is passed on to the view as
  // well.
  screen.view->_quantityInput->Quantity = 2;
  screen.view->OnQuantityChanged(2);
  PressCombine();
  EXPECT_EQ(SentCombines(), std::vector<std::int32_t>{kGemAgateRecipe * 1000 + 2});
  // From the press until the end of the fill the bar replaces the other controls and player input
  // is off.
  EXPECT_EQ(Controls(), "--P-");
  EXPECT_FALSE(input->InputEnabled());

  Answer(GemBagStack(kGemAgate, 2, 0));
  // Half of the one-second fill: the answer has arrived, but the gain must not be announced yet.
  world.Pump(static_cast<int>(0.5 / vhtest::TestWorld::FrameSeconds));
  EXPECT_TRUE(screen.view->filling());
  EXPECT_TRUE(collected.empty());
  EXPECT_FALSE(input->InputEnabled());
  // At most 60 further pumps, so a fill that never ends fails the test instead of hanging it.
  ASSERT_TRUE(world.PumpUntil([&] { return !screen.view->filling(); }, 60));
  EXPECT_EQ(collected, std::vector<std::int32_t>{kGemAgate * 1000 + 2});
  // The bag was not changed here, so seven chips are still there and the combine button is usable
  // again.
  EXPECT_EQ(Controls(), "QC--");
  EXPECT_TRUE(input->InputEnabled());
}

TEST_F(GemScreenWorld, ARecipeWithoutIngredientsAllowsAnyQuantityButAsksForAtMost100) {
  Spawn({});
  Open();
  screen.view->ShowGems();
  CellOf(kGemFreeRecipe)->SetSelected(false);
  // The largest value the box can hold. The request is cut to 100, which gives 712 * 1000 + 100 =
  // 712100.
  screen.view->_quantityInput->Quantity = std::numeric_limits<std::int32_t>::max();
  PressCombine();
  EXPECT_EQ(SentCombines(), std::vector<std::int32_t>{kGemFreeRecipe * 1000 + 100});
}

TEST_F(GemScreenWorld, ACombineWithoutAnswerGivesTheControlsBack) {
  // Four ways for a combine to end without a gem. Each runs on the same player and screen, so a
  // control that stays locked in one case also breaks the next.
  const struct {
    const char* what;
    std::function<void()> end;
  } cases[] = {
      {"an info message",
       [this] {
         auto info = std::make_shared<ServerInfoPacket>();
         info->Information = InfoTypes::RequiredItemsMissing;
         world.Server().Send(info);
         world.Pump();
       }},
      {"an empty answer", [this] { Answer(nullptr); }},
      {"ten seconds",
       [this] {
         // Still waiting after 9.5 s, then done within 60 more pumps, which places the limit near
         // ten seconds without tying the test to one exact frame.
         world.Pump(static_cast<int>(9.5 / vhtest::TestWorld::FrameSeconds));
         EXPECT_TRUE(screen.view->waitingForCombine());
         ASSERT_TRUE(world.PumpUntil([&] { return !screen.view->waitingForCombine(); }, 60));
       }},
      {"hiding the screen", [this] { screen.view->Hide(); }},
  };
  // One bag is enough for all cases: no chips are taken, so the agate can be selected again each
  // time.
  Spawn({GemBagStack(kGemChip, 7, 1)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    screen.view->ShowGems();
    CellOf(kGemAgateRecipe)->SetSelected(false);
    PressCombine();
    ASSERT_TRUE(screen.view->waitingForCombine());
    ASSERT_FALSE(input->InputEnabled());
    c.end();
    EXPECT_FALSE(screen.view->waitingForCombine());
    EXPECT_TRUE(input->InputEnabled());
    // Reads each control's own active flag, so the check also works in the case where the whole
    // screen has just been hidden.
    EXPECT_EQ(Controls(), "QC--");
    EXPECT_TRUE(collected.empty());
    screen.view->Hide();
  }
}

TEST_F(GemScreenWorld, AfterACombineOnATypeFilterTheRefreshShowsOnlyCraftableRecipesOfThatType) {
  Spawn({GemBagStack(kGemChip, 3, 1)});
  Open();
  screen.view->ShowGems();
  // On this filter the grid lists all three recipes with a count of 1, craftable or not, so the
  // difference after the combine is visible.
  screen.view->OnFilterItems({ItemTypes::Gem});
  CellOf(kGemAgateRecipe)->SetSelected(false);
  PressCombine();
  // The server took the three chips before its answer.
  local->GetController<BagInventoryController>()->Data().DestroyItem(GemBagStack(kGemChip, 3, 1));
  Answer(GemBagStack(kGemAgate, 1, 0));
  ASSERT_TRUE(world.PumpUntil([&] { return !screen.view->filling(); }, 60));
  // With the chips gone, agate and garnet can't be made. The refresh drops them although the Gem
  // filter listed them before, and the free recipe now shows how often it can be made and not the
  // 1 of the type filter.
  EXPECT_EQ(Shown(), "712x" + std::to_string(std::numeric_limits<std::int32_t>::max()));
}

}  // namespace
}  // namespace varnhold

// The bag screen over a composed local player: its pages, views and filter, the selection it hands the
// item panel, and the panel's item and destroy buttons over a table of selections.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "entities/players/player_world.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "shared/combat/effect_definition.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/page_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

// Drives the bag window the way a player would and reads back what its grid, action panel and
// popups hold. The fixture composes the item tables, the popup manager and the window once per
// test; Spawn then makes a local player with a given bag, and Open shows the window on that
// player's bag controller, so Spawn has to come first. From there a test selects stacks, raises
// events on the player's observer or presses panel buttons, and looks at the visible cells, the
// panel's data or the top of the popup stack. Two parts need less: the button table feeds a
// hand-built button directly, and the repair arithmetic runs without a world.
constexpr std::int32_t kBagSword = 560, kBagGem = 561, kBagPotion = 562, kBagTwine = 563, kBagCape = 564,
                       kBagRelic = 565, kBagMythic = 566, kBagRare = 567, kBagParts = 568, kBagGreaves = 569;

// Durability is 100, the same as the maximum set for the greaves, so a pair made here counts as
// undamaged until a test lowers it. Tests also use this to make look-alikes of stacks in the bag,
// equal in item and slot id but a different object.
std::shared_ptr<InventorySlot> BagScreenSlot(std::int32_t itemId, std::int16_t slotId, std::int32_t count = 1) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->SlotId = slotId;
  stack->ItemCount = count;
  stack->Durability = 100;
  return stack;
}

// GoogleTest constructs a new fixture for each test, so tables, popups and window start fresh
// there. Within one test they are shared by all loop rounds, which is why the loops hide the
// window or close popups before going on.
class BagScreenWorld : public PlayerWorld {
 protected:
  // Define returns the same object it puts into the group, so the properties set on its result are
  // part of the definition. All of them are set before BuildTables takes the group.
  BagScreenWorld() {
    BundleGroupData_Items group;
    Define<EquipableItem>(group, kBagSword, ItemTypes::MainHand, ItemRarity::Common);
    Define<SocketableItem>(group, kBagGem, ItemTypes::Gem, ItemRarity::Common);
    // The potion gets a health effect, which makes it something to use; the button table expects
    // the label "Use" for it.
    auto potion = Define<ConsumableItem>(group, kBagPotion, ItemTypes::Consumable, ItemRarity::Common);
    auto heal = std::make_shared<EffectDefinition>();
    heal->EffectType = EffectType::AddHealth;
    potion->ConsumableItemData.Effects.push_back(heal);
    Define<Item>(group, kBagTwine, ItemTypes::CraftItem, ItemRarity::Common);
    // This flag gives the cape its "Add to collections" label while it is not worn. Worn, it reads
    // "UnEquip" like the sword.
    Define<EquipableItem>(group, kBagCape, ItemTypes::Cape, ItemRarity::Common)->ItemData().CanAddToCollections =
        true;
    // Same type as the twine; the special flag alone moves the relic out of the main view and into
    // the second one.
    Define<Item>(group, kBagRelic, ItemTypes::CraftItem, ItemRarity::Common)->ItemData().SpecialBagItem = true;
    // A stack size of 50 leaves room for the stacks of five that the destroy test puts in the bag.
    Define<Item>(group, kBagMythic, ItemTypes::GarbageItem, ItemRarity::Mythical)->ItemData().ItemStackSize = 50;
    Define<Item>(group, kBagRare, ItemTypes::GarbageItem, ItemRarity::Rare)->ItemData().ItemStackSize = 50;
    // Relic and parts share the type CraftItem, so only this sub-category can tell them apart in
    // the filter test.
    Define<Item>(group, kBagParts, ItemTypes::CraftItem, ItemRarity::Common)->ItemData().ItemSubCategory =
        ItemSubCategory::Parts;
    // The greaves carry both things their buttons look at: a durability with a maximum of 100, and
    // a yield of two parts when dismantled.
    auto greaves = Define<EquipableItem>(group, kBagGreaves, ItemTypes::LowerBody, ItemRarity::Common);
    greaves->EquipableItemDataValue.HasDurability = true;
    greaves->EquipableItemDataValue.MaxDurability = 100;
    ItemAmountDefinition parts(kBagParts);
    parts.ItemCount = 2;
    greaves->EquipableItemDataValue.DismantledItems.push_back(parts);
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& look = world.Common().AddComponent<InventoryManager>();
    // Seven entries, indexes 0 to 6, all white, which agrees with the #FFFFFFFF around the part's
    // name in the expected dismantle text. The sprites below are null pointers.
    look.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
    look.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7));
    auto popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    // The three windows the destroy and repair tests look for on the popup stack: the yes/no
    // dialog, the typed-word popup and the amount dialog.
    popups.manager->PopupWindows = {&CommonPopupBuilders::BuildPopupDialogView(*popups.popupParent),
                                    &CommonPopupBuilders::BuildInputFieldPopupSmallView(*popups.popupParent),
                                    &ItemAmountDialogView::Build(*popups.popupParent)};
    screen = BagInventoryWindow::Build(world.Engine().activeScene());
    world.Pump();
  }

  // Returns the concrete type, so that a caller can reach fields such as EquipableItemDataValue or
  // ConsumableItemData without a cast. The name is built from the id, which is where "Item 568" in
  // the dismantle message comes from.
  template <class T>
  static std::shared_ptr<T> Define(BundleGroupData_Items& group, std::int32_t id, ItemTypes type, ItemRarity rarity) {
    auto item = std::make_shared<T>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().Type = type;
    item->ItemData().Rarity = rarity;
    group.Objects.push_back(item);
    return item;
  }

  // The local player with these stacks, wearing the sword of slot 1 when there is one.
  void Spawn(std::vector<std::shared_ptr<InventorySlot>> stacks) {
    // The controllers are added inside the callback, while the player is being made, and the pump
    // afterwards lets the world process the new player.
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<BagInventoryController>(stacks));
      // The worn entry names its stack by item id and slot id, not by pointer. It is added on
      // every call, also for bags such as Twines that have nothing in slot 1.
      auto wornSlot = std::make_shared<EquipmentInventorySlot>();
      wornSlot->ItemId = kBagSword;
      wornSlot->SlotId = 1;
      player.AddController(std::make_shared<EquipmentInventoryController>(
          EquipmentInventoryController::SlotList{wornSlot}));
    });
    local = p.entity;
    // A plain pointer into the player that local keeps alive. Another Spawn replaces both, so a
    // pointer taken from an earlier player must not be used after it.
    bag = local->GetController<BagInventoryController>();
    world.Pump();
  }
  // With no filter the window shows its main view and the view tabs. With one it shows the filter
  // header, hides the tabs and offers worn stacks too.
  void Open(std::vector<ItemTypes> filter = {}) {
    auto data = std::make_shared<BagScreenData>();
    data->Controller = bag;
    data->FilterItemTypes = std::move(filter);
    screen.view->Show(data);
  }
  // Slot ids start at 10, so no twine lands in slot 1, where Spawn puts the worn sword. For 49
  // stacks the ids run from 10 to 58.
  static std::vector<std::shared_ptr<InventorySlot>> Twines(int n) {
    std::vector<std::shared_ptr<InventorySlot>> stacks;
    for (int i = 0; i < n; ++i) stacks.push_back(BagScreenSlot(kBagTwine, static_cast<std::int16_t>(10 + i)));
    return stacks;
  }
  // Counts a cell when it holds a stack and is itself active. activeSelf ignores the parents, so
  // this says which cells the current page fills, not whether the window is on screen.
  std::vector<InventorySlotView*> FilledCells() {
    std::vector<InventorySlotView*> cells;
    for (const auto& cell : screen.view->_inventorySlotsView->slotViews())
      if (cell && cell->ItemSlot && cell->object().activeSelf()) cells.push_back(cell.get());
    return cells;
  }
  // The search includes inactive objects, so the data can be read while the item button is hidden.
  // The result is null when the button has no data or data of another type.
  std::shared_ptr<InventoryActionButtonData> PanelData() {
    auto* button = screen.view->_inventoryActionPanelView->ActionContent->object().GetComponentInChildren<ItemActionButton>(true);
    return std::dynamic_pointer_cast<InventoryActionButtonData>(button->actionButtonData());
  }

  BagInventoryWindow screen;
  std::shared_ptr<PlayerEntity> local;
  BagInventoryController* bag = nullptr;
};

TEST_F(BagScreenWorld, FortyEightStacksFitOnePageAndTheFortyNinthOverflowsOnPageTwo) {
  // 48 is the number of cells on a page: at 48 the pager stays hidden, at 49 it appears with two
  // pages and the second holds the one stack left over.
  for (const int n : {48, 49}) {
    SCOPED_TRACE(n);
    Spawn(Twines(n));
    Open();
    PageView& pager = *screen.view->_pageView;
    EXPECT_EQ(pager.object().activeSelf(), n == 49);
    EXPECT_EQ(FilledCells().size(), 48u);
    if (n == 49) {
      EXPECT_EQ(pager.pageCount(), 2);
      // PageUp goes forward, from page 0 to page 1.
      pager.PageUp();
      const auto cells = FilledCells();
      ASSERT_EQ(cells.size(), 1u);
      EXPECT_TRUE(cells[0]->IsOverflow);
      // A change of the bag shows the first page again.
      local->EventInstanceObserver()->Invoke(EventType::BagInventoryModified);
      EXPECT_EQ(pager.CurrentPage, 0);
      EXPECT_EQ(FilledCells().size(), 48u);
    }
    // The next round spawns another player, so the window is closed on this one first.
    screen.view->Hide();
  }
}

TEST_F(BagScreenWorld, TheMainViewLeavesOutWornAndSpecialStacksWhichTheFilterAndTheirViewShow) {
  // One stack of each sort: the sword in slot 1 is worn, the twine is ordinary, the relic is
  // special. The main view is left with the twine alone.
  Spawn({BagScreenSlot(kBagSword, 1), BagScreenSlot(kBagTwine, 2), BagScreenSlot(kBagRelic, 3)});
  Open();
  ASSERT_EQ(screen.view->filteredSlots().size(), 1u);
  EXPECT_EQ(screen.view->filteredSlots()[0]->GetItemId(), kBagTwine);
  EXPECT_TRUE(screen.view->_bagViewTabGroup->object().activeSelf());
  // View 1 is the special one; the header text changes with it.
  screen.view->SelectBagView(1);
  ASSERT_EQ(screen.view->filteredSlots().size(), 1u);
  EXPECT_EQ(screen.view->filteredSlots()[0]->GetItemId(), kBagRelic);
  EXPECT_EQ(screen.view->_mainHeaderText->text, "Special Items");
  screen.view->Hide();

  Open({ItemTypes::MainHand});
  EXPECT_EQ(screen.view->filteredSlots().size(), 3u) << "every stack goes to the grid, which filters";
  EXPECT_FALSE(screen.view->_bagViewTabGroup->object().activeSelf());
  EXPECT_TRUE(screen.view->_filterHeader->activeSelf());
  const auto cells = FilledCells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_TRUE(cells[0]->IsEquiped) << "the worn sword is offered";
  // A cool-down keeps the panel's worn state of the selection.
  cells[0]->SetSelected(false);
  auto cooldown = std::make_shared<UseItemCoolDownActiveEventData>();
  cooldown->Active = true;
  // The cool-down arrives as an event on the player's observer, as bag changes do. The refresh it
  // causes must not rebuild the panel's data without the worn flag.
  local->EventInstanceObserver()->Invoke(EventType::UseItemCoolDownActive, cooldown);
  ASSERT_NE(PanelData(), nullptr);
  EXPECT_TRUE(PanelData()->Equipped);
  EXPECT_TRUE(screen.view->isOnCooldown());
}

// The sub-categories the screen opened with narrow the grid for as long as it shows, bag changes included.
TEST_F(BagScreenWorld, TheOpeningSubCategoryFilterStaysThroughRefreshes) {
  // Both stacks pass the type filter and only the parts pass the sub-category filter, so two cells
  // would mean the narrower filter was lost.
  Spawn({BagScreenSlot(kBagRelic, 3), BagScreenSlot(kBagParts, 4)});
  auto data = std::make_shared<BagScreenData>();
  data->Controller = bag;
  data->FilterItemTypes = {ItemTypes::CraftItem};
  data->FilterItemSubCategories = {ItemSubCategory::Parts};
  screen.view->Show(data);
  // Collects the cells anew on each call, because it has to judge the grid as it stands after the
  // refresh.
  auto partsOnly = [&] {
    const auto cells = FilledCells();
    return cells.size() == 1u && cells[0]->ItemSlot->GetItemId() == kBagParts;
  };
  EXPECT_TRUE(partsOnly());
  local->EventInstanceObserver()->Invoke(EventType::BagInventoryModified);
  EXPECT_TRUE(partsOnly());
  screen.view->Hide();
  // Opened without them, the same types show every stack of theirs.
  Open({ItemTypes::CraftItem});
  EXPECT_EQ(FilledCells().size(), 2u);
}

TEST_F(BagScreenWorld, BothSelectItemFormsSelectTheCellOfTheStackOrItem) {
  Spawn({BagScreenSlot(kBagTwine, 2), BagScreenSlot(kBagGem, 3)});
  Open();
  // The argument is a new object, so the cell is found by its ids and not by pointer. The slot id
  // counts: the same gem with slot 9 matches nothing and empties the panel, although a gem lies in
  // slot 3.
  screen.view->SelectItem(BagScreenSlot(kBagGem, 3));
  ASSERT_TRUE(screen.view->_inventoryActionPanelView->showsContent());
  EXPECT_EQ(PanelData()->InventorySlot->GetSlotId(), 3);
  screen.view->SelectItem(BagScreenSlot(kBagGem, 9));
  EXPECT_FALSE(screen.view->_inventoryActionPanelView->showsContent()) << "no cell holds that stack";

  auto gem = ItemDefinitionManager::Instance()->GetItemDefinition(kBagGem);
  // The item form needs no slot and acts as a toggle. It selects here because the failed lookup
  // just before left the panel empty; the same call repeated takes the selection away.
  screen.view->SelectItem(*gem);
  EXPECT_EQ(screen.view->_inventorySlotsView->selected()->ItemSlot->GetItemId(), kBagGem);
  screen.view->SelectItem(*gem);
  EXPECT_EQ(screen.view->_inventorySlotsView->selected(), nullptr) << "a second tap deselects";
}

TEST_F(BagScreenWorld, TheItemButtonShowsLabelsAndLocksByTheSelection) {
  Spawn({});
  // The button under test is wired by hand: the action button sits on the holder and its view on a
  // child. Hiding the view therefore leaves the holder active. The view must be assigned before
  // Set is called.
  engine::SceneObject& holder = world.Engine().activeScene().CreateObject("Holder");
  auto& button = holder.AddComponent<ItemActionButton>();
  engine::SceneObject& b = world.Engine().activeScene().CreateObject("Button", &holder);
  auto& view = b.AddComponent<ButtonView>();
  view.Button = &b.AddComponent<engine::Button>();
  view.Text = &b.AddComponent<engine::Label>();
  button.ButtonView = &view;
  // kept is what Set returns and shown is whether the view is active, and the two can differ.
  // Label and interactable are compared only for rows that are shown.
  struct Case {
    std::int32_t item;
    bool equipped, cooldown, picker;
    bool shown, kept;
    const char* label;
    bool interactable;
  };
  // The gem shows the difference: without a picker Set returns true but the button is hidden, with
  // one it reads "Socket". Twine has no action, so Set returns false. A cool-down leaves the
  // potion's button visible but locked.
  const Case cases[] = {
      {kBagSword, false, false, false, true, true, "Equip", true},
      {kBagSword, true, false, false, true, true, "UnEquip", true},
      {kBagGem, false, false, false, false, true, "", true},
      {kBagGem, false, false, true, true, true, "Socket", true},
      {kBagPotion, false, true, false, true, true, "Use", false},
      {kBagPotion, false, false, false, true, true, "Use", true},
      {kBagCape, false, false, false, true, true, "Add to collections", true},
      {kBagCape, true, false, false, true, true, "UnEquip", true},
      {kBagTwine, false, false, false, false, false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + (c.equipped ? " worn" : "") + (c.picker ? " picker" : ""));
    // One button serves all rows, so label and lock are reset first; otherwise the potion row with
    // the cool-down could leave its lock to the next row.
    view.Text->SetText("");
    view.Button->interactable = true;
    auto data = std::make_shared<InventoryActionButtonData>();
    data->InventorySlot = BagScreenSlot(c.item, 1);
    data->Equipped = c.equipped;
    data->IsOnCooldown = c.cooldown;
    // A reference stack in the data is what marks the picker; it turns the gem's hidden button
    // into a visible one.
    if (c.picker) data->ReferenceInventorySlot = BagScreenSlot(kBagSword, 1);
    EXPECT_EQ(button.Set(data), c.kept);
    EXPECT_EQ(view.object().activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_EQ(button.label(), c.label);
      EXPECT_EQ(button.interactable(), c.interactable);
    }
  }

  // A press locks the button; the lock's end frees it unless the use cool-down runs.
  for (const bool cooling : {false, true}) {
    auto data = std::make_shared<InventoryActionButtonData>();
    data->InventorySlot = BagScreenSlot(kBagSword, 1);
    button.Set(data);
    button.PerformAction();
    EXPECT_FALSE(button.interactable());
    // Changed after Set on purpose: the button has to read the flag from the shared data when the
    // lock ends, not remember it from the time of Set.
    data->IsOnCooldown = cooling;
    // Called directly, so the test does not have to wait for the lock to run out.
    button.OnPerformLockElapsed();
    EXPECT_EQ(button.interactable(), !cooling);
  }
}

TEST_F(BagScreenWorld, DestroyAsksYesOrNoUpToRareAndATypedWordFromMythical) {
  Spawn({BagScreenSlot(kBagRare, 2, 5), BagScreenSlot(kBagMythic, 3, 5), BagScreenSlot(kBagSword, 1)});
  Open();
  auto* destroy = screen.view->_inventoryActionPanelView->ActionContent->object().GetComponentInChildren<DestroyActionButton>(true);
  ASSERT_NE(destroy, nullptr);
  // Starts with the worn sword selected, so the first case has to move the panel from one stack to
  // another.
  screen.view->SelectItem(BagScreenSlot(kBagSword, 1));
  struct Case {
    std::int32_t item;
    std::int16_t slot;
    bool typed;
  };
  for (const Case c : {Case{kBagRare, 2, false}, Case{kBagMythic, 3, true}}) {
    SCOPED_TRACE(c.item);
    screen.view->SelectItem(BagScreenSlot(c.item, c.slot));
    ASSERT_TRUE(destroy->IsVisible());
    destroy->PerformAction();
    auto stack = PopupManager::Instance()->ActivePopupStack();
    // The last entry is the topmost popup. An empty stack gives null, so the assertion below
    // reports it instead of back() being called on nothing.
    auto* amount = stack.empty() ? nullptr : dynamic_cast<ItemAmountDialogView*>(stack.back());
    ASSERT_NE(amount, nullptr);
    // The stack passed to SelectItem has a count of 1, so the five can only come from the stack in
    // the bag.
    EXPECT_EQ(amount->maxAmount(), 5);
    // The amount starts at 1, and two increases make it 3, the "x3" expected in both
    // confirmations.
    amount->OnIncreaseAmount();
    amount->OnIncreaseAmount();
    amount->Ok();
    // Ok replaces the amount dialog with the confirmation, so the popup stack has to be fetched
    // again.
    stack = PopupManager::Instance()->ActivePopupStack();
    ASSERT_FALSE(stack.empty());
    if (c.typed) {
      auto* typed = dynamic_cast<InputFieldPopupSmallView*>(stack.back());
      ASSERT_NE(typed, nullptr);
      EXPECT_NE(typed->_content->text.find("x3</color> ? \n\nPlease type <color=orange>CONFIRM</color>"),
                std::string::npos);
      // This differs from CONFIRM in a letter as well as in case, so the test does not settle
      // whether case matters.
      typed->_inputField->SetText("conferm");
      typed->Continue();
      EXPECT_TRUE(typed->object().activeSelf()) << "a misspelt word keeps the popup";
      typed->CheckAndClose(true);
    } else {
      auto* dialog = dynamic_cast<PopupDialogView*>(stack.back());
      ASSERT_NE(dialog, nullptr);
      EXPECT_NE(dialog->_message->text.find("x3</color> ?"), std::string::npos) << dialog->_message->text;
      EXPECT_EQ(dialog->_okButtonText->text, "Yes");
      // Closes the rare item's dialog, so that the mythical case finds its own amount dialog on
      // top.
      dialog->CheckAndClose(true);
    }
  }
}

TEST_F(BagScreenWorld, APieceWithPartsIsDismantledOrRepairedInPlaceOfDestroyed) {
  // Worn here means worn down, not equipped: the stack is in slot 4 and has 40 of 100 durability
  // left.
  auto worn = BagScreenSlot(kBagGreaves, 4);
  worn->Durability = 40;
  Spawn({BagScreenSlot(kBagGreaves, 2), worn, BagScreenSlot(kBagParts, 5, 2)});
  Open();
  auto& content = screen.view->_inventoryActionPanelView->ActionContent->object();
  auto* destroy = content.GetComponentInChildren<DestroyActionButton>(true);
  auto* dismantle = content.GetComponentInChildren<DismantleActionButton>(true);
  auto* repair = content.GetComponentInChildren<RepairActionButton>(true);
  // Slot 2 is at 100 of 100 and only dismantles. Slot 4 is at 40 of 100 and offers destroy and
  // repair. Slot 5 holds plain parts, which can only be destroyed.
  struct Case {
    std::int16_t slot;
    bool destroy, dismantle, repair;
  };
  // Only a piece at full durability dismantles; a worn-down one repairs or is destroyed.
  for (const Case c : {Case{2, false, true, false}, Case{4, true, false, true}, Case{5, true, false, false}}) {
    SCOPED_TRACE(c.slot);
    // Passes the bag's own stack, because a look-alike from BagScreenSlot would claim full
    // durability for slot 4.
    screen.view->SelectItem(bag->GetItem(c.slot));
    EXPECT_EQ(destroy->IsVisible(), c.destroy);
    EXPECT_EQ(dismantle->IsVisible(), c.dismantle);
    EXPECT_EQ(repair->IsVisible(), c.repair);
  }
  auto greaves = std::dynamic_pointer_cast<EquipableItem>(ItemDefinitionManager::Instance()->GetItemDefinition(kBagGreaves));
  EXPECT_EQ(DismantleActionButton::DismantleMessage(*greaves),
            "Dismantling this item will give\n<color=#FFFFFFFF>Item 568</color> <color=#00FFFFFF>x2</color>\nDo you "
            "wish to continue?");
  // Two parts held, three needed: the dialog offers the two.
  screen.view->SelectItem(worn);
  repair->PerformAction();
  auto stack = PopupManager::Instance()->ActivePopupStack();
  auto* amount = stack.empty() ? nullptr : dynamic_cast<ItemAmountDialogView*>(stack.back());
  ASSERT_NE(amount, nullptr);
  // 60 points are missing and a unit restores 20, which makes three units; slot 5 holds two parts,
  // and the smaller number is the limit.
  EXPECT_EQ(amount->maxAmount(), 2);
}

TEST(RepairUnits, OneUnitRestoresAFifthOfTheMaximumAndAtLeastOne) {
  // A unit is a fifth of the maximum in whole numbers, but at least 1, and the units needed are
  // rounded up. 100/40 lacks 60 at 20 each, so 3; 100/99 lacks 1, still a whole unit. For a
  // maximum of 7 the fifth is 1, so an empty piece takes 7 units, not 5; for 4 it would be 0 and
  // is raised to 1, so 3 missing points take 3.
  struct Case {
    std::int32_t max, durability, units;
  };
  for (const Case c : {Case{100, 40, 3}, Case{100, 99, 1}, Case{100, 100, 0}, Case{100, 0, 5}, Case{4, 1, 3},
                       Case{3, 0, 3}, Case{7, 0, 7}}) {
    SCOPED_TRACE(std::to_string(c.max) + "/" + std::to_string(c.durability));
    EXPECT_EQ(RepairActionButton::UnitsNeeded(c.max, c.durability), c.units);
  }
}

}  // namespace
}  // namespace varnhold

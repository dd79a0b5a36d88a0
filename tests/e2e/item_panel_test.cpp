// The item window end to end: in the running client the bag's blade is described against the worn one,
// and a tap on a loot cell of the marsh wolf's information shows that item over the panel, which stays
// open for presses on the panel and closes on a press elsewhere. From the bag's panel a press on the
// sabre's empty socket picks a gem that the sandbox sockets, and a press on its skin row opens the
// wardrobe, whose applied skin comes back on the stack.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "engine/ui/ui_system.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "entities/npcs/npc_manager.h"
#include "hud/actions/screen_actions.h"
#include "hud/npcs/enemy_info_view.h"
#include "inventory/actionpanel/action_panel_lists.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/enemy_loot_grid.h"
#include "inventory/actionpanel/information_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/equipmentscreen/wardrobe_view.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/loot_inventory_slots_view.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/button_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Drives the running client through its item window, its bag panel and its wardrobe, checking what
// they show and what the sandbox stores. Two fixtures share one pattern: the account found by the
// fixture's device gets a known bag, the test enters the world, acts on the views, then polls with
// Run until the result shows. The item ids and slot numbers seeded into the bags are the ones the
// tests later look up, so the two must change together. Inside a test the steps build on each
// other and cannot be reordered.
constexpr const char* kPanelDevice = "device-item-panel";
constexpr std::int32_t kPanelReedcutter = 120, kPanelPracticeBlade = 119;

// Builds a stack of one; fields not set here keep the defaults of InventorySlot. The slot id
// matters because the tests fetch items by item id and slot together.
InventorySlot PanelBagStack(std::int32_t itemId, std::int16_t slotId, std::int32_t durability) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = 1;
  slot.SlotId = slotId;
  slot.Durability = durability;
  return slot;
}

// Seeds two blades, so that one can be worn while the other is described. The helpers go through
// Local(), so they are for use after EnterWorld.
class ItemPanelEndToEnd : public SamplePackWorldTest {
 protected:
  ItemPanelEndToEnd() : SamplePackWorldTest(kPanelDevice, "Ysolde") {}

  void PrepareAccount() override {
    // This is a copy: the edits below reach the sandbox only through Update. The lookup is
    // dereferenced unchecked, so the account must already exist under this device.
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kPanelDevice);
    account.StarterBagDue = false;
    account.Bag = {PanelBagStack(kPanelReedcutter, 1, 120), PanelBagStack(kPanelPracticeBlade, 2, 0)};
    servers.Accounts()->Accounts().Update(account);
  }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  EquipmentInventoryController* Worn() const { return Local()->GetController<EquipmentInventoryController>(); }
  // Gives null when the popup is absent or of another type, so callers assert on it. The pointer
  // is borrowed; the panel owns the window.
  PreviewActionPanelContentView* Window() const {
    auto* panel = dynamic_cast<ItemStatsPreviewPanel*>(PopupManager::Instance()->ItemStatsPopup.get());
    return panel ? panel->Window.get() : nullptr;
  }
  // A press, and two frames for it to be seen.
  bool Press(engine::Vector2 at) {
    e.input().InjectMouseDown(at);
    int frames = 0;
    // The counter is captured by reference and goes 1, 2, 3 over successive checks, so the
    // condition first holds at the third.
    return Run([&] { return ++frames > 2; }, 5);
  }
};

TEST_F(ItemPanelEndToEnd, TheBagBladeIsDescribedAgainstTheWornOneAndALootCellShowsItsItem) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  auto practice = Bag()->GetItem(kPanelPracticeBlade, 2, false);
  ASSERT_NE(practice, nullptr) << Seen();
  Bag()->EquipItem(practice, false);
  // The comparison further down needs the practice blade to be worn, so both the equipped state
  // and the end of the loading popup are awaited before going on.
  ASSERT_TRUE(Run([&] { return Worn()->IsEquipped(*practice) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();

  PreviewActionPanelContentView* window = Window();
  ASSERT_NE(window, nullptr) << "the client's item-stats popup is the item window";
  auto reedcutter = Bag()->GetItem(kPanelReedcutter, 1, false);
  // The popup is handed a raw pointer, while the local reedcutter keeps its hold on the item for
  // the rest of the test.
  PopupManager::Instance()->ShowItemStatsPopup(reedcutter.get(), {540, 960}, 1);
  ASSERT_TRUE(window->object().activeSelf());
  EXPECT_NE(window->ItemName->text.find("Reedcutter Blade"), std::string::npos);
  // Attack 6 and Accuracy 4 against the practice blade's 2 and 2.
  const auto benefits = window->InformationView->BenefitsView->Shown();
  // Stops the test before entries 0 and 1 are read from a shorter list.
  ASSERT_EQ(benefits.size(), 2u) << Seen();
  // The white number is the bag blade's own value and the lime one its gain over the worn blade: 6
  // - 2 = 4 here, and 4 - 2 = 2 on the next line. The order counts too, Attack before Accuracy.
  EXPECT_EQ(benefits[0].second, "<color=white>6</color> <color=lime>▲4</color>");
  EXPECT_EQ(benefits[1].second, "<color=white>4</color> <color=lime>▲2</color>");
  EXPECT_TRUE(window->InformationView->SocketsView->object().activeSelf()) << "the blade has a socket";
  // The same window object is used again for the loot cell. Closing it here means that finding it
  // active later is due to that cell and not to this popup.
  window->CheckAndClose(true);

  const Guid wolfId = *Guid::TryParse("11111111-2222-4333-8444-555555555507");
  // The entity, its body and the body's controller are tested in that order, so a missing one ends
  // the check early. The unchecked chain that calls Info() relies on all three being there.
  ASSERT_TRUE(Run(
      [&] {
        NpcEntity* wolf = NpcManager::Instance()->GetNpc(wolfId);
        return wolf && wolf->Body() && wolf->Body()->GetComponent<NpcEnemyController>();
      },
      10))
      << Seen();
  NpcManager::Instance()->GetNpc(wolfId)->Body()->GetComponent<NpcEnemyController>()->Info();
  auto* info = PopupManager::Instance()->GetPopup<EnemyInfoView>();
  ASSERT_TRUE(info && info->object().activeSelf()) << Seen();
  auto* grid = dynamic_cast<EnemyLootGridView*>(info->InventorySlotsView.get());
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->object().activeSelf()) << "the wolf has a loot pack";
  const auto& cells = grid->Slots->slotViews();
  ASSERT_FALSE(cells.empty());
  InventorySlotView* cell = cells[0].get();
  ASSERT_TRUE(cell->ItemSlot) << Seen();
  cell->SetSelected(true);
  ASSERT_TRUE(window->object().activeSelf()) << Seen();
  ASSERT_NE(window->item(), nullptr);
  // Being open is not enough, since the window described the blade before; the ids show that it
  // now holds this cell's item.
  EXPECT_EQ(window->item()->ServerData().ServerId, cell->ItemSlot->GetItemId());

  // A press on the information panel keeps the window; one beside both closes it.
  auto* infoRect = info->object().GetComponent<engine::RectTransform>();
  // The press inside has to come before the one outside, which closes the window and would leave
  // nothing to keep open.
  ASSERT_TRUE(Press(engine::UiSystem::CenterOnScreen(*infoRect)));
  EXPECT_TRUE(window->object().activeSelf()) << Seen();
  ASSERT_TRUE(Press({2, 2}));
  EXPECT_FALSE(window->object().activeSelf()) << Seen();
}

constexpr const char* kChoiceDevice = "device-item-panel-choices";
// The Fenwarden Sabre (two sockets, skinnable), a socket gem and a sword skin the player owns.
constexpr std::int32_t kChoiceSabre = 482, kChoiceGem = 190, kChoiceSkin = 720;

// Seeds the sabre with one gem and one skin, and adds helpers that open the bag and describe an
// item in it. The helpers report failure as null, so that the test can assert with the log of what
// was seen.
class ItemPanelChoicesEndToEnd : public SamplePackWorldTest {
 protected:
  ItemPanelChoicesEndToEnd() : SamplePackWorldTest(kChoiceDevice, "Maelis") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kChoiceDevice);
    account.StarterBagDue = false;
    // Exactly one gem is seeded, which is why the test can expect none in the bag after socketing.
    // The sabre's slot 1 is used in the later lookups.
    account.Bag = {PanelBagStack(kChoiceSabre, 1, 140), PanelBagStack(kChoiceGem, 2, 0)};
    servers.Accounts()->Accounts().Update(account);
    // The skin is granted to the player's guid through the social service and is not a stack in
    // the bag.
    servers.Social().GrantSkins(account.PlayerGuid, {kChoiceSkin});
  }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  // The bag from the HUD's button, unfiltered.
  BagInventoryView* OpenBag() {
    auto* open = testing::InScene<OpenBagInventory>(e, "HUD");
    if (!open) return nullptr;
    if (!vhtest::Tapped(vhtest::TapWhenReachable(e, *open->object().GetComponent<engine::Button>())))
      return nullptr;
    BagInventoryView* view = nullptr;
    // The window is looked up again at each check, as it may not be there at first. Waiting for no
    // filter tells the plain bag from the one opened to pick a gem.
    const bool shown = Run([&] {
      view = BagInventoryWindow::Find(e);
      return view && view->IsShown() && !view->currentFilter();
    });
    // The pointer alone does not prove success: a wait that ran out may have found a view that was
    // hidden or still filtered.
    return shown ? view : nullptr;
  }
  static ActionPanelContentView* Panel(BagInventoryView& view) {
    return dynamic_cast<ActionPanelContentView*>(view._inventoryActionPanelView->ActionContent.get());
  }
  // The panel of the bag describing that item's cell.
  ActionPanelContentView* Describe(BagInventoryView& view, std::int32_t itemId) {
    InventorySlotView* cell = view._inventorySlotsView->FindView(itemId);
    if (!cell) return nullptr;
    cell->SetSelected(true);
    ActionPanelContentView* panel = Panel(view);
    return panel && view._inventoryActionPanelView->showsContent() && panel->item() &&
                   panel->item()->ServerData().ServerId == itemId
               ? panel
               : nullptr;
  }
};

TEST_F(ItemPanelChoicesEndToEnd, AGemIsSocketedAndASkinChosenFromThePanel) {
  EnterWorld();
  ASSERT_NE(Local(), nullptr);
  BagInventoryView* view = OpenBag();
  ASSERT_NE(view, nullptr) << Seen();
  ActionPanelContentView* panel = Describe(*view, kChoiceSabre);
  ASSERT_NE(panel, nullptr) << Seen();
  InformationView* information = panel->InformationView.get();
  ASSERT_TRUE(information->SocketsView->object().activeSelf()) << "the sabre has sockets";
  panel::SocketItemView* socket = information->SocketsView->SocketItems[0].get();
  ASSERT_TRUE(socket->object().activeSelf());
  ASSERT_EQ(socket->socketItem(), nullptr) << "the first socket is empty";

  // The empty socket's press shows the bag's gems for it; the gem's own button sockets it.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *socket->SelectButton));
  // The filter is the telling condition: the unfiltered bag was already open and held the gem, so
  // without it this wait could end before the press had any effect.
  ASSERT_TRUE(Run([&] {
    view = BagInventoryWindow::Find(e);
    return view && view->IsShown() && view->currentFilter() &&
           view->_inventorySlotsView->FindView(kChoiceGem);
  })) << "bag shown "
      << (view && view->IsShown()) << ", filtered " << (view && view->currentFilter()) << "\n"
      << Seen();
  ASSERT_NE(Describe(*view, kChoiceGem), nullptr) << Seen();
  auto* action =
      view->_inventoryActionPanelView->ActionContent->object().GetComponentInChildren<ItemActionButton>(true);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->label(), "Socket");
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *action->ButtonView->Button));
  // The sabre is fetched afresh at each check so that a replaced stack is noticed. The emptiness
  // test must precede the read of socket 0, the one that was pressed.
  ASSERT_TRUE(Run([&] {
    const auto sabre = Bag()->GetItem(kChoiceSabre, 1, false);
    return sabre && sabre->Sockets && !sabre->Sockets->empty() && (*sabre->Sockets)[0].ItemId == kChoiceGem &&
           !PopupManager::Instance()->IsLoadingShown();
  })) << Seen();
  EXPECT_FALSE(Bag()->GetAllItemsOfId(kChoiceGem)) << "the one gem went into the socket";

  // The skin row's press opens the wardrobe for the sabre; the chosen skin comes back on its stack.
  MenuManager::Instance()->CloseScreens();
  view = OpenBag();
  ASSERT_NE(view, nullptr) << Seen();
  panel = Describe(*view, kChoiceSabre);
  ASSERT_NE(panel, nullptr) << Seen();
  panel::SkinItemView* skin = panel->InformationView->SkinItemView.get();
  ASSERT_TRUE(skin->object().activeSelf()) << "the sabre can be skinned";
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *skin->SelectButton));
  WardrobeView* wardrobe = nullptr;
  // Waiting for the skin's cell as well as the window is what lets the next lookup be used without
  // a null check.
  ASSERT_TRUE(Run([&] {
    wardrobe = WardrobeWindow::Find(e);
    return wardrobe && wardrobe->IsShown() && wardrobe->_inventorySlotsView->FindView(kChoiceSkin);
  })) << Seen();
  InventorySlotView* choice = wardrobe->_inventorySlotsView->FindView(kChoiceSkin);
  ASSERT_TRUE(choice->selectable());
  choice->SetSelected(false);
  // The button is checked after the skin is chosen and before the tap, so a choice that was not
  // taken up fails here and not in the long wait below.
  ASSERT_TRUE(wardrobe->_applyButton->interactable);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *wardrobe->_applyButton));
  // Skin is tested before its ItemId is read, since a stack may have no skin, and the id must be
  // the granted one.
  ASSERT_TRUE(Run([&] {
    const auto sabre = Bag()->GetItem(kChoiceSabre, 1, false);
    return sabre && sabre->Skin && sabre->Skin->ItemId == kChoiceSkin &&
           !PopupManager::Instance()->IsLoadingShown();
  })) << Seen();
}

}  // namespace
}  // namespace varnhold

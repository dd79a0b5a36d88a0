/*
 * Runs the bank screen, where the local player moves items between bag and bank through a withdraw
 * tab and a deposit tab that share one grid and one pager. Which side is showing is held in the
 * tab index and in which of the two action panels is active, and paging, selection and refreshes
 * read it from there. A selected slot goes to the active panel, whose primary button calls the
 * withdraw or deposit handler, which sends the request to the NPC's bank controller. The lists are
 * read anew from the player's controllers on each refresh, and inventory events trigger those
 * refreshes while the screen is subscribed.
 */
#include "inventory/views/npc_bank_inventory_view.h"

#include <algorithm>
#include <string>

#include "core/definitions/item.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "hud/actions/screen_actions.h"
#include "hud/membership_offer.h"
#include "hud/local/local_player_events.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/bank_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/inventory_view_records.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/info_types.h"
#include "ui/framework/button_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/page_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Having no local player, or a player without a membership source, counts as not being a member.
bool BankMembershipActive() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
  return membership && membership->IsMembershipActive();
}

// A missing panel counts as inactive, so without a deposit panel OnPageChanged pages through the
// bank.
bool BankPanelActive(const engine::Ref<InventoryActionPanelView>& panel) {
  return panel && panel->object().activeSelf();
}

// A copy of the stack that names the item and the whole count to move, not one stack of it.
InventorySlot BankTotalOf(const InventorySlot& slot, std::int32_t total) {
  InventorySlot copy = slot;
  copy.SlotId = 0;
  copy.ItemCount = total;
  return copy;
}

// The stack-counting helper takes concrete slots while the grid works with the interface; entries
// of another type, and null ones, drop out here.
InventoryData<InventorySlot>::SlotList BankConcreteSlots(const NpcBankInventoryView::SlotList& slots) {
  InventoryData<InventorySlot>::SlotList out;
  for (const auto& slot : slots)
    if (auto concrete = std::dynamic_pointer_cast<InventorySlot>(slot)) out.push_back(concrete);
  return out;
}

}  // namespace

// Looked up on each call and not kept, so callers must handle null, which is what they get while
// there is no local player.
BankInventoryController* NpcBankInventoryView::Bank() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->FindController<BankInventoryController>() : nullptr;
}

// Can be reached more than once, because Show calls it as well. The flag lets the handlers be
// added a single time; a second set would send each withdrawal or deposit twice. Views that are
// null at this point are skipped and not retried later, so the grid and panels have to be assigned
// before the first call.
void NpcBankInventoryView::Start() {
  if (_listening) return;
  _listening = true;
  engine::Ref<NpcBankInventoryView> self(this);
  if (_inventorySlotsView) {
    _inventorySlotsView->OnItemSelected += [self](InventorySlotView* view) {
      if (self) self->OnItemSelected(view);
    };
  }
  auto listen = [self](const engine::Ref<InventoryActionPanelView>& panel, bool withdraw) {
    auto* content = panel ? panel->ActionContent.get() : nullptr;
    ActionButton* primary = content ? content->PrimaryAction.get() : nullptr;
    if (!primary) return;
    primary->OnActionPerformed += [self, withdraw](std::shared_ptr<ActionButtonData> data) {
      if (!self) return;
      if (withdraw) self->OnWithdrawItemAction(data);
      else self->OnDepositItemAction(data);
    };
  };
  listen(_inventoryActionPanelWithdrawView, true);
  listen(_inventoryActionPanelDepositView, false);
}

void NpcBankInventoryView::InitialiseInventory(NpcBankController* npcBankController) {
  _npcBankController = engine::Ref<NpcBankController>(npcBankController);
}

// Screen data of another type leaves the earlier controller in place. With no grid or no
// controller the method returns before subscribing, so the screen neither opens nor listens.
// Otherwise it opens on the withdraw tab with nothing selected.
void NpcBankInventoryView::Show(std::shared_ptr<IScreenData> screenData) {
  auto* data = dynamic_cast<NpcBankControllerScreenData*>(screenData.get());
  if (data) InitialiseInventory(data->Controller.get());
  if (!_inventorySlotsView || !_npcBankController) return;
  // The listeners belong to the screen's start; a screen shown in the frame it loads has not started yet.
  Start();
  Subscribe(true);
  ScreenView::Show(screenData);
  _inventorySlotsView->UpdateItemSlots(BankSlots(), false, nullptr, false, nullptr);
  _inventorySlotsView->ClearSelection();
  if (_inventoryActionPanelWithdrawView) _inventoryActionPanelWithdrawView->ClearSelection();
  if (_inventoryActionPanelDepositView) _inventoryActionPanelDepositView->ClearSelection();
  ShowWithdrawItems();
  UpdateBankSlotsInfo();
}

void NpcBankInventoryView::Hide() {
  ScreenView::Hide();
  Subscribe(false);
}

// Covers a screen that is destroyed without having been hidden, so that no event reaches a dead
// view.
void NpcBankInventoryView::OnDestroy() {
  Subscribe(false);
  ScreenView::OnDestroy();
}

// Equipment changes share the bag's handler because worn stacks are left out of the deposit list,
// so putting on or taking off an item changes that list too. The state returned in _subscribed is
// passed back in on the next call.
void NpcBankInventoryView::Subscribe(bool subscribe) {
  const LocalPlayerEventHandler handlers[] = {
      {EventType::BagInventoryModified,
       EventAction<IEventData>(this, &NpcBankInventoryView::OnBagInventoryModified)},
      {EventType::EquipmentInventoryModified,
       EventAction<IEventData>(this, &NpcBankInventoryView::OnBagInventoryModified)},
      {EventType::BankInventoryModified,
       EventAction<IEventData>(this, &NpcBankInventoryView::OnBankInventoryModified)},
  };
  _subscribed = SetLocalPlayerEvents(subscribe, _subscribed, handlers);
}

NpcBankInventoryView::SlotList NpcBankInventoryView::BankSlots() const {
  SlotList out;
  if (BankInventoryController* bank = Bank()) {
    for (const auto& slot : bank->Data().ToList()) out.push_back(slot);
  }
  return out;
}

// What the player may deposit: bag stacks that are neither worn nor special bag items. A stack
// whose item definition is not found stays in the list, as only a known definition can mark it
// special.
NpcBankInventoryView::SlotList NpcBankInventoryView::BagSlots() const {
  SlotList out;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->FindController<BagInventoryController>() : nullptr;
  if (!bag) return out;
  auto* worn = local->FindController<EquipmentInventoryController>();
  for (const auto& slot : bag->Data().ToList()) {
    if (!slot || (worn && worn->IsEquipped(*slot))) continue;
    const auto item = InventorySlotExtensions::GetItemDefinition(*slot);
    if (item && item->ItemData().SpecialBagItem) continue;
    out.push_back(slot);
  }
  return out;
}

void NpcBankInventoryView::SetPager(std::int32_t count) {
  if (!_pageView) return;
  // Rounds up, with at least one page. At 48 to a page, 48 stacks give 95 / 48 = 1 page, 49 give
  // 96 / 48 = 2, and an empty list gives 0, raised to 1.
  const std::int32_t pages = std::max((count + kPageSize - 1) / kPageSize, 1);
  engine::Ref<NpcBankInventoryView> self(this);
  _pageView->Set(pages, 0, [self](int page, bool newPage) {
    if (self) self->OnPageChanged(page, newPage);
  });
}

void NpcBankInventoryView::ShowWithdrawItems() {
  if (!_inventorySlotsView) return;
  _inventorySlotsView->CanOverflow = false;
  _inventorySlotsView->SetMaxVisibleSlots(kPageSize);
  _inventorySlotsView->SetInventorySlotDisplayType(InventorySlotDisplayType::Inventory);
  // The panels are switched before SetPager runs, since its callback, OnPageChanged, looks at the
  // deposit panel to choose between bag and bank.
  if (_inventoryActionPanelWithdrawView) _inventoryActionPanelWithdrawView->object().SetActive(true);
  if (_inventoryActionPanelDepositView) _inventoryActionPanelDepositView->object().SetActive(false);
  const SlotList bank = BankSlots();
  // The minimum keeps the end iterator within the list when the bank holds less than a page: with
  // 10 stacks it stops at begin + 10.
  const SlotList first(bank.begin(), bank.begin() + std::min<std::ptrdiff_t>(bank.size(), kPageSize));
  _inventorySlotsView->UpdateItemSlots(first, false, nullptr, true, nullptr);
  if (_tabGroup) _tabGroup->SelectTab(0);
  SetPager(static_cast<std::int32_t>(bank.size()));
  if (_pageView) _pageView->object().SetActive(true);
}

void NpcBankInventoryView::ShowDepositItems() {
  if (!_inventorySlotsView) return;
  _inventorySlotsView->CanOverflow = true;
  _inventorySlotsView->SlotsUntilOverflow = PlayerConstants::BagStorageUntilOverflow;
  _inventorySlotsView->SetInventorySlotDisplayType(InventorySlotDisplayType::Inventory);
  if (_inventoryActionPanelWithdrawView) _inventoryActionPanelWithdrawView->object().SetActive(false);
  if (_inventoryActionPanelDepositView) _inventoryActionPanelDepositView->object().SetActive(true);
  const SlotList bag = BagSlots();
  _inventorySlotsView->UpdateItemSlots(bag, false, nullptr, true, nullptr);
  if (_tabGroup) _tabGroup->SelectTab(1);
  // A bag that fits on one page needs no pager; the withdraw side keeps its pager visible whatever
  // the count.
  if (_pageView) _pageView->object().SetActive(static_cast<std::int32_t>(bag.size()) > kPageSize);
  // The pager shows its first page at once, leaving the first 48 stacks in the grid.
  SetPager(static_cast<std::int32_t>(bag.size()));
}

void NpcBankInventoryView::OnPageChanged(int currentPage, bool newPage) {
  if (!_inventorySlotsView) return;
  const bool deposit = BankPanelActive(_inventoryActionPanelDepositView);
  const SlotList list = deposit ? BagSlots() : BankSlots();
  // Only the bag's first page holds its regular room; the stacks after it are overflow.
  if (deposit) _inventorySlotsView->SlotsUntilOverflow = currentPage == 0 ? PlayerConstants::BagStorageUntilOverflow : 0;
  // Page 1 of 60 stacks starts at 48 with 12 remaining, so it shows stacks 48 to 59. A negative
  // page is read as the first. When the list ends at or before the page's start, remaining is zero
  // or less and the grid is filled with nothing, as the iterators would otherwise run past the
  // end.
  const std::int64_t from = static_cast<std::int64_t>(std::max(currentPage, 0)) * kPageSize;
  const std::int64_t remaining = static_cast<std::int64_t>(list.size()) - from;
  SlotList shown;
  if (remaining > 0)
    shown.assign(list.begin() + from, list.begin() + from + std::min<std::int64_t>(remaining, kPageSize));
  _inventorySlotsView->UpdateItemSlots(shown, false, nullptr, newPage, nullptr);
}

void NpcBankInventoryView::OnBankInventoryModified(const std::shared_ptr<IEventData>&) {
  // Passing false for newPage asks the grid not to reset its position, so a refresh leaves the
  // player where they were. On the deposit tab the grid shows the bag and is left alone, while the
  // slot counter is updated on either tab.
  if (_tabGroup && _tabGroup->ActiveTabIndex == 0) OnPageChanged(_pageView ? _pageView->CurrentPage : 0, false);
  UpdateBankSlotsInfo();
}

void NpcBankInventoryView::OnBagInventoryModified(const std::shared_ptr<IEventData>&) {
  if (_tabGroup && _tabGroup->ActiveTabIndex == 1) OnPageChanged(_pageView ? _pageView->CurrentPage : 0, false);
}

// The store button is there for non-members only. Without a bank controller the text reads 0 used
// out of the non-member limit.
void NpcBankInventoryView::UpdateBankSlotsInfo() {
  if (_gotoStoreButton) _gotoStoreButton->SetActive(!BankMembershipActive());
  if (!_bankSlotsInfoText) return;
  BankInventoryController* bank = Bank();
  const std::int32_t used = bank ? bank->Data().Count() : 0;
  const std::int32_t total = bank ? bank->GetInventoryLimitSize() : PlayerConstants::BankStorageNonMember;
  _bankSlotsInfoText->SetText(std::to_string(used) + "/" + std::to_string(total));
}

// A null view means the selection was cleared, and that goes to both panels, hidden or not. A real
// selection goes to the active panel alone, so the hidden one never holds a slot from the other
// side's list.
void NpcBankInventoryView::OnItemSelected(InventorySlotView* view) {
  const engine::Ref<InventoryActionPanelView> panels[] = {_inventoryActionPanelWithdrawView,
                                                          _inventoryActionPanelDepositView};
  for (const auto& panel : panels) {
    if (!panel) continue;
    if (!view) {
      panel->ClearSelection();
      continue;
    }
    if (!panel->object().activeSelf()) continue;
    auto data = std::make_shared<InventoryActionButtonData>();
    data->InventorySlot = view->ItemSlot;
    data->Equipped = view->IsEquiped;
    data->IsOnCooldown = false;
    data->Secondary = true;
    data->ScreenView = this;
    panel->Select(data);
  }
}

void NpcBankInventoryView::OnWithdrawItemAction(const std::shared_ptr<ActionButtonData>& data) {
  auto* selection = dynamic_cast<InventoryActionButtonData*>(data.get());
  auto* slot = selection ? dynamic_cast<InventorySlot*>(selection->InventorySlot.get()) : nullptr;
  if (!slot || !_npcBankController) return;
  const auto named = std::make_shared<InventorySlot>(*slot);
  const std::int32_t total =
      InventoryData<InventorySlot>::GetStackableItemCount(named, BankConcreteSlots(BankSlots()));
  // Withdrawing takes the item's whole count in the bank, not just the selected stack. If the
  // helper counts 45 over several stacks, one request for 45 goes out with slot id 0; a count of 1
  // or less sends the selected slot with its own id.
  _npcBankController->WithdrawItem(total > 1 ? BankTotalOf(*slot, total) : *slot);
}

void NpcBankInventoryView::OnDepositItemAction(const std::shared_ptr<ActionButtonData>& data) {
  auto* selection = dynamic_cast<InventoryActionButtonData*>(data.get());
  auto* slot = selection ? dynamic_cast<InventorySlot*>(selection->InventorySlot.get()) : nullptr;
  BankInventoryController* bank = Bank();
  if (!slot || !_npcBankController || !bank) return;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto* bag = local ? local->FindController<BagInventoryController>() : nullptr;
  if (!bag) return;
  // Counts over the full bag, worn stacks included, which is why the worn one is subtracted below.
  std::int32_t total =
      InventoryData<InventorySlot>::GetStackableItemCount(std::make_shared<InventorySlot>(*slot), bag->Data().ToList());
  InventorySlot moved = *slot;
  if (total > 1) {
    // The worn stack of the item stays on the player.
    if (auto* worn = local->FindController<EquipmentInventoryController>()) {
      // With 50 in the bag and 20 of them worn, 30 are moved. Only the first worn match is
      // subtracted. If 1 or less remains, moved stays the selected slot with its own id and count.
      for (const auto& linked : worn->LinkedBagItems()) {
        if (linked && linked->ItemId == slot->ItemId && worn->IsEquipped(*linked)) {
          total -= linked->ItemCount;
          break;
        }
      }
    }
    if (total > 1) moved = BankTotalOf(*slot, total);
  }
  // Space is checked for the whole amount to be moved, and nothing is sent if it does not fit. A
  // member is told there is not enough space, while a non-member is offered the membership
  // instead.
  if (bank->HasSpaceForItem(moved)) {
    _npcBankController->DepositItem(moved);
    return;
  }
  if (BankMembershipActive()) {
    if (PopupManager* popups = PopupManager::Instance())
      popups->ShowInfoPopup(InfoText(InfoTypes::InventoryItemNotEnoughSpace));
    return;
  }
  ShowMembershipOffer(MembershipOfferType::BankSlots);
}

// ---- the authored scene --------------------------------------------------------------------------

namespace {

using BankB = UiBuilder;

// A withdraw or deposit panel whose main button carries the move's name and presses its action.
InventoryActionPanelView& BankPanel(engine::SceneObject& side, const std::string& name, const std::string& label) {
  engine::SceneObject& holder = BankB::Rect(side, name, {0, 0}, {420, 1000});
  auto& panel = InventoryActionPanelView::Build(holder);
  auto* content = panel.ActionContent.get();
  ActionButton* primary = content ? content->PrimaryAction.get() : nullptr;
  if (primary && primary->ButtonView) {
    if (primary->ButtonView->Text) primary->ButtonView->Text->SetText(label);
    // The click handler holds a Ref and tests it, so a press after the action button is gone does
    // nothing.
    engine::Ref<ActionButton> ref(primary);
    if (primary->ButtonView->Button) {
      primary->ButtonView->Button->onClick += [ref] {
        if (ref) ref->PerformAction();
      };
    }
  }
  return panel;
}

}  // namespace

NpcBankInventoryWindow NpcBankInventoryWindow::Build(engine::Scene& scene) {
  NpcBankInventoryWindow built;
  engine::Canvas& canvas = BankB::Canvas(scene, "NpcBankInventoryCanvas", 20);
  // Kept inactive until the end of the build, so the view does not become active while its grid,
  // pager and panels are still unassigned.
  canvas.object().SetActive(false);
  engine::SceneObject& root = BankB::Stretched(canvas.object(), "NpcBankInventoryView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<NpcBankInventoryView>();
  built.view = &view;
  engine::SceneObject& content = BankB::Stretched(root, "Content");

  BankB::Label(content, "Title", {-250, 480}, {600, 60}, "Bank");
  engine::SceneObject& tabs = BankB::Rect(content, "Tabs", {-250, 400}, {600, 60});
  auto& tabGroup = tabs.AddComponent<TabGroup>();
  tabGroup.UsePlainSprites();
  view._tabGroup = &tabGroup;
  engine::Ref<NpcBankInventoryView> viewRef(&view);
  built.withdrawTab = &BankB::Button(tabs, "WithdrawTab", {-150, 0}, {280, 60}, "Withdraw");
  built.withdrawTab->onClick += [viewRef] {
    if (viewRef) viewRef->ShowWithdrawItems();
  };
  built.depositTab = &BankB::Button(tabs, "DepositTab", {150, 0}, {280, 60}, "Deposit");
  built.depositTab->onClick += [viewRef] {
    if (viewRef) viewRef->ShowDepositItems();
  };
  // The order sets the tab indexes used elsewhere: withdraw is 0 and deposit is 1, in the
  // SelectTab calls as in the event handlers.
  tabGroup.SetGroup({built.withdrawTab->object().GetComponent<engine::Image>(),
                     built.depositTab->object().GetComponent<engine::Image>()});

  auto& slots = InventorySlotsView::BuildGrid(content, {-250, -40}, {600, 760}, kCells);
  view._inventorySlotsView = &slots;

  const PageView::Built pager = PageView::Build(content, {-250, -460}, {600, 60});
  view._pageView = pager.view;
  built.previousPage = pager.previous;
  built.nextPage = pager.next;

  engine::SceneObject& counter = BankB::Rect(content, "BankSlots", {-250, -520}, {600, 50});
  view._bankSlotsInfoText = &BankB::Label(counter, "Text", {-100, 0}, {200, 50});
  // Where the store's membership is offered; the press opens the store's membership page.
  engine::Button& store = BankB::Button(counter, "GotoStore", {150, 0}, {220, 50}, "More Slots");
  // The scene object is stored rather than the button, because UpdateBankSlotsInfo shows and hides
  // it as a whole.
  view._gotoStoreButton = &store.object();
  store.onClick += [] { ShowMembershipOffer(MembershipOfferType::BankSlots); };

  engine::SceneObject& side = BankB::Rect(content, "Side", {500, 0}, {420, 1000});
  view._inventoryActionPanelWithdrawView = &BankPanel(side, "WithdrawPanel", "Withdraw");
  view._inventoryActionPanelDepositView = &BankPanel(side, "DepositPanel", "Deposit");

  CloseScreens::AddButton(content, {850, 450});
  canvas.object().SetActive(true);
  return built;
}

NpcBankInventoryView* NpcBankInventoryWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<NpcBankInventoryView>(engine, ScreenKeys::NpcBankInventory);
}

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class ActionButtonData;
class BankInventoryController;
class IEventData;
class InventoryActionPanelView;
class InventorySlotView;
class InventorySlotsView;
class NpcBankController;
class PageView;
class TabGroup;

// The bank NPC's screen: one grid showing the bank (withdraw tab) or the bag's loose stacks (deposit tab)
// in pages of 48, a panel per tab whose main button moves the selected stack through the NPC, and the
// used/total counter of the bank. Deposits that cannot fit stop here with a banner, or, for a player
// without membership, the membership offer.
class NpcBankInventoryView : public ScreenView {
 public:
  static constexpr std::int32_t kPageSize = 48;
  using SlotList = std::vector<std::shared_ptr<IInventorySlot>>;

  engine::Ref<varnhold::InventorySlotsView> _inventorySlotsView;
  engine::Ref<varnhold::TabGroup> _tabGroup;
  engine::Ref<InventoryActionPanelView> _inventoryActionPanelWithdrawView, _inventoryActionPanelDepositView;
  engine::Ref<varnhold::PageView> _pageView;
  engine::Ref<engine::SceneObject> _gotoStoreButton;
  engine::Ref<engine::Label> _bankSlotsInfoText;

  void Start() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDestroy() override;

  void ShowWithdrawItems();
  void ShowDepositItems();
  void InitialiseInventory(NpcBankController* npcBankController);
  SlotList BankSlots() const;
  SlotList BagSlots() const;
  void UpdateBankSlotsInfo();

  void OnItemSelected(InventorySlotView* view);
  void OnWithdrawItemAction(const std::shared_ptr<ActionButtonData>& data);
  void OnDepositItemAction(const std::shared_ptr<ActionButtonData>& data);

  NpcBankController* npcBankController() const { return _npcBankController.get(); }

 private:
  void OnPageChanged(int currentPage, bool newPage);
  void OnBankInventoryModified(const std::shared_ptr<IEventData>& data);
  void OnBagInventoryModified(const std::shared_ptr<IEventData>& data);
  void Subscribe(bool subscribe);
  void SetPager(std::int32_t count);
  static BankInventoryController* Bank();

  engine::Ref<NpcBankController> _npcBankController;
  bool _subscribed = false;
  bool _listening = false;
};

// The authored bank screen scene ("NpcBankInventory"): grid, two tabs, pager, the withdraw and deposit
// panels, the store button beside the counter, and the close button.
struct NpcBankInventoryWindow {
  NpcBankInventoryView* view = nullptr;
  engine::Button* withdrawTab = nullptr;
  engine::Button* depositTab = nullptr;
  engine::Button* previousPage = nullptr;
  engine::Button* nextPage = nullptr;

  static constexpr std::int32_t kCells = 48;
  static NpcBankInventoryWindow Build(engine::Scene& scene);
  static NpcBankInventoryView* Find(engine::Engine& engine);
};

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "entities/npcs/npc_service_controllers.h"
#include "hud/actions/item_action_data.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/screen_view.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

class CurrencyDisplayView;
class IItem;
class InventoryActionPanelView;
class InventorySlotView;
class InventorySlotsView;
class Npc;

// The "NpcMerchantInventory" screen: the merchant's stock on the Buy tab, the bag stacks it buys on the
// Sell tab; a selected stack shows in a panel whose button carries the price of one item. The amounts,
// confirmations and requests are the merchant controller's.
class NpcMerchantInventoryView : public ScreenView {
 public:
  static constexpr int BuyTab = 0;
  static constexpr int SellTab = 1;

  engine::Ref<InventorySlotsView> _inventorySlotsView;
  engine::Ref<TabGroup> _tabGroup;
  engine::Ref<InventoryActionPanelView> _inventoryActionPanelBuyView;
  engine::Ref<InventoryActionPanelView> _inventoryActionPanelSellView;
  engine::Ref<ImageTextItemView> _buyButtonItem;
  engine::Ref<ImageTextItemView> _sellButtonItem;
  engine::Ref<engine::Button> _buyButton;
  engine::Ref<CurrencyDisplayView> _currencyDisplayView;
  engine::Ref<NpcMerchantController> _npcMerchantController;

  void Awake() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDestroy() override;
  void ShowBuyItems();
  void ShowSellItems();
  void OnItemSelected(InventorySlotView* slotView);
  void OnBuyItemAction(const std::shared_ptr<ActionButtonData>& data);
  void OnSellItemAction(const std::shared_ptr<ActionButtonData>& data);
  void OnBagInventoryModified(const std::shared_ptr<IEventData>& data);
  void InitializeShopItems(const std::shared_ptr<IScreenData>& data);
  void UpdateCurrencyDisplay(std::int32_t currencyItemId);
  bool IsShowing() const;
  void SetInstructionIcon(const Npc& npc, const std::string& instructions);
  void InitialiseInventory(NpcMerchantController* controller) { _npcMerchantController = controller; }

  // The stock by the price of one item, stable, grouped by sub-category in order of first appearance.
  static std::vector<std::shared_ptr<InventorySlot>> OrderedStock(const std::vector<std::shared_ptr<InventorySlot>>& stock);
  // The bag stacks the merchant buys: unworn, not special, destroyable, with a sale price in a currency.
  static std::vector<std::shared_ptr<InventorySlot>> SellableStacks(
      const std::vector<std::shared_ptr<InventorySlot>>& bag, const std::function<bool(const InventorySlot&)>& worn);
  // What a sale of one item pays: SalePercentage / 100 x CostAmount in double precision, truncated.
  static std::int64_t SaleAmountOfOne(const IItem& item);
  // The stack the sale offers: the whole bag's count of the item less the worn stack's, as one stack with
  // slot id 0, when that is above 1; else the chosen stack unchanged.
  static InventorySlot SaleOffer(const InventorySlot& chosen, std::int32_t countOverBag, std::int32_t wornCount);

  int ActiveTab() const { return _activeTab; }
  const std::vector<std::shared_ptr<InventorySlot>>& Shown() const { return _shown; }

 private:
  std::vector<std::shared_ptr<InventorySlot>> Stock() const;
  std::vector<std::shared_ptr<InventorySlot>> BagSellable() const;
  void Fill(const std::vector<std::shared_ptr<InventorySlot>>& stacks, bool resetPosition);
  void Unsubscribe();
  bool BuyPanelActive() const;
  bool SellPanelActive() const;

  std::weak_ptr<EntityEventObserver> _subscribed;
  std::vector<std::shared_ptr<InventorySlot>> _shown;
  int _activeTab = BuyTab;
};

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "inventory/views/inventory_slot_view.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/text/attributes.h"
#include "ui/framework/context_window.h"
#include "ui/framework/image_text_item_view.h"

namespace engine {
class AssetSystem;
}

namespace varnhold {

// Asks how many units of a stack an action takes; the answer goes to the caller's callback.
class ItemAmountDialogViewPopupData : public IPopupData {
 public:
  ItemAmountDialogViewPopupData(AmountPopupType popupType, std::shared_ptr<varnhold::InventorySlot> inventorySlot,
                                std::function<void(std::int32_t)> onOkPressed,
                                std::function<void()> onCancelPressed = {});
  AmountPopupType PopupType;
  // Its count is the default maximum.
  std::shared_ptr<varnhold::InventorySlot> InventorySlot;
  std::function<void(std::int32_t)> OnOkPressed;
  std::function<void()> OnCancelPressed;
};

// The stack is the repair material, its count the units that may be used; the repaired piece beside it.
class RepairItemAmountDialogViewPopupData : public ItemAmountDialogViewPopupData {
 public:
  RepairItemAmountDialogViewPopupData(AmountPopupType popupType, std::shared_ptr<varnhold::InventorySlot> material,
                                      std::shared_ptr<varnhold::InventorySlot> repaired,
                                      std::function<void(std::int32_t)> onOkPressed,
                                      std::function<void()> onCancelPressed = {});
  std::shared_ptr<varnhold::InventorySlot> RepairInventorySlotItem;
};

// The amount counts crafts; each makes IncrementMultiplier products in SecondsPerItem seconds.
class RecipeItemAmountDialogViewPopupData : public ItemAmountDialogViewPopupData {
 public:
  RecipeItemAmountDialogViewPopupData(AmountPopupType popupType, std::shared_ptr<varnhold::InventorySlot> slot,
                                      std::int32_t secondsPerItem, std::int32_t incrementMultiplier,
                                      std::function<void(std::int32_t)> onOkPressed,
                                      std::function<void()> onCancelPressed = {});
  std::int32_t IncrementMultiplier = 1;
  std::int32_t SecondsPerItem = 0;
};

class ItemAmountDialogView : public PopupWindow {
 public:
  engine::Ref<engine::Label> _title, _actionText;
  engine::Ref<engine::Button> _okButton, _allButton;
  engine::Ref<engine::Label> _allText, _maxAmountText;
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::InputField> _selectedAmount;
  engine::Ref<InventorySlotView> _itemSlot;
  engine::Ref<ImageTextItemView> _currency, _time;
  engine::Ref<RepairInventorySlotView> _repairInventorySlot;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  bool CheckAndClose(bool forceClose = false) override;
  void Ok();
  void Max();
  void Cancel();
  void OnIncreaseAmount();
  void OnDecreaseAmount();
  void OnSliderModified(float value);
  void OnAmountModified(const std::string& text);
  bool UpdateValues();

  std::int32_t currentValue() const { return _currentValue; }
  std::int32_t maxAmount() const { return _maxAmount; }
  bool initialized() const { return _initialized; }
  // The stack the slot widget shows: a copy, so that the caller's stack keeps its count.
  const std::shared_ptr<InventorySlot>& shownSlot() const { return _shownSlot; }

  // "{0}h {1}m {2}s", "{0}m {1}s" below an hour, "{0}s" below a minute.
  static std::string FormatWorkTime(std::int64_t seconds);
  // The number the player typed, rounded half to even; for a recipe (which counts crafts while the player
  // types products) divided by its increment multiplier and truncated. None when it is no number or leaves
  // 32 bits.
  static std::optional<std::int32_t> ParseTypedAmount(const std::string& text,
                                                      std::optional<std::int32_t> incrementMultiplier);

  // The dialog's layout under parent, inactive.
  static ItemAmountDialogView& Build(engine::SceneObject& parent);
  // Makes the built dialog a template the popup manager finds by class.
  static void RegisterTemplate(engine::AssetSystem& assets);
  static const char* TemplateAddress() { return "Popups/ItemAmountDialogView"; }

 private:
  std::int32_t Multiplier() const;
  // The recipe's increment multiplier; none without recipe data.
  std::optional<std::int32_t> RecipeMultiplier() const;
  void SetField(std::int64_t shown);

  std::int32_t _currentValue = 1;
  std::int32_t _maxAmount = 0;
  bool _initialized = false;
  std::shared_ptr<ItemAmountDialogViewPopupData> _data;
  std::shared_ptr<InventorySlot> _shownSlot;
};

}  // namespace varnhold

/*
 * Runs the popup that asks how many items to sell, buy, craft or use for a repair. Initialize
 * takes the request and either answers it at once, when there is nothing to choose, or sets up the
 * widgets; Show opens the popup only if that set-up succeeded. Slider, buttons and text field all
 * change _currentValue and then call UpdateValues, which brings the widgets back in line with it.
 * For recipes _currentValue and _maxAmount count crafts, while the text field and the maximum
 * label show products. Ok, Max and Cancel call back into the request and hide the dialog.
 */
#include "inventory/views/item_amount_dialog_view.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/definitions/item.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "shared/packets/info_types.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/popup_templates.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// The result is dropped; the call serves only to have the definition looked up when the request is
// made. A null stack is let through here and turned away in Initialize.
void ResolveAmountSlot(const std::shared_ptr<InventorySlot>& slot) {
  if (slot) InventorySlotExtensions::GetItemDefinition(*slot);
}

// These are the types that show a work time in place of a price.
bool IsCraftingKind(AmountPopupType type) {
  switch (type) {
    case AmountPopupType::Cooking:
    case AmountPopupType::Metallurgy:
    case AmountPopupType::BlackSmithing:
    case AmountPopupType::Crafting:
    case AmountPopupType::Carpentry:
    case AmountPopupType::Fletching:
    case AmountPopupType::Tailoring:
    case AmountPopupType::Weaving:
      return true;
    default:
      return false;
  }
}

template <class T>
void ShowAmountPart(const engine::Ref<T>& part, bool show) {
  if (part) part->object().SetActive(show);
}

// Null without a local player, which callers have to check.
BagInventoryController* LocalBag() {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  return local ? local->GetController<BagInventoryController>() : nullptr;
}

}  // namespace

ItemAmountDialogViewPopupData::ItemAmountDialogViewPopupData(AmountPopupType popupType,
                                                             std::shared_ptr<varnhold::InventorySlot> inventorySlot,
                                                             std::function<void(std::int32_t)> onOkPressed,
                                                             std::function<void()> onCancelPressed)
    : PopupType(popupType),
      InventorySlot(std::move(inventorySlot)),
      OnOkPressed(std::move(onOkPressed)),
      OnCancelPressed(std::move(onCancelPressed)) {
  // Uses the field, because the parameter has been moved from by now.
  ResolveAmountSlot(InventorySlot);
}

// The base class holds the repair material, whose count limits the amount; the item being repaired
// is kept apart and only feeds the preview.
RepairItemAmountDialogViewPopupData::RepairItemAmountDialogViewPopupData(
    AmountPopupType popupType, std::shared_ptr<varnhold::InventorySlot> material,
    std::shared_ptr<varnhold::InventorySlot> repaired, std::function<void(std::int32_t)> onOkPressed,
    std::function<void()> onCancelPressed)
    : ItemAmountDialogViewPopupData(popupType, std::move(material), std::move(onOkPressed),
                                    std::move(onCancelPressed)),
      RepairInventorySlotItem(std::move(repaired)) {
  ResolveAmountSlot(RepairInventorySlotItem);
}

// IncrementMultiplier is the number of products per craft. SecondsPerItem is multiplied by the
// number of crafts, not of products.
RecipeItemAmountDialogViewPopupData::RecipeItemAmountDialogViewPopupData(
    AmountPopupType popupType, std::shared_ptr<varnhold::InventorySlot> slot, std::int32_t secondsPerItem,
    std::int32_t incrementMultiplier, std::function<void(std::int32_t)> onOkPressed,
    std::function<void()> onCancelPressed)
    : ItemAmountDialogViewPopupData(popupType, std::move(slot), std::move(onOkPressed), std::move(onCancelPressed)),
      IncrementMultiplier(incrementMultiplier),
      SecondsPerItem(secondsPerItem) {}

std::int32_t ItemAmountDialogView::Multiplier() const { return RecipeMultiplier().value_or(1); }

// An unset result means the request is not a recipe, which differs from a recipe with multiplier
// 1: ParseTypedAmount rounds the first and truncates the second.
std::optional<std::int32_t> ItemAmountDialogView::RecipeMultiplier() const {
  auto recipe = std::dynamic_pointer_cast<RecipeItemAmountDialogViewPopupData>(_data);
  if (!recipe) return std::nullopt;
  return recipe->IncrementMultiplier;
}

PopupWindow* ItemAmountDialogView::Initialize(std::shared_ptr<IPopupData> data) {
  // Cleared first, so that each early return below leaves Show without effect.
  _initialized = false;
  _data = DataAs<ItemAmountDialogViewPopupData>(data);
  _shownSlot.reset();
  if (!_data || !_data->InventorySlot) {
    Logger::Instance().LogError("The item amount dialog was opened without a stack");
    return this;
  }
  std::optional<AmountPopupAttribute> attribute = Attributes::GetAmountPopupInformation(_data->PopupType);
  if (!attribute) {
    Logger::Instance().LogError(DotNetFormat("Popup attributes not set for type: {0}", _data->PopupType));
    Cancel();
    return this;
  }
  InventorySlot& slot = *_data->InventorySlot;
  const std::int32_t n = slot.ItemCount;
  std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(slot);
  const AmountPopupType type = _data->PopupType;
  const bool stackable = item && item->ItemData().ItemStackSize >= 2;
  // With at most one item there is nothing to choose, so the request is confirmed with the stack's
  // count and no dialog opens: selling a stack of 1 calls back with 1. A repair still opens for
  // its preview, and a purchase opens if the item stacks, since its limit comes from money and
  // room and not from the count.
  if ((type != AmountPopupType::Buy && n <= 1 && type != AmountPopupType::Repair) ||
      (type == AmountPopupType::Buy && n <= 1 && !stackable)) {
    // Copied, so the function stays alive even if the callback starts another request and replaces
    // _data.
    auto callback = _data->OnOkPressed;
    if (callback) callback(n);
    return this;
  }
  _maxAmount = n;
  if (_title) _title->SetText(attribute->Title);
  if (_actionText) {
    _actionText->SetText(DotNetFormat(attribute->Description, InventorySlotExtensions::GetNameInColour(slot)));
  }
  ShowAmountPart(_okButton, true);
  // A type without a text for the maximum button has no such button.
  ShowAmountPart(_allButton, !attribute->ConfirmMax.empty());
  if (_allText) _allText->SetText(attribute->ConfirmMax);

  // The slot widget shows products for a recipe; the caller's stack keeps its own count.
  _shownSlot = slot.CloneSlot();
  _shownSlot->Item = slot.Item;
  const std::int32_t multiplier = Multiplier();
  if (multiplier != 1) {
    // Multiplied in 64 bits and clamped: 2,000,000,000 crafts of 2 products would overflow the
    // 32-bit count and become 2,147,483,647. The maximum label below uses the full product.
    _shownSlot->ItemCount = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(n) * multiplier, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
  }
  if (_maxAmountText) {
    _maxAmountText->SetText(InventoryManager::ToItemCountText(static_cast<std::int64_t>(_maxAmount) * multiplier));
  }
  if (_itemSlot) {
    // Set before the stack is bound, so the cell already has the right display type while binding.
    _itemSlot->InventorySlotDisplayType =
        attribute->DisplayInfoInSlot ? InventorySlotDisplayType::Inventory : InventorySlotDisplayType::None;
    _itemSlot->SetInventorySlot(_shownSlot, false, false, false, false, false);
  }
  _currentValue = 1;
  if (_slider) {
    _slider->SetWholeNumbers(true, false);
    _slider->SetMinValue(1, false);
    _slider->SetMaxValue(static_cast<float>(_maxAmount), false);
    // The limits come first so that 1 is within range, and the value is set silently so that
    // OnSliderModified does not run in the middle of the set-up.
    _slider->SetValueWithoutNotify(1);
  }
  if (_okButton) {
    if (auto* caption = UiBuilder::Caption(*_okButton)) caption->SetText(attribute->ConfirmButtonText);
  }
  // A purchase the player cannot pay for or carry makes this false, and Show then leaves the
  // dialog closed.
  _initialized = UpdateValues();
  return this;
}

// Called at the end of Initialize and after each change of the amount. Returns false when there is
// no request or a purchase is impossible; in the latter case the text field is not refreshed.
bool ItemAmountDialogView::UpdateValues() {
  if (!_data || !_data->InventorySlot) return false;
  std::int64_t shown = _currentValue;
  // The slider is written only if it differs from the amount, so a change that came from the
  // slider is not sent back to it.
  if (_slider && std::fabs(_slider->value() - static_cast<float>(_currentValue)) > 0.01f) {
    _slider->SetValueWithoutNotify(static_cast<float>(_currentValue));
  }
  InventorySlot& slot = *_data->InventorySlot;
  std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(slot);
  const AmountPopupType type = _data->PopupType;
  ShowAmountPart(_currency, type == AmountPopupType::Sell || type == AmountPopupType::Buy);
  ShowAmountPart(_time, IsCraftingKind(type));
  auto repair = std::dynamic_pointer_cast<RepairItemAmountDialogViewPopupData>(_data);
  ShowAmountPart(_repairInventorySlot, type == AmountPopupType::Repair && repair);

  if (type == AmountPopupType::Sell) {
    // Currency and items that cannot be destroyed show only their count in the cell, with no sale
    // price.
    const bool countOnly = dynamic_cast<const CurrencyItem*>(item.get()) || (item && !item->ItemData().Destroyable);
    if (!countOnly) {
      InventorySlotView::SetInventorySellAmount(slot, _currency.get(), false, _currentValue, false);
    } else if (_itemSlot && _shownSlot) {
      _itemSlot->SetInventorySlotCounts(*_shownSlot, false, "");
    }
  } else if (type == AmountPopupType::Buy) {
    const auto& cost = item ? item->ItemData().ItemCost : nullptr;
    BagInventoryController* bag = LocalBag();
    std::int32_t affordable = 0;
    if (!cost || cost->CostAmount <= 0) {
      // Nothing to pay: the bag's room is the only limit.
      affordable = std::numeric_limits<std::int32_t>::max();
    } else {
      std::shared_ptr<InventorySlot> held = bag ? bag->GetAllItemsOfId(cost->GetItemId()) : nullptr;
      // Whole units the player can pay for: 250 held at a cost of 60 gives floor(4.17) = 4.
      // Without a bag or a stack of the cost item the result is 0.
      const double units = std::floor(static_cast<double>(held ? held->ItemCount : 0) / cost->CostAmount);
      // The limit is tested before the cast, because converting a double outside the int range is
      // undefined in C++.
      affordable = units >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
                       ? std::numeric_limits<std::int32_t>::max()
                       : static_cast<std::int32_t>(std::max(0.0, units));
    }
    auto offered = slot.CloneSlot();
    offered->Item = slot.Item;
    offered->ItemCount = affordable;
    // The bag is asked about a copy of the stack that carries the affordable count, so the limit
    // takes in both money and room. No bag or no money gives 0 without asking.
    _maxAmount = bag && affordable > 0 ? bag->Data().HowManyItemsCanAdd(offered) : 0;
    if (_maxAmount <= 0) {
      _maxAmount = 0;
      if (PopupManager* popups = PopupManager::Instance()) {
        popups->ShowInfoPopup(
            InfoText(affordable == 0 ? InfoTypes::InsufficientFunds : InfoTypes::InventoryItemNotEnoughSpace));
      }
      return false;
    }
    // Replaces the maximum from Initialize, which was the stack's count and not what the player
    // can buy.
    if (_slider) _slider->SetMaxValue(static_cast<float>(_maxAmount), false);
    if (_maxAmountText) _maxAmountText->SetText(InventoryManager::ToItemCountText(_maxAmount));
    if (item) InventorySlotView::SetInventoryBuyCosts(PlayerManager::LocalPlayer(), *item, _currency.get(), _currentValue, 1);
  } else if (type == AmountPopupType::Repair && repair) {
    std::shared_ptr<IItem> repaired =
        repair->RepairInventorySlotItem ? InventorySlotExtensions::GetItemDefinition(*repair->RepairInventorySlotItem)
                                        : nullptr;
    const auto* equipable = dynamic_cast<const IEquipmentItem*>(repaired.get());
    if (equipable && _repairInventorySlot) {
      // Amount times the repair per unit, in 64 bits: 3 units of 20 preview a gain of 60. The sum
      // is capped before it is narrowed to 32 bits.
      const std::int64_t gain =
          static_cast<std::int64_t>(_currentValue) * equipable->EquipableItemData().GetRepairAmount();
      _repairInventorySlot->Set(repair->RepairInventorySlotItem,
                                static_cast<std::int32_t>(std::min<std::int64_t>(gain, std::numeric_limits<std::int32_t>::max())));
    } else if (!equipable) {
      Logger::Instance().LogError(
          "Opened a Repair Item Amount Dialog with an item that does not support durability '" +
          (repaired ? repaired->ItemData().Name : std::string()) + "'");
    }
  } else if (IsCraftingKind(type)) {
    auto recipe = std::dynamic_pointer_cast<RecipeItemAmountDialogViewPopupData>(_data);
    // Without recipe data the amount itself is used as the seconds. With it, 5 crafts of 3
    // products at 20 seconds show 15 in the field and 100 seconds of work.
    std::int64_t seconds = _currentValue;
    if (recipe) {
      shown = static_cast<std::int64_t>(_currentValue) * recipe->IncrementMultiplier;
      seconds = static_cast<std::int64_t>(_currentValue) * recipe->SecondsPerItem;
    }
    if (_time) _time->Set(FormatWorkTime(seconds));
  }
  SetField(shown);
  return true;
}

void ItemAmountDialogView::SetField(std::int64_t shown) {
  const std::string text = std::to_string(shown);
  // Skips equal text, and writes without notifying so that the dialog's own update is not taken
  // for player input.
  if (_selectedAmount && _selectedAmount->text() != text) _selectedAmount->SetTextWithoutNotify(text);
}

// Smaller units are kept even when zero, and there is no unit above hours: 59 gives "59s", 3600
// gives "1h 0m 0s", 3725 gives "1h 2m 5s" and 90000 gives "25h 0m 0s".
std::string ItemAmountDialogView::FormatWorkTime(std::int64_t seconds) {
  const std::int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  if (seconds >= 3600) {
    return std::to_string(hours) + "h " + std::to_string(minutes) + "m " + std::to_string(rest) + "s";
  }
  if (seconds >= 60) return std::to_string(minutes) + "m " + std::to_string(rest) + "s";
  return std::to_string(seconds) + "s";
}

// Turns the typed text into an amount, or nullopt when it is blank, not entirely a number, or
// outside the 32-bit range. With a recipe the text means products and the result is crafts: "7" at
// 3 products per craft gives 2. Otherwise it is rounded, so "2.5" gives 2 and "3.5" gives 4.
std::optional<std::int32_t> ItemAmountDialogView::ParseTypedAmount(
    const std::string& text, std::optional<std::int32_t> incrementMultiplier) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::nullopt;
  // Trailing blanks have to go, since strtod stops before them and the check for leftover text
  // would then refuse the input.
  std::size_t end = text.find_last_not_of(" \t\r\n") + 1;
  const std::string trimmed = text.substr(begin, end - begin);
  char* stop = nullptr;
  errno = 0;
  double value = std::strtod(trimmed.c_str(), &stop);
  // strtod must have used up the whole text, which refuses "12a". A number too large for a double
  // becomes infinite and is refused as well, while "1e3" passes as 1000.
  if (stop != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
  // Hexadecimal and exponent-free infinities are not amounts a player types.
  if (trimmed.find_first_of("xXpP") != std::string::npos) return std::nullopt;
  if (incrementMultiplier) {
    // A recipe producing nothing per craft would divide by zero: the typed number is then the crafts.
    value = std::trunc(*incrementMultiplier > 0 ? value / *incrementMultiplier : value);
  } else {
    value = std::nearbyint(value);  // the default rounding mode: half to even
  }
  // Checked while still a double, which holds both 32-bit limits exactly; casting first would be
  // undefined for larger values.
  if (value < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      value > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

void ItemAmountDialogView::OnAmountModified(const std::string& text) {
  if (!_data) return;
  const std::int32_t multiplier = Multiplier();
  std::optional<std::int32_t> typed = ParseTypedAmount(text, RecipeMultiplier());
  if (!typed) {
    // Unusable text is replaced by the current amount, in products for a recipe.
    SetField(static_cast<std::int64_t>(_currentValue) * multiplier);
    return;
  }
  // Out-of-range input is pulled to the nearest limit and not refused. At 3 products per craft,
  // typing 2 gives 0 crafts, which is raised to 1, and the field then shows 3.
  _currentValue = *typed < 1 ? 1 : *typed > _maxAmount ? _maxAmount : *typed;
  UpdateValues();
}

void ItemAmountDialogView::OnIncreaseAmount() {
  // At the maximum the amount stays as it is, with no wrap back to 1; decreasing stops at 1 in the
  // same way.
  if (_currentValue != _maxAmount) ++_currentValue;
  UpdateValues();
}

void ItemAmountDialogView::OnDecreaseAmount() {
  if (_currentValue != 1) --_currentValue;
  UpdateValues();
}

void ItemAmountDialogView::OnSliderModified(float value) {
  if (!_data) return;
  // std::clamp would pass NaN through, and casting NaN to an integer is undefined.
  if (std::isnan(value)) return;
  // The upper bound is the largest float below 2^31. The 32-bit maximum itself rounds up to 2^31
  // as a float and would overflow the cast.
  _currentValue = static_cast<std::int32_t>(std::clamp(value, -2147483648.f, 2147483520.f));
  UpdateValues();
}

PopupWindow* ItemAmountDialogView::Show() {
  // A failed or already answered request has nothing to show. The dialog is still returned, so a
  // caller can chain the call either way.
  if (!_initialized) return this;
  if (PopupManager* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

void ItemAmountDialogView::Ok() {
  // The local pointer keeps the request and its callback alive while the callback runs, even if
  // _data is replaced meanwhile. Max and Cancel do the same.
  auto data = _data;
  const std::int32_t value = _currentValue;
  if (data && data->OnOkPressed) data->OnOkPressed(value);
  object().SetActive(false);
}

void ItemAmountDialogView::Max() {
  auto data = _data;
  // Confirms the full limit whatever the slider shows; for a recipe that is a number of crafts, as
  // in Ok.
  const std::int32_t value = _maxAmount;
  if (data && data->OnOkPressed) data->OnOkPressed(value);
  object().SetActive(false);
}

void ItemAmountDialogView::Cancel() {
  auto data = _data;
  if (data && data->OnCancelPressed) data->OnCancelPressed();
  object().SetActive(false);
}

// When the base class agrees to close, the request is cancelled, so its cancel callback runs and
// the dialog is hidden here. The result is false in either case.
bool ItemAmountDialogView::CheckAndClose(bool forceClose) {
  if (PopupWindow::CheckAndClose(forceClose)) Cancel();
  return false;
}

// ---- layout -------------------------------------------------------------------------------------

ItemAmountDialogView& ItemAmountDialogView::Build(engine::SceneObject& parent) {
  using B = UiBuilder;
  PopupClasses::Register<ItemAmountDialogView>();
  engine::SceneObject& root = B::Panel(parent, "ItemAmountDialogView", {0, 0}, {800, 560});
  // The dialog starts hidden and becomes visible only through Show.
  root.SetActive(false);
  auto& v = root.AddComponent<ItemAmountDialogView>();
  v._title = &B::Label(root, "Title", {0, 240}, {760, 60});
  v._actionText = &B::Label(root, "ActionText", {0, 180}, {760, 60}, "", engine::TextKind::Rich);
  v._itemSlot = &InventorySlotView::Build(root, "ItemSlot", {-250, 80}, {120, 120});
  // Builds a hidden row of icon and text, used for price and work time; UpdateValues shows the one
  // that fits the request's type.
  auto imageText = [&root](const std::string& name, engine::Vector2 at) {
    engine::SceneObject& part = B::Rect(root, name, at, {300, 50});
    auto& view = part.AddComponent<ImageTextItemView>();
    view.Image = &B::Image(part, "Icon", {-125, 0}, {50, 50});
    view.Text = &B::Label(part, "Text", {25, 0}, {250, 50}, "", engine::TextKind::Rich);
    part.SetActive(false);
    return &view;
  };
  v._currency = imageText("Currency", {100, 110});
  v._time = imageText("Time", {100, 50});
  engine::SceneObject& repair = B::Rect(root, "RepairPreview", {100, 80}, {400, 120});
  auto& repairView = repair.AddComponent<RepairInventorySlotView>();
  repairView.Slot = &InventorySlotView::Build(repair, "Slot", {-140, 0}, {100, 100});
  repairView.Name = &B::Label(repair, "Name", {60, 40}, {280, 40}, "", engine::TextKind::Rich);
  repairView.Durability = &B::Label(repair, "Durability", {60, 0}, {280, 40}, "", engine::TextKind::Rich);
  repairView.RepairAmount = &B::Label(repair, "RepairAmount", {60, -40}, {280, 40}, "", engine::TextKind::Rich);
  repair.SetActive(false);
  v._repairInventorySlot = &repairView;
  auto& slider = B::Slider(root, "Slider", {0, -30}, {600, 40});
  v._slider = &slider;
  v._maxAmountText = &B::Label(root, "MaxAmount", {340, -30}, {80, 40});
  auto& amount = B::InputField(root, "SelectedAmount", {0, -100}, {200, 60});
  v._selectedAmount = &amount;
  auto& minus = B::Button(root, "Decrease", {-160, -100}, {80, 60}, "-");
  auto& plus = B::Button(root, "Increase", {160, -100}, {80, 60}, "+");
  auto& ok = B::Button(root, "Ok", {-250, -210}, {200, 80});
  auto& all = B::Button(root, "All", {0, -210}, {200, 80});
  auto& cancel = B::Button(root, "Cancel", {250, -210}, {200, 80}, "Cancel");
  v._okButton = &ok;
  v._allButton = &all;
  // Kept because the text of this button depends on the request; the Ok caption is looked up anew
  // in Initialize.
  v._allText = B::Caption(all);
  ok.onClick += engine::Delegate<void()>(&v, &ItemAmountDialogView::Ok);
  all.onClick += engine::Delegate<void()>(&v, &ItemAmountDialogView::Max);
  cancel.onClick += engine::Delegate<void()>(&v, &ItemAmountDialogView::Cancel);
  plus.onClick += engine::Delegate<void()>(&v, &ItemAmountDialogView::OnIncreaseAmount);
  minus.onClick += engine::Delegate<void()>(&v, &ItemAmountDialogView::OnDecreaseAmount);
  // The two handlers below take an argument and go through a Ref, so they do nothing once the
  // dialog is gone.
  engine::Ref<ItemAmountDialogView> ref(&v);
  // Typed text is read when editing ends and not at each key, so a half-typed number is not
  // clamped under the player's hands.
  amount.onEndEdit += [ref](std::string text) {
    if (ref) ref->OnAmountModified(text);
  };
  slider.onValueChanged += [ref](float value) {
    if (ref) ref->OnSliderModified(value);
  };
  return v;
}

void ItemAmountDialogView::RegisterTemplate(engine::AssetSystem& assets) { RegisterPopupTemplate<ItemAmountDialogView>(assets); }

}  // namespace varnhold

/*
 * Keeps one scene component reachable as the INpcTradeDialogs singleton while it lives, so trade
 * code can ask it for an amount or a coloured item name. An amount request is passed on to the
 * item amount popup, which receives the caller's callback. Names are put together from the item's
 * definition and its rarity colour. The managers behind this are looked up at the moment of use,
 * and where one is absent the call logs or falls back.
 */
#include "client/npc_trade_dialogs.h"

#include <algorithm>
#include <memory>

#include "core/definitions/item_definition_manager.h"
#include "engine/engine.h"
#include "inventory/controllers/inventory_manager.h"
#include "shared/util/logger.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

std::shared_ptr<Item> ItemOf(std::int32_t itemId) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItem(itemId) : nullptr;
}

}  // namespace

void NpcTradeDialogs::Awake() {
  engine().singletons().Set(typeid(INpcTradeDialogs), engine::Ref<engine::Component>(this));
}

void NpcTradeDialogs::OnDestroy() {
  // Cleared only while the entry still points here, so an instance that registered later keeps its
  // place.
  if (engine().singletons().Get(typeid(INpcTradeDialogs)).get() == this)
    engine().singletons().Set(typeid(INpcTradeDialogs), {});
}

void NpcTradeDialogs::ShowAmountDialog(AmountPopupType type, std::shared_ptr<InventorySlot> slot,
                                       std::function<void(std::int32_t amount)> onAmount) {
  // Both early returns end without calling onAmount, so a caller must not wait for an answer.
  if (!slot || !onAmount) return;
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<ItemAmountDialogView>() : nullptr;
  if (!dialog) {
    Logger::Instance().LogError("No amount dialog for item " + std::to_string(slot->ItemId));
    return;
  }
  // The slot is moved into the popup's data here, so it can't be read after this line.
  auto data = std::make_shared<ItemAmountDialogViewPopupData>(type, std::move(slot), std::move(onAmount));
  if (PopupWindow* window = dialog->Initialize(data)) window->Show();
}

std::string NpcTradeDialogs::RarityColorHtml(ItemRarity rarity) const {
  const InventoryManager* look = InventoryManager::Instance();
  return look ? look->GetRarityColorHtml(rarity) : "FFFFFFFF";
}

std::string NpcTradeDialogs::NameInColour(const InventorySlot& slot) const {
  std::shared_ptr<Item> item = ItemOf(slot.ItemId);
  // An item without a definition shows its id in the Garbage colour: an unknown 140 reads as 140.
  const std::string name = item ? item->ItemData().Name : std::to_string(slot.ItemId);
  return "<color=#" + RarityColorHtml(item ? item->ItemData().Rarity : ItemRarity::Garbage) + ">" + name +
         "</color>";
}

}  // namespace varnhold

/*
 * Fills the item panel's widgets from items and stacks, and opens the bag, wardrobe or popup that
 * a press leads to. The lists share FillPanelRows, which maps entries onto rows already in the
 * layout. Socket and skin views keep the stack they were last given, because their later press
 * works on it. OwningBag decides both whether such a press is offered and, when it comes, whether
 * it is carried out.
 */
#include "inventory/actionpanel/action_panel_lists.h"

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/bag/bag_screen_data.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold::panel {
namespace {

// Takes either a scene object or a component; for a component, the object it sits on is switched.
// An unset reference is skipped.
template <class T>
void ShowPanelPart(const engine::Ref<T>& part, bool shown) {
  if (!part) return;
  if constexpr (std::is_same_v<T, engine::SceneObject>)
    part->SetActive(shown);
  else
    part->object().SetActive(shown);
}

void SetPanelText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

std::string PanelNameInColour(const Item& item) {
  InventoryManager* look = InventoryManager::Instance();
  // Without an inventory manager the plain name is used.
  return look ? look->GetNameInColour(item) : item.ItemData().Name;
}

// Fills the first rows of a fixed list and hides the others.
template <class Row, class Entry, class Fill>
void FillPanelRows(const std::vector<engine::Ref<Row>>& rows, const std::vector<Entry>& entries, Fill fill) {
  // Rows and entries are paired by index. With five rows and three entries, rows 0 to 2 are filled
  // and 3 and 4 hidden; with seven entries, the last two are not shown. An unset row still uses up
  // its index, so the entry at that place is not moved to the next row.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    const bool used = i < entries.size();
    rows[i]->object().SetActive(used);
    if (used) fill(*rows[i], entries[i]);
  }
}

// The local player's bag when it holds this very stack. Only such a stack is changed from a panel's row:
// a panel also shows another player's pieces, previews and loot, whose copies name an item and a slot the
// server would find in the player's own bag.
BagInventoryController* OwningBag(const std::shared_ptr<InventorySlot>& stack) {
  PlayerEntity* player = PlayerManager::LocalPlayer();
  auto* bag = player && stack ? player->GetController<BagInventoryController>() : nullptr;
  // Null also stands for no local player, no stack or no bag controller, so callers need a single
  // test.
  return bag && bag->Holds(*stack) ? bag : nullptr;
}

// A row's press is offered only on a stack of the player's own.
void OfferPress(const engine::Ref<engine::Button>& press, const std::shared_ptr<InventorySlot>& stack) {
  if (press) press->interactable = OwningBag(stack) != nullptr;
}

}  // namespace

void NameValueItemView::Set(const std::string& name, const std::string& value) {
  SetPanelText(Name, name);
  SetPanelText(Value, value);
}

void NameValueListView::Set(const std::vector<NameValueRow>& items) {
  FillPanelRows(Items, items,
                [](NameValueItemView& row, const NameValueRow& e) { row.Set(e.first, e.second); });
}

void NameValueListView::Set(const std::string& heading, const std::vector<NameValueRow>& items) {
  SetPanelText(Heading, heading);
  Set(items);
}

std::vector<NameValueRow> NameValueListView::Shown() const {
  std::vector<NameValueRow> shown;
  // Reads back from the labels, relying on FillPanelRows having switched off unused rows. The
  // row's own flag is tested, so the result is the same while a parent is hidden. A missing label
  // gives an empty string.
  for (const auto& row : Items)
    if (row && row->object().activeSelf())
      shown.emplace_back(row->Name ? row->Name->text : "", row->Value ? row->Value->text : "");
  return shown;
}

void NameValueProgressItemView::Set(const NameValueProgress& item) {
  SetPanelText(Name, item.Name);
  SetPanelText(Value, item.Value);
  SetPanelText(Xp, ItemDescriptionRows::XpText(item));
  if (ProgressBar) ProgressBar->SetFillAmount(ItemDescriptionRows::XpFill(item));
}

void NameValueProgressListView::Set(const std::vector<NameValueProgress>& items, const std::string& heading) {
  FillPanelRows(Items, items, [](NameValueProgressItemView& row, const NameValueProgress& e) { row.Set(e); });
  SetPanelText(Heading, heading);
}

void ItemView::Set(const Item& item, const std::string& value) {
  if (Icon) Icon->sprite = item.Icon();
  SetPanelText(Name, PanelNameInColour(item));
  SetPanelText(Value, value);
}

void ItemListView::Set(const std::vector<std::pair<std::shared_ptr<Item>, std::string>>& items) {
  FillPanelRows(Items, items, [](ItemView& row, const std::pair<std::shared_ptr<Item>, std::string>& e) {
    if (e.first) row.Set(*e.first, e.second);
  });
}

void LootSlotView::Set(std::shared_ptr<Item> item) {
  // A null item is logged and the cell keeps its previous one.
  if (!item) {
    Logger::Instance().LogError("Item set in Loot Slot is null");
    return;
  }
  _item = std::move(item);
  if (Icon) Icon->sprite = _item->Icon();
  if (Rarity)
    if (InventoryManager* look = InventoryManager::Instance())
      Rarity->sprite = look->GetRaritySprite(_item->ItemData().Rarity);
}

void LootSlotView::OnPressed() {
  if (!_item) return;
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  InventorySlot stack;
  stack.ItemId = _item->ServerData().ServerId;
  stack.ItemCount = 1;
  // The enemy's panel places the window over itself; a strip without one places it at the cell.
  for (engine::SceneObject* at = object().parent(); at; at = at->parent()) {
    // The search begins at the cell's parent and goes upwards, so the nearest anchor wins.
    for (auto* component : at->GetComponents<engine::Component>()) {
      if (auto* anchor = dynamic_cast<IItemStatsPopupAnchor*>(component)) {
        anchor->OnItemSelected(&stack);
        return;
      }
    }
  }
  // Takes the cell's horizontal position but the middle of the screen's height: on a screen 1080
  // high, y is 540.
  const engine::Vector3 here = transform().position();
  popups->ShowItemStatsPopup(&stack, {here.x, static_cast<float>(engine().ui().screenHeight) * 0.5f},
                             kPreviewScale);
}

void PossibleLootView::Set(const std::vector<std::shared_ptr<Item>>& items) {
  FillPanelRows(LootSlots, items, [](LootSlotView& row, const std::shared_ptr<Item>& e) { row.Set(e); });
}

void SocketItemView::Set(std::int32_t socketId, std::shared_ptr<InventorySlot> inventorySlot) {
  _socketId = socketId;
  _inventorySlot = std::move(inventorySlot);
  // Cleared first because rows are reused: a gem from the previous stack must not survive when
  // this socket turns out empty.
  _socketItem = nullptr;
  OfferPress(SelectButton, _inventorySlot);
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  // The socket count comes from the item's definition and the contents from the stack, so the
  // stack may have no list or a shorter one. Such a socket counts as empty.
  if (_inventorySlot && _inventorySlot->Sockets && socketId >= 0 &&
      static_cast<std::size_t>(socketId) < _inventorySlot->Sockets->size()) {
    const std::int32_t gemId = (*_inventorySlot->Sockets)[static_cast<std::size_t>(socketId)].ItemId;
    // An id of zero or less means no gem. A definition that is not a SocketableItem leaves the
    // socket empty as well.
    if (gemId > 0 && items)
      _socketItem = std::dynamic_pointer_cast<SocketableItem>(items->GetItemDefinition(gemId));
  }
  std::shared_ptr<EquipableItem> equipment;
  if (_inventorySlot) {
    // The stack's own item is preferred; the definition is looked up only when the stack carries
    // none.
    auto item = _inventorySlot->Item;
    if (!item && items) item = items->GetItemDefinition(_inventorySlot->ItemId);
    equipment = std::dynamic_pointer_cast<EquipableItem>(item);
  }
  // The equipment is required too, since the modifiers below are chosen and worded for the piece
  // that holds the gem.
  if (!_socketItem || !equipment) {
    ShowPanelPart(Name, false);
    ShowPanelPart(Image, false);
    ShowPanelPart(EmptySlot, true);
    ShowPanelPart(StatList, false);
    return;
  }
  if (Image) Image->sprite = _socketItem->Icon();
  ShowPanelPart(Image, true);
  ShowPanelPart(EmptySlot, false);
  ShowPanelPart(Name, true);
  SetPanelText(Name, PanelNameInColour(*_socketItem));
  std::vector<NameValueRow> rows;
  // A gem can carry modifiers for several kinds of equipment; only those that apply to this piece
  // become rows. When none applies, the list is hidden rather than left with old rows.
  for (const StatValueFloat& m : _socketItem->SocketableItemData.Modifiers.Stats)
    if (ItemDescriptionRows::GemModifierApplies(m, *equipment)) rows.push_back(GetPair(m, *equipment));
  if (StatList) {
    ShowPanelPart(StatList, !rows.empty());
    if (!rows.empty()) StatList->Set(rows);
  }
}

NameValueRow SocketItemView::GetPair(const StatValueFloat& stat, const EquipableItem& item) {
  return ItemDescriptionRows::GemPair(stat, item);
}

void SocketItemView::SelectSocket() {
  // Only an empty socket opens the bag; a press on a filled one does nothing.
  if (_socketItem) return;
  MenuManager* menus = MenuManager::Instance();
  // Asked again at the press, because the stack may have left the bag since Set enabled the
  // button.
  BagInventoryController* bag = OwningBag(_inventorySlot);
  if (!bag) {
    Logger::Instance().LogWarn("A socket is chosen only on a piece of the player's own; nothing is opened");
    return;
  }
  if (!menus) return;
  auto data = std::make_shared<BagScreenData>();
  data->Controller = bag;
  data->FilterItemTypes = ItemTypesForSlot;
  data->Secondary = false;
  // The stack and the socket index together tell the bag screen which socket the gem is being
  // chosen for.
  data->ReferenceSlot = _inventorySlot;
  data->ReferenceIndex = _socketId;
  data->HeaderText = kSocketHeader;
  menus->ShowScreen(ScreenKeys::BagInventory, data);
}

void SocketsView::Set(const std::shared_ptr<InventorySlot>& inventorySlot,
                      const EquipableItem& equipableItem) {
  // Clamped before the cast: a negative count would turn into a huge unsigned size. A count of 3
  // gives the ids 0, 1 and 2, and a count of 0 hides all the rows.
  const auto count =
      static_cast<std::size_t>(std::max(0, equipableItem.EquipableItemDataValue.NumberOfSockets));
  std::vector<std::int32_t> ids(count);
  for (std::size_t i = 0; i < count; ++i) ids[i] = static_cast<std::int32_t>(i);
  FillPanelRows(SocketItems, ids, [&](SocketItemView& row, std::int32_t id) { row.Set(id, inventorySlot); });
}

void DescriptionView::Set(const std::string& description, const std::string& extraDescription) {
  SetPanelText(Description, description);
  SetExtraDescription(extraDescription);
}

void DescriptionView::SetExtraDescription(const std::string& extraDescription) {
  if (!ExtraDescription) return;
  // An empty text hides the whole label object, so no blank line is left; the old text stays in
  // the hidden label.
  ExtraDescription->object().SetActive(!extraDescription.empty());
  if (!extraDescription.empty()) ExtraDescription->SetText(extraDescription);
}

void ChestContentsView::ViewContents() {
  PopupManager* popups = PopupManager::Instance();
  // The popup class is found by its name at run time, so a name that does not resolve ends in the
  // log below instead of a popup.
  const auto type = PopupClasses::Resolve(kRewardInfoPopupClass);
  if (!popups || !type || !_chestPackItem) {
    Logger::Instance().LogError("The pack's contents cannot be shown: no reward information popup");
    return;
  }
  PopupWindow* popup = popups->GetPopup(*type);
  if (!popup) return;
  // Initialize hands over the pack before the popup is shown, and Show is called on the window it
  // returns.
  popup->Initialize(std::make_shared<RewardInfoViewPopupData>(_chestPackItem))->Show();
}

void SkinItemView::Set(std::shared_ptr<InventorySlot> slot) {
  _inventorySlot = std::move(slot);
  // Reset for the same reason as a socket's gem: a stack without a skin must not keep the last
  // one.
  _skinItem = nullptr;
  OfferPress(SelectButton, _inventorySlot);
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  if (_inventorySlot && _inventorySlot->Skin && _inventorySlot->Skin->ItemId > 0 && items)
    _skinItem =
        std::dynamic_pointer_cast<ConsumableItem>(items->GetItemDefinition(_inventorySlot->Skin->ItemId));
  std::shared_ptr<IItem> item = _inventorySlot ? _inventorySlot->Item : nullptr;
  if (!item && _inventorySlot && items) item = items->GetItemDefinition(_inventorySlot->ItemId);
  // A skin is shown only on equipment; for another kind of item, or one whose definition is not
  // found, the empty marker is used.
  if (_skinItem && std::dynamic_pointer_cast<EquipableItem>(item)) {
    if (Image) Image->sprite = _skinItem->Icon();
    ShowPanelPart(Image, true);
    ShowPanelPart(EmptySlot, false);
    ShowPanelPart(Name, true);
    SetPanelText(Name, PanelNameInColour(*_skinItem));
    return;
  }
  ShowPanelPart(Name, false);
  ShowPanelPart(Image, false);
  ShowPanelPart(EmptySlot, true);
}

void SkinItemView::SelectSkin() {
  MenuManager* menus = MenuManager::Instance();
  if (!_inventorySlot || !menus) return;
  // Checked at the press as well as in Set. Unlike a socket, a piece that already has a skin still
  // opens its screen, so the skin can be chosen anew.
  if (!OwningBag(_inventorySlot)) {
    Logger::Instance().LogWarn("A skin is chosen only for a piece of the player's own; nothing is opened");
    return;
  }
  auto data = std::make_shared<WardrobeScreenData>();
  std::shared_ptr<IItem> item = _inventorySlot->Item;
  if (!item)
    if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
      item = items->GetItemDefinition(_inventorySlot->ItemId);
  // The filter holds one entry, the type of the piece itself, or None when its definition cannot
  // be found.
  data->FilterItemTypes = std::make_shared<const std::vector<ItemTypes>>(
      std::vector<ItemTypes>{item ? item->ItemData().Type : ItemTypes::None});
  data->ReferenceSlot = _inventorySlot;
  menus->ShowScreen(kWardrobeScreen, data);
}

}  // namespace varnhold::panel

/*
 * Draws one inventory cell and turns taps on it into a selection or a filtered item screen.
 * SetInventorySlot is the centre: it stores the stack, resolves its item definition, sets the
 * parts common to all display types, then switches on InventorySlotDisplayType for the count,
 * price, rarity or sockets. The count area is shared by counts, prices and rarity names, so the
 * cell remembers the last count and durability it wrote and skips equal text. SetSelected raises
 * OnSelected for the owning grid. Helpers at the end format buy and sell prices and preview a
 * repair.
 */
#include "inventory/views/inventory_slot_view.h"

#include <algorithm>
#include <stdexcept>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "engine/engine.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "hud/actions/screen_actions.h"
#include "hud/bag/bag_screen_data.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/characters/player_constants.h"
#include "shared/items/item_links.h"
#include "shared/text/attributes.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

namespace {

// The pointer leads into the item and is valid while the item lives. SetInventorySlot keeps the
// item in ItemDefinition for that reason.
const ItemData* DataOfCellItem(const std::shared_ptr<IItem>& item) { return item ? &item->ItemData() : nullptr; }

// A null item and an item that is not an Item both give a null sprite, since dynamic_cast of null
// is null.
std::shared_ptr<engine::Sprite> IconOfCellItem(const IItem* item) {
  const auto* definition = dynamic_cast<const Item*>(item);
  return definition ? definition->Icon() : nullptr;
}

std::shared_ptr<engine::Sprite> RarityOfCellItem(const IItem& item) {
  const InventoryManager* look = InventoryManager::Instance();
  return look ? look->GetRaritySprite(item.ItemData().Rarity) : nullptr;
}

void ShowCellObject(const engine::Ref<engine::SceneObject>& o, bool show) {
  if (o) o->SetActive(show);
}

template <class T>
void ShowCellComponent(const engine::Ref<T>& c, bool show) {
  if (c) c->object().SetActive(show);
}

// Null means the item is not equipment, which callers take as having no sockets and no durability.
const EquipableItemData* EquipableDataOf(const IItem* item) {
  const auto* equipable = dynamic_cast<const IEquipmentItem*>(item);
  return equipable ? &equipable->EquipableItemData() : nullptr;
}

}  // namespace

// ---- sockets ------------------------------------------------------------------------------------

void MiniSocketItemView::Set(const SocketSlot& socket) {
  if (!Icon) return;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  std::shared_ptr<Item> gem = items ? items->GetItem(socket.ItemId) : nullptr;
  // An id without a definition clears the sprite, so the gem of an earlier item does not stay
  // visible in the socket.
  Icon->sprite = gem ? gem->Icon() : nullptr;
  Icon->object().SetActive(true);
}

void MiniSocketItemView::HideIcon() {
  if (Icon) Icon->object().SetActive(false);
}

// Returns whether the item has sockets, and ShowSockets uses that as the row's visibility. For an
// item with two sockets and a gem in the first, pip 0 shows the gem, pip 1 shows an empty socket
// and pip 2 stays hidden.
bool MiniSocketsView::Set(InventorySlot& inventorySlot) {
  const EquipableItemData* data = EquipableDataOf(InventorySlotExtensions::GetItemDefinition(inventorySlot).get());
  if (!data || data->NumberOfSockets <= 0) return false;
  // Cells are reused, so a previous item with more sockets could otherwise leave extra pips on
  // screen.
  HideAllSockets();
  // The loop stops at the smaller of the two numbers, so sockets beyond the available pips are not
  // drawn.
  for (std::int32_t i = 0; i < data->NumberOfSockets && i < static_cast<std::int32_t>(MiniSocketItems.size()); ++i) {
    MiniSocketItemView* pip = MiniSocketItems[static_cast<std::size_t>(i)].get();
    if (!pip) continue;
    pip->object().SetActive(true);
    const auto& sockets = inventorySlot.Sockets;
    // The stack's socket list may be absent or shorter than the definition's socket count. Both
    // cases, and an item id of 0, count as an empty socket.
    if (sockets && i < static_cast<std::int32_t>(sockets->size()) && (*sockets)[static_cast<std::size_t>(i)].ItemId != 0) {
      pip->Set((*sockets)[static_cast<std::size_t>(i)]);
    } else {
      pip->HideIcon();
    }
  }
  return true;
}

void MiniSocketsView::HideAllSockets() {
  for (const auto& pip : MiniSocketItems) {
    if (pip) pip->object().SetActive(false);
  }
}

// ---- cell -----------------------------------------------------------------------------------------

void InventorySlotView::Awake() { _filteredItemTypes = object().GetComponent<ItemTypesData>(); }

// Stops the fade so that it does not go on driving the icon of a destroyed cell.
void InventorySlotView::OnDestroy() { _cooldownFade.Kill(); }

// The raw pointer is used while the entity's life token holds. Once that expires, or if no entity
// was set, the local player stands in.
PlayerEntity* InventorySlotView::playerEntity() const {
  if (_playerEntity && !_playerEntityLife.expired()) return _playerEntity;
  return PlayerManager::LocalPlayer();
}

void InventorySlotView::SetPlayerEntity(PlayerEntity* entity) {
  _playerEntity = entity;
  // The weak token does not keep the entity alive. Passing null empties it, which returns the cell
  // to the local player.
  _playerEntityLife = entity ? entity->Life() : std::weak_ptr<const void>();
}

// In filter mode a tap opens a screen to choose an item from instead of toggling the selection.
bool InventorySlotView::InFilterMode() const { return _filteredItemTypes && !_filteredItemTypes->ItemTypes.empty(); }

void InventorySlotView::SetIconAlpha(float alpha) {
  if (ItemIconImage) ItemIconImage->color.a = alpha;
}

void InventorySlotView::HideCount() {
  if (ItemCount) ItemCount->object().SetActive(false);
}

void InventorySlotView::ShowCountText(const std::string& text) {
  if (!ItemCount) return;
  ItemCount->Set(text);
  // Prices put a currency icon beside the text. A plain count hides it, or a reused cell would
  // show the count next to a coin.
  if (ItemCount->Image) ItemCount->Image->object().SetActive(false);
  ItemCount->object().SetActive(true);
}

// The order inside matters. Cool-down state comes before the icon colour, which depends on it;
// durability comes after, since it may dim the icon; sockets are hidden before the switch, which
// turns them on again for the types that show them. The display type must be set before this call.
void InventorySlotView::SetInventorySlot(std::shared_ptr<IInventorySlot> itemSlot, bool isEquiped, bool isOnCooldown,
                                         bool showLabels, bool selectable, bool isOverflow) {
  ItemSlot = std::move(itemSlot);
  IsOverflow = isOverflow;
  _selectable = selectable;
  if (!ItemSlot) {
    ClearInventorySlot();
    // Clearing the cell also hides the overflow overlay, so an empty overflow cell needs it
    // switched on again here.
    ShowCellObject(OverflowOverlay, IsOverflow);
    return;
  }
  IInventorySlot& stack = *ItemSlot;
  SetEquiped(isEquiped, showLabels);
  ItemDefinition = InventorySlotExtensions::GetItemDefinition(stack);
  const ItemData* data = DataOfCellItem(ItemDefinition);
  // The cool-down applies to items whose type maps to the Use action, and not when labels are off.
  // It may start a fade, so it runs before the colour is written below.
  SetIsOnCooldown(isOnCooldown && showLabels && data && Attributes::GetAction(data->Type) == ActionTypes::Use);
  if (ItemIconImage) {
    ItemIconImage->sprite = data ? IconOfCellItem(ItemDefinition.get()) : nullptr;
    ItemIconImage->object().SetActive(data != nullptr);
    // A running cool-down fade owns the icon's opacity.
    ItemIconImage->color = engine::Color(1, 1, 1, IsOnCooldown ? ItemIconImage->color.a : 1);
  }
  if (RarityImage) {
    RarityImage->sprite = data ? RarityOfCellItem(*ItemDefinition) : nullptr;
    RarityImage->object().SetActive(data != nullptr);
  }
  if (Name) {
    Name->object().SetActive(showLabels);
    // An unchanged name is not copied into the label again.
    if (showLabels && data && !(Name->Text && Name->Text->text == data->Name)) Name->Set(data->Name);
  }
  SetDurability(stack, isEquiped, showLabels);
  HideSockets();
  ShowCellObject(OverflowOverlay, IsOverflow);

  const bool shopOrLoot = InventorySlotDisplayType == InventorySlotDisplayType::ShopBuy ||
                          InventorySlotDisplayType == InventorySlotDisplayType::Loot;
  // Outside the shop's buy list and loot, an item that cannot be destroyed, or a currency without
  // a valid cost, shows just its count and skips the switch. In ShopSell, for example, a stack of
  // 5 such items reads 5 and has no sell price.
  if (data && !shopOrLoot) {
    const bool currencyWithoutCost = dynamic_cast<const CurrencyItem*>(ItemDefinition.get()) &&
                                     !(data->ItemCost && data->ItemCost->IsValidItem());
    if (!data->Destroyable || currencyWithoutCost) {
      SetInventorySlotCounts(stack, false, "");
      return;
    }
  }
  switch (InventorySlotDisplayType) {
    case InventorySlotDisplayType::Inventory:
    case InventorySlotDisplayType::Chest:
      SetInventorySlotCounts(stack, false, "");
      SetIconImageActive(stack, isEquiped);
      ShowSockets(stack);
      break;
    case InventorySlotDisplayType::ShopBuy:
      _shownCount = -1;  // the price takes the count area's text
      if (ItemDefinition) {
        SetInventoryBuyCosts(playerEntity(), *ItemDefinition, ItemCount.get(), 1, 1);
      } else {
        HideCount();
      }
      break;
    case InventorySlotDisplayType::ShopSell:
      // Forgets the last count because the price overwrites the same text. If a cell went from
      // count 5 to a price and back to 5, a remembered 5 would look unchanged and the price would
      // stay.
      _shownCount = -1;
      SetInventorySellAmount(stack, ItemCount.get(), isEquiped, 1, true);
      break;
    case InventorySlotDisplayType::ShowCount:
      SetInventorySlotCounts(stack, true, "");
      break;
    case InventorySlotDisplayType::Loot: {
      // A reference cast throws std::bad_cast for a stack that is not a LootInventorySlot, so this
      // display type must be given loot stacks.
      auto& loot = dynamic_cast<LootInventorySlot&>(stack);
      if (loot.ShowRarity && ItemCount) {
        _shownCount = -1;
        ItemCount->Set(loot.DropRarityName, loot.DropRarityColor);
        if (ItemCount->Image) ItemCount->Image->object().SetActive(false);
        ItemCount->object().SetActive(true);
      } else {
        HideCount();
      }
      break;
    }
    case InventorySlotDisplayType::None:
      HideCount();
      break;
    case InventorySlotDisplayType::Recipe:
      // A recipe amount is written with an x in front, such as x3, and a single item has no count.
      SetInventorySlotCounts(stack, false, "x");
      break;
    case InventorySlotDisplayType::Equipment:
      SetInventorySlotCounts(stack, true, "");
      SetIconImageActive(stack, isEquiped);
      ShowSockets(stack);
      break;
    default:
      // A display type missing from the switch fails loudly here, so a new enum value needs its
      // own case.
      throw std::out_of_range("InventorySlotDisplayType");
  }
}

// A count of 1 or less is hidden unless showOnOne is set. The text is rebuilt when the count or
// prefix differs from the last one written, or when the label is hidden.
void InventorySlotView::SetInventorySlotCounts(const IInventorySlot& inventorySlot, bool showOnOne,
                                               const std::string& prefix) {
  if (!ItemCount) return;
  const std::int32_t count = inventorySlot.GetItemCount();
  if (count > 1 || showOnOne) {
    // The active test covers a count that goes 5, 1, 5: the 1 hides the label without changing
    // _shownCount, so comparing counts alone would leave the second 5 hidden.
    if (count != _shownCount || prefix != _shownPrefix || !ItemCount->object().activeSelf()) {
      _shownCount = count;
      _shownPrefix = prefix;
      ShowCountText(prefix + InventoryManager::ToItemCountText(count));
    }
  } else {
    HideCount();
  }
}

// The flag is stored for every display type, while the marker appears in Inventory and ShopSell
// alone. SetInventorySlot calls this even with labels off, so IsEquiped stays current.
void InventorySlotView::SetEquiped(bool equiped, bool showLabel) {
  IsEquiped = equiped;
  const bool markerType = InventorySlotDisplayType == InventorySlotDisplayType::Inventory ||
                          InventorySlotDisplayType == InventorySlotDisplayType::ShopSell;
  ShowCellObject(EquipedLabel, equiped && showLabel && markerType);
}

// Dims an equipped stack that the equipment controller reports as not valid to use. Unequipped
// stacks, and a player without that controller, give full opacity. It writes the whole colour
// after SetDurability has run, so its alpha is the one that remains.
void InventorySlotView::SetIconImageActive(IInventorySlot& itemSlot, bool isEquiped) {
  if (!ItemIconImage) return;
  float alpha = 1;
  auto* stack = dynamic_cast<InventorySlot*>(&itemSlot);
  if (isEquiped && stack) {
    PlayerEntity* player = playerEntity();
    auto* equipment = player ? player->GetController<EquipmentInventoryController>() : nullptr;
    if (equipment) alpha = equipment->ItemValidToUse(equipment->GetEquipped(*stack), false) ? 1.f : kDimmedAlpha;
  }
  ItemIconImage->color = engine::Color(1, 1, 1, alpha);
}

// Shows current and maximum durability for equipment and hides the label for everything else,
// including stacks that are not an InventorySlot.
void InventorySlotView::SetDurability(IInventorySlot& itemSlot, bool isEquiped, bool showLabels) {
  if (!Durability) return;
  auto* stack = dynamic_cast<InventorySlot*>(&itemSlot);
  std::shared_ptr<IItem> item = stack ? InventorySlotExtensions::GetItemDefinition(*stack) : nullptr;
  const EquipableItemData* data = EquipableDataOf(item.get());
  if (!data) {
    Durability->object().SetActive(false);
    return;
  }
  // The shop shows a new piece at full durability without touching the offered stack itself.
  std::int32_t durability = stack->Durability;
  // A local copy is changed, not the stack. An offered piece with stored durability 0 and a
  // maximum of 100 therefore reads 100/100.
  if (InventorySlotDisplayType == InventorySlotDisplayType::ShopBuy && durability == 0 && data->HasDurability) {
    durability = data->MaxDurability;
  }
  // Worn equipment at zero durability is dimmed even when labels are off, because this comes
  // before the visibility test.
  if (isEquiped && data->HasDurability && durability == 0) SetIconAlpha(kDimmedAlpha);
  // An equipped piece with negative durability shows no label, while an unequipped one still does.
  const bool show = showLabels && data->HasDurability && !(isEquiped && durability < 0);
  Durability->object().SetActive(show);
  if (!show) return;
  // The cast to float keeps the fraction: 30 of 120 gives 0.25, where integer division would give
  // 0. Zero is excluded because it has its own colour.
  const bool damaged = durability > 0 && data->MaxDurability > 0 &&
                       static_cast<float>(durability) / static_cast<float>(data->MaxDurability) <=
                           PlayerConstants::DamagedItemEffectStartPercentage;
  // Colour and text depend on these two numbers, so equal values mean the label is already right.
  // The check follows SetActive, so a hidden label still comes back when its text has not changed.
  if (durability == _shownDurability && data->MaxDurability == _shownMaxDurability) return;
  _shownDurability = durability;
  _shownMaxDurability = data->MaxDurability;
  const char* colour = durability == 0 ? "red" : damaged ? "orange" : "yellow";
  Durability->Set(std::string("<color=") + colour + ">" + std::to_string(durability) + "</color>/" +
                  std::to_string(data->MaxDurability));
}

// Repeating the current state returns at once, so refreshing a cell during a cool-down does not
// restart its fade.
void InventorySlotView::SetIsOnCooldown(bool cooldownActive) {
  if (cooldownActive == IsOnCooldown) return;
  IsOnCooldown = cooldownActive;
  if (!ItemIconImage) return;
  // The previous fade is stopped first, or two fades would pull the same icon towards different
  // opacities.
  _cooldownFade.Kill();
  _cooldownFade = engine().tweens().Fade(*ItemIconImage, cooldownActive ? kDimmedAlpha : 1.f, kCooldownFadeSeconds);
  _cooldownFade.SetLink(ItemIconImage.get());
  if (cooldownActive) _cooldownFade.SetUpdate(true);
}

void InventorySlotView::ShowSockets(IInventorySlot& itemSlot) {
  auto* stack = dynamic_cast<InventorySlot*>(&itemSlot);
  if (!MiniSocketsView || !stack) return;
  MiniSocketsView->object().SetActive(MiniSocketsView->Set(*stack));
}

void InventorySlotView::HideSockets() { ShowCellComponent(MiniSocketsView, false); }

// Dims the icon and blocks taps together. The next SetInventorySlot with a stack sets both again
// from its own arguments, so call this after it.
void InventorySlotView::SetInteractive(bool interactive) {
  SetIconAlpha(interactive ? 1.f : kDimmedAlpha);
  _selectable = interactive;
}

// Resets the cell silently. OnSelected is not raised, so a grid can clear its cells without being
// called back by each of them.
void InventorySlotView::ClearSelection() {
  Selected = false;
  ShowCellObject(ActiveOverlay, false);
}

// Hides the cell's contents but leaves ItemSlot alone. SetInventorySlot has already stored null
// there when it calls this.
void InventorySlotView::ClearInventorySlot() {
  ShowCellComponent(ItemIconImage, false);
  ShowCellComponent(RarityImage, false);
  HideCount();
  SetEquiped(false, true);
  SetIsOnCooldown(false);
  ShowCellComponent(Durability, false);
  if (Selected) {
    // Listeners must learn that the selected stack is gone. Selected is still true during the
    // call, so a handler that reads it sees the old value.
    OnSelected.Invoke(nullptr);
    Selected = false;
  }
  ShowCellComponent(MiniSocketsView, false);
  ShowCellComponent(Name, false);
  ShowCellObject(OverflowOverlay, false);
}

// Handles a tap in one of two ways: a normal cell toggles its selection and reports it, a filter
// cell opens a screen and leaves Selected unchanged.
void InventorySlotView::SetSelected(bool playSound) {
  // With DisallowToggleSelect, tapping a selected cell does nothing. Without it, the second tap
  // deselects.
  if (!_selectable || (Selected && DisallowToggleSelect)) return;
  if (!InFilterMode()) {
    if (!ItemSlot) {
      // Tapping an empty cell reports no selection, which lets the owner drop the one it had.
      OnSelected.Invoke(nullptr);
      return;
    }
    const bool wasSelected = Selected;
    Selected = !Selected;
    // The sound is chosen from the state before the toggle, so a cell that was selected plays the
    // deselect sound.
    if (playSound) UiHooks::PlaySound(wasSelected ? DeselectedAudioEvent : SelectedAudioEvent);
    ShowCellObject(ActiveOverlay, Selected);
    // Listeners receive this cell when it became selected and null when it was switched off.
    OnSelected.Invoke(Selected ? this : nullptr);
    return;
  }
  MenuManager* menus = MenuManager::Instance();
  if (!menus) return;
  const bool showsBagStack = ItemSlot && ItemSlot->GetSlotId() != kSlotIdExemptFromUniqueness;
  // The bag opens when the cell is set to filter the bag, or when it holds a stack whose slot id
  // is not the exempt one. Otherwise the tap leads to the collections window.
  if (OnFilterClickEvent == FilterClickEvent::FilterBag || showsBagStack) {
    auto data = std::make_shared<BagScreenData>();
    PlayerEntity* player = playerEntity();
    // Without a player the bag screen still opens, with a null controller in its data.
    data->Controller = player ? player->GetController<BagInventoryController>() : nullptr;
    data->FilterItemTypes = _filteredItemTypes->ItemTypes;
    data->FilterItemSubCategories = _filteredItemTypes->ItemSubCategories;
    data->Secondary = _filteredItemTypes->Secondary;
    menus->ShowScreen("BagInventory", data);
    return;
  }
  auto data = std::make_shared<CollectionScreenData>();
  data->ActiveCategory = CollectionCategory::Equippable;
  data->ActiveSubCategories = _filteredItemTypes->ItemTypes;
  data->FilterOwned = true;
  data->CurrentTab = 0;
  menus->ShowScreen("CollectionsWindow", data);
}

// ---- layout -------------------------------------------------------------------------------------

InventorySlotView& InventorySlotView::Build(engine::SceneObject& parent, const std::string& name,
                                            engine::Vector2 offset, engine::Vector2 size) {
  using B = UiBuilder;
  // The cell's own background takes the tap, so an empty cell can be tapped at its centre too.
  engine::SceneObject& root = B::Panel(parent, name, offset, size);
  auto& cell = root.AddComponent<InventorySlotView>();
  cell.RarityImage = &B::Image(root, "Rarity", {0, 0}, size);
  cell.ItemIconImage = &B::Image(root, "Icon", {0, 0}, {size.x * 0.8f, size.y * 0.8f});
  auto textItem = [&root](const std::string& partName, engine::Vector2 at, engine::Vector2 extent) {
    engine::SceneObject& part = B::Rect(root, partName, at, extent);
    auto& view = part.AddComponent<ImageTextItemView>();
    // The icon is a square as high as the text area, flush with its left edge. For an area of 140
    // by 42 its centre is at -70 + 21 = -49, so it spans -70 to -28.
    view.Image = &B::Image(part, "Icon", {-extent.x * 0.5f + extent.y * 0.5f, 0}, {extent.y, extent.y});
    view.Text = &B::Label(part, "Text", {0, 0}, extent, "", engine::TextKind::Rich);
    return &view;
  };
  cell.ItemCount = textItem("Count", {0, -size.y * 0.35f}, {size.x, size.y * 0.3f});
  cell.Name = textItem("Name", {0, size.y * 0.6f}, {size.x * 1.5f, size.y * 0.25f});
  engine::SceneObject& durability = B::Rect(root, "Durability", {0, size.y * 0.35f}, {size.x, size.y * 0.25f});
  auto& durabilityView = durability.AddComponent<LabelView>();
  durabilityView.Label = &B::Label(durability, "Text", {0, 0}, {size.x, size.y * 0.25f}, "", engine::TextKind::Rich);
  cell.Durability = &durabilityView;
  engine::SceneObject& sockets = B::Rect(root, "Sockets", {size.x * 0.4f, 0}, {size.x * 0.15f, size.y * 0.6f});
  // The namespace is spelled out because the class has a member of the same name, which would hide
  // the type here.
  auto& socketsView = sockets.AddComponent<varnhold::MiniSocketsView>();
  for (int i = 0; i < 3; ++i) {
    // The pips run from top to bottom. In a cell 140 high their centres are at 28, 0 and -28.
    engine::SceneObject& pip = B::Rect(sockets, "Socket" + std::to_string(i), {0, size.y * (0.2f - 0.2f * i)},
                                       {size.x * 0.15f, size.y * 0.15f});
    auto& pipView = pip.AddComponent<MiniSocketItemView>();
    pipView.Icon = &B::Image(pip, "Icon", {0, 0}, {size.x * 0.15f, size.y * 0.15f});
    socketsView.MiniSocketItems.emplace_back(&pipView);
  }
  cell.MiniSocketsView = &socketsView;
  cell.EquipedLabel = &B::Label(root, "Equipped", {-size.x * 0.3f, size.y * 0.35f}, {size.x * 0.4f, size.y * 0.25f}, "E")
                           .object();
  cell.ActiveOverlay = &B::Image(root, "Selected", {0, 0}, size).object();
  cell.OverflowOverlay = &B::Image(root, "Overflow", {0, 0}, size).object();
  auto& button = root.AddComponent<engine::Button>();
  engine::Ref<InventorySlotView> ref(&cell);
  button.onClick += [ref] {
    if (ref) ref->SetSelected(true);
  };
  // A new cell starts in the same state as an emptied one. Clearing does not touch the selection
  // overlay, so that is hidden separately.
  cell.ClearInventorySlot();
  ShowCellObject(cell.ActiveOverlay, false);
  return cell;
}

// ---- price helpers ------------------------------------------------------------------------------

void InventorySlotView::SetInventoryBuyCosts(PlayerEntity* networkEntity, const IItem& item,
                                             ImageTextItemView* currencyItem, std::int32_t quantity,
                                             std::int32_t multiplier) {
  const auto& cost = item.ItemData().ItemCost;
  if (!currencyItem) return;
  // An item without a cost hides the whole price area instead of showing a zero.
  if (!cost) {
    currencyItem->object().SetActive(false);
    return;
  }
  auto* bag = networkEntity ? networkEntity->GetController<BagInventoryController>() : nullptr;
  std::shared_ptr<InventorySlot> held = bag ? bag->GetAllItemsOfId(cost->GetItemId()) : nullptr;
  // Widened before the multiplication, since 3 times 1,000,000,000 is 3,000,000,000 and would not
  // fit in 32 bits.
  const std::int64_t needed = static_cast<std::int64_t>(quantity) * cost->CostAmount;
  // A missing player, bag or stack counts as holding 0, which colours any price above zero as
  // unaffordable.
  const bool canPay = (held ? held->ItemCount : 0) >= needed;
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  std::shared_ptr<Item> costItem = items ? items->GetItem(cost->GetItemId()) : nullptr;
  const std::int64_t total = static_cast<std::int64_t>(multiplier) * ItemDefinition::GetBuyAmountTotal(item, quantity);
  currencyItem->Set(costItem ? costItem->Icon() : nullptr, InventoryManager::ToItemCountText(total),
                    canPay ? kAffordableColor : kUnaffordableColor);
  currencyItem->object().SetActive(true);
}

// Writes the sell price, or hides it for an equipped stack, an item without a cost and an unknown
// item.
void InventorySlotView::SetInventorySellAmount(const IInventorySlot& inventorySlot, ImageTextItemView* currencyItem,
                                               bool isEquipped, std::int32_t quantity, bool showQuantity) {
  if (!currencyItem) return;
  // The stack's own item is preferred, and the definition is looked up by id when the stack
  // carries none.
  std::shared_ptr<IItem> item = inventorySlot.GetItem();
  if (!item) {
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    item = items ? items->GetItem(inventorySlot.GetItemId()) : nullptr;
  }
  // With nullptr as the other branch the result is a temporary, and binding it to a const
  // reference keeps it alive until the method ends.
  const auto& cost = item ? item->ItemData().ItemCost : nullptr;
  if (!cost || isEquipped) {
    currencyItem->object().SetActive(false);
    return;
  }
  std::int32_t amount = 0;
  // An amount too large for the result type is reported by exception. The price is then hidden, so
  // no wrong number reaches the player.
  try {
    amount = ItemDefinition::GetSellAmountTotal(*item, quantity);
  } catch (const std::overflow_error&) {
    currencyItem->object().SetActive(false);
    return;
  }
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  std::shared_ptr<Item> costItem = items ? items->GetItem(cost->GetItemId()) : nullptr;
  // The amount is for the quantity passed in, while the number after the x is the stack's size.
  // ShopSell passes 1, so an amount of 10 for a stack of 5 reads +10 x5.
  const std::string text =
      showQuantity ? "<color=#00FF00FF>+" + InventoryManager::ToItemCountText(amount) + "</color> <color=white>x" +
                         std::to_string(inventorySlot.GetItemCount()) + "</color>"
                   : "<color=#00FF00FF>+" + InventoryManager::ToItemCountText(amount) + "</color>";
  currencyItem->Set(costItem ? costItem->Icon() : nullptr, text);
  currencyItem->object().SetActive(true);
}

// ---- repair preview -----------------------------------------------------------------------------

void RepairInventorySlotView::Set(const std::shared_ptr<InventorySlot>& inventorySlot, std::int32_t durabilityIncrease) {
  // A null stack and an item that is not equipment both end with this view hidden, so everything
  // below can use the stack and its data without further tests.
  std::shared_ptr<IItem> item = inventorySlot ? InventorySlotExtensions::GetItemDefinition(*inventorySlot) : nullptr;
  const EquipableItemData* data = EquipableDataOf(item.get());
  if (!data) {
    object().SetActive(false);
    return;
  }
  // Labels are off in the inner cell, which hides its own durability text; this view writes the
  // repaired value itself.
  if (Slot) Slot->SetInventorySlot(inventorySlot, false, false, false, false, false);
  if (Name) Name->SetText(InventorySlotExtensions::GetNameInColour(*inventorySlot));
  // The gain is limited to what is missing and never falls below 0. With 80 of 100 and an increase
  // of 50 the gain is 20, so the texts read 100 / 100 and +20 Durability.
  const std::int32_t increase =
      std::max(0, std::min(durabilityIncrease, data->MaxDurability - inventorySlot->Durability));
  if (Durability) {
    Durability->SetText("<color=#00FF00FF>" + std::to_string(inventorySlot->Durability + increase) +
                        "</color> / <color=yellow>" + std::to_string(data->MaxDurability) + "</color>");
  }
  if (RepairAmount) RepairAmount->SetText("<color=#00FF00FF>+" + std::to_string(increase) + "</color> Durability");
}

}  // namespace varnhold

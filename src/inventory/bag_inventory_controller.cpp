/*
 * Keeps one player's bag in step with the server and turns item actions into requests. Incoming
 * packets reach handlers that update the container or raise events on the entity; the request
 * methods check, ask and send, but leave the container alone until the server answers. Before
 * Activate the spawn list serves the slot reads; Activate hands it to the container and
 * subscribes, and Deactivate drops the subscriptions. Item use also shares a cooldown flag, set
 * before any dialog opens and cleared again when the use is cancelled. Popup callbacks that need
 * the player hold an entity handle, not the controller.
 */
#include "inventory/bag_inventory_controller.h"

#include <algorithm>
#include <cmath>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "core/services/entity_handle.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/input/input_manager.h"
#include "entities/network/network_entity.h"
#include "entities/players/player_buff_controller.h"
#include "hud/minimap/map_view.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "shared/combat/effect_definition.h"
#include "shared/map/map_constants.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/text/enum_traits.h"
#include "shared/text/text_utils.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

constexpr const char* kConfirmUseTitle = "Confirm Item Use";

void ShowInfo(InfoTypes code) {
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowInfoPopup(InfoText(code));
}

void ShowLoading() {
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
}

void HideLoading() {
  if (PopupManager* popups = PopupManager::Instance()) popups->HideLoading();
}

void Send(std::shared_ptr<ClientPacket> message) { INetworkManager::Send(std::move(message)); }

// The bag of the entity, looked up again when a popup answers: the player may have gone since it asked.
BagInventoryController* BagOf(const EntityHandle& owner) {
  // A null handle target, an entity of another class and an entity without a bag all end as null,
  // so a callback needs a single check before it calls the bag.
  auto* entity = dynamic_cast<varnhold::NetworkEntity*>(owner.Get());
  return entity ? entity->GetController<BagInventoryController>() : nullptr;
}

// Builds a slim stack for requests that name fewer units than the bag holds. Only item, slot and
// count are filled in and the remaining fields keep their defaults; being a new object, it does
// not follow later changes to the bag's stack.
std::shared_ptr<InventorySlot> Named(const InventorySlot& stack, std::int32_t count) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = stack.ItemId;
  slot->SlotId = stack.SlotId;
  slot->ItemCount = count;
  return slot;
}

template <class T>
std::shared_ptr<T> DefinitionAs(InventorySlot& stack) {
  // The cast yields null both for an unknown definition and for one of another item class, so a
  // single null test in the caller rejects the wrong kind of item.
  return std::dynamic_pointer_cast<T>(InventorySlotExtensions::GetItemDefinition(stack));
}

// The confirm dialog with its two buttons; false when the scene has no such dialog.
bool ShowConfirm(const std::string& title, const std::string& message, const std::string& ok,
                 std::function<void()> onOk, const std::string& cancel, std::function<void()> onCancel) {
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  // Nothing has been shown at this point and neither callback will run, so a caller with state to
  // undo must act on the false result, as ConfirmUseItem does with its cooldown.
  if (!dialog) return false;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = title;
  data->Message = message;
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{ok, std::move(onOk)};
  data->CancelButton = PopupDialogViewPopupData::ButtonProperties{cancel, std::move(onCancel)};
  data->EnableContextClose = true;
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
  return true;
}

}  // namespace

// The container takes a reference to the definitions, so _definitions must stay declared before
// _data: members are built in declaration order and destroyed in reverse. The callback holds this
// pointer and lets the container ask for free slots by this bag's own rule instead of a plain
// stack count.
BagInventoryController::BagInventoryController(SlotList initialBagInventorySlots)
    : _definitions(std::make_unique<CurrentItemDefinitions>()),
      _data(std::make_unique<InventoryData<InventorySlot>>(
          *_definitions, Logger::Instance(), true, kSlotLimit, false, true,
          [this](const SlotList& slots, std::int32_t max) { return FreeSlotsCheckerMethod(slots, max); })),
      _initialBagInventorySlots(std::move(initialBagInventorySlots)) {}

// ---- Reads ---------------------------------------------------------------------------------------

const BagInventoryController::SlotPtr* BagInventoryController::FindInitial(std::int32_t itemId,
                                                                           std::int16_t slotId,
                                                                           bool anyItem) const {
  // Callers must have checked that the optional list is present, since it is dereferenced here
  // without a test. The result points into that list and dies with it when Activate resets it, so
  // copy the shared pointer out at once. Null entries are passed over.
  for (const SlotPtr& slot : *_initialBagInventorySlots) {
    if (slot && slot->SlotId == slotId && (anyItem || slot->ItemId == itemId)) return &slot;
  }
  return nullptr;
}

BagInventoryController::SlotPtr BagInventoryController::GetItem(std::int16_t slotId) const {
  // Presence of the list decides, not its content: an empty spawn list still answers, with null,
  // and the container is not asked.
  if (_initialBagInventorySlots) {
    const SlotPtr* found = FindInitial(0, slotId, true);
    return found ? *found : nullptr;
  }
  return _data->GetItem(slotId);
}

BagInventoryController::SlotPtr BagInventoryController::GetItem(std::int32_t itemId, std::int16_t slotId,
                                                                bool searchAll) const {
  // A searchAll request skips the spawn list even before the start, because FindInitial can only
  // match an exact slot.
  if (_initialBagInventorySlots && !searchAll) {
    const SlotPtr* found = FindInitial(itemId, slotId, false);
    return found ? *found : nullptr;
  }
  return _data->GetItem(itemId, slotId, searchAll);
}

bool BagInventoryController::HasSpaceForItems(const SlotList& inventorySlots) const {
  // This goes to the container alone, whose slot rule comes from FreeSlotsCheckerMethod; the spawn
  // list is not consulted.
  return _data->CanAddItems(inventorySlots);
}

BagInventoryController::SlotPtr BagInventoryController::GetAllItemsOfId(std::int32_t itemId) const {
  return _data->GetAllItemsOfId(itemId);
}

bool BagInventoryController::Holds(const InventorySlot& stack) const {
  // Compares addresses, so a clone with equal item, slot and count does not match. Pass the object
  // obtained from the bag, not a copy such as the one Named makes.
  const auto same = [&stack](const SlotPtr& held) { return held.get() == &stack; };
  if (_initialBagInventorySlots)
    return std::any_of(_initialBagInventorySlots->begin(), _initialBagInventorySlots->end(), same);
  const SlotList held = _data->ToList();
  return std::any_of(held.begin(), held.end(), same);
}

std::int32_t BagInventoryController::FreeSlotsCheckerMethod(const SlotList& slots,
                                                            std::int32_t maxSlotCount) const {
  // With a limit of 48 and 50 stacks, of which 5 are worn and 1 is a special bag item, 44 take
  // room and 4 slots are free. The floor at 0 matters when more stacks count than the limit
  // allows: 50 counted stacks give 0, not -2.
  return std::max(0, maxSlotCount - CountNoneEquipped(slots));
}

std::int32_t BagInventoryController::CountNoneEquipped(const SlotList& slots) const {
  // The class name is qualified because inside this class the plain name finds the NetworkEntity()
  // accessor.
  const varnhold::NetworkEntity* entity = NetworkEntity();
  // Without a living entity nothing is counted, so the caller sees the full limit as free.
  if (!entity || entity->IsDestroyed()) return 0;
  const auto* equipment = entity->GetController<EquipmentInventoryController>();
  std::int32_t count = 0;
  for (const SlotPtr& slot : slots) {
    // Without an equipment controller no stack can be recognised as worn, so those stacks count as
    // taking room. The entries themselves must not be null, as they are dereferenced here.
    if (equipment && equipment->IsEquipped(*slot)) continue;
    const std::shared_ptr<IItem>& item = slot->Item;
    // A stack whose definition is not set cannot be recognised as special and is counted as an
    // ordinary one.
    if (item && item->ItemData().SpecialBagItem) continue;
    ++count;
  }
  return count;
}

// ---- Lifecycle -----------------------------------------------------------------------------------

void BagInventoryController::Activate() {
  // The container is filled before the list is reset, and both happen before any subscription.
  // Once the list is gone the reads switch to the container, and a server message that arrives
  // later works on the complete bag. Because of the reset, a second Activate does not bring the
  // spawn stacks back over newer content.
  if (_initialBagInventorySlots) {
    _data->SetInventoryItems(*_initialBagInventorySlots);
    _initialBagInventorySlots.reset();
  }
  _packetInstanceObserver = NetworkEntity() ? NetworkEntity()->PacketInstanceObserver() : nullptr;
  // The spawn stacks are handed over even when there is no observer; only the subscriptions are
  // skipped.
  if (!_packetInstanceObserver) return;
  auto& o = *_packetInstanceObserver;
  o.Subscribe<ServerSetBagItemsPacket>(PacketAction(this, &BagInventoryController::OnSetBagItems));
  o.Subscribe<ServerDestroyBagItemPacket>(PacketAction(this, &BagInventoryController::OnDestroyBagItem));
  o.Subscribe<ServerDestroyBagItemsPacket>(PacketAction(this, &BagInventoryController::OnDestroyBagItems));
  o.Subscribe<ServerAddBagItemPacket>(PacketAction(this, &BagInventoryController::OnAddBagItem));
  o.Subscribe<ServerAddBagItemsPacket>(PacketAction(this, &BagInventoryController::OnAddBagItems));
  o.Subscribe<ServerBagErrorPacket>(PacketAction(this, &BagInventoryController::OnBagError));
  o.Subscribe<ServerUsedBagItemPacket>(PacketAction(this, &BagInventoryController::OnUsedBagItem));
  o.Subscribe<ServerOpenedBagItemPacket>(PacketAction(this, &BagInventoryController::OnOpenedBagItem));
  o.Subscribe<ServerUseBagItemCoolDownCompletePacket>(
      PacketAction(this, &BagInventoryController::OnUseBagItemCoolDownComplete));
  o.Subscribe<ServerUsedMountHornItemPacket>(
      PacketAction(this, &BagInventoryController::OnUsedMountHornItem));
}

// Mirrors the list in Activate. Each action is built anew from the same object and method, so a
// packet type added there needs its counterpart here, or the observer would keep an action that
// points at this controller.
void BagInventoryController::Deactivate() {
  if (!_packetInstanceObserver) return;
  auto& o = *_packetInstanceObserver;
  o.Unsubscribe<ServerSetBagItemsPacket>(PacketAction(this, &BagInventoryController::OnSetBagItems));
  o.Unsubscribe<ServerDestroyBagItemPacket>(PacketAction(this, &BagInventoryController::OnDestroyBagItem));
  o.Unsubscribe<ServerDestroyBagItemsPacket>(PacketAction(this, &BagInventoryController::OnDestroyBagItems));
  o.Unsubscribe<ServerAddBagItemPacket>(PacketAction(this, &BagInventoryController::OnAddBagItem));
  o.Unsubscribe<ServerAddBagItemsPacket>(PacketAction(this, &BagInventoryController::OnAddBagItems));
  o.Unsubscribe<ServerBagErrorPacket>(PacketAction(this, &BagInventoryController::OnBagError));
  o.Unsubscribe<ServerUsedBagItemPacket>(PacketAction(this, &BagInventoryController::OnUsedBagItem));
  o.Unsubscribe<ServerOpenedBagItemPacket>(PacketAction(this, &BagInventoryController::OnOpenedBagItem));
  o.Unsubscribe<ServerUseBagItemCoolDownCompletePacket>(
      PacketAction(this, &BagInventoryController::OnUseBagItemCoolDownComplete));
  o.Unsubscribe<ServerUsedMountHornItemPacket>(
      PacketAction(this, &BagInventoryController::OnUsedMountHornItem));
}

void BagInventoryController::Raise(EventType type, std::shared_ptr<IEventData> data) {
  EntityEventSystem::SendEvent(type, NetworkEntity(), std::move(data));
}

// ---- Server messages -----------------------------------------------------------------------------

void BagInventoryController::OnSetBagItems(const std::shared_ptr<ServerPacket>& packet) {
  // The cast is unchecked and relies on the subscription: this handler is registered for this one
  // packet type. The same pairing holds for the other handlers.
  const auto& message = static_cast<const ServerSetBagItemsPacket&>(*packet);
  _data->SetInventoryItems(message.InventorySlots);
  Raise(EventType::BagInventoryModified);
}

void BagInventoryController::OnDestroyBagItem(const std::shared_ptr<ServerPacket>& packet) {
  const auto& message = static_cast<const ServerDestroyBagItemPacket&>(*packet);
  // The container changes before the event goes out, so a listener that reads the bag in response
  // finds the stack already removed. The loading popup is the one DestroyItem opened when it sent
  // the request.
  _data->DestroyItem(message.InventorySlot);
  Raise(EventType::BagInventoryModified);
  HideLoading();
}

void BagInventoryController::OnDestroyBagItems(const std::shared_ptr<ServerPacket>& packet) {
  const auto& message = static_cast<const ServerDestroyBagItemsPacket&>(*packet);
  _data->DestroyItems(message.InventorySlots);
  Raise(EventType::BagInventoryModified);
  HideLoading();
}

void BagInventoryController::OnAddBagItem(const std::shared_ptr<ServerPacket>& packet) {
  // A single added item is announced to the player without condition; the batch message below
  // carries its own ShowPopup choice.
  AddBagItem(static_cast<const ServerAddBagItemPacket&>(*packet).InventorySlot, true);
}

void BagInventoryController::OnAddBagItems(const std::shared_ptr<ServerPacket>& packet) {
  const auto& message = static_cast<const ServerAddBagItemsPacket&>(*packet);
  AddBagItems(message.InventorySlots, message.ShowPopup);
}

void BagInventoryController::OnBagError(const std::shared_ptr<ServerPacket>& packet) {
  const auto& message = static_cast<const ServerBagErrorPacket&>(*packet);
  Logger::Instance().LogError("Received BagErrorPacket, ErrorType: " + EnumName(message.ErrorType), true,
                              false);
}

void BagInventoryController::OnUsedBagItem(const std::shared_ptr<ServerPacket>& packet) {
  const auto& message = static_cast<const ServerUsedBagItemPacket&>(*packet);
  if (!message.InventorySlot) {
    Logger::Instance().LogError("A used-item message names no stack");
    return;
  }
  InventorySlot& used = *message.InventorySlot;
  const std::shared_ptr<IItem> item = InventorySlotExtensions::GetItemDefinition(used);
  if (const auto consumable = std::dynamic_pointer_cast<ConsumableItem>(item);
      consumable && !consumable->ConsumableItemData.ShowInfoOnUse)
    return;
  const MenuManager* menus = MenuManager::Instance();
  // The notice appears only while a screen is open and the definition is known. Taking down the
  // loading popup and playing the sound below do not depend on either.
  if (item && menus && menus->IsScreenOpen()) {
    if (PopupManager* popups = PopupManager::Instance()) {
      const std::string colour = InventorySlotExtensions::GetRarityColorHtml(used);
      const std::string name = item->ItemData().Name;
      popups->ShowInfoPopup(InfoText(InfoTypes::UsedItem, std::vector<std::string>{colour, name}));
    }
  }
  HideLoading();
  PlayUseItemAudioEvent(used);
}

void BagInventoryController::OnOpenedBagItem(const std::shared_ptr<ServerPacket>& packet) {
  const auto& message = static_cast<const ServerOpenedBagItemPacket&>(*packet);
  auto data = std::make_shared<OpenedBagItemEventData>();
  data->OpenedItem = message.OpenedInventorySlot;
  data->Contents = message.ContentsInventorySlots;
  // Raised before the new stacks are added, so a listener must take the contents from the event
  // data and not from the bag. The add that follows passes false, which keeps ItemsCollected from
  // announcing the same opening a second time; listeners still get BagInventoryModified.
  Raise(EventType::OpenedBagItem, data);
  AddBagItems(message.ItemsAdded, false);
}

void BagInventoryController::OnUseBagItemCoolDownComplete(const std::shared_ptr<ServerPacket>&) {
  // The packet's content is not needed: its arrival alone ends the cooldown that UseItem started.
  SetCooldown(false, 0);
}

void BagInventoryController::OnUsedMountHornItem(const std::shared_ptr<ServerPacket>& packet) {
  const auto& message = static_cast<const ServerUsedMountHornItemPacket&>(*packet);
  auto data = std::make_shared<UsedMountHornItemEventData>();
  data->UsedItemId = message.UsedItemId;
  data->Reward = message.Reward;
  Raise(EventType::UsedMountHornItem, data);
}

void BagInventoryController::AddBagItem(const SlotPtr& item, bool showPopup) {
  // The bag event comes first and is raised whether or not a popup is wanted; ItemsCollected is
  // the extra announcement for the player.
  _data->AddItem(item, true);
  Raise(EventType::BagInventoryModified);
  if (!showPopup) return;
  auto data = std::make_shared<ItemsCollectedEventData>();
  data->items = {item};
  Raise(EventType::ItemsCollected, data);
}

void BagInventoryController::AddBagItems(const SlotList& itemsToAdd, bool showPopup) {
  // All stacks go in before the one BagInventoryModified event, so listeners refresh once per
  // batch and do not see it half applied.
  for (const SlotPtr& slot : itemsToAdd) _data->AddItem(slot, true);
  Raise(EventType::BagInventoryModified);
  if (!showPopup) return;
  auto data = std::make_shared<ItemsCollectedEventData>();
  // Sums the batch by item id for the announcement, in order of first appearance: 3 of item 7, 1
  // of item 9 and 2 more of item 7 become 5 of item 7 and 1 of item 9. An empty batch still raises
  // the event, with no items in it.
  for (const SlotPtr& slot : itemsToAdd) {
    if (!slot) continue;
    auto group = std::find_if(data->items.begin(), data->items.end(),
                              [&](const SlotPtr& g) { return g->ItemId == slot->ItemId; });
    if (group == data->items.end()) {
      // A new object holds the total because the incoming stacks were just given to the container;
      // adding to one of those would alter a stack meant for the bag.
      auto total = std::make_shared<InventorySlot>();
      total->ItemId = slot->ItemId;
      total->ItemCount = slot->ItemCount;
      data->items.push_back(total);
    } else {
      (*group)->ItemCount += slot->ItemCount;
    }
  }
  Raise(EventType::ItemsCollected, data);
}

void BagInventoryController::PlayUseItemAudioEvent(const InventorySlot& inventorySlot) {
  const std::shared_ptr<IItem>& item = inventorySlot.Item;
  // Only cooked food has a use sound here; other consumables, and stacks without a definition,
  // stay silent.
  if (!item || item->ItemData().Type != ItemTypes::Consumable ||
      item->ItemData().ItemSubCategory != ItemSubCategory::FoodCooked)
    return;
  if (SoundManager* sounds = SoundManager::Instance())
    sounds->PlayEventSound("ui_consume_food", nullptr, true);
}

// ---- Requests ------------------------------------------------------------------------------------

void BagInventoryController::EquipItem(const SlotPtr& inventorySlot, bool secondary) {
  if (!inventorySlot) return;
  const auto item = DefinitionAs<EquipableItem>(*inventorySlot);
  if (!item) {
    ShowInfo(InfoTypes::CantEquipItem);
    return;
  }
  // Applies only to items that wear out, so an item without durability can be equipped with a
  // value of 0. It comes before the requirements check, which means a broken item reports the
  // repair even if the player does not meet its requirements either.
  if (item->EquipableItemDataValue.HasDurability && inventorySlot->Durability <= 0) {
    ShowInfo(InfoTypes::RequiresRepairToEquip);
    return;
  }
  // Requirements are measured against the entity's stats, so without an entity the answer is the
  // same refusal. All refusals come before ShowLoading, since a popup opened for a request that is
  // never sent would have no reply to close it.
  if (!NetworkEntity() ||
      !StatListExtensions::DoesMeetRequirements(&item->Requirements(), *NetworkEntity())) {
    ShowInfo(InfoTypes::CantEquipItem);
    return;
  }
  ShowLoading();
  auto message = std::make_shared<ClientEquipBagItemPacket>();
  message->InventorySlot.Set(inventorySlot);
  message->Secondary = secondary;
  Send(message);
}

void BagInventoryController::UnEquipItem(const SlotPtr& inventorySlot) {
  ShowLoading();
  auto message = std::make_shared<ClientUnEquipBagItemPacket>();
  message->InventorySlot.Set(inventorySlot);
  Send(message);
}

void BagInventoryController::DestroyItem(const SlotPtr& inventorySlot) {
  ShowLoading();
  // The stack is sent whole, and the bag keeps it until the server's destroy message reaches
  // OnDestroyBagItem or OnDestroyBagItems.
  auto message = std::make_shared<ClientDestroyBagItemPacket>();
  message->InventorySlot.Set(inventorySlot);
  Send(message);
}

void BagInventoryController::OpenItem(const SlotPtr& inventorySlot) {
  if (!inventorySlot) return;
  const auto pack = DefinitionAs<PackItem>(*inventorySlot);
  // Both tests are needed: a pack definition may carry a type other than ChestItem, and such a
  // pack is not opened here.
  if (!pack || pack->ItemData().Type != ItemTypes::ChestItem) return;
  auto message = std::make_shared<ClientOpenBagItemPacket>();
  // Names one unit, so a stack of 5 chests asks to open 1 and not all of them.
  message->InventorySlot.Set(Named(*inventorySlot, 1));
  Send(message);
}

void BagInventoryController::SetCooldown(bool active, float cooldownTime) {
  // The flag is stored before the event, so a listener that calls IsOnCooldown gets the value
  // being announced.
  _isOnCooldown = active;
  auto data = std::make_shared<UseItemCoolDownActiveEventData>();
  data->Active = active;
  data->CooldownTime = cooldownTime;
  Raise(EventType::UseItemCoolDownActive, data);
}

void BagInventoryController::CancelUse(const std::shared_ptr<ConsumableItem>& consumableItem) {
  // Uses the same condition as the start in UseItem, so an item that never began a cooldown does
  // not end one and raises no event.
  if (consumableItem->ConsumableItemData.Cooldown > 0) SetCooldown(false, 0);
}

void BagInventoryController::UseItem(const SlotPtr& inventorySlot) {
  if (!inventorySlot) return;
  const auto consumable = DefinitionAs<ConsumableItem>(*inventorySlot);
  if (!consumable) return;
  const ConsumableItemData& data = consumable->ConsumableItemData;
  // The cooldown begins before any question is asked, which means the item already counts as
  // cooling down while a dialog is open. From here on a path that ends without a request has to go
  // through CancelUse; after a request, the server's cooldown message ends it.
  if (data.Cooldown > 0) SetCooldown(true, data.Cooldown);
  // The amount dialog is worth showing only if there is a choice: a stack of 1, or an item that
  // does not allow multiple use, goes straight on with 1 unit.
  if (!data.AllowMultipleUse || inventorySlot->ItemCount < 2) {
    ConfirmUseItem(consumable, inventorySlot, 1);
    return;
  }
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<ItemAmountDialogView>() : nullptr;
  if (!dialog) {
    Logger::Instance().LogError("The amount dialog is missing; item " +
                                std::to_string(inventorySlot->ItemId) + " is not used");
    CancelUse(consumable);
    return;
  }
  // The confirmation that follows an amount replaces the dialog, which closes it as a cancel: only a
  // cancel before any amount was chosen ends the use.
  auto chosen = std::make_shared<bool>(false);
  const EntityHandle owner(NetworkEntity());
  auto amount = std::make_shared<ItemAmountDialogViewPopupData>(
      AmountPopupType::Use, inventorySlot,
      [owner, consumable, inventorySlot, chosen](std::int32_t count) {
        *chosen = true;
        if (BagInventoryController* bag = BagOf(owner)) bag->ConfirmUseItem(consumable, inventorySlot, count);
      },
      [owner, consumable, chosen] {
        if (BagInventoryController* bag = BagOf(owner); bag && !*chosen) bag->CancelUse(consumable);
      });
  if (PopupWindow* shown = dialog->Initialize(amount)) shown->Show();
}

void BagInventoryController::ConfirmUseItem(const std::shared_ptr<ConsumableItem>& consumableItem,
                                            const SlotPtr& inventorySlot, std::int32_t itemAmount) {
  const ConsumableItemData& data = consumableItem->ConsumableItemData;
  // Item, slot and amount are fixed now, not when the player answers, so the request carries the
  // amount shown in the question. The closure holds no pointer to the controller and can run after
  // it has gone.
  auto sendUse = [named = Named(*inventorySlot, itemAmount)] {
    auto message = std::make_shared<ClientUseBagItemPacket>();
    message->InventorySlot.Set(named);
    Send(message);
  };
  // Tested before TypeConfirmRequired, so an item that asks for no confirmation is sent at once
  // and the typed variant is not considered.
  if (!data.ShowConfirmDialog) {
    sendUse();
    return;
  }
  std::string message = data.ConfirmationMessage;
  if (!data.Effects.empty()) {
    // Only the first effect is examined. When it reduces skill experience, the confirmation text
    // is used as a format string whose placeholder receives the amount.
    if (const auto* reduce = dynamic_cast<const ReduceSkillXpEffectDefinition*>(data.Effects.front().get())) {
      // A 32-bit product that wraps, as the item's own rule computes it.
      const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(itemAmount) *
                                                     static_cast<std::uint32_t>(reduce->Xp));
      // For 4 units with an Xp of 2500 the product is 10000, which becomes 10.0 and reads "10K" in
      // the message.
      const float thousands = static_cast<float>(product) / 1000.0f;
      message = DotNetFormat(data.ConfirmationMessage, DotNetFormat("{0:n0}K", thousands));
    }
  }
  if (consumableItem->ItemData().ItemSubCategory == ItemSubCategory::Buffs) {
    // Looks for the first effect that sets a buff, through either of two definition classes. Class
    // and EffectType must both agree, and the search stops at the first hit, so a consumable with
    // several buffs warns about the first one only.
    std::optional<BuffType> buff;
    for (const auto& effect : data.Effects) {
      if (!effect) continue;
      if (const auto* set = dynamic_cast<const BuffEffectDefinition*>(effect.get());
          set && effect->EffectType == EffectType::SetBuff) {
        buff = set->Buff;
        break;
      }
      if (const auto* stat = dynamic_cast<const BuffStatEffectDefinition*>(effect.get());
          stat && effect->EffectType == EffectType::SetBuffStat) {
        buff = stat->Buff;
        break;
      }
    }
    const auto* buffs = NetworkEntity() ? NetworkEntity()->GetController<PlayerBuffController>() : nullptr;
    // The warning needs a buff found above and a buff controller that reports it active; if either
    // is absent the message stays as it was.
    if (buff && buffs && buffs->IsBuffActive(*buff)) {
      message += "\n\n<color=red>NOTE: Your current " + Attributes::GetDescription(*buff) +
                 " buff will be removed when you use this consumable</color>";
    }
  }
  // One handler serves the cancel button of both popups and the two cases where a popup is
  // missing, so the cooldown is released the same way in each.
  auto onCancel = [owner = EntityHandle(NetworkEntity()), consumableItem] {
    if (BagInventoryController* bag = BagOf(owner)) bag->CancelUse(consumableItem);
  };
  PopupManager* popups = PopupManager::Instance();
  if (data.TypeConfirmRequired) {
    auto* typed = popups ? popups->GetPopup<InputFieldPopupSmallView>() : nullptr;
    if (!typed) {
      Logger::Instance().LogError("The typed confirmation is missing; the item is not used");
      onCancel();
      return;
    }
    auto input = std::make_shared<InputFieldPopupSmallViewPopupData>();
    input->Title = kConfirmUseTitle;
    input->Message = message;
    input->ConfirmButtonText = "Confirm";
    input->CharacterLimit = TypedConfirmation::kCharacterLimit;
    // Confirming is tied to the typed text by this check, while the accept handler ignores the
    // string it receives and simply sends.
    input->IsValid = &BagInventoryController::IsValidToDelete;
    input->OnAcceptPressed = [sendUse](const std::string&) { sendUse(); };
    input->OnCancelPressed = onCancel;
    if (PopupWindow* shown = typed->Initialize(input)) shown->Show();
    return;
  }
  // A false result means no dialog will ever call onCancel, so it is called by hand below.
  if (!ShowConfirm(kConfirmUseTitle, message, "Confirm", sendUse, "Cancel", onCancel)) {
    Logger::Instance().LogError("The confirm dialog is missing; the item is not used");
    onCancel();
  }
}

bool BagInventoryController::IsValidToDelete(const std::string& input) {
  // Static, so that its address can be handed to the popup as a plain function with no controller
  // to keep alive.
  return TypedConfirmation::Validate(input);
}

void BagInventoryController::SocketItem(const SlotPtr& socketItem, const SlotPtr& socketableItem,
                                        std::int32_t socketIndex) {
  // The server finds a stack by its item and slot: a copy of someone else's piece would name one of ours.
  if (!socketItem || !socketableItem || !Holds(*socketItem) || !Holds(*socketableItem)) {
    Logger::Instance().LogWarn(
        "A socket request names a stack that is not in the player's bag; nothing is sent");
    return;
  }
  auto message = std::make_shared<ClientSocketItemPacket>();
  // The live stacks are sent here, not slim copies, and the checks above have shown that both
  // belong to this bag.
  message->SocketItem.Set(socketItem);
  message->SocketableItem.Set(socketableItem);
  message->SocketIndex = socketIndex;
  Send(message);
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound("ui_gem_socket");
  ShowLoading();
  MenuManager* menus = MenuManager::Instance();
  ScreenView* previous = menus ? menus->PreviousScreen() : nullptr;
  // The view returned by PreviousScreen gets the piece selected if it can select stacks. The cast
  // gives null for a null view as well as for another kind of screen, and then the selection is
  // skipped.
  if (auto* select = dynamic_cast<ISelectInventorySlot*>(previous)) select->SelectItem(socketableItem);
}

void BagInventoryController::ApplySkins(std::vector<std::shared_ptr<SkinnedSlot>> skinnedSlots) {
  auto message = std::make_shared<ClientUpdateItemSkinPacket>();
  // The list was taken by value and is moved into the message, so it must not be read after this
  // step.
  message->SkinnedSlots = std::move(skinnedSlots);
  Send(message);
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound("ui_gem_socket");
  ShowLoading();
  // Called for its effect alone; unlike in SocketItem, no stack is selected on the view it
  // returns.
  if (MenuManager* menus = MenuManager::Instance()) menus->PreviousScreen();
}

void BagInventoryController::UseTeleportItem(const SlotPtr& inventorySlot) {
  if (!inventorySlot) return;
  const auto scroll = DefinitionAs<TeleportItem>(*inventorySlot);
  if (!scroll) return;
  // A town scroll sends nothing from here. It opens the map limited to teleport positions and
  // labels, with the player shown and quests and key hidden, and no confirmation is asked at this
  // stage.
  if (scroll->IsTownTeleport()) {
    auto data = std::make_shared<MapViewData>();
    data->MapId = MapConstants::MainMapId;
    data->ConfigId = 0;
    data->EntityFilter = std::make_shared<const std::vector<EntityType>>(
        std::vector<EntityType>{EntityType::TeleportPosition, EntityType::Label});
    data->ShowQuestEntities = false;
    data->ShowKey = false;
    data->ShowPlayer = true;
    if (MenuManager* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::MapWindow, data);
    return;
  }
  // Copied as text because the answer may come long after this call; it is parsed only when the
  // player says yes.
  const std::string destinationText = scroll->EntityInstanceGuid;
  // The popup may be answered after the player has gone (a map change, a reconnect).
  auto onYes = [destinationText, reader = EntityHandle(NetworkEntity())] {
    // A destination that is no identifier is the pack's fault: say so, send nothing, keep walking.
    const std::optional<Guid> destination = Guid::TryParse(destinationText);
    if (!destination) {
      Logger::Instance().LogError("The teleport scroll's destination '" + destinationText +
                                  "' is no identifier; nothing is sent");
      return;
    }
    INetworkEntity* entity = reader.Get();
    if (!entity) {
      Logger::Instance().LogWarn("The player who read the teleport scroll has gone; nothing is sent");
      return;
    }
    // Movement is stopped and the current path dropped before the request goes out, so the player
    // does not walk on while waiting for the teleport. Both happen only after destination and
    // player have been checked, because an early return above would otherwise leave input
    // disabled.
    if (InputManager* input = InputManager::Instance()) input->AllowMovement = false;
    engine::SceneObject* body = entity->Body();
    if (auto* actions = body ? body->GetComponent<CharacterActionsController>() : nullptr)
      actions->CancelPath(TilePosition::NullValue, nullptr);
    auto message = std::make_shared<ClientTeleportPlayerPacket>();
    message->EntityInstanceGuid = *destination;
    Send(message);
  };
  // No has no handler because nothing changes before the answer: unlike UseItem, this path starts
  // no cooldown that would have to be released.
  ShowConfirm("Use Teleport Scroll",
              "Teleport to <color=#00FF00FF>" + scroll->DestinationName +
                  "</color>?\n\nYour teleport scroll will be destroyed",
              "Yes", onYes, "No", nullptr);
}

}  // namespace varnhold

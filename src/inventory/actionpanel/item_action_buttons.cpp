/*
 * Runs four buttons of an item panel: the item's own action, destroy, dismantle and repair. Set
 * must come first: it keeps the panel's data, cast to its inventory form, and decides from the
 * item and stack whether the button shows. PerformAction reads item and stack again from that kept
 * data, then calls the local player's bag, sends a packet or opens a popup whose callback does so.
 * The small helpers pass null through for missing data, so callers test their results once instead
 * of checking each step. Requests are sent without waiting here for an answer.
 */
#include "inventory/actionpanel/item_action_buttons.h"

#include "core/audio/sound_manager.h"
#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/services/inetwork_manager.h"
#include "core/threading/main_thread_timer.h"
#include "entities/players/player_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/inventory_queries.h"
#include "entities/players/name_controller.h"
#include "hud/appearance/change_avatar_view.h"
#include "inventory/actionpanel/faction_change_rules.h"
#include "inventory/bag_inventory_controller.h"
#include "shared/combat/effect_definition.h"
#include "ui/character_creation/name_validator_helpers.h"
#include "ui/framework/menu_manager.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/realms/faction_change_view.h"

namespace varnhold {

namespace {

// Null while there is no local player, so callers test the bag before they ask it for anything.
BagInventoryController* ActionButtonsLocalBag() {
  PlayerEntity* player = PlayerManager::LocalPlayer();
  return player ? player->GetController<BagInventoryController>() : nullptr;
}

// Null both for missing data and for a slot that is not an InventorySlot. The pointer shares
// ownership of the slot, so a popup callback that captures it keeps the stack alive after the
// panel moves on.
std::shared_ptr<InventorySlot> ActionButtonsStack(const InventoryActionButtonData* data) {
  return data ? std::dynamic_pointer_cast<InventorySlot>(data->InventorySlot) : nullptr;
}

// Accepts a slot of another kind than InventorySlot, so an item can be found where
// ActionButtonsStack gives null. Code that needs both has to test both.
std::shared_ptr<Item> ActionButtonsItem(const InventoryActionButtonData* data) {
  if (!data || !data->InventorySlot) return nullptr;
  return std::dynamic_pointer_cast<Item>(InventorySlotExtensions::GetItemDefinition(*data->InventorySlot));
}

void ActionButtonsShowActive(ActionButton& button, bool shown) {
  if (button.ButtonView) button.ButtonView->object().SetActive(shown);
}

// Asks a question or shows a text. Without `cancel` there is a single button, and a null `onOk`
// makes that button do nothing more here. If the popup is missing, the question is logged and
// `onOk` is not run, so nothing is destroyed or sent unasked.
void ActionButtonsDialog(const std::string& title, const std::string& message, const std::string& ok,
                         std::function<void()> onOk, std::optional<std::string> cancel) {
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog) {
    Logger::Instance().LogError("The dialog popup is missing; \"" + title + "\" is not asked");
    return;
  }
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = title;
  data->Message = message;
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{ok, std::move(onOk)};
  if (cancel) data->CancelButton = PopupDialogViewPopupData::ButtonProperties{*cancel, nullptr};
  data->EnableContextClose = true;
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

// Like ActionButtonsDialog, but the player has to type something. The typed text goes to `valid`;
// `onAccept` is called without it, so `valid` is the place where the wording is checked.
void ActionButtonsTyped(const std::string& title, const std::string& message,
                        std::function<bool(const std::string&)> valid, std::function<void()> onAccept) {
  PopupManager* popups = PopupManager::Instance();
  auto* typed = popups ? popups->GetPopup<InputFieldPopupSmallView>() : nullptr;
  if (!typed) {
    Logger::Instance().LogError("The typed confirmation is missing; \"" + title + "\" is not asked");
    return;
  }
  auto input = std::make_shared<InputFieldPopupSmallViewPopupData>();
  input->Title = title;
  input->Message = message;
  input->ConfirmButtonText = "Confirm";
  input->CharacterLimit = TypedConfirmation::kCharacterLimit;
  input->IsValid = std::move(valid);
  input->OnAcceptPressed = [onAccept](const std::string&) { onAccept(); };
  if (PopupWindow* shown = typed->Initialize(input)) shown->Show();
}

}  // namespace

// ---- the item's own action ---------------------------------------------------------------------

ItemActionButton::ItemActionButton() {
  _performCooldownTimer = std::make_unique<MainThreadTimer>(kPerformLockMs);
  // One shot per start: each performed action restarts the timer, and it must not keep firing and
  // switching the button on afterwards.
  _performCooldownTimer->SetAutoReset(false);
}

ItemActionButton::~ItemActionButton() {
  if (_performCooldownTimer) _performCooldownTimer->Dispose();
}

// Ends a running lock when the component goes. The pointer is kept, so the destructor calls
// Dispose again if both run.
void ItemActionButton::OnDestroy() {
  if (_performCooldownTimer) _performCooldownTimer->Dispose();
  ActionButton::OnDestroy();
}

// Derived afresh from the item's type on each call, so Set and PerformAction agree without storing
// it. Reading is a fallback: a readable item whose type already has an action keeps that action.
ActionTypes ItemActionButton::GetActionType() const {
  auto item = ActionButtonsItem(_inventoryActionButtonData.get());
  if (!item) return ActionTypes::None;
  const ActionTypes action = Attributes::GetAction(item->ItemData().Type);
  if (action == ActionTypes::None && item->IsReadable()) return ActionTypes::Read;
  return action;
}

// The result says whether the item has an action, not whether the button is visible. A socket item
// with no reference slot, for example, hides the button and still returns true.
bool ItemActionButton::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  ActionButton::Set(actionButtonData);
  _inventoryActionButtonData = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  const auto* data = _inventoryActionButtonData.get();
  ActionTypes a = GetActionType();
  bool shown = a != ActionTypes::None;
  // These two actions work on a second slot, so without a reference slot there is nothing to apply
  // the item to.
  if ((a == ActionTypes::Socket || a == ActionTypes::ApplySkin) && (!data || !data->ReferenceInventorySlot))
    shown = false;
  auto item = ActionButtonsItem(data);
  if (auto consumable = std::dynamic_pointer_cast<ConsumableItem>(item); consumable && !consumable->IsUseableInBag())
    shown = false;
  // Item and data are both non-null inside this block, because GetActionType gives None without an
  // item and an item is not found without data.
  if (shown) {
    if (a == ActionTypes::Equip && data->Equipped) a = ActionTypes::UnEquip;
    // Must run before the collection relabelling below, while `a` can still be Use. A collectable
    // with a Use action that is on cool-down is thus switched off first and labelled afterwards.
    SetInteractable(!(a == ActionTypes::Use && data->IsOnCooldown));
    // For a collectable this replaces the type's own label, in the same priority as PerformAction,
    // which also tests collections before the action. Keep the two in step, or the label will
    // promise something else than the press does.
    if (item->ItemData().CanAddToCollections) a = data->Equipped ? ActionTypes::UnEquip : ActionTypes::AddCollections;
    if (ButtonView && ButtonView->Text) ButtonView->Text->SetText(Attributes::GetDescription(a));
  }
  ActionButtonsShowActive(*this, shown);
  RefreshButtonState();
  return a != ActionTypes::None;
}

// Carries out the action and then locks the button until the timer fires. The early returns, for a
// missing stack, item or bag and for an action without a request, leave the button unlocked.
void ItemActionButton::PerformAction() {
  // A press during the lock (or while the use cool-down keeps the button off) sends nothing.
  if (!interactable()) return;
  ActionButton::PerformAction();
  const auto* data = _inventoryActionButtonData.get();
  auto stack = ActionButtonsStack(data);
  auto item = ActionButtonsItem(data);
  BagInventoryController* bag = ActionButtonsLocalBag();
  if (!stack || !item || !bag) return;
  // The stored action, not the relabelled one: an equipped piece still looks up Equip.
  const ActionTypes action = GetActionType();
  // Collectables bypass the switch entirely: a worn one is taken off, another goes to the
  // collection book, whatever action its type has.
  if (item->ItemData().CanAddToCollections) {
    PlayerEntity* local = PlayerManager::LocalPlayer();
    const auto* collections = local ? local->FindController<ICollectionAdder>() : nullptr;
    if (data->Equipped) bag->UnEquipItem(stack);
    else if (collections) collections->AddToCollections(stack);
    else Logger::Instance().LogError("No collection book to add item " + std::to_string(stack->ItemId) + " to");
  } else {
    switch (action) {
      case ActionTypes::None:
        break;
      case ActionTypes::Equip:
        if (data->Equipped) bag->UnEquipItem(stack);
        else bag->EquipItem(stack, data->Secondary);
        break;
      case ActionTypes::Socket:
        bag->SocketItem(stack, std::dynamic_pointer_cast<InventorySlot>(data->ReferenceInventorySlot),
                        data->ReferenceIndex);
        break;
      case ActionTypes::Use: {
        // Some consumables need an answer from the player first. TryHandleUseConsumableItem
        // returns true when it has taken over, and the plain use request is then left out.
        const auto consumable = std::dynamic_pointer_cast<ConsumableItem>(item);
        if (!consumable || !TryHandleUseConsumableItem(*consumable, stack)) bag->UseItem(stack);
        break;
      }
      case ActionTypes::Open:
        bag->OpenItem(stack);
        break;
      case ActionTypes::Teleport:
        bag->UseTeleportItem(stack);
        break;
      case ActionTypes::Read:
        // Reading sends no request: the text is shown with a Close button that has no callback,
        // and no cancel button.
        ActionButtonsDialog(item->ItemData().Name, item->ReadableText, "Close", nullptr, std::nullopt);
        break;
      default:
        // An action the bag has no request for (a skin chosen outside the wardrobe): nothing is sent.
        Logger::Instance().LogError("Item " + std::to_string(stack->ItemId) + " has an action with no request: " +
                                    std::to_string(static_cast<int>(action)));
        return;
    }
  }
  SetInteractable(false);
  RefreshButtonState();
  // The callback holds a Ref and tests it when the timer fires, since the button may be gone by
  // then.
  engine::Ref<ItemActionButton> self(this);
  _performCooldownTimer->Restart([self](engine::ThreadTimer*, const engine::ElapsedArgs&) {
    if (self) self->OnPerformLockElapsed();
  });
}

// True means "do not send the plain use request", which includes the cases where a popup is
// missing or the use is refused. Effects are tried in list order and the first avatar, name or
// faction change ends the search: with another effect first and ChangeName second, the name popup
// opens and UseItem is not called.
bool ItemActionButton::TryHandleUseConsumableItem(const ConsumableItem& item,
                                                  const std::shared_ptr<InventorySlot>& stack) {
  if (!stack) return false;
  for (const auto& effect : item.ConsumableItemData.Effects) {
    if (!effect) continue;
    if (effect->EffectType == EffectType::ChangeAvatar) {
      auto screen = std::make_shared<ChangeAvatarScreenData>();
      screen->ChangeAvatarItem = *stack;
      if (MenuManager* menus = MenuManager::Instance()) menus->ShowScreen(ScreenKeys::ChangeAvatarWindow, screen);
      return true;
    }
    if (effect->EffectType == EffectType::ChangeName) {
      PopupManager* popups = PopupManager::Instance();
      auto* typed = popups ? popups->GetPopup<InputFieldPopupSmallView>() : nullptr;
      if (!typed) {
        Logger::Instance().LogError("The name popup is missing; item " + std::to_string(stack->ItemId) + " is not used");
        // Returning false here would make PerformAction use the item without a name having been
        // chosen.
        return true;
      }
      PlayerEntity* local = PlayerManager::LocalPlayer();
      auto* names = local ? local->GetController<NameController>() : nullptr;
      // Empty when the player or the name is not known. It fills the input field and later serves
      // to recognise an unchanged name.
      const std::string current = names && names->Name() ? *names->Name() : std::string();
      auto input = std::make_shared<InputFieldPopupSmallViewPopupData>();
      input->Title = "Change Name";
      input->ConfirmButtonText = "Confirm";
      input->InputFieldText = current;
      input->CharacterLimit = 12;
      input->IsValid = [](const std::string& name) { return NameValidatorHelpers::ValidateNameAndShowPopup(name); };
      // Captures by value, because the popup answers after this function has returned.
      input->OnAcceptPressed = [stack, current](const std::string& entered) {
        ConfirmNameChange(stack, current, entered);
      };
      if (PopupWindow* shown = typed->Initialize(input)) shown->Show();
      return true;
    }
    if (effect->EffectType == EffectType::ChangeFaction) {
      PopupManager* popups = PopupManager::Instance();
      if (!popups) {
        Logger::Instance().LogError("No popups; item " + std::to_string(stack->ItemId) + " is not used");
        return true;
      }
      // An absent or an empty reason both mean that the change is allowed. The rules are tested
      // before the faction popup opens, so a refused player sees the reason instead of a choice.
      if (const auto reason = CanUseChangeFactionEffect(); reason && !reason->empty()) {
        popups->ShowInfoPopup(*reason, true);
        return true;
      }
      auto* factions = popups->GetPopup<FactionChangeView>();
      if (!factions) {
        Logger::Instance().LogError("The faction change popup is missing; item " + std::to_string(stack->ItemId) +
                                    " is not used");
        return true;
      }
      auto data = std::make_shared<FactionChangeViewData>();
      data->InventorySlot = *stack;
      if (PopupWindow* shown = factions->Initialize(data)) shown->Show();
      return true;
    }
  }
  return false;
}

std::optional<std::string> ItemActionButton::CanUseChangeFactionEffect() {
  return FactionChangeRules::Check(FactionChangeRules::OfLocalPlayer());
}

// Second step of a name change, after the name was entered. An unchanged name ends it without a
// question or a packet. The comparison is exact, so going from "Arin" to "arin" counts as a
// change.
void ItemActionButton::ConfirmNameChange(const std::shared_ptr<InventorySlot>& stack, const std::string& currentName,
                                         const std::string& enteredName) {
  if (!stack || enteredName == currentName) return;
  // The packet is built when the player confirms, so it works from a clone taken now and not from
  // the live stack.
  auto named = stack->CloneSlot();
  ActionButtonsDialog(
      "Change Name",
      "Changing your name will consume your <color=#00FFFFFF>Name Change Scroll</color>, are you sure you want to "
      "continue?",
      "Confirm",
      [named, enteredName] {
        auto message = std::make_shared<ClientUseNameChangeBagItemPacket>();
        message->InventorySlot.Set(named);
        message->Name = enteredName;
        INetworkManager::Send(message);
      },
      std::string("Cancel"));
}

// Reads the cool-down from the data held now, not from the moment of the press. If the item is
// cooling down, the end of the lock leaves the button off.
void ItemActionButton::OnPerformLockElapsed() {
  const bool coolingDown = _inventoryActionButtonData && _inventoryActionButtonData->IsOnCooldown;
  if (!coolingDown) SetInteractable(true);
  RefreshButtonState();
}

// Changes the flag alone; callers follow it with RefreshButtonState so that the drawing catches
// up.
void ItemActionButton::SetInteractable(bool interactable) {
  if (ButtonView && ButtonView->Button) ButtonView->Button->interactable = interactable;
}

void ItemActionButton::RefreshButtonState() {
  if (!ButtonView || !ButtonView->Button) return;
  // Switched off and on, so that its drawn state follows a changed flag at once.
  ButtonView->Button->SetEnabled(false);
  ButtonView->Button->SetEnabled(true);
}

std::string ItemActionButton::label() const {
  return ButtonView && ButtonView->Text ? ButtonView->Text->text : std::string();
}

// False as well when the view or its button is missing, which makes PerformAction do nothing
// without a view.
bool ItemActionButton::interactable() const { return ButtonView && ButtonView->Button && ButtonView->Button->interactable; }

// ---- destroy ------------------------------------------------------------------------------------

bool DestroyActionButton::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  ActionButton::Set(actionButtonData);
  _inventoryActionButtonData = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  const auto* data = _inventoryActionButtonData.get();
  auto item = ActionButtonsItem(data);
  auto stack = ActionButtonsStack(data);
  // `data` needs no test of its own: a non-null item already proves it. Worn pieces are excluded,
  // so they have to be taken off before they can be destroyed.
  bool shown = item && stack && item->ItemData().Destroyable && !data->Equipped;
  if (shown) {
    // A piece that can be dismantled is offered the dismantle button instead.
    // DismantleActionButton::Set asks the same CanDismantle question, so the two buttons are not
    // shown together for one item.
    if (auto piece = std::dynamic_pointer_cast<EquipableItem>(item);
        piece && piece->EquipableItemDataValue.CanDismantle(*stack, data->Equipped))
      shown = false;
  }
  ActionButtonsShowActive(*this, shown);
  return shown;
}

// First of three steps: the amount dialog opens here, OnConfirmDestroy then asks for confirmation,
// and Destroy sends the request. Nothing is destroyed until the last one.
void DestroyActionButton::PerformAction() {
  ActionButton::PerformAction();
  auto stack = ActionButtonsStack(_inventoryActionButtonData.get());
  if (!stack) return;
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<ItemAmountDialogView>() : nullptr;
  if (!dialog) {
    Logger::Instance().LogError("The amount dialog is missing; item " + std::to_string(stack->ItemId) +
                                " is not destroyed");
    return;
  }
  engine::Ref<DestroyActionButton> self(this);
  auto data = std::make_shared<ItemAmountDialogViewPopupData>(AmountPopupType::Destroy, stack,
                                                              [self](std::int32_t amount) {
                                                                if (self) self->OnConfirmDestroy(amount);
                                                              });
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

// `nameInColour` goes in as it is, so it must already carry its colour tags. An amount of 3 reads
// as the name followed by x3; `typed` adds the line that asks for the word.
std::string DestroyActionButton::ConfirmMessage(const std::string& nameInColour, std::int32_t amount, bool typed) {
  std::string message = "Are you sure you want to permanently destroy " + nameInColour + " <color=#00FFFFFF>x" +
                        std::to_string(amount) + "</color> ?";
  if (typed) message += " \n\nPlease type <color=orange>CONFIRM</color> to continue.";
  return message;
}

void DestroyActionButton::OnConfirmDestroy(std::int32_t amount) {
  auto stack = ActionButtonsStack(_inventoryActionButtonData.get());
  auto item = ActionButtonsItem(_inventoryActionButtonData.get());
  if (!stack || !item) return;
  // The clone carries the chosen amount on to DestroyItem, while the bag's own stack keeps its
  // count.
  std::shared_ptr<InventorySlot> clone = stack->CloneSlot();
  clone->ItemCount = amount;
  // Compares by enum order: Mythical and whatever is declared above it need the typed word, lower
  // rarities a plain Yes. A new rarity must be placed in the enum with this in mind.
  const bool typed = item->ItemData().Rarity >= ItemRarity::Mythical;
  const std::string message = ConfirmMessage(InventorySlotExtensions::GetNameInColour(*clone), amount, typed);
  engine::Ref<DestroyActionButton> self(this);
  auto destroy = [self, clone] {
    if (self) self->Destroy(clone);
  };
  if (typed) ActionButtonsTyped("Destroy item", message, &DestroyActionButton::IsValidToDelete, destroy);
  else ActionButtonsDialog("Destroy Item", message, "Yes", destroy, std::string("No"));
}

bool DestroyActionButton::IsValidToDelete(const std::string& input) { return TypedConfirmation::Validate(input); }

// Last step, reached from the confirmation. `inventorySlot` is the clone, whose ItemCount is the
// amount to destroy and not the size of the stack.
void DestroyActionButton::Destroy(const std::shared_ptr<InventorySlot>& inventorySlot) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound("ui_destroy_item");
  if (BagInventoryController* bag = ActionButtonsLocalBag()) bag->DestroyItem(inventorySlot);
}

// ---- dismantle ----------------------------------------------------------------------------------

namespace {

// Null for anything that is not equipment, which hides the dismantle and repair buttons for it.
std::shared_ptr<EquipableItem> ActionButtonsPiece(const InventoryActionButtonData* data) {
  return std::dynamic_pointer_cast<EquipableItem>(ActionButtonsItem(data));
}

}  // namespace

bool DismantleActionButton::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  ActionButton::Set(actionButtonData);
  _inventoryActionButtonData = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  auto piece = ActionButtonsPiece(_inventoryActionButtonData.get());
  auto stack = ActionButtonsStack(_inventoryActionButtonData.get());
  // The order of the tests matters: `piece` is non-null only if the data is, so the data can be
  // read in the last term.
  const bool shown =
      piece && stack && piece->EquipableItemDataValue.CanDismantle(*stack, _inventoryActionButtonData->Equipped);
  ActionButtonsShowActive(*this, shown);
  return shown;
}

bool DismantleActionButton::IsValidToDelete(const std::string& input) { return TypedConfirmation::Validate(input); }

// Lists what dismantling yields, one line per part in the part's rarity colour. A count of 3 adds
// x3 after the name; a count of 1 shows the name alone.
std::string DismantleActionButton::DismantleMessage(const EquipableItem& item) {
  std::string message = "Dismantling this item will give";
  for (const ItemAmountDefinition& part : item.EquipableItemDataValue.DismantledItems) {
    ItemAmountDefinition link = part;
    auto* definitions = ItemDefinitionManager::Instance();
    auto partItem = definitions ? definitions->GetItemDefinition(link.GetItemId()) : nullptr;
    const std::string name = partItem ? partItem->ItemData().Name : std::string();
    // White, kept for a part whose definition is not found; its line then has an empty name.
    std::string colour = "FFFFFFFF";
    if (partItem) {
      // The colour lookup takes a slot rather than an item, so a temporary slot is filled with the
      // part's id and definition.
      InventorySlot probe;
      probe.ItemId = link.GetItemId();
      probe.SetItem(partItem);
      colour = InventorySlotExtensions::GetRarityColorHtml(probe);
    }
    if (part.ItemCount >= 2) {
      message += "\n<color=#" + colour + ">" + name + "</color> <color=#00FFFFFF>x" + std::to_string(part.ItemCount) +
                 "</color>";
    } else {
      message += "\n<color=#" + colour + ">" + name + "</color>";
    }
  }
  message += "\nDo you wish to continue?";
  return message;
}

void DismantleActionButton::PerformAction() {
  ActionButton::PerformAction();
  auto piece = ActionButtonsPiece(_inventoryActionButtonData.get());
  auto stack = ActionButtonsStack(_inventoryActionButtonData.get());
  if (!piece || !stack) return;
  // Captures the stack and not the button, so the confirmation works even if the panel has changed
  // or gone in the meantime. The loading popup goes up before the packet is sent.
  auto send = [stack] {
    if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
    auto message = std::make_shared<ClientDismantleBagItemPacket>();
    message->InventorySlotToDismantle.Set(stack);
    INetworkManager::Send(message);
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound("ui_dismantle_item");
  };
  std::string message = DismantleMessage(*piece);
  // The same rarity limit as for destroying: from Mythical upwards the word has to be typed.
  if (piece->ItemData().Rarity >= ItemRarity::Mythical) {
    message += "\n\nPlease type <color=orange>CONFIRM</color> to continue.";
    ActionButtonsTyped("Confirm Dismantle", message, &DismantleActionButton::IsValidToDelete, send);
  } else {
    ActionButtonsDialog("Confirm Dismantle", message, "Confirm", send, std::string("Cancel"));
  }
}

// ---- repair -------------------------------------------------------------------------------------

namespace {

// The repair material is the first dismantling part whose sub-category is Parts or Processed, so
// the order of DismantledItems decides between several. Parts without a known definition are
// skipped, and null means the piece cannot be repaired this way. The pointer leads into the
// piece's own list, so the piece must outlive it.
const ItemAmountDefinition* RepairMaterialOf(const EquipableItem& piece) {
  auto* definitions = ItemDefinitionManager::Instance();
  for (const ItemAmountDefinition& part : piece.EquipableItemDataValue.DismantledItems) {
    auto item = definitions ? definitions->GetItemDefinition(part.GetItemId()) : nullptr;
    if (!item) continue;
    const ItemSubCategory sub = item->ItemData().ItemSubCategory;
    if (sub == ItemSubCategory::Parts || sub == ItemSubCategory::Processed) return &part;
  }
  return nullptr;
}

}  // namespace

// Rounds up, so that the last unit may be partly wasted but the piece becomes whole. If one unit
// restores 30, a piece at 35 of 100 misses 65, and (65 + 29) / 30 gives 3. A durability at or
// above the maximum gives 0.
std::int32_t RepairActionButton::UnitsNeeded(std::int32_t maxDurability, std::int32_t durability) {
  // GetRepairAmount is a method of the item data, so a temporary with just the maximum set is
  // enough to ask it. The floor of 1 prevents a division by zero.
  EquipableItemData data;
  data.MaxDurability = maxDurability;
  const std::int64_t perUnit = std::max<std::int64_t>(data.GetRepairAmount(), 1);
  // Subtracts in 64 bits, so extreme values cannot overflow before the result is held at 0 or
  // above.
  const std::int64_t missing = std::max<std::int64_t>(static_cast<std::int64_t>(maxDurability) - durability, 0);
  return static_cast<std::int32_t>((missing + perUnit - 1) / perUnit);
}

bool RepairActionButton::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  ActionButton::Set(actionButtonData);
  _inventoryActionButtonData = std::dynamic_pointer_cast<InventoryActionButtonData>(actionButtonData);
  auto piece = ActionButtonsPiece(_inventoryActionButtonData.get());
  auto stack = ActionButtonsStack(_inventoryActionButtonData.get());
  // Shows for a damaged piece that has a repair material: 99 of 100 qualifies, 100 of 100 does
  // not. Owning the material is not required here; PerformAction tells the player if it is
  // lacking.
  const bool shown = piece && stack && piece->EquipableItemDataValue.HasDurability &&
                     stack->Durability < piece->EquipableItemDataValue.MaxDurability && RepairMaterialOf(*piece);
  ActionButtonsShowActive(*this, shown);
  return shown;
}

void RepairActionButton::PerformAction() {
  ActionButton::PerformAction();
  auto piece = ActionButtonsPiece(_inventoryActionButtonData.get());
  auto stack = ActionButtonsStack(_inventoryActionButtonData.get());
  BagInventoryController* bag = ActionButtonsLocalBag();
  const ItemAmountDefinition* material = piece ? RepairMaterialOf(*piece) : nullptr;
  // A null piece gives a null material, so passing this test also proves `piece` for the lines
  // below.
  if (!stack || !material || !bag) return;
  auto materialStack = std::make_shared<InventorySlot>();
  materialStack->ItemId = material->GetItemId();
  materialStack->ItemCount = 1;
  const auto held = bag->GetAllItemsOfId(materialStack->ItemId);
  // No held stack counts as owning none, which leads to the message below instead of the amount
  // dialog.
  const std::int32_t owned = held ? held->ItemCount : 0;
  PopupManager* popups = PopupManager::Instance();
  if (owned <= 0) {
    if (popups) {
      popups->ShowInfoPopup("<color=#" + InventorySlotExtensions::GetRarityColorHtml(*materialStack) + ">" +
                            InventorySlotExtensions::GetItemDefinition(*materialStack)->ItemData().Name +
                            "</color> are required to repair this item");
    }
    return;
  }
  // Offers no more than the player owns and no more than the repair can use. With 3 needed, owning
  // 2 gives 2 and owning 50 gives 3.
  materialStack->ItemCount =
      std::min(owned, UnitsNeeded(piece->EquipableItemDataValue.MaxDurability, stack->Durability));
  auto* dialog = popups ? popups->GetPopup<ItemAmountDialogView>() : nullptr;
  if (!dialog) {
    Logger::Instance().LogError("The amount dialog is missing; item " + std::to_string(stack->ItemId) +
                                " is not repaired");
    return;
  }
  // The dialog gets both the material stack and the damaged one. The callback captures just the
  // damaged stack, and its amount is the number of material units to spend, not durability points.
  auto data = std::make_shared<RepairItemAmountDialogViewPopupData>(
      AmountPopupType::Repair, materialStack, stack, [stack](std::int32_t amount) {
        if (PopupManager* shown = PopupManager::Instance()) shown->ShowLoading();
        auto message = std::make_shared<ClientRepairBagItemPacket>();
        message->UseRepairItemCount = amount;
        message->InventorySlotToRepair.Set(stack);
        INetworkManager::Send(message);
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound("ui_repair_item");
      });
  if (PopupWindow* shown = dialog->Initialize(data)) shown->Show();
}

}  // namespace varnhold

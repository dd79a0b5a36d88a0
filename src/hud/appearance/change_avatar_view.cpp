/*
 * Runs one visit to the appearance screen, from snapshot to sending or undoing. Show keeps the
 * player's shared record together with a copy of it, and the preview then edits the shared one in
 * place. ApplyChanges asks for confirmation, and SendChanges sends the edited looks and drops the
 * snapshot. Every other way out goes through RestoreUnsentLooks, so a held snapshot means that the
 * edits are still unsent.
 */
#include "hud/appearance/change_avatar_view.h"

#include "core/definitions/item_definition_manager.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "core/threading/routine_utils.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_mount_controller.h"
#include "net/network_manager.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {


// Gives an empty name when the definitions or the item are missing, so the confirmation text can
// still be put together.
std::string ItemName(std::int32_t itemId) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  std::shared_ptr<IItem> item = items ? items->GetItemDefinition(itemId) : nullptr;
  return item ? item->ItemData().Name : std::string();
}

}  // namespace

// Copies the looks alone, so that an undo does not roll back other values of the record that
// changed during the visit. A further look that the screen can edit has to be added here, or
// leaving would not undo it.
void ChangeAvatarView::CopyLooks(const CharacterData& from, CharacterData& to) {
  to.ClassType = from.ClassType;
  to.HairIndex = from.HairIndex;
  to.ClothesTopIndex = from.ClothesTopIndex;
  to.ClothesBottomIndex = from.ClothesBottomIndex;
  to.SkinType = from.SkinType;
  to.BodyType = from.BodyType;
}

// Null both when no component is assigned and when the assigned one does not implement the
// interface.
IWardrobePreview* ChangeAvatarView::Preview() const {
  return _wardrobeActionPanelView ? dynamic_cast<IWardrobePreview*>(_wardrobeActionPanelView.get()) : nullptr;
}

void ChangeAvatarView::Show(std::shared_ptr<IScreenData> screenData) {
  // Shown again over an earlier visit: what that visit left unsent goes back first.
  RestoreUnsentLooks();
  ScreenView::Show(screenData);
  PlayerEntity* player = PlayerManager::LocalPlayer();
  if (auto* mounts = player ? player->GetController<PlayerMountController>() : nullptr) {
    mounts->ForceDismount(false);
  }
  auto data = std::dynamic_pointer_cast<ChangeAvatarScreenData>(screenData);
  if (!data) Logger::Instance().LogError("The appearance screen was opened without the item to use");
  _changeAvatarInventorySlot = data ? data->ChangeAvatarItem : InventorySlot{};
  _playerRecord = player ? player->CharacterData() : nullptr;
  // A copy by value, taken before the early returns below. With HairIndex 2 here and 5 after some
  // steps, leaving unsent puts 2 back.
  if (_playerRecord) _recordAtShow = *_playerRecord;
  IWardrobePreview* preview = Preview();
  if (!preview) {
    Logger::Instance().LogError("The appearance screen has no preview");
    return;
  }
  preview->SelectInventorySlot(nullptr);
  if (!player) {
    Logger::Instance().LogError("The appearance screen opened without a local player");
    return;
  }
  preview->SetSkin(*player, true, PreviewShowsEquipment);
  // SetSkin must come before this, as the routine applies the record it stored. The routine is
  // started on the preview component, not on this view.
  RoutineUtils::StartThrowingRoutine(*_wardrobeActionPanelView, preview->SetPlayer());
}

void ChangeAvatarView::ApplyChanges() {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) {
    Logger::Instance().LogError("No popups to confirm the appearance change with");
    return;
  }
  // The answer comes later, when the view may be gone, hence the Ref. Declining has no callback
  // here: the edits stay on the preview and the snapshot is kept.
  engine::Ref<ChangeAvatarView> self(this);
  ConfirmDialogRequest request;
  request.title = "Update Appearance";
  request.text = "Apply avatar changes?\n\n Your <color=#00FF00FF>" +
                 ItemName(_changeAvatarInventorySlot.ItemId) + "</color> will be consumed";
  request.confirmButton = "Yes";
  request.cancelButton = "No";
  request.onConfirm = [self] {
    if (self) self->SendChanges();
  };
  popups->ShowConfirmDialog(request);
}

void ChangeAvatarView::SendChanges() {
  std::shared_ptr<CharacterData> record =
      _characterDataComponent ? _characterDataComponent->GetCharacterDataModel() : nullptr;
  NetworkManager* network = NetworkManager::Instance();
  // An ItemId of 0 counts as no item. Returning here keeps the snapshot, so leaving the screen
  // afterwards still undoes the edits.
  if (!record || !network || _changeAvatarInventorySlot.ItemId == 0) {
    Logger::Instance().LogError("The appearance change has no record, item or session to send with");
    return;
  }
  // Only the item and its place: the server reads the rest from its own bag.
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = _changeAvatarInventorySlot.ItemId;
  slot->SlotId = _changeAvatarInventorySlot.SlotId;
  slot->ItemCount = 1;
  auto request = std::make_shared<ClientUseChangeCharacterBagItemPacket>();
  request->InventorySlot.Set(slot);
  // The packet gets its own copy, so later changes to the live record cannot alter what it
  // carries.
  request->CharacterData = std::make_shared<CharacterData>(*record);
  INetworkManager::Send(request);
  // Sent: the edited looks stay.
  _recordAtShow.reset();
  _playerRecord.reset();
  // Closing comes after both resets: if it hides this view, Hide finds no snapshot and leaves the
  // sent looks alone.
  if (MenuManager* menus = MenuManager::Instance()) menus->CloseScreens();
}

// Clearing both members makes a repeated call harmless, for instance Hide followed by OnDestroy.
void ChangeAvatarView::RestoreUnsentLooks() {
  if (_playerRecord && _recordAtShow) CopyLooks(*_recordAtShow, *_playerRecord);
  _recordAtShow.reset();
  _playerRecord.reset();
}

void ChangeAvatarView::Hide() {
  RestoreUnsentLooks();
  ScreenView::Hide();
}

// Covers a view that is destroyed without having been hidden first.
void ChangeAvatarView::OnDestroy() {
  RestoreUnsentLooks();
  ScreenView::OnDestroy();
}

}  // namespace varnhold

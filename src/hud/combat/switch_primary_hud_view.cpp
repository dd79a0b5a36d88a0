/*
 * Shows which secondary weapon pieces a swap would bring up, and sends the swap request. The spawn
 * and destroy hooks set and clear the equipment controller; Refresh reads its slots and turns each
 * kind into an icon or an empty image. SwitchPrimary takes the images' enabled state as the sign
 * that there is something to swap, so it depends on the last Refresh. A press starts the cooldown,
 * and the completion event or the player's death finishes it.
 */
#include "hud/combat/switch_primary_hud_view.h"

#include "core/events/entity_event_data.h"
#include "core/events/event_data.h"
#include "entities/network/send_to_server.h"
#include "hud/badges/badge.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "hud/local/hud_items.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// The item shown for a secondary slot of that kind: the first one the item definitions know. A piece
// without a definition (the definitions' placeholder has no kind) shows as none.
std::shared_ptr<Item> SecondaryOf(const std::vector<std::shared_ptr<EquipmentInventorySlot>>& slots,
                                  ItemTypes itemType) {
  // Primary slots and null entries are passed over. A missing definition is logged and the search
  // goes on, so a later slot of the wanted kind can still be shown.
  for (const auto& slot : slots) {
    if (!slot || !slot->Secondary) continue;
    std::shared_ptr<Item> item = HudItemOf(slot->ItemId);
    if (!item || item->ItemData().Type == ItemTypes::None) {
      Logger::Instance().LogError("The weapon switch has no item definition for the secondary item " +
                                  std::to_string(slot->ItemId));
      continue;
    }
    if (item->ItemData().Type == itemType) return item;
  }
  return nullptr;
}

// The enabled flag set here is what Shown reads when the button is pressed. Clearing asks for
// alpha 0.5 with zero duration, so the next item fades from half to full over 0.5 seconds.
void ShowIcon(engine::Image* image, const std::shared_ptr<Item>& item) {
  if (!image) return;
  if (item) {
    image->SetEnabled(true);
    image->sprite = item->Icon();
    image->CrossFadeAlpha(1, SwitchPrimaryHUDView::IconFadeSeconds, true);
    return;
  }
  image->sprite = nullptr;
  image->SetEnabled(false);
  image->CrossFadeAlpha(SwitchPrimaryHUDView::EmptyIconAlpha, 0, true);
}

bool Shown(const engine::Image* image) { return image && image->enabled(); }

}  // namespace

void SwitchPrimaryHUDView::Start() {
  _coolDown = GetComponent<ButtonCoolDownView>();
  LocalPlayerWidget::Start();
}

std::vector<LocalPlayerWidget::Subscription> SwitchPrimaryHUDView::LocalPlayerSubscriptions() {
  return {{EventType::EquipmentInventoryModified,
           EventAction<IEventData>(this, &SwitchPrimaryHUDView::OnEquipmentModified)},
          {EventType::SwitchWeaponCoolDownComplete,
           EventAction<IEventData>(this, &SwitchPrimaryHUDView::OnCoolDownComplete)},
          {EventType::CharacterStateUpdated,
           EventAction<IEventData>(this, &SwitchPrimaryHUDView::OnCharacterStateUpdated)}};
}

void SwitchPrimaryHUDView::OnLocalPlayerSpawned(INetworkEntity& player) {
  _equipment = HudServices::ControllerOf<IEquipmentInventoryController>(&player);
}

void SwitchPrimaryHUDView::OnLocalPlayerDestroyed(INetworkEntity&) { _equipment = nullptr; }

void SwitchPrimaryHUDView::Refresh() {
  const auto slots =
      _equipment ? _equipment->EquippedSlots() : std::vector<std::shared_ptr<EquipmentInventorySlot>>{};
  const std::shared_ptr<Item> mainHand = SecondaryOf(slots, ItemTypes::MainHand);
  const std::shared_ptr<Item> offHand = SecondaryOf(slots, ItemTypes::OffHand);
  // With only an off-hand piece, the placeholder is hidden, the main-hand image is switched off
  // and the off-hand icon shows.
  SetBadge(Placeholder, !mainHand && !offHand);
  ShowIcon(MainhandImage, mainHand);
  ShowIcon(OffhandImage, offHand);
}

void SwitchPrimaryHUDView::SwitchPrimary() {
  if (!Shown(MainhandImage) && !Shown(OffhandImage)) return;
  if (_coolDown && _coolDown->IsCoolingDown) return;
  SendToServer(std::make_shared<ClientSwitchPrimaryAndSecondaryPacket>());
  // The wait starts with the request, not with the server's answer, so further presses send
  // nothing while it runs.
  if (_coolDown) _coolDown->StartCoolDown(PlayerConstants::WeaponSwitchWaitSeconds);
}

void SwitchPrimaryHUDView::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data) {
  const auto* state = dynamic_cast<const CharacterStateUpdatedEventData*>(data.get());
  // The cast gives null for missing or different event data, which leaves the cooldown as it is.
  if (state && state->CharacterState == CharacterState::Dead) CompleteCoolDown();
}

void SwitchPrimaryHUDView::CompleteCoolDown() {
  if (_coolDown) _coolDown->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Normal, true);
}

}  // namespace varnhold

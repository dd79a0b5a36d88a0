/*
 * Keeps the client's copy of the bank in step with the server: SetData fills the container, and
 * add and destroy packets then change it. Activate refreshes the capacity and subscribes both
 * packet handlers on the entity's observer; Deactivate removes the same two. Each handler updates
 * the container first, then sends BankInventoryModified and ends in ShowMoved, which deals with
 * the banner, the loading popup and the sound.
 */
#include "inventory/bank_inventory_controller.h"

#include <string>

#include "core/audio/sound_manager.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "entities/network/network_entity.h"
#include "entities/players/player_social_sources.h"
#include "inventory/controllers/inventory_extensions.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// The container asks for definitions at every add; the manager may come and go with its scene.
class BankInventoryController::Definitions : public IItemDefinitionManager {
 public:
  std::shared_ptr<IItem> GetItemDefinition(std::int32_t serverId) override {
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    return items ? items->GetItemDefinition(serverId) : nullptr;
  }
};

// The container is built on *_definitions, so _definitions must stay declared before _data:
// members are built in declaration order and destroyed in reverse, which lets the container go
// first.
BankInventoryController::BankInventoryController()
    : _definitions(std::make_unique<Definitions>()),
      _data(std::make_unique<InventoryData<InventorySlot>>(*_definitions, Logger::Instance(), true,
                                                           PlayerConstants::BankStorageNonMember, true, true)) {}

// Defaulted here rather than in the header because destroying the unique_ptr needs the complete
// Definitions class.
BankInventoryController::~BankInventoryController() = default;

// The membership is read at this moment; within this class a later change reaches the container
// only at the next SetData or Activate.
void BankInventoryController::SetData(SlotList slots) {
  _data->SetInventoryLimit(GetInventoryLimitSize());
  _data->SetInventoryItems(slots);
}

std::int32_t BankInventoryController::GetInventoryLimitSize() const {
  const auto* membership =
      NetworkEntity() ? NetworkEntity()->FindController<IPlayerMembershipSource>() : nullptr;
  return membership && membership->IsMembershipActive() ? PlayerConstants::BankStorageMember
                                                        : PlayerConstants::BankStorageNonMember;
}

bool BankInventoryController::HasSpaceForItem(const InventorySlot& inventorySlot) {
  // The container asks for a shared stack, so the caller's slot is copied. With room for 30, a
  // stack of 50 fails, as 30 >= 50 is false.
  auto copy = std::make_shared<InventorySlot>(inventorySlot);
  return _data->HowManyItemsCanAdd(copy) >= inventorySlot.ItemCount;
}

void BankInventoryController::Activate() {
  _data->SetInventoryLimit(GetInventoryLimitSize());
  // The observer is stored so that Deactivate unsubscribes from the very one used here, whatever
  // NetworkEntity() returns by then.
  _packetInstanceObserver = NetworkEntity() ? NetworkEntity()->PacketInstanceObserver() : nullptr;
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerAddBankItemsPacket>(
      PacketAction(this, &BankInventoryController::OnAddBankItems));
  _packetInstanceObserver->Subscribe<ServerDestroyBankItemsPacket>(
      PacketAction(this, &BankInventoryController::OnDestroyBankItems));
}

void BankInventoryController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerAddBankItemsPacket>(
      PacketAction(this, &BankInventoryController::OnAddBankItems));
  _packetInstanceObserver->Unsubscribe<ServerDestroyBankItemsPacket>(
      PacketAction(this, &BankInventoryController::OnDestroyBankItems));
  _packetInstanceObserver = nullptr;
}

void BankInventoryController::OnAddBankItems(const std::shared_ptr<ServerPacket>& packet) {
  // The cast is unchecked: it holds because this handler is subscribed for
  // ServerAddBankItemsPacket alone.
  const auto& message = static_cast<const ServerAddBankItemsPacket&>(*packet);
  _data->AddItems(message.InventorySlots, true);
  EntityEventSystem::SendEvent(EventType::BankInventoryModified, NetworkEntity());
  ShowMoved(InfoTypes::ItemDeposited, message.InventorySlots, "ui_deposit_item");
}

void BankInventoryController::OnDestroyBankItems(const std::shared_ptr<ServerPacket>& packet) {
  const auto& message = static_cast<const ServerDestroyBankItemsPacket&>(*packet);
  _data->DestroyItems(message.InventorySlots);
  EntityEventSystem::SendEvent(EventType::BankInventoryModified, NetworkEntity());
  ShowMoved(InfoTypes::ItemWithdrawn, message.InventorySlots, "ui_withdraw_item");
}

void BankInventoryController::ShowMoved(InfoTypes text, const SlotList& slots, const char* sound) {
  PopupManager* popups = PopupManager::Instance();
  std::shared_ptr<InventorySlot> first;
  // Stacks of 5 and 7 give the first one's name with 12; the sum is 64-bit so that adding large
  // counts does not overflow.
  std::int64_t total = 0;
  for (const auto& slot : slots) {
    if (!slot) continue;
    if (!first) first = slot;
    total += slot->ItemCount;
  }
  if (popups && first) {
    const std::string name = InventorySlotExtensions::GetNameInColour(*first);
    popups->ShowInfoPopup(InfoText(text, std::vector<std::string>{name, std::to_string(total)}));
  }
  // Outside the banner's condition, so an answer without a usable stack still ends the loading
  // state.
  if (popups) popups->HideLoading();
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(sound, nullptr, true);
}

}  // namespace varnhold

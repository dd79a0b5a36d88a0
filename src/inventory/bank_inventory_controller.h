#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/npcs/npc_services.h"
#include "shared/inventory/inventory_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// The local player's bank: empty until the bank NPC sends its content, then following the server's
// deposit and withdraw answers. Its capacity is what the player's membership allows; the answers always
// reach the container (adds above the capacity included), so the copy stays the server's.
class BankInventoryController : public Controller, public INpcBankInventory {
 public:
  using SlotList = std::vector<std::shared_ptr<InventorySlot>>;

  BankInventoryController();
  ~BankInventoryController() override;

  InventoryData<InventorySlot>& Data() { return *_data; }
  const InventoryData<InventorySlot>& Data() const { return *_data; }
  // Replaces the content with what the bank sent, the capacity set again from the membership.
  void SetData(SlotList slots) override;

  // The member's capacity while the player's membership is active, else the standard one.
  std::int32_t GetInventoryLimitSize() const override;
  // Whether the whole count of the stack fits in the bank.
  bool HasSpaceForItem(const InventorySlot& inventorySlot);

  void Activate() override;
  void Deactivate() override;

  void OnAddBankItems(const std::shared_ptr<ServerPacket>& packet);
  void OnDestroyBankItems(const std::shared_ptr<ServerPacket>& packet);

 private:
  // The banner of a deposit or withdrawal: the first stack's item in its colour, the sum of the counts.
  static void ShowMoved(InfoTypes text, const SlotList& slots, const char* sound);

  class Definitions;
  std::unique_ptr<Definitions> _definitions;
  std::unique_ptr<InventoryData<InventorySlot>> _data;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
};

}  // namespace varnhold

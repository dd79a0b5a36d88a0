#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_type.h"
#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/players/bag_item_reads.h"
#include "entities/players/stats_inputs.h"
#include "hud/bag/bag_screen_data.h"
#include "shared/inventory/inventory_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/server_packet.h"
#include "shared/packets/skinned_slot.h"

namespace varnhold {

class ConsumableItem;
class IEventData;

// One player's bag, owned by the game server: the server's bag messages are applied to the container and
// announced on the entity's events, and the player's item actions become requests with their checks and
// confirmations. Equipped items and special bag items stay in the bag without taking room.
class BagInventoryController : public Controller,
                               public IBagItemLookup,
                               public IBagInventoryController,
                               public IBagItemTotals {
 public:
  using SlotPtr = std::shared_ptr<InventorySlot>;
  using SlotList = std::vector<SlotPtr>;
  static constexpr std::int32_t kSlotLimit = 48;

  // The spawn message's stacks; they reach the container when the entity starts its controllers.
  explicit BagInventoryController(SlotList initialBagInventorySlots);

  InventoryData<InventorySlot>& Data() { return *_data; }
  const InventoryData<InventorySlot>& Data() const { return *_data; }
  bool IsOnCooldown() const override { return _isOnCooldown; }

  // Before the start the spawn list answers; afterwards the container.
  SlotPtr GetItem(std::int16_t slotId) const override;
  SlotPtr GetItem(std::int32_t itemId, std::int16_t slotId, bool searchAll) const override;
  bool HasSpaceForItems(const SlotList& inventorySlots) const override;
  SlotPtr GetAllItemsOfId(std::int32_t itemId) const override;
  // Whether the stack is one of this bag's own: the very object, not a copy that names the same item and
  // slot (another player's piece, a preview). A request that changes a stack is only sent for one.
  bool Holds(const InventorySlot& stack) const;

  void EquipItem(const SlotPtr& inventorySlot, bool secondary) override;
  void UnEquipItem(const SlotPtr& inventorySlot) override;
  void OpenItem(const SlotPtr& inventorySlot) override;
  void UseItem(const SlotPtr& inventorySlot) override;
  void DestroyItem(const SlotPtr& inventorySlot) override;
  // Nothing is sent unless both the gem and the piece are this bag's own stacks.
  void SocketItem(const SlotPtr& socketItem, const SlotPtr& socketableItem, std::int32_t socketIndex);
  void ApplySkins(std::vector<std::shared_ptr<SkinnedSlot>> skinnedSlots);
  void UseTeleportItem(const SlotPtr& inventorySlot) override;
  // The typed confirmation: "confirm" in any case; anything else shows "Incorrect input".
  static bool IsValidToDelete(const std::string& input);

  // Free bag slots: the limit less the stacks that are neither equipped nor special bag items. Runs inside
  // the bag's lock and takes the equipment's: always bag first, then equipment.
  std::int32_t FreeSlotsCheckerMethod(const SlotList& slots, std::int32_t maxSlotCount) const;

  void Activate() override;
  void Deactivate() override;

  void OnSetBagItems(const std::shared_ptr<ServerPacket>& packet);
  void OnDestroyBagItem(const std::shared_ptr<ServerPacket>& packet);
  void OnDestroyBagItems(const std::shared_ptr<ServerPacket>& packet);
  void OnAddBagItem(const std::shared_ptr<ServerPacket>& packet);
  void OnAddBagItems(const std::shared_ptr<ServerPacket>& packet);
  void OnBagError(const std::shared_ptr<ServerPacket>& packet);
  void OnUsedBagItem(const std::shared_ptr<ServerPacket>& packet);
  void OnOpenedBagItem(const std::shared_ptr<ServerPacket>& packet);
  void OnUseBagItemCoolDownComplete(const std::shared_ptr<ServerPacket>& packet);
  void OnUsedMountHornItem(const std::shared_ptr<ServerPacket>& packet);

 private:
  std::int32_t CountNoneEquipped(const SlotList& slots) const;
  void ConfirmUseItem(const std::shared_ptr<ConsumableItem>& consumableItem, const SlotPtr& inventorySlot,
                      std::int32_t itemAmount);
  // A use that ends without a request: nothing was sent, so no cool-down end will come.
  void CancelUse(const std::shared_ptr<ConsumableItem>& consumableItem);
  void SetCooldown(bool active, float cooldownTime);
  void AddBagItem(const SlotPtr& item, bool showPopup);
  void AddBagItems(const SlotList& itemsToAdd, bool showPopup);
  static void PlayUseItemAudioEvent(const InventorySlot& inventorySlot);
  void Raise(EventType type, std::shared_ptr<IEventData> data = nullptr);
  const SlotPtr* FindInitial(std::int32_t itemId, std::int16_t slotId, bool anyItem) const;

  std::unique_ptr<IItemDefinitionManager> _definitions;
  std::unique_ptr<InventoryData<InventorySlot>> _data;
  bool _isOnCooldown = false;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::optional<SlotList> _initialBagInventorySlots;
};

}  // namespace varnhold

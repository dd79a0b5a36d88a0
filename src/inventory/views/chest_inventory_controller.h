#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene_object.h"
#include "entities/chests/ichest_inventory.h"
#include "shared/inventory/inventory_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/map/tile_position.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

class ChestEntity;
class ChestInventoryView;
class IItemDefinitionManager;
class IPacketInstanceObserver;
class Item;
class NetworkEntityComponent;
class RarityRayEffect;

// The loot chest's own component on its body: the client's copy of what the chest holds, the walk into
// reach and the open request, and the take-one, take-all and close requests. The server decides every
// change; the popup opens when the content arrives.
class ChestInventoryController : public engine::Component, public IChestInventory {
 public:
  static constexpr std::int32_t kChestCapacity = 48;
  static constexpr const char* kInstructions = "Select an item to view more information about it and collect it";
  using ChestData = InventoryData<InventorySlot>;

  ChestInventoryController();
  ~ChestInventoryController() override;

  void Awake() override;
  void OnDestroy() override;

  void OpenChest() override;
  void DestroyChest() override;
  void CollectItem(const std::shared_ptr<IInventorySlot>& inventorySlot);
  void CollectAllItems();
  void CloseChest();
  bool IsViewingThisChest() const;

  // Null after the chest was destroyed.
  ChestData* Data() const { return _data.get(); }
  ChestInventoryView* chestInventoryView() const { return _chestInventoryView.get(); }
  ChestEntity* NetworkEntity() const { return _networkEntity; }
  const std::shared_ptr<Item>& ChestItemDefinition() const { return _chestItemDefinition; }

  // Whether a player on `player` stands close enough to open a chest on `chest`: within the default
  // interaction distance measured in half tiles (2 tiles).
  static bool InOpenRange(TilePosition player, TilePosition chest);

  // The walk started by OpenChest ended: where the player did not move (a walk that could not start) the
  // request goes; otherwise the open is tried again from the new tile.
  void OnMoveComplete();

  void OnServerSetChestItemsPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerDestroyChestItemPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerDestroyChestItemsPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerForceCloseChestPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  void OnNetworkEntitySet();
  void SendOpenChest();
  void MakeData();
  void Unsubscribe();
  std::string Describe() const;

  std::unique_ptr<IItemDefinitionManager> _definitions;
  std::unique_ptr<ChestData> _data;
  engine::Ref<ChestInventoryView> _chestInventoryView;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::shared_ptr<Item> _chestItemDefinition;
  TilePosition _tilePosition;
  TilePosition _oldPlayerPosition;
  // Held by reference: the link may go before this component when the body is destroyed.
  engine::Ref<NetworkEntityComponent> _networkEntityComponent;
  engine::Ref<RarityRayEffect> _rarityRayEffect;
  // The linked chest, until it goes (its destroy calls DestroyChest, which clears it).
  ChestEntity* _networkEntity = nullptr;
  Guid _chestGuid;
};

}  // namespace varnhold

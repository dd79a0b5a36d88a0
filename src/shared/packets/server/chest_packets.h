#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_types.h"
#include "shared/packets/server_packet.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Chest messages, server to client.

// The chest is the addressed entity.
class ServerSpawnChestObjectPacket
    : public ServerPacketOf<ServerSpawnChestObjectPacket, ServerPacketType::ServerCreateChestObjectPacket> {
 public:
  // The item definition of the chest.
  std::int32_t ItemId = 0;
  TilePosition Position;
  std::int32_t MapId = 0;
  // The rarest item inside, whose colour the chest shows.
  ItemRarity HighestRarity = ItemRarity::Garbage;
  std::int32_t ConfigId = 0;
};

class ServerSetChestItemsPacket
    : public ServerPacketOf<ServerSetChestItemsPacket, ServerPacketType::ServerSetChestItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

class ServerForceCloseChestPacket
    : public ServerPacketOf<ServerForceCloseChestPacket, ServerPacketType::ServerForceCloseChestPacket> {};

class ServerDestroyChestItemPacket
    : public ServerPacketOf<ServerDestroyChestItemPacket, ServerPacketType::ServerDestroyChestItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> InventorySlot;
};

class ServerDestroyChestItemsPacket
    : public ServerPacketOf<ServerDestroyChestItemsPacket, ServerPacketType::ServerDestroyChestItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/characters/character_action.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/server_packet.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// Merchant, bank and NPC spawn messages, server to client.

// An NPC comes into view; it is the addressed entity.
class ServerSpawnNpcPacket
    : public ServerPacketOf<ServerSpawnNpcPacket, ServerPacketType::ServerSpawnNpcPacket> {
 public:
  std::int32_t NpcId = 0;
  TilePosition Position;
  // The path it is walking, if any.
  std::vector<TilePosition> MovePath;
  float MoveSpeed = 0.0f;
  std::shared_ptr<CharacterAction> CurrentCharacterAction;
  std::int32_t Health = 0;
  std::int32_t MaxHealth = 0;
  std::int32_t MapId = 0;
  // Its facing at spawn, around the vertical axis.
  std::int32_t RotationY = 0;
  // Place it even when no ready object for this NPC is pooled.
  bool SpawnImmediately = false;
  std::int32_t MapConfigId = 0;
};

class ServerNpcMerchantItemsPacket
    : public ServerPacketOf<ServerNpcMerchantItemsPacket, ServerPacketType::ServerNpcMerchantItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

class ServerNpcMerchantSaleSuccessfulToPacket
    : public ServerPacketOf<ServerNpcMerchantSaleSuccessfulToPacket,
                            ServerPacketType::ServerNpcMerchantSaleSuccessfulToPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> InventorySlot;
};

class ServerNpcMerchantBuySuccessfulToPacket
    : public ServerPacketOf<ServerNpcMerchantBuySuccessfulToPacket,
                            ServerPacketType::ServerNpcMerchantBuySuccessfulToPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> InventorySlot;
};

class ServerNpcBankItemsPacket
    : public ServerPacketOf<ServerNpcBankItemsPacket, ServerPacketType::ServerNpcBankItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

class ServerAddBankItemsPacket
    : public ServerPacketOf<ServerAddBankItemsPacket, ServerPacketType::ServerAddBankItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

class ServerDestroyBankItemsPacket
    : public ServerPacketOf<ServerDestroyBankItemsPacket, ServerPacketType::ServerDestroyBankItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

}  // namespace varnhold

/*
 * Requests that act on one chest, named by its ChestGuid in each message; taking a single stack
 * also carries a slot, while taking everything needs the chest id alone.
 */
#pragma once

#include <memory>
#include <utility>

#include "shared/util/guid.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/client/validated_slot.h"
#include "shared/packets/client_packet.h"

namespace varnhold {

// Chest messages, client to server.

class ClientCollectChestItemPacket
    : public ClientPacketOf<ClientCollectChestItemPacket, ClientPacketType::ClientCollectChestItemPacket> {
 public:
  // The stack to take.
  ValidatedSlotMember InventorySlot;
  // Sent as it was set, whereas reading InventorySlot through Get raises a count below 1 in the
  // sender's own slot object.
  Guid ChestGuid;
};

class ClientCollectAllChestItemsPacket
    : public ClientPacketOf<ClientCollectAllChestItemsPacket,
                            ClientPacketType::ClientCollectAllChestItemsPacket> {
 public:
  Guid ChestGuid;
};

class ClientOpenChestItemPacket
    : public ClientPacketOf<ClientOpenChestItemPacket, ClientPacketType::ClientOpenChestItemPacket> {
 public:
  Guid ChestGuid;
};

class ClientCloseChestItemPacket
    : public ClientPacketOf<ClientCloseChestItemPacket, ClientPacketType::ClientCloseChestItemPacket> {
 public:
  Guid ChestGuid;
};

}  // namespace varnhold

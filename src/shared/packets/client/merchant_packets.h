#pragma once

#include <memory>
#include <utility>

#include "shared/util/guid.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/client/validated_slot.h"
#include "shared/packets/client_packet.h"

namespace varnhold {

// Merchant, bank and NPC spawn messages, client to server.

class ClientOpenNpcMerchantPacket
    : public ClientPacketOf<ClientOpenNpcMerchantPacket, ClientPacketType::ClientOpenNpcMerchantPacket> {
 public:
  Guid NpcGuid;
};

class ClientBuyNpcMerchantItemPacket
    : public ClientPacketOf<ClientBuyNpcMerchantItemPacket,
                            ClientPacketType::ClientBuyNpcMerchantItemPacket> {
 public:
  Guid NpcGuid;
  // A copy of the shop stack with the amount to buy as its count.
  ValidatedSlotMember InventorySlot;
};

class ClientSellItemToNpcMerchantPacket
    : public ClientPacketOf<ClientSellItemToNpcMerchantPacket,
                            ClientPacketType::ClientSellItemToNpcMerchantPacket> {
 public:
  Guid NpcGuid;
  // A copy of the bag stack with the amount to sell as its count.
  ValidatedSlotMember InventorySlot;
};

class ClientOpenNpcBankPacket
    : public ClientPacketOf<ClientOpenNpcBankPacket, ClientPacketType::ClientOpenNpcBankPacket> {
 public:
  Guid NpcGuid;
};

class ClientWithdrawNpcBankItemPacket
    : public ClientPacketOf<ClientWithdrawNpcBankItemPacket,
                            ClientPacketType::ClientWithdrawNpcBankItemPacket> {
 public:
  Guid NpcGuid;
  // A copy of the bank stack with the amount to withdraw as its count.
  ValidatedSlotMember InventorySlot;
};

class ClientDepositItemToNpcBankPacket
    : public ClientPacketOf<ClientDepositItemToNpcBankPacket,
                            ClientPacketType::ClientDepositItemToNpcBankPacket> {
 public:
  Guid NpcGuid;
  // A copy of the bag stack with the amount to deposit as its count.
  ValidatedSlotMember InventorySlot;
};

}  // namespace varnhold

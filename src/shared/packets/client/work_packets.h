#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "shared/util/guid.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/client/validated_slot.h"
#include "shared/packets/client_packet.h"
#include "shared/inventory/player_task.h"

namespace varnhold {

// Work, recipe, worker, benefit, buff, points and static-entity messages, client to server.

class ClientWorkEntityPacket
    : public ClientPacketOf<ClientWorkEntityPacket, ClientPacketType::ClientWorkEntityPacket> {
 public:
  Guid TargetGuid;
};

class ClientHiredWorkEntityPacket
    : public ClientPacketOf<ClientHiredWorkEntityPacket, ClientPacketType::ClientHiredWorkEntityPacket> {
 public:
  Guid TargetGuid;
  // The amount chosen in the hire dialog.
  std::int32_t ItemCount = 0;
  bool EliteWorker = false;
};

class ClientCollectHiredWorkEntityPacket
    : public ClientPacketOf<ClientCollectHiredWorkEntityPacket,
                            ClientPacketType::ClientCollectHiredWorkEntityPacket> {
 public:
  PlayerTaskSlotType TaskSlotType = PlayerTaskSlotType::First;
};

class ClientCancelHiredWorkEntityPacket
    : public ClientPacketOf<ClientCancelHiredWorkEntityPacket,
                            ClientPacketType::ClientCancelHiredWorkEntityPacket> {
 public:
  PlayerTaskSlotType TaskSlotType = PlayerTaskSlotType::First;
};

class ClientSpeedupHiredWorkEntityPacket
    : public ClientPacketOf<ClientSpeedupHiredWorkEntityPacket,
                            ClientPacketType::ClientSpeedupHiredWorkEntityPacket> {
 public:
  PlayerTaskSlotType TaskSlotType = PlayerTaskSlotType::First;
  // The speed-up items to spend: only the item id and the count.
  ValidatedSlotMember InventorySlot;
};

class ClientRecipeWorkEntityPacket
    : public ClientPacketOf<ClientRecipeWorkEntityPacket, ClientPacketType::ClientRecipeWorkEntityPacket> {
 public:
  Guid TargetGuid;
  // The recipe item, with the amount to make as its count.
  ValidatedSlotMember RecipeItem;
};

class ClientEnhanceRecipeWorkEntityPacket
    : public ClientPacketOf<ClientEnhanceRecipeWorkEntityPacket,
                            ClientPacketType::ClientEnhanceRecipeWorkEntityPacket> {
 public:
  Guid TargetGuid;
  // The enhancement recipe item, count 1.
  ValidatedSlotMember RecipeItem;
  // The item to enhance.
  ValidatedSlotMember TargetInventorySlot;
};

class ClientNpcCombineRecipePacket
    : public ClientPacketOf<ClientNpcCombineRecipePacket, ClientPacketType::ClientNpcCombineRecipePacket> {
 public:
  // The gem artisan.
  Guid NpcGuid;
  // The combination recipe item, with the amount as its count.
  ValidatedSlotMember RecipeItem;
};

class ClientUseBenefitEntityPacket
    : public ClientPacketOf<ClientUseBenefitEntityPacket, ClientPacketType::ClientUseBenefitEntityPacket> {
 public:
  Guid TargetGuid;
};

}  // namespace varnhold

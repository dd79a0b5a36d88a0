#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/characters/character_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/client/validated_slot.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/skinned_slot.h"

namespace varnhold {

// Bag, equipment and skin messages, client to server.

class ClientDestroyBagItemPacket
    : public ClientPacketOf<ClientDestroyBagItemPacket, ClientPacketType::ClientDestroyBagItemPacket> {
 public:
  ValidatedSlotMember InventorySlot;
};

class ClientEquipBagItemPacket
    : public ClientPacketOf<ClientEquipBagItemPacket, ClientPacketType::ClientEquipBagItemPacket> {
 public:
  ValidatedSlotMember InventorySlot;
  // Equip into the secondary weapon set.
  bool Secondary = false;
};

class ClientUseBagItemPacket
    : public ClientPacketOf<ClientUseBagItemPacket, ClientPacketType::ClientUseBagItemPacket> {
 public:
  // A new slot: the item id, the slot id and, as the count, the amount to use.
  ValidatedSlotMember InventorySlot;
};

class ClientUseChangeCharacterBagItemPacket
    : public ClientPacketOf<ClientUseChangeCharacterBagItemPacket,
                            ClientPacketType::ClientUseChangeCharacterBagItemPacket> {
 public:
  ValidatedSlotMember InventorySlot;
  // The new appearance.
  std::shared_ptr<::varnhold::CharacterData> CharacterData;
};

class ClientUseNameChangeBagItemPacket
    : public ClientPacketOf<ClientUseNameChangeBagItemPacket,
                            ClientPacketType::ClientUseChangeNameBagItemPacket> {
 public:
  ValidatedSlotMember InventorySlot;
  // Null leaves the field out; an empty name is still sent.
  std::optional<std::string> Name;
};

class ClientUseFactionChangeBagItemPacket
    : public ClientPacketOf<ClientUseFactionChangeBagItemPacket,
                            ClientPacketType::ClientUseChangeFactionBagItemPacket> {
 public:
  ValidatedSlotMember InventorySlot;
  // The faction (server realm) to join.
  std::int32_t FactionId = 0;
};

class ClientUnEquipBagItemPacket
    : public ClientPacketOf<ClientUnEquipBagItemPacket, ClientPacketType::ClientUnEquipBagItemPacket> {
 public:
  ValidatedSlotMember InventorySlot;
};

class ClientRepairBagItemPacket
    : public ClientPacketOf<ClientRepairBagItemPacket, ClientPacketType::ClientRepairBagItemPacket> {
 public:
  // How many repair items to spend.
  std::int32_t UseRepairItemCount = 0;
  ValidatedSlotMember InventorySlotToRepair;
};

class ClientDismantleBagItemPacket
    : public ClientPacketOf<ClientDismantleBagItemPacket, ClientPacketType::ClientDismantleBagItemPacket> {
 public:
  ValidatedSlotMember InventorySlotToDismantle;
};

class ClientSwitchPrimaryAndSecondaryPacket
    : public ClientPacketOf<ClientSwitchPrimaryAndSecondaryPacket,
                            ClientPacketType::ClientSwitchPrimaryAndSecondaryPacket> {};

class ClientSocketItemPacket
    : public ClientPacketOf<ClientSocketItemPacket, ClientPacketType::ClientSocketItemPacket> {
 public:
  // The gem to insert.
  ValidatedSlotMember SocketItem;
  // The item that receives it.
  ValidatedSlotMember SocketableItem;
  std::int32_t SocketIndex = 0;
};

class ClientOpenBagItemPacket
    : public ClientPacketOf<ClientOpenBagItemPacket, ClientPacketType::ClientOpenBagItemPacket> {
 public:
  ValidatedSlotMember InventorySlot;
};

class ClientGetSkinsPacket
    : public ClientPacketOf<ClientGetSkinsPacket, ClientPacketType::ClientGetSkinsPacket> {};

class ClientUpdateItemSkinPacket
    : public ClientPacketOf<ClientUpdateItemSkinPacket, ClientPacketType::ClientUpdateItemSkinPacket> {
 public:
  // One skin change per item; elements must not be null.
  std::vector<std::shared_ptr<SkinnedSlot>> SkinnedSlots;
};

}  // namespace varnhold

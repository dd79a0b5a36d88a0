#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/character_data.h"
#include "shared/inventory_slot.h"
#include "shared/packets/client/validated_slot.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/skinned_slot.h"

namespace varnhold {

// Bag, equipment and skin messages, client to server.

class ClientDestroyBagItemPacket
    : public ClientPacketOf<ClientDestroyBagItemPacket, ClientPacketType::ClientDestroyBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    return ValidatedSlot(_inventorySlot);
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
};

class ClientEquipBagItemPacket
    : public ClientPacketOf<ClientEquipBagItemPacket, ClientPacketType::ClientEquipBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    return ValidatedSlot(_inventorySlot);
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }
  // Equip into the secondary weapon set.
  bool Secondary = false;

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
};

class ClientUseBagItemPacket
    : public ClientPacketOf<ClientUseBagItemPacket, ClientPacketType::ClientUseBagItemPacket> {
 public:
  // A new slot: the item id, the slot id and, as the count, the amount to use.
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    return ValidatedSlot(_inventorySlot);
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
};

class ClientUseChangeCharacterBagItemPacket
    : public ClientPacketOf<ClientUseChangeCharacterBagItemPacket,
                            ClientPacketType::ClientUseChangeCharacterBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    return ValidatedSlot(_inventorySlot);
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }
  // The new appearance.
  std::shared_ptr<::varnhold::CharacterData> CharacterData;

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
};

class ClientUseNameChangeBagItemPacket
    : public ClientPacketOf<ClientUseNameChangeBagItemPacket,
                            ClientPacketType::ClientUseChangeNameBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    return ValidatedSlot(_inventorySlot);
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }
  // Null leaves the field out; an empty name is still sent.
  std::optional<std::string> Name;

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
};

class ClientUseFactionChangeBagItemPacket
    : public ClientPacketOf<ClientUseFactionChangeBagItemPacket,
                            ClientPacketType::ClientUseChangeFactionBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    return ValidatedSlot(_inventorySlot);
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }
  // The faction (server realm) to join.
  std::int32_t FactionId = 0;

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
};

class ClientUnEquipBagItemPacket
    : public ClientPacketOf<ClientUnEquipBagItemPacket, ClientPacketType::ClientUnEquipBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    return ValidatedSlot(_inventorySlot);
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
};

class ClientRepairBagItemPacket
    : public ClientPacketOf<ClientRepairBagItemPacket, ClientPacketType::ClientRepairBagItemPacket> {
 public:
  // How many repair items to spend.
  std::int32_t UseRepairItemCount = 0;
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlotToRepair() const {
    return ValidatedSlot(_inventorySlotToRepair);
  }
  void SetInventorySlotToRepair(std::shared_ptr<::varnhold::InventorySlot> slot) {
    _inventorySlotToRepair = std::move(slot);
  }

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlotToRepair;
};

class ClientDismantleBagItemPacket
    : public ClientPacketOf<ClientDismantleBagItemPacket, ClientPacketType::ClientDismantleBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlotToDismantle() const {
    return ValidatedSlot(_inventorySlotToDismantle);
  }
  void SetInventorySlotToDismantle(std::shared_ptr<::varnhold::InventorySlot> slot) {
    _inventorySlotToDismantle = std::move(slot);
  }

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlotToDismantle;
};

class ClientSwitchPrimaryAndSecondaryPacket
    : public ClientPacketOf<ClientSwitchPrimaryAndSecondaryPacket,
                            ClientPacketType::ClientSwitchPrimaryAndSecondaryPacket> {};

class ClientSocketItemPacket
    : public ClientPacketOf<ClientSocketItemPacket, ClientPacketType::ClientSocketItemPacket> {
 public:
  // The gem to insert.
  std::shared_ptr<::varnhold::InventorySlot> GetSocketItem() const { return ValidatedSlot(_socketItem); }
  void SetSocketItem(std::shared_ptr<::varnhold::InventorySlot> slot) { _socketItem = std::move(slot); }
  // The item that receives it.
  std::shared_ptr<::varnhold::InventorySlot> GetSocketableItem() const {
    return ValidatedSlot(_socketableItem);
  }
  void SetSocketableItem(std::shared_ptr<::varnhold::InventorySlot> slot) {
    _socketableItem = std::move(slot);
  }
  std::int32_t SocketIndex = 0;

 private:
  std::shared_ptr<::varnhold::InventorySlot> _socketItem;
  std::shared_ptr<::varnhold::InventorySlot> _socketableItem;
};

class ClientOpenBagItemPacket
    : public ClientPacketOf<ClientOpenBagItemPacket, ClientPacketType::ClientOpenBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> GetInventorySlot() const {
    return ValidatedSlot(_inventorySlot);
  }
  void SetInventorySlot(std::shared_ptr<::varnhold::InventorySlot> slot) { _inventorySlot = std::move(slot); }

 private:
  std::shared_ptr<::varnhold::InventorySlot> _inventorySlot;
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

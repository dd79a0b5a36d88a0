/*
 * Declares the bag, equipment and skin messages as plain data holders, each bound to its type id
 * through ServerPacketOf. Slots are mostly held by shared_ptr, so copying a message shares the
 * slot objects instead of duplicating them. A new message has null pointers and empty lists until
 * it is filled.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/inventory/inventory_error_type.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// Bag, equipment and skin messages, server to client.

class ServerAddBagItemPacket
    : public ServerPacketOf<ServerAddBagItemPacket, ServerPacketType::ServerAddBagItemPacket> {
 public:
  // The member has the same name as its type, so the type is written with its full namespace; a
  // bare InventorySlot in this class would clash with the member. The same spelling recurs below
  // for that reason.
  std::shared_ptr<::varnhold::InventorySlot> InventorySlot;
};

class ServerDestroyBagItemPacket
    : public ServerPacketOf<ServerDestroyBagItemPacket, ServerPacketType::ServerDestroyBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> InventorySlot;
};

// Differs from the single-slot class by one letter but has its own type id, so the two are not
// interchangeable in a lookup.
class ServerDestroyBagItemsPacket
    : public ServerPacketOf<ServerDestroyBagItemsPacket, ServerPacketType::ServerDestroyBagItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

// The whole bag, replacing what the client holds.
class ServerSetBagItemsPacket
    : public ServerPacketOf<ServerSetBagItemsPacket, ServerPacketType::ServerSetBagItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

class ServerBagErrorPacket
    : public ServerPacketOf<ServerBagErrorPacket, ServerPacketType::ServerBagErrorPacket> {
 public:
  // The default is a real error value, so a message whose ErrorType was never set reads as a full
  // inventory, not as no error.
  InventoryErrorType ErrorType = InventoryErrorType::CantCollectFullInventory;
};

class ServerAddBagItemsPacket
    : public ServerPacketOf<ServerAddBagItemsPacket, ServerPacketType::ServerAddBagItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
  // Show the received items in a reward popup.
  bool ShowPopup = false;
};

class ServerUsedBagItemPacket
    : public ServerPacketOf<ServerUsedBagItemPacket, ServerPacketType::ServerUsedBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> InventorySlot;
};

class ServerOpenedBagItemPacket
    : public ServerPacketOf<ServerOpenedBagItemPacket, ServerPacketType::ServerOpenedBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> OpenedInventorySlot;
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> ContentsInventorySlots;
  // The bag stacks that received the contents.
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> ItemsAdded;
};

class ServerUsedMountHornItemPacket
    : public ServerPacketOf<ServerUsedMountHornItemPacket, ServerPacketType::ServerUsedMountHornItemPacket> {
 public:
  std::int32_t UsedItemId = 0;
  // Null when the horn gave nothing.
  std::shared_ptr<::varnhold::InventorySlot> Reward;
};

// Has no members: its type id is the whole message. It still needs a class of its own, because ids
// are looked up by class.
class ServerUseBagItemCoolDownCompletePacket
    : public ServerPacketOf<ServerUseBagItemCoolDownCompletePacket,
                            ServerPacketType::ServerUseBagItemCoolDownCompletePacket> {};

class ServerSwitchWeaponCoolDownCompletePacket
    : public ServerPacketOf<ServerSwitchWeaponCoolDownCompletePacket,
                            ServerPacketType::ServerSwitchWeaponCoolDownCompletePacket> {};

// The order of declaration here is free; only the position in ServerPacketClasses has to follow
// the ids, and there the chest messages come before this one.
class ServerChangeEquipmentItemPacket
    : public ServerPacketOf<ServerChangeEquipmentItemPacket,
                            ServerPacketType::ServerChangeEquipmentItemPacket> {
 public:
  // Separate from UnEquipped, so one message can carry both sides of a swap; either list may be
  // empty.
  std::vector<std::shared_ptr<EquipmentInventorySlot>> Equipped;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> UnEquipped;
  // The bag stacks consumed by the equipping.
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> BagItemsEquipped;
};

class ServerUpdateBagItemPacket
    : public ServerPacketOf<ServerUpdateBagItemPacket, ServerPacketType::ServerUpdateBagItemPacket> {
 public:
  std::shared_ptr<::varnhold::InventorySlot> InventorySlot;
};

class ServerUpdateBagItemsPacket
    : public ServerPacketOf<ServerUpdateBagItemsPacket, ServerPacketType::ServerUpdateBagItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::InventorySlot>> InventorySlots;
};

// The skins the player owns.
class ServerGetSkinsPacket
    : public ServerPacketOf<ServerGetSkinsPacket, ServerPacketType::ServerGetSkinsPacket> {
 public:
  // Held by value, unlike the slot lists above: an entry cannot be null, and copying the message
  // copies the slots.
  std::vector<SkinSlot> AvailableSkinSlots;
};

}  // namespace varnhold

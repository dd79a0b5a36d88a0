/*
 * Works out answers about item records from their own fields, and publishes the item types that
 * each kind record may carry. The checks return early at the first rule that fails, and none of
 * them changes the record. Every SupportedTypes function builds its list on the first call and
 * returns a reference to that one static vector, so callers may keep the reference.
 */
#include "shared/items/item_data.h"

#include <algorithm>
#include <cmath>

namespace varnhold {

// Only the first Ammo entry decides; Required on a later entry has no effect here. The empty test
// must come before front(), which is undefined on an empty vector.
bool ItemData::NeedsAmmoEquipped() const { return UsesAmmo && !Ammo.empty() && Ammo.front().Required; }

bool ItemData::CanUseAmmo(std::int32_t itemId) const {
  return UsesAmmo && std::any_of(Ammo.begin(), Ammo.end(), [itemId](const AmmoItemDefinition& ammo) {
           return ammo.GetItemId() == itemId;
         });
}

bool ItemData::IsWorkItemType() const {
  return Type == ItemTypes::MainHand &&
         (WeaponType == WeaponTypes::FishingRod || WeaponType == WeaponTypes::Hatchet ||
          WeaponType == WeaponTypes::PickAxe);
}

// A maximum of 99 gives 19.8 and so 19. Floor rounds downwards, so a maximum of -1 gives -1, not
// 0.
std::int32_t EquipableItemData::GetRepairAmount() const {
  // In range for every int: |MaxDurability x 0.2| stays below 2^31.
  return static_cast<std::int32_t>(std::floor(static_cast<float>(MaxDurability) * 0.2f));
}

bool EquipableItemData::CanDismantle(const InventorySlot& inventorySlot, bool isEquipped) const {
  if (isEquipped) return false;
  if (!HasDurability && !CanBeDismantledWithoutDurability) return false;
  // A list whose links all carry id 0 counts as empty; one non-zero id is enough to go on.
  if (DismantledItems.empty() ||
      std::all_of(DismantledItems.begin(), DismantledItems.end(),
                  [](const ItemAmountDefinition& item) { return item.GetItemId() == 0; })) {
    return false;
  }
  // Any difference from the maximum refuses: with MaxDurability 100, a slot at 99 fails.
  if (HasDurability && inventorySlot.Durability != MaxDurability) return false;
  // An absent socket list passes; otherwise a single socket with a non-zero ItemId refuses.
  if (!inventorySlot.Sockets) return true;
  return std::none_of(inventorySlot.Sockets->begin(), inventorySlot.Sockets->end(),
                      [](const SocketSlot& socket) { return socket.ItemId != 0; });
}

const std::vector<ItemTypes>& ConsumableItemData::SupportedTypes() {
  static const std::vector<ItemTypes> kTypes{ItemTypes::Consumable};
  return kTypes;
}

const std::vector<ItemTypes>& EquipableItemData::SupportedTypes() {
  using enum ItemTypes;
  static const std::vector<ItemTypes> kTypes{Head,      Amulet,  UpperBody, Boots,    Cape,
                                             MainHand,  OffHand, Ring,      Gloves,   Belt,
                                             LowerBody, PetItem, Ammo,      MountItem};
  return kTypes;
}

const std::vector<ItemTypes>& PackItemData::SupportedTypes() {
  static const std::vector<ItemTypes> kTypes{ItemTypes::PackItem, ItemTypes::ChestItem};
  return kTypes;
}

const std::vector<ItemTypes>& QuestItemData::SupportedTypes() {
  static const std::vector<ItemTypes> kTypes{ItemTypes::QuestItem};
  return kTypes;
}

const std::vector<ItemTypes>& RecipeItemData::SupportedTypes() {
  static const std::vector<ItemTypes> kTypes{ItemTypes::RecipeItem};
  return kTypes;
}

const std::vector<ItemTypes>& ShopPackItemData::SupportedTypes() {
  static const std::vector<ItemTypes> kTypes{ItemTypes::ShopPackItem};
  return kTypes;
}

const std::vector<ItemTypes>& SocketableItemData::SupportedTypes() {
  static const std::vector<ItemTypes> kTypes{ItemTypes::Gem, ItemTypes::Rune};
  return kTypes;
}

const std::vector<ItemTypes>& TeleportItemData::SupportedTypes() {
  static const std::vector<ItemTypes> kTypes;
  return kTypes;
}

}  // namespace varnhold

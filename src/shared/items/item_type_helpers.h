#pragma once

#include <optional>
#include <vector>

#include "shared/items/item_interfaces.h"
#include "shared/items/item_types.h"

namespace varnhold {

class ItemTypeHelpers {
 public:
  // The groups that sort first, in order.
  static const std::vector<ItemTypes>& ItemTypeSort();
  static const std::vector<ItemTypes>& ArmourTypes();
  // The item type a skin sub-category dresses; None when the sub-category is not a skin.
  static ItemTypes GetSkinItemType(ItemSubCategory subCategory);
  static bool IsValidForSkinType(const IItem& item, const IItem& skinItem);
};

class WeaponTypeHelpers {
 public:
  // The skin sub-category of a weapon type, or none for weapon types that cannot be skinned.
  static std::optional<ItemSubCategory> WeaponTypeToSkinSubCategory(WeaponTypes weaponType);
};

class ItemSubTypesUtils {
 public:
  // Every sub-category in ascending numeric order.
  static const std::vector<ItemSubCategory>& AllTypes();
};

}  // namespace varnhold

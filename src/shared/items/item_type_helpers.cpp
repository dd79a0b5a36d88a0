/*
 * Matches skins to the equipment they can dress and publishes fixed lists of item types and
 * sub-categories. IsValidForSkinType joins the two mappings: GetSkinItemType finds the equipment
 * type, and WeaponTypeToSkinSubCategory then tells apart the weapons that share MainHand. A new
 * weapon skin therefore has to be entered in both.
 */
#include "shared/items/item_type_helpers.h"

#include "shared/items/item_data.h"

namespace varnhold {

const std::vector<ItemTypes>& ItemTypeHelpers::ItemTypeSort() {
  static const std::vector<ItemTypes> kTypes{ItemTypes::Consumable, ItemTypes::Currency};
  return kTypes;
}

const std::vector<ItemTypes>& ItemTypeHelpers::ArmourTypes() {
  using enum ItemTypes;
  // Jewellery and capes count as armour here, while OffHand is left out.
  static const std::vector<ItemTypes> kTypes{UpperBody, Head,   Ring, Amulet,   Boots,
                                             Cape,      Gloves, Belt, LowerBody};
  return kTypes;
}

ItemTypes ItemTypeHelpers::GetSkinItemType(ItemSubCategory subCategory) {
  switch (subCategory) {
    case ItemSubCategory::SwordSkin:
    case ItemSubCategory::HammerSkin:
    case ItemSubCategory::AxeSkin:
    case ItemSubCategory::StaffSkin:
    case ItemSubCategory::BowSkin:
      // Five skins share this result, so it does not tell which weapon is meant.
      return ItemTypes::MainHand;
    case ItemSubCategory::ShieldSkin:
      return ItemTypes::OffHand;
    case ItemSubCategory::HeadSkin:
      return ItemTypes::Head;
    case ItemSubCategory::TorsoSkin:
      return ItemTypes::UpperBody;
    case ItemSubCategory::LegSkin:
      return ItemTypes::LowerBody;
    case ItemSubCategory::HandSkin:
      return ItemTypes::Gloves;
    case ItemSubCategory::FeetSkin:
      return ItemTypes::Boots;
    case ItemSubCategory::BackSkin:
      return ItemTypes::Cape;
    default:
      return ItemTypes::None;
  }
}

bool ItemTypeHelpers::IsValidForSkinType(const IItem& item, const IItem& skinItem) {
  const auto& data = item.ItemData();
  const auto skinSubCategory = skinItem.ItemData().ItemSubCategory;
  ItemTypes dressed = GetSkinItemType(skinSubCategory);
  if (dressed != data.Type) return false;
  // Outside MainHand the item type settles the match: a HeadSkin fits every Head item.
  if (dressed != ItemTypes::MainHand) return true;
  auto weaponSkin = WeaponTypeHelpers::WeaponTypeToSkinSubCategory(data.WeaponType);
  // Weapon types without a skin, such as PickAxe, give no value, so that is tested before the
  // dereference. A Bow with a SwordSkin gets this far, since both are MainHand, and fails because
  // BowSkin differs from SwordSkin.
  return weaponSkin.has_value() && *weaponSkin == skinSubCategory;
}

std::optional<ItemSubCategory> WeaponTypeHelpers::WeaponTypeToSkinSubCategory(WeaponTypes weaponType) {
  switch (weaponType) {
    case WeaponTypes::Sword:
      return ItemSubCategory::SwordSkin;
    case WeaponTypes::Axe:
      return ItemSubCategory::AxeSkin;
    case WeaponTypes::Hammer:
      return ItemSubCategory::HammerSkin;
    case WeaponTypes::Staff:
      return ItemSubCategory::StaffSkin;
    case WeaponTypes::Bow:
      return ItemSubCategory::BowSkin;
    default:
      return std::nullopt;
  }
}

const std::vector<ItemSubCategory>& ItemSubTypesUtils::AllTypes() {
  // The lambda runs once, on the first call. It copies the member table in order, so the result is
  // ascending only as long as that table is.
  static const std::vector<ItemSubCategory> kTypes = [] {
    std::vector<ItemSubCategory> all;
    for (const auto& member : EnumTraits<ItemSubCategory>::Members()) all.push_back(member.Value);
    return all;
  }();
  return kTypes;
}

}  // namespace varnhold

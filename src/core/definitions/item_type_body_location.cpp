/*
 * Maps equipment item types to the body location their mesh attaches to. Both functions read one
 * constant table, and the lookup adds an exception for bows that the table itself does not show.
 */
#include "core/definitions/item_type_body_location.h"

#include <array>

#include "shared/items/item_data.h"

namespace varnhold {

namespace {

constexpr std::array<std::pair<ItemTypes, BodyPartLocation>, 8> kRows{{
    {ItemTypes::Head, BodyPartLocation::HeadAccessory},
    {ItemTypes::UpperBody, BodyPartLocation::UpperBody},
    {ItemTypes::LowerBody, BodyPartLocation::LowerBody},
    {ItemTypes::Boots, BodyPartLocation::Feet},
    {ItemTypes::OffHand, BodyPartLocation::LeftHand},
    {ItemTypes::MainHand, BodyPartLocation::RightHand},
    {ItemTypes::Gloves, BodyPartLocation::Hands},
    {ItemTypes::Cape, BodyPartLocation::Back},
}};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const std::pair<ItemTypes, BodyPartLocation>> ItemTypeToBodyMeshSlotLocation() { return kRows; }

std::optional<BodyPartLocation> GetItemTypeToBodyMeshSlotLocation(ItemTypes itemType,
                                                                       const IItem* itemDefinition) {
  for (const auto& [type, location] : kRows) {
    if (type != itemType) continue;
    // A main-hand item of sub-category BowSkin goes to LeftHand instead of the RightHand in its
    // row. With a null definition this test is skipped and the row applies.
    if (type == ItemTypes::MainHand && itemDefinition &&
        itemDefinition->ItemData().ItemSubCategory == ItemSubCategory::BowSkin)
      return BodyPartLocation::LeftHand;
    return location;
  }
  return std::nullopt;
}

}  // namespace varnhold

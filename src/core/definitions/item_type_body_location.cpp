#include "core/definitions/item_type_body_location.h"

#include <array>

#include "shared/items/item_data.h"

namespace varnhold {

namespace {

constexpr std::array<std::pair<ItemTypes, BodyMeshSlotLocation>, 8> kRows{{
    {ItemTypes::Head, BodyMeshSlotLocation::HeadAccessory},
    {ItemTypes::UpperBody, BodyMeshSlotLocation::UpperBody},
    {ItemTypes::LowerBody, BodyMeshSlotLocation::LowerBody},
    {ItemTypes::Boots, BodyMeshSlotLocation::Feet},
    {ItemTypes::OffHand, BodyMeshSlotLocation::LeftHand},
    {ItemTypes::MainHand, BodyMeshSlotLocation::RightHand},
    {ItemTypes::Gloves, BodyMeshSlotLocation::Hands},
    {ItemTypes::Cape, BodyMeshSlotLocation::Back},
}};

}  // namespace

std::span<const std::pair<ItemTypes, BodyMeshSlotLocation>> ItemTypeToBodyMeshSlotLocation() { return kRows; }

std::optional<BodyMeshSlotLocation> GetItemTypeToBodyMeshSlotLocation(ItemTypes itemType,
                                                                       const IItem* itemDefinition) {
  for (const auto& [type, location] : kRows) {
    if (type != itemType) continue;
    if (type == ItemTypes::MainHand && itemDefinition &&
        itemDefinition->ItemData().ItemSubCategory == ItemSubCategory::BowSkin)
      return BodyMeshSlotLocation::LeftHand;
    return location;
  }
  return std::nullopt;
}

}  // namespace varnhold

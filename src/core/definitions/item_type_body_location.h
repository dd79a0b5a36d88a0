#pragma once

#include <optional>
#include <span>
#include <utility>

#include "core/definitions/body_mesh_slot_location.h"
#include "shared/items/item_interfaces.h"
#include "shared/items/item_types.h"

namespace varnhold {

// Where the model of an item of each wearable type attaches; types without a row attach nowhere.
std::span<const std::pair<ItemTypes, BodyPartLocation>> ItemTypeToBodyMeshSlotLocation();

// The row's location, or none for a type without a row. Bows are held in the left hand, so a main-hand
// item of the bow-skin sub-category answers LeftHand; without a definition the row stands.
std::optional<BodyPartLocation> GetItemTypeToBodyMeshSlotLocation(ItemTypes itemType,
                                                                       const IItem* itemDefinition);

}  // namespace varnhold

#pragma once

#include "core/definitions/body_mesh_slot_location.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/dissolve.h"
#include "entities/appearance/player_slots.h"
#include "entities/appearance/skin_selector.h"
#include "shared/characters/character_data.h"

namespace varnhold {

// Body locations an equipped item's template attaches to.
using BodyLocation = BodyPartLocation;

}  // namespace varnhold

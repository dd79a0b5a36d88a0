#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// Authoring data of the map scenes only: the scene sets it and nothing reads it at run time.
class WaterQuadGenerator : public engine::Component {};

}  // namespace varnhold

#pragma once

#include "engine/scene_object.h"

namespace varnhold::testing {

// A component that only carries the routines a test starts on it.
class RoutineHost : public engine::Component {};

}  // namespace varnhold::testing

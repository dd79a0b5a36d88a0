#pragma once

#include "engine/math_types.h"
#include "shared/time/date_time.h"

namespace varnhold {

// One recorded tap: where (screen pixels) and when (server clock).
struct TouchHistory {
  engine::Vector2 Position{};
  DateTime TouchTime;
};

}  // namespace varnhold

#pragma once

namespace varnhold {

// Scene tags.
struct TagConstants {
  static constexpr const char* Player = "Player";  // the player's objects
};

}  // namespace varnhold

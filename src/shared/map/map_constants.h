/*
 * Names fixed map ids as compile-time constants on a class that cannot be instantiated.
 */
#pragma once

#include <cstdint>

namespace varnhold {

class MapConstants {
 public:
  static constexpr std::int32_t MainMapId = 0;
  static constexpr std::int32_t TutorialMapId = 28;

  MapConstants() = delete;
};

}  // namespace varnhold

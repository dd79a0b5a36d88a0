/*
 * Plain value records for a map's grid sections and for walkability, compared field by field.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shared/util/guid.h"

namespace varnhold {

// One grid section of a map.
struct GridInfo {
  std::int32_t X = 0;
  std::int32_t Z = 0;
  std::int32_t FromGridX = 0;
  std::int32_t FromGridZ = 0;
  std::int32_t ToGridX = 0;
  std::int32_t ToGridZ = 0;
  Guid GridGuid;
  // An absent name and an empty one compare unequal.
  std::optional<std::string> FileName;
  std::int32_t MapId = 0;
  // Compared exactly; a NaN height makes a GridInfo unequal even to itself.
  float WaterHeight = 0.0f;

  friend bool operator==(const GridInfo&, const GridInfo&) = default;
};

struct GridType {
  bool Walkable = false;

  friend bool operator==(const GridType&, const GridType&) = default;
};

}  // namespace varnhold

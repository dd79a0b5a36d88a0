#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnhold {

// One map's configuration, as stored in the map configuration file.
struct MapConfigData {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t MinX = 0;
  std::int32_t MinZ = 0;
  std::int32_t MaxX = 0;
  std::int32_t MaxZ = 0;
  // Names the map's grid link asset; null and empty differ in the file.
  std::optional<std::string> MapName;
  std::int32_t MapId = 0;
  float WaterHeight = 0.0f;
  float GridScale = 0.0f;

  friend bool operator==(const MapConfigData&, const MapConfigData&) = default;
};

// Names read from downloaded map files become parts of asset addresses: they must be plain names, not
// path fragments. False for an empty name, one holding '/', '\\', a control character, or "..".
bool IsSafeMapAssetName(std::string_view name);

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "protocol/wire/wire_table.h"
#include "shared/map/grid_info.h"
#include "shared/map/jps_map_data.h"
#include "shared/map/map_config_data.h"

namespace varnhold {

// Map configuration file. Tag 1 is not used.
template <>
struct WireTable<MapConfigData> {
  static constexpr auto Fields =
      std::tuple{Field<2>(&MapConfigData::Width, Wire::Int32, When::NotZero),
                 Field<3>(&MapConfigData::Height, Wire::Int32, When::NotZero),
                 Field<4>(&MapConfigData::MinX, Wire::Int32, When::NotZero),
                 Field<5>(&MapConfigData::MinZ, Wire::Int32, When::NotZero),
                 Field<6>(&MapConfigData::MaxX, Wire::Int32, When::NotZero),
                 Field<7>(&MapConfigData::MaxZ, Wire::Int32, When::NotZero),
                 Field<8>(&MapConfigData::MapName, Wire::String, When::NotNull),
                 Field<9>(&MapConfigData::MapId, Wire::Int32, When::NotZero),
                 Field<10>(&MapConfigData::WaterHeight, Wire::Float, When::NotZero),
                 Field<11>(&MapConfigData::GridScale, Wire::Float, When::NotZero)};
};

// Grid file. Data is one length-delimited run; repeated occurrences append.
template <>
struct WireTable<JpsMapData> {
  static constexpr auto Fields = std::tuple{Field<1>(&JpsMapData::Data, Wire::Bytes, When::NotNull),
                                            Field<2>(&JpsMapData::Width, Wire::Int32, When::NotZero),
                                            Field<3>(&JpsMapData::Height, Wire::Int32, When::NotZero),
                                            Field<4>(&JpsMapData::MinX, Wire::Int32, When::NotZero),
                                            Field<5>(&JpsMapData::MinZ, Wire::Int32, When::NotZero)};
};

template <>
struct WireTable<GridInfo> {
  static constexpr auto Fields = std::tuple{Field<1>(&GridInfo::X, Wire::Int32, When::Always),
                                            Field<2>(&GridInfo::Z, Wire::Int32, When::NotZero),
                                            Field<3>(&GridInfo::FromGridX, Wire::Int32, When::NotZero),
                                            Field<4>(&GridInfo::FromGridZ, Wire::Int32, When::NotZero),
                                            Field<5>(&GridInfo::ToGridX, Wire::Int32, When::NotZero),
                                            Field<6>(&GridInfo::ToGridZ, Wire::Int32, When::NotZero),
                                            Field<7>(&GridInfo::GridGuid, Wire::Guid, When::NotEmpty),
                                            Field<8>(&GridInfo::FileName, Wire::String, When::NotNull),
                                            Field<9>(&GridInfo::MapId, Wire::Int32, When::NotZero),
                                            Field<10>(&GridInfo::WaterHeight, Wire::Float, When::NotZero)};
};

template <>
struct WireTable<GridType> {
  static constexpr auto Fields = std::tuple{Field<1>(&GridType::Walkable, Wire::Bool, When::Always)};
};

// The two files of every map: one Protocol Buffers body each, without root, type id or length prefix.
// The plain readers throw WireException on malformed input; the Load* readers are for downloaded files
// and log what they reject instead.
class MapFileCodec {
 public:
  static constexpr std::string_view MapConfigAddress = "Assets/Data/Maps/MapConfigs/MapDataConfig.asset";
  static constexpr std::string_view GridLinkPrefix = "Assets/Data/Maps/JpsData/";
  static constexpr std::string_view GridLinkSuffix = "_Link.asset";

  static std::vector<std::uint8_t> WriteMapConfig(const MapConfigData& config);
  static std::vector<std::uint8_t> WriteGrid(const JpsMapData& grid);
  static MapConfigData ReadMapConfig(std::span<const std::uint8_t> file);
  static JpsMapData ReadGrid(std::span<const std::uint8_t> file);

  // One place per file, each configuration at the place its MapId names. A file that is malformed,
  // whose MapId is outside the table or already taken, or whose MapName is not a plain name is logged
  // and leaves its place empty.
  static std::vector<std::optional<MapConfigData>> LoadMapConfigTable(
      std::span<const std::vector<std::uint8_t>> files);

  // The grid link asset's address for a configuration; none (logged) when MapName is missing or is not
  // a plain name.
  static std::optional<std::string> GridLinkAddress(const MapConfigData& config);

  // A grid file from the link asset at address. Missing or empty bytes log "Failed to Load " and the
  // address; a malformed file, or one whose Data does not hold Width x Height bytes, is logged too.
  static std::optional<JpsMapData> LoadGrid(std::string_view address, std::span<const std::uint8_t> file);
};

}  // namespace varnhold

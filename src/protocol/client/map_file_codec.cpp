/*
 * Reads and writes the two files of a map and builds the address that leads from one to the other.
 * A configuration is loaded into a table by its MapId, its MapName gives the grid's address, and
 * the bytes found there go to LoadGrid. The Load methods turn bad input into a log line and an
 * empty result, whereas the plain Read methods let the exception through. No state is kept between
 * calls.
 */
#include "protocol/client/map_file_codec.h"

#include <string>

#include "shared/util/logger.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_serializer.h"

namespace varnhold {

std::vector<std::uint8_t> MapFileCodec::WriteMapConfig(const MapConfigData& config) {
  return Serialize(config);
}

std::vector<std::uint8_t> MapFileCodec::WriteGrid(const JpsMapData& grid) { return Serialize(grid); }

MapConfigData MapFileCodec::ReadMapConfig(std::span<const std::uint8_t> file) {
  return Deserialize<MapConfigData>(file);
}

JpsMapData MapFileCodec::ReadGrid(std::span<const std::uint8_t> file) {
  return Deserialize<JpsMapData>(file);
}

std::vector<std::optional<MapConfigData>> MapFileCodec::LoadMapConfigTable(
    std::span<const std::vector<std::uint8_t>> files) {
  // Sized once and never grown, so the reference taken into it below stays valid. With three
  // files, the MapIds accepted are 0 to 2, and file 0 holding MapId 2 lands in place 2.
  std::vector<std::optional<MapConfigData>> table(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string entry = "Map configuration " + std::to_string(i);
    WireResult<MapConfigData> read = TryDeserialize<MapConfigData>(files[i]);
    if (!read) {
      Logger::Instance().LogError(entry + " is malformed: " + read.Error);
      continue;
    }
    MapConfigData& config = *read.Value;
    // The sign is tested before the cast, since a negative id would turn into a huge unsigned
    // index.
    if (config.MapId < 0 || static_cast<std::size_t>(config.MapId) >= table.size()) {
      Logger::Instance().LogError(entry + " has MapId " + std::to_string(config.MapId) + " outside 0.." +
                                  std::to_string(table.size() - 1));
      continue;
    }
    auto& place = table[static_cast<std::size_t>(config.MapId)];
    // The first accepted file keeps the place. One rejected for its MapName never fills it, so a
    // later file may still claim the same MapId.
    if (place) {
      Logger::Instance().LogError(entry + " repeats MapId " + std::to_string(config.MapId));
      continue;
    }
    // A missing MapName passes here, and only GridLinkAddress refuses it.
    if (config.MapName && !IsSafeMapAssetName(*config.MapName)) {
      Logger::Instance().LogError(entry + " has an invalid MapName \"" + *config.MapName + "\"");
      continue;
    }
    place = std::move(config);
  }
  return table;
}

std::optional<std::string> MapFileCodec::GridLinkAddress(const MapConfigData& config) {
  // Checked again because a configuration from ReadMapConfig has not been through the table's
  // checks.
  if (!config.MapName || !IsSafeMapAssetName(*config.MapName)) {
    Logger::Instance().LogError("Map " + std::to_string(config.MapId) + " has no valid MapName for its grid");
    return std::nullopt;
  }
  // A MapName of Forest gives Assets/Data/Maps/JpsData/Forest_Link.asset.
  std::string address(GridLinkPrefix);
  address += *config.MapName;
  address += GridLinkSuffix;
  return address;
}

std::optional<JpsMapData> MapFileCodec::LoadGrid(std::string_view address,
                                                 std::span<const std::uint8_t> file) {
  // Must come before decoding: zero bytes are a valid empty message and would not be reported as
  // malformed.
  if (file.empty()) {
    Logger::Instance().LogError("Failed to Load " + std::string(address));
    return std::nullopt;
  }
  WireResult<JpsMapData> read = TryDeserialize<JpsMapData>(file);
  if (!read) {
    Logger::Instance().LogError("Grid file " + std::string(address) + " is malformed: " + read.Error);
    return std::nullopt;
  }
  // Decoding does not compare the fields with each other; 4 x 3 tiles need 12 bytes of Data.
  if (!read.Value->HasConsistentSize()) {
    Logger::Instance().LogError("Grid file " + std::string(address) +
                                " rejected: " + std::to_string(read.Value->Width) + " x " +
                                std::to_string(read.Value->Height) + " tiles but " +
                                std::to_string(read.Value->Data ? read.Value->Data->size() : 0) + " bytes");
    return std::nullopt;
  }
  // A member of a local is not moved implicitly on return, so without the move the grid bytes
  // would be copied.
  return std::move(read.Value);
}

}  // namespace varnhold

/*
 * Turns a map's loaded grid into a shared read-only buffer and answers tile queries on it.
 * ToNative lets HasConsistentSize vet the dimensions before it copies the bytes; IsWalkable reads
 * its flag through TryGetTileFlags.
 */
#include "shared/map/jps_map_data.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "shared/util/logger.h"
#include "shared/map/tile_type.h"

namespace varnhold {

NativeByteArray::NativeByteArray(std::span<const std::uint8_t> bytes) : _length(bytes.size()) {
  // At least one byte is allocated, so an empty grid still counts as created, unlike a default or
  // disposed handle.
  std::shared_ptr<std::uint8_t[]> buffer(new std::uint8_t[std::max<std::size_t>(bytes.size(), 1)]);
  std::copy(bytes.begin(), bytes.end(), buffer.get());
  _buffer = std::move(buffer);
}

std::uint8_t NativeByteArray::At(std::size_t index) const {
  if (index >= _length) throw std::out_of_range("NativeByteArray index out of range");
  return _buffer[index];
}

void NativeByteArray::Dispose() {
  _buffer.reset();
  _length = 0;
}

std::optional<std::uint8_t> NativeJpsMapData::TryGetTileFlags(TilePosition tile) const {
  const std::int64_t col = static_cast<std::int64_t>(tile.X) - MinX;
  const std::int64_t row = static_cast<std::int64_t>(tile.Z) - MinZ;
  if (col < 0 || row < 0 || col >= Width || row >= Height) return std::nullopt;
  // With MinX -10, MinZ -5 and Width 20, tile (-7,-3) is column 3, row 2, index 43.
  const auto index = static_cast<std::uint64_t>(col + static_cast<std::int64_t>(Width) * row);
  // Dispose empties Data but leaves Width and Height, so this check is what turns later lookups
  // away.
  if (index >= Data.Length()) return std::nullopt;
  return Data.AsSpan()[static_cast<std::size_t>(index)];
}

bool NativeJpsMapData::IsWalkable(TilePosition tile) const {
  const auto flags = TryGetTileFlags(tile);
  return flags && (*flags & static_cast<std::uint8_t>(TileType::Walkable)) != 0;
}

bool JpsMapData::HasConsistentSize() const {
  // Must precede the casts, which would turn a negative size into a huge one.
  if (Width < 0 || Height < 0) return false;
  const std::uint64_t tiles = static_cast<std::uint64_t>(Width) * static_cast<std::uint64_t>(Height);
  const std::uint64_t bytes = Data ? Data->size() : 0;
  return tiles == bytes;
}

NativeJpsMapData JpsMapData::ToNative() const {
  NativeJpsMapData native;
  if (!HasConsistentSize()) {
    Logger::Instance().LogError("Grid rejected: " + std::to_string(Width) + " x " + std::to_string(Height) +
                                " tiles but " + std::to_string(Data ? Data->size() : 0) + " bytes of data");
    return native;
  }
  native.Data =
      NativeByteArray(Data ? std::span<const std::uint8_t>(*Data) : std::span<const std::uint8_t>());
  native.Width = Width;
  native.Height = Height;
  native.MinX = MinX;
  native.MinZ = MinZ;
  return native;
}

}  // namespace varnhold

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "shared/map/tile_position.h"

namespace varnhold {

// A read-only byte buffer for background jobs. Copies of a handle share one allocation; Dispose()
// releases this handle's share and the memory goes when the last holder lets go, so a path job that
// took a copy keeps reading safely after the map's owner has disposed its grid.
class NativeByteArray {
 public:
  NativeByteArray() = default;
  explicit NativeByteArray(std::span<const std::uint8_t> bytes);

  bool IsCreated() const { return _buffer != nullptr; }
  std::size_t Length() const { return _length; }
  std::span<const std::uint8_t> AsSpan() const { return {_buffer.get(), _length}; }
  // Bounds-checked; std::out_of_range past the end or after Dispose.
  std::uint8_t At(std::size_t index) const;
  void Dispose();

 private:
  std::shared_ptr<const std::uint8_t[]> _buffer;
  std::size_t _length = 0;
};

// A map's walkability grid prepared for the path-finding job: one byte of TileType flags per tile.
struct NativeJpsMapData {
  NativeByteArray Data;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t MinX = 0;
  std::int32_t MinZ = 0;

  bool IsCreated() const { return Data.IsCreated(); }
  // The owner calls this once it no longer needs the grid; using the handle afterwards finds no tiles.
  void Dispose() { Data.Dispose(); }

  // The tile's flags; none outside the grid or when the grid holds no data.
  std::optional<std::uint8_t> TryGetTileFlags(TilePosition tile) const;
  // The top flag (TileType::Walkable); tiles outside the grid are not walkable.
  bool IsWalkable(TilePosition tile) const;
};

// A map's grid file: Width x Height tiles from (MinX, MinZ), row after row along x.
struct JpsMapData {
  // Null and empty differ in the file.
  std::optional<std::vector<std::uint8_t>> Data;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t MinX = 0;
  std::int32_t MinZ = 0;

  friend bool operator==(const JpsMapData&, const JpsMapData&) = default;

  // Non-negative dimensions and exactly Width x Height bytes (a missing array counting as none).
  bool HasConsistentSize() const;

  // A copy for the path-finding job. A grid whose size does not match its data is logged and gives a
  // handle that is not created.
  NativeJpsMapData ToNative() const;
};

}  // namespace varnhold

// Map configuration and grid files come from downloaded asset bundles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/log.h"
#include "protocol/client/map_file_codec.h"
#include "protocol/wire/wire_serializer.h"

using namespace varnhold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Rejected files are logged; keep the log from growing over millions of runs.
  engine::CurrentLog().Clear();
  const std::span<const std::uint8_t> file(data, size);

  if (auto grid = MapFileCodec::LoadGrid("fuzz", file)) {
    // An accepted grid must survive a round trip and answer every tile query inside its bounds.
    const auto bytes = MapFileCodec::WriteGrid(*grid);
    if (MapFileCodec::WriteGrid(MapFileCodec::ReadGrid(bytes)) != bytes) std::abort();
    NativeJpsMapData native = grid->ToNative();
    if (!native.IsCreated()) std::abort();
    const TilePosition min{grid->MinX, grid->MinZ};
    const TilePosition size{grid->Width, grid->Height};
    const TilePosition corners[] = {min, min + size - TilePosition(1, 1), min - TilePosition(1, 0),
                                    min + TilePosition(0, grid->Height), min + size};
    for (TilePosition t : corners) native.IsWalkable(t);
    native.Dispose();
  }

  const std::vector<std::vector<std::uint8_t>> files{std::vector<std::uint8_t>(data, data + size)};
  const auto table = MapFileCodec::LoadMapConfigTable(files);
  if (table.size() != 1) std::abort();
  if (table[0]) {
    // Compared as bytes: a NaN water height is a legal value that never equals itself.
    const auto bytes = MapFileCodec::WriteMapConfig(*table[0]);
    if (MapFileCodec::WriteMapConfig(MapFileCodec::ReadMapConfig(bytes)) != bytes) std::abort();
    MapFileCodec::GridLinkAddress(*table[0]);
  }

  (void)TryDeserialize<GridInfo>(file);
  return 0;
}

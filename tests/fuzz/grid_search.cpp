// Grid files come from downloaded bundles, so the path finder sees whatever grid a file describes. The
// fast search must never fault and must give the literal rules' path on any grid, start and goal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../world/jps_reference.h"
#include "engine/log.h"
#include "world/jps_pathfinder_job.h"
#include "world/walkability_grid.h"

using namespace varnhold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::CurrentLog().Clear();
  if (size < 8) return 0;
  const std::int32_t w = 1 + data[0] % 48, h = 1 + data[1] % 48;
  const JpsPoint start{static_cast<std::int8_t>(data[2]) % 52, static_cast<std::int8_t>(data[3]) % 52};
  const JpsPoint goal{static_cast<std::int8_t>(data[4]) % 60, static_cast<std::int8_t>(data[5]) % 60};
  const std::int32_t steps = 1 + data[6] * 16, proximity = data[7] % 12;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w * h), 128);
  for (std::size_t i = 8; i < size && i - 8 < bytes.size(); ++i) bytes[i - 8] = data[i];

  const std::vector<TilePosition> expected =
      JpsReferenceJob({bytes, w, h, 0, 0}, start, goal, steps, proximity).Execute();
  for (bool table : {true, false}) {
    JpsPathfinderJob job;
    job.Settings.MapData = table ? WalkabilityGrid::Build(w, h, 0, 0, bytes)
                                 : WalkabilityGrid::BuildWithoutJumpTable(w, h, 0, 0, bytes);
    job.Settings.Start = start;
    job.Settings.Goal = goal;
    job.Settings.StepCount = steps;
    job.Settings.Proximity = proximity;
    job.Execute();
    if (std::vector<TilePosition>(job.Path.begin(), job.Path.begin() + job.PathSize) != expected) std::abort();
  }
  return 0;
}

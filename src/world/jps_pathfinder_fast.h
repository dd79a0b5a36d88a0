#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/routine.h"
#include "shared/map/tile_position.h"
#include "world/jps_pathfinder_job.h"

namespace varnhold {

// One path request: the search runs on the engine's worker pool, the main thread polls it once per frame
// and takes the result exactly once.
class JpsPathfinderFast {
 public:
  using PathResult = std::optional<std::vector<TilePosition>>;

  JpsPathfinderFast() = default;
  JpsPathfinderFast(const JpsPathfinderFast&) = delete;
  JpsPathfinderFast& operator=(const JpsPathfinderFast&) = delete;
  // A job still running is not waited for: it shares its state and the grid with this object and holds
  // nothing else, so it finishes on its worker and the last owner frees the state.
  ~JpsPathfinderFast() = default;

  // start and end in map tiles; proximity is the stop range in half tiles. A missing grid or a goal that
  // lies absurdly far off the grid yields an empty path.
  void Start(std::shared_ptr<const WalkabilityGrid> grid, TilePosition start, TilePosition end,
             std::int32_t proximity);

  // The settings of a search between two map tiles on the grid, as Start runs it.
  static JpsPathfinderSettings SettingsFor(std::shared_ptr<const WalkabilityGrid> grid, TilePosition start,
                                           TilePosition end, std::int32_t proximity);

  // The search budget for a request between two tiles: 1024 expansions, 4096 from 512 tiles apart.
  static std::int32_t StepCountFor(TilePosition start, TilePosition end);

  bool IsCompleted() const;
  bool IsDisposed() const { return _disposed; }

  // Polls once per frame until the job is done, then hands the result to onResult (none when the result
  // was taken already or the copy failed).
  engine::Routine CompleteAsync(std::function<void(PathResult)> onResult);
  // Blocks until the job is done; none when the result was taken already.
  PathResult Complete();
  // The job's path (after completion); logs and gives none on a failed job.
  PathResult GetPath() const;

  const JpsPathfinderSettings& Settings() const;

 private:
  struct State {
    JpsPathfinderJob job;
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<bool> completed{false};
    std::exception_ptr error;
  };

  std::shared_ptr<State> _state;
  bool _disposed = false;
};

}  // namespace varnhold

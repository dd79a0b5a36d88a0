/*
 * Turns a request in map tiles into a grid-local search, posts it to the worker pool and hands the
 * path back. Start puts the job, its error and the completion flag into one shared State; the
 * worker sets the flag last, so the result may be read only once IsCompleted is true. Complete and
 * CompleteAsync both fetch the path through GetPath, dispose the job and set _disposed, after
 * which they give none until Start runs again.
 */
#include "world/jps_pathfinder_fast.h"

#include <cmath>
#include <stdexcept>

#include "engine/thread_pool.h"
#include "shared/util/logger.h"

namespace varnhold {

std::int32_t JpsPathfinderFast::StepCountFor(TilePosition start, TilePosition end) {
  const TilePosition d = end - start;
  const float dx = static_cast<float>(d.X);
  const float dz = static_cast<float>(d.Z);
  const float distance = std::sqrt(dx * dx + dz * dz);
  // The first test keeps a distance beyond the 32-bit range away from the rounding. An offset of
  // (300, 400) is 500 tiles, so side is 32 and the budget 1024.
  const bool far = distance >= 2147483648.0f || RoundToInt32Checked(distance) >= 512;
  const std::int32_t side = far ? 64 : 32;
  return side * side;
}

JpsPathfinderSettings JpsPathfinderFast::SettingsFor(std::shared_ptr<const WalkabilityGrid> grid,
                                                     TilePosition start, TilePosition end,
                                                     std::int32_t proximity) {
  JpsPathfinderSettings s;
  s.StepCount = StepCountFor(start, end);
  if (grid) {
    s.Width = grid->Width();
    s.Height = grid->Height();
    s.MinX = grid->MinX();
    s.MinZ = grid->MinZ();
  }
  // The search counts tiles from the grid's lowest corner: with MinX -100, a start X of -90
  // becomes 10. JpsSearch::Run adds the offsets back.
  const TilePosition origin(s.MinX, s.MinZ);
  const TilePosition localStart = start - origin;
  const TilePosition localGoal = end - origin;
  s.Start = {localStart.X, localStart.Z};
  s.Goal = {localGoal.X, localGoal.Z};
  s.Proximity = proximity;
  s.OldMapScale = 2;
  s.MapData = std::move(grid);
  return s;
}

void JpsPathfinderFast::Start(std::shared_ptr<const WalkabilityGrid> grid, TilePosition start,
                              TilePosition end, std::int32_t proximity) {
  auto state = std::make_shared<State>();
  state->job.Settings = SettingsFor(std::move(grid), start, end, proximity);
  _state = state;
  _disposed = false;
  engine::CurrentPool().Post([state] {
    try {
      state->job.Execute();
    } catch (...) {
      // Kept for GetPath, which rethrows and logs it on the caller's side.
      state->error = std::current_exception();
    }
    {
      // Setting the flag under the mutex keeps Complete from missing the wake-up between its check
      // and its sleep.
      std::lock_guard lock(state->mutex);
      state->completed.store(true, std::memory_order_release);
    }
    state->done.notify_all();
  });
}

bool JpsPathfinderFast::IsCompleted() const {
  return _state && _state->completed.load(std::memory_order_acquire);
}

const JpsPathfinderSettings& JpsPathfinderFast::Settings() const {
  if (!_state) throw std::logic_error("The path finder was not started");
  return _state->job.Settings;
}

JpsPathfinderFast::PathResult JpsPathfinderFast::GetPath() const {
  try {
    if (!_state) throw std::logic_error("The path finder was not started");
    if (_state->error) std::rethrow_exception(_state->error);
    const JpsPathfinderJob& job = _state->job;
    if (job.PathSize < 0 || static_cast<std::size_t>(job.PathSize) > job.Path.size()) {
      throw std::out_of_range("Path size " + std::to_string(job.PathSize) + " exceeds the path buffer");
    }
    // An empty vector is a valid answer (no path); nullopt means the job failed.
    return std::vector<TilePosition>(job.Path.begin(), job.Path.begin() + job.PathSize);
  } catch (...) {
    Logger::Instance().LogError(std::current_exception());
    return std::nullopt;
  }
}

JpsPathfinderFast::PathResult JpsPathfinderFast::Complete() {
  if (_disposed || !_state) return std::nullopt;
  {
    std::unique_lock lock(_state->mutex);
    _state->done.wait(lock, [&] { return _state->completed.load(std::memory_order_acquire); });
  }
  PathResult path = GetPath();
  _state->job.Dispose();
  _disposed = true;
  return path;
}

engine::Routine JpsPathfinderFast::CompleteAsync(std::function<void(PathResult)> onResult) {
  if (_disposed) {
    onResult(std::nullopt);
    co_return;
  }
  while (!IsCompleted()) {
    co_yield engine::NextFrame{};
    // Complete may have been called while this routine was suspended.
    if (_disposed) {
      onResult(std::nullopt);
      co_return;
    }
  }
  onResult(Complete());
}

}  // namespace varnhold

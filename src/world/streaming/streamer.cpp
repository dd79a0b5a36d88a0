/*
 * Streams the split scenes of a map around the player. A routine polls the player's cell; a change
 * of cell queues the missing splits, which Update then starts loading, and schedules a delayed
 * pass that releases distant ones. The loaded flag, the queue and the two scene lists are shared
 * by these steps and by the load callbacks. Changing the collection releases the old table before
 * the new one is filled, and one polling routine carries on from collection to collection.
 */
#include "world/streaming/streamer.h"

#include <algorithm>
#include <cmath>

#include "core/assets/addressable_resources.h"
#include "core/settings/settings_manager.h"
#include "core/threading/routine_utils.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {

namespace {

// Rounds down rather than towards zero, so cells keep their width across the origin: with size
// 100, position 250 is in cell 2 and -50 in cell -1. A size of 0 puts every position on that axis
// in cell 0.
std::optional<std::int32_t> CellIndex(float position, std::int32_t size) {
  if (size == 0) return 0;
  const float cell = std::floor(position / static_cast<float>(size));
  // Not finite, or outside the 32-bit range (2^31 is exact in a float; the cast would be undefined).
  if (!(cell >= -2147483648.0f && cell < 2147483648.0f)) return std::nullopt;
  return static_cast<std::int32_t>(cell);
}

std::int32_t Whole(float value) { return static_cast<std::int32_t>(value); }

void Remove(std::vector<SceneSplitPtr>& list, const SceneSplitPtr& split) {
  list.erase(std::remove(list.begin(), list.end(), split), list.end());
}

}  // namespace

void Streamer::Start() {
  if (auto* settings = SettingsManager::Instance()) {
    settings->OnViewDistanceUpdated += engine::Delegate<void(float)>(this, &Streamer::OnViewDistanceChanged);
    _subscribed = true;
  }
}

void Streamer::OnDestroy() {
  if (_subscribed) {
    if (auto* settings = SettingsManager::Instance())
      settings->OnViewDistanceUpdated -=
          engine::Delegate<void(float)>(this, &Streamer::OnViewDistanceChanged);
  }
  std::vector<SceneSplitPtr> held = loadedScenes;
  // A split that is still loading is in both lists. Moving its handle out below leaves the split
  // without one, so the second visit skips it.
  held.insert(held.end(), scenesLoading.begin(), scenesLoading.end());
  for (const auto& split : held) {
    if (!split->SceneHandle) continue;
    auto handle = std::move(split->SceneHandle);
    if (handle->State() == AsyncOperationState::Releasing || handle->State() == AsyncOperationState::Released)
      continue;
    // An exception is logged here so that one failed release does not stop the rest.
    try {
      handle->Release();
    } catch (const std::exception& e) {
      LogReleaseFailure(*split, e);
    }
  }
}

// Forced, because the ranges may have changed although the player's cell has not.
void Streamer::OnViewDistanceChanged(float) { CheckPositionTiles(true); }

float Streamer::CellDistance() const {
  if (auto* settings = SettingsManager::Instance()) return settings->CellDistance;
  return 1.f;
}

std::optional<CellKey> Streamer::CellOf(engine::Vector3 position) const {
  const std::int32_t sx = sceneCollection ? sceneCollection->xSize : 0;
  const std::int32_t sy = sceneCollection ? sceneCollection->ySize : 0;
  const std::int32_t sz = sceneCollection ? sceneCollection->zSize : 0;
  const auto x = CellIndex(position.x, sx);
  const auto y = CellIndex(position.y, sy);
  const auto z = CellIndex(position.z, sz);
  if (!x || !y || !z) return std::nullopt;
  return CellKey{*x, *y, *z};
}

bool Streamer::CheckPositionTiles(bool force) {
  if (!player) return false;
  const engine::Vector3 position = player->transform().position();
  const float cellDistance = CellDistance();
  // The view distance sets only x and z; the vertical ranges keep their own values.
  loadingRange.x = loadingRange.z = cellDistance;
  deloadingRange.x = deloadingRange.z = cellDistance;
  const std::optional<CellKey> found = CellOf(position);
  if (!found) {
    // The streamed cells stay as they are until the transform is somewhere the grid can count.
    if (!_offGrid) {
      // Logged once per excursion: _offGrid stays set until a position fits the grid again.
      Logger::Instance().LogError(DotNetFormat("Streamer '{0}' follows the position ({1}, {2}, {3}), outside its cell "
                                               "grid; its cells stay as they are",
                                               object().name, position.x, position.y, position.z));
    }
    _offGrid = true;
    return false;
  }
  _offGrid = false;
  const CellKey& cell = *found;
  if (!force && cell[0] == xPos && cell[1] == yPos && cell[2] == zPos) return false;
  xPos = cell[0];
  yPos = cell[1];
  zPos = cell[2];
  // New cells are queued at once, while the old ones go only after destroyTileDelay. The release
  // pass reads the cell current when it runs, so a player who has turned back by then keeps the
  // cells around them.
  LoadingPass();
  std::weak_ptr<int> alive = _alive;
  RoutineUtils::Invoke(
      *this,
      [alive, this] {
        if (!alive.expired()) ReleasePass();
      },
      destroyTileDelay);
  return true;
}

void Streamer::LoadingPass() {
  if (!StreamerManager::LocalPositionSet()) return;
  // The player's own cell goes in first, ahead of its neighbours; the loaded flag keeps the loop
  // below from queueing it again.
  if (!useLoadingRangeMin) TryCell({xPos, yPos, zPos});
  const std::int32_t rx = Whole(loadingRange.x);
  const std::int32_t ry = Whole(loadingRange.y);
  const std::int32_t rz = Whole(loadingRange.z);
  // The counters are 64-bit so that a cell near the 32-bit limit plus its range cannot overflow.
  // Ranges of 1, 0 and 1 visit 3 x 1 x 3 = 9 cells.
  for (std::int64_t i = std::int64_t{xPos} - rx; i <= std::int64_t{xPos} + rx; ++i) {
    for (std::int64_t j = std::int64_t{yPos} - ry; j <= std::int64_t{yPos} + ry; ++j) {
      for (std::int64_t k = std::int64_t{zPos} - rz; k <= std::int64_t{zPos} + rz; ++k) {
        const CellKey key{static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                          static_cast<std::int32_t>(k)};
        if (useLoadingRangeMin) {
          // Being beyond the minimum on one axis is enough. With range 2 and minimum 1 on x and z,
          // and 0 for both on y, 16 of the 25 cells remain: the ring round the inner 3 x 3.
          const bool outside = std::abs(i - xPos) > loadingRangeMin.x ||
                               std::abs(j - yPos) > loadingRangeMin.y ||
                               std::abs(k - zPos) > loadingRangeMin.z;
          if (!outside) continue;
        }
        TryCell(key);
      }
    }
  }
  SceneCountToLoad = static_cast<std::int32_t>(scenesToLoad.size());
}

void Streamer::TryCell(const CellKey& key) {
  auto it = scenesArray.find(key);
  if (it == scenesArray.end() || it->second->loaded) return;
  // Set when the split is queued, not when its scene arrives, so a later pass cannot queue it
  // twice. For the same reason loadedScenes also holds splits that are still waiting or loading; a
  // filled sceneGo tells the arrived ones apart.
  it->second->loaded = true;
  scenesToLoad.push_back(it->second);
  loadedScenes.push_back(it->second);
}

void Streamer::Update() { StartQueuedLoads(); }

bool Streamer::IsSafeSceneName(const std::string& name) const {
  if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
      name.find("..") == std::string::npos && !name.empty())
    return true;
  Logger::Instance().LogError("Refused split scene name '" + name + "' in streamer " + object().name);
  return false;
}

void Streamer::StartQueuedLoads() {
  if (!StreamerManager::LocalPositionSet() || scenesToLoad.empty()) return;
  // Taking the whole queue out first lets this loop drop splits without touching the list it
  // walks.
  std::vector<SceneSplitPtr> queued = std::move(scenesToLoad);
  scenesToLoad.clear();
  const std::string path = sceneCollection ? sceneCollection->path : std::string();
  for (const auto& split : queued) {
    scenesLoading.push_back(split);
    // The split name must be a bare name, while the collection's path may contain separators but
    // no "..". A refused split leaves the lists like a failed load.
    if (!IsSafeSceneName(split->sceneName) || path.find("..") != std::string::npos) {
      DropFromLoading(split);
      continue;
    }
    split->SceneHandle =
        AddressableResources::LoadSceneAsync(path + split->sceneName, engine::LoadSceneMode::Additive, true);
    std::weak_ptr<int> alive = _alive;
    // The callback holds the split weakly and checks the streamer's token, so a load that ends
    // after either is gone does nothing.
    std::weak_ptr<SceneSplit> weak = split;
    split->SceneHandle->OnCallback([alive, weak, this](AsyncOperationWrapper<engine::Scene*>& handle) {
      auto locked = weak.lock();
      if (alive.expired() || !locked) return;
      OnSplitLoaded(locked, static_cast<AsyncSceneOperationWrapper&>(handle));
    });
  }
}

void Streamer::OnSplitLoaded(const SceneSplitPtr& split, AsyncSceneOperationWrapper& handle) {
  if (handle.State() != AsyncOperationState::Ready || !handle.Result()) {
    // A failed load must not hold up the map change: it leaves the counts, and a later pass may retry.
    Logger::Instance().LogError("Split scene " + split->sceneName + " failed to load");
    DropFromLoading(split);
    return;
  }
  // A later queueing recounts from its own list; the count never goes below nothing.
  if (SceneCountToLoad > 0) --SceneCountToLoad;
  Remove(scenesLoading, split);
  auto it = scenesArray.find(split->posInt);
  SceneSplit& stored = it != scenesArray.end() ? *it->second : *split;
  auto roots = handle.Result()->RootObjects();
  if (!roots.empty()) {
    // This reference marks the split as arrived: both release passes leave a split without it
    // alone.
    stored.sceneGo = engine::Ref<engine::SceneObject>(roots.front());
    roots.front()->transform().SetPosition({0, 0, 0});
  }
}

// Undoes the queueing of a split that will not arrive. Clearing loaded makes the cell eligible
// again, but it is queued only when a later loading pass covers it.
void Streamer::DropFromLoading(const SceneSplitPtr& split) {
  Remove(scenesLoading, split);
  Remove(loadedScenes, split);
  if (SceneCountToLoad > 0) --SceneCountToLoad;
  // The handle leaves the split before it is released, so nothing can reach it through the split
  // afterwards.
  if (auto handle = std::move(split->SceneHandle)) {
    if (handle->State() != AsyncOperationState::Released && handle->State() != AsyncOperationState::Releasing)
      handle->Release();
  }
  split->loaded = false;
}

void Streamer::LogReleaseFailure(const SceneSplit& split, const std::exception& error) {
  std::string rootName;
  std::string rootScene;
  if (split.sceneGo) {
    rootName = split.sceneGo->name;
    rootScene = split.sceneGo->scene().name;
  }
  Logger::Instance().LogError(split.sceneName + " " + rootName + " " + rootScene);
  Logger::Instance().LogError(error.what());
}

void Streamer::ReleaseSplit(SceneSplit& split) {
  if (auto handle = std::move(split.SceneHandle)) {
    try {
      handle->Release();
    } catch (const std::exception& e) {
      LogReleaseFailure(split, e);
    }
  }
  split.sceneGo = {};
  split.loaded = false;
}

void Streamer::ReleasePass() {
  const std::int32_t cell = Whole(deloadingRange.x);
  const std::int32_t cellZ = Whole(deloadingRange.z);
  const std::int32_t rangeY = Whole(deloadingRange.y);
  // Splits are collected first because releasing one erases it from loadedScenes, which would
  // invalidate the loop over that list.
  std::vector<SceneSplitPtr> released;
  for (const auto& split : loadedScenes) {
    // A split whose scene has not arrived is passed over here and stays for a later pass.
    if (!split->sceneGo) continue;
    const std::int64_t dx = std::abs(std::int64_t{split->posX} - xPos);
    const std::int64_t dy = std::abs(std::int64_t{split->posY} - yPos);
    const std::int64_t dz = std::abs(std::int64_t{split->posZ} - zPos);
    // The range itself is still kept: with the player in cell 10 and a range of 2, cell 12 stays
    // and cell 13 goes.
    bool release = dx > cell || dz > cellZ || dy > rangeY;
    // A streamer with an inner minimum also gives up the cells the player has come close to,
    // matching the hole its loading pass leaves.
    if (useLoadingRangeMin && dx <= loadingRangeMin.x && dy <= loadingRangeMin.y && dz <= loadingRangeMin.z)
      release = true;
    if (release) released.push_back(split);
  }
  for (const auto& split : released) {
    Remove(loadedScenes, split);
    ReleaseSplit(*split);
  }
}

// Releases the arrived scenes of a table and waits until each release started here has finished.
// The shared pointer keeps the table alive across that wait.
engine::Routine Streamer::ReleaseAll(std::shared_ptr<SceneSplitTable> table) {
  if (!table) co_return;
  std::vector<std::shared_ptr<AsyncSceneOperationWrapper>> releasing;
  for (auto& [key, split] : *table) {
    if (split->sceneGo && split->SceneHandle &&
        split->SceneHandle->State() != AsyncOperationState::Releasing) {
      // The handle is copied, not moved, because the wait below still has to read its state; split
      // and root are cleared only afterwards.
      auto handle = split->SceneHandle;
      try {
        handle->Release();
        releasing.push_back(handle);
      } catch (const std::exception& e) {
        LogReleaseFailure(*split, e);
      }
    }
    split->loaded = false;
  }
  if (!releasing.empty()) {
    auto released = engine::WaitUntil{[releasing] {
      return std::all_of(releasing.begin(), releasing.end(),
                         [](const auto& h) { return h->State() == AsyncOperationState::Released; });
    }};
    co_yield released;
    for (auto& [key, split] : *table) {
      if (split->sceneGo && split->SceneHandle) {
        split->sceneGo = {};
        split->SceneHandle.reset();
      }
    }
  }
  loadedScenes.clear();
}

engine::Routine Streamer::LoadSceneCollection(std::shared_ptr<SceneCollection> scenes) {
  // Asking again for the current collection changes nothing, so its scenes are not reloaded.
  if (scenes == _previousCollection) co_return;
  sceneCollection = scenes;
  // The old table is moved aside and an empty one put in place, so position checks made during the
  // release find no cells to queue.
  _previousScenesArray = std::make_shared<SceneSplitTable>(std::move(scenesArray));
  scenesArray = SceneSplitTable();
  if (!scenes) {
    Logger::Instance().LogError("No scene collection in streamer");
    _previousCollection = nullptr;
    StopRoutine(_positionCheck);
    co_return;
  }
  xPos = yPos = zPos = kNoCell;
  auto step1 = ReleaseAll(_previousScenesArray);
  co_yield step1;
  for (const auto& info : scenes->sceneSplits) {
    auto split = std::make_shared<SceneSplit>();
    split->posX = info.PosX;
    split->posY = info.PosY;
    split->posZ = info.PosZ;
    split->sceneName = info.SceneName;
    split->posInt = {info.PosX, info.PosY, info.PosZ};
    scenesArray.emplace(split->posInt, split);
  }
  // The polling routine starts only when there was no collection before; otherwise the running one
  // goes on with the new table. The branch for a missing collection stops it and clears the
  // previous collection, so the next one starts it again.
  if (!_previousCollection) _positionCheck = StartRoutine(PositionCheck());
  _previousCollection = sceneCollection;
}

engine::Routine Streamer::PositionCheck() {
  std::weak_ptr<int> alive = _alive;
  while (!alive.expired()) {
    if (StreamerManager::LocalPositionSet()) {
      // The transform is looked up only while the reference is empty, so polling also covers a
      // player who appears later.
      if (!player) {
        if (auto* placement = IStreamingPlayer::Instance()) {
          if (engine::Transform* active = placement->LocalPlayerActiveTransform())
            player = engine::Ref<engine::SceneObject>(&active->object());
        }
      }
      if (streamerActive && player) {
        // Unforced, so polling costs little while the player stays in one cell.
        CheckPositionTiles(false);
      } else if (!loadedScenes.empty()) {
        // The copied table shares its splits with the live one, so the flags cleared there apply
        // to both.
        auto step2 = ReleaseAll(std::make_shared<SceneSplitTable>(scenesArray));
        co_yield step2;
        // With no cell recorded, the next check loads around the player even if they have not
        // moved.
        xPos = yPos = zPos = kNoCell;
      }
    }
    // The wait is outside the position test, so the routine keeps polling during a map change.
    co_yield engine::WaitSeconds{positionCheckTime};
  }
}

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "core/definitions/scene_collection.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "world/streaming/int_array_comparer.h"

namespace varnhold {

// One split scene of a streamer's collection at run time.
struct SceneSplit {
  std::int32_t posX = 0;
  std::int32_t posY = 0;
  std::int32_t posZ = 0;
  std::string sceneName;
  engine::Ref<engine::SceneObject> sceneGo;  // the loaded scene's first root object
  bool loaded = false;                       // queued, loading or loaded
  CellKey posInt{};
  std::shared_ptr<AsyncSceneOperationWrapper> SceneHandle;
};

using SceneSplitPtr = std::shared_ptr<SceneSplit>;
using SceneSplitTable = std::unordered_map<CellKey, SceneSplitPtr, IntArrayComparer, IntArrayComparer>;

// Keeps the split scenes of one collection loaded around the followed transform and releases those
// that fall out of range.
class Streamer : public engine::Component {
 public:
  static constexpr std::int32_t kNoCell = std::numeric_limits<std::int32_t>::min();

  bool streamerActive = true;
  std::shared_ptr<SceneCollection> sceneCollection;
  engine::Vector3 loadingRange{3, 3, 3};
  bool useLoadingRangeMin = false;
  engine::Vector3 loadingRangeMin{2, 2, 2};
  engine::Vector3 deloadingRange{3, 3, 3};
  float positionCheckTime = 0.1f;
  float destroyTileDelay = 2.f;
  engine::Ref<engine::SceneObject> player;
  std::int32_t xPos = kNoCell;
  std::int32_t yPos = kNoCell;
  std::int32_t zPos = kNoCell;
  SceneSplitTable scenesArray;
  std::vector<SceneSplitPtr> loadedScenes;
  std::vector<SceneSplitPtr> scenesToLoad;
  std::vector<SceneSplitPtr> scenesLoading;
  std::int32_t SceneCountToLoad = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Switches to a collection; the same collection keeps its loaded scenes.
  engine::Routine LoadSceneCollection(std::shared_ptr<SceneCollection> scenes);
  // True when the cell changed or the check was forced (the loading pass ran).
  bool CheckPositionTiles(bool force);
  bool IsFinished() const { return scenesToLoad.empty() && scenesLoading.empty(); }

  // The cell of a world position under the current collection's cell sizes; none when a coordinate on a
  // split axis is not finite or its cell lies beyond what a 32-bit index counts.
  std::optional<CellKey> CellOf(engine::Vector3 position) const;
  // Starts the queued loads (the per-frame step).
  void StartQueuedLoads();
  // The delayed release pass against the current cell.
  void ReleasePass();

 private:
  void LoadingPass();
  void TryCell(const CellKey& key);
  void OnSplitLoaded(const SceneSplitPtr& split, AsyncSceneOperationWrapper& handle);
  void DropFromLoading(const SceneSplitPtr& split);
  // False (logged) for a name that could reach outside the collection's folder.
  bool IsSafeSceneName(const std::string& name) const;
  engine::Routine ReleaseAll(std::shared_ptr<SceneSplitTable> table);
  engine::Routine PositionCheck();
  void OnViewDistanceChanged(float viewDistance);
  void ReleaseSplit(SceneSplit& split);
  void LogReleaseFailure(const SceneSplit& split, const std::exception& error);
  float CellDistance() const;

  std::shared_ptr<SceneCollection> _previousCollection;
  std::shared_ptr<SceneSplitTable> _previousScenesArray;
  engine::RoutineHandle _positionCheck;
  bool _subscribed = false;
  bool _offGrid = false;  // the followed position had no cell at the last check (logged once)
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace varnhold

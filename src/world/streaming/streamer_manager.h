#pragma once

#include <cstdint>
#include <memory>

#include "core/definitions/scene_collection.h"
#include "core/scenes/scene_singleton.h"
#include "engine/routine.h"
#include "world/streaming/istreaming_player.h"
#include "world/streaming/streamer.h"

namespace varnhold {

enum class StreamerState : std::int32_t { Idle = 0, Streaming = 1 };

// Owns the three streamers of the world (major scenes, objects, zones), switches them to a map's
// collections, places the player and reports the streaming progress.
class StreamerManager : public SceneSingleton<StreamerManager> {
 public:
  static constexpr float PROGRESS_WEIGHT = 0.3f;

  engine::Ref<Streamer> MajorStreamer;
  engine::Ref<Streamer> MinorStreamer;
  engine::Ref<Streamer> ZoneStreamer;
  StreamerState State = StreamerState::Idle;
  float Progress = 0;

  void Awake() override;

  // Run by the map change: ends when every split scene near the player has loaded.
  engine::Routine LoadSceneCollections(std::shared_ptr<SceneCollection> majorCollection,
                                       std::shared_ptr<SceneCollection> minorCollection,
                                       std::shared_ptr<SceneCollection> zoneCollection,
                                       engine::Vector3 newPosition, std::int32_t mapId);
  // Ends once no streamer has a split queued or loading and the manager is idle.
  engine::Routine WaitUntilIsReady();
  // Every streamer follows the local player's active transform, when there is one.
  void UpdateStreamersFollowTransform();

  // The player manager's flag; without a player manager, the manager's own stand-in.
  static bool LocalPositionSet();
  static void SetLocalPositionSet(bool value);

 private:
  // Finite, and inside the cell grid of every streamer's collection.
  bool IsStreamablePosition(engine::Vector3 position) const;
  bool AllFinished() const;
  int RemainingScenes() const;
  void SetProgressText();

  bool _localPositionSet = false;
};

}  // namespace varnhold

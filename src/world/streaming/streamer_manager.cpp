/*
 * Switches the streamers to a new map's collections, places the player and tracks progress until
 * the queued scenes are in. LoadSceneCollections is a coroutine with a fixed order: collections
 * first, then the position, then the forced checks that fill the load queues, then a wait that
 * refreshes Progress and its text. An empty streamer reference is skipped throughout. State stays
 * Streaming for that whole run, which is what WaitUntilIsReady relies on.
 */
#include "world/streaming/streamer_manager.h"

#include <cmath>

#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

void StreamerManager::Awake() {
  // The base call comes first because the next line compares this object with Instance(); an
  // object that is not the instance registers no progress source.
  SceneSingleton<StreamerManager>::Awake();
  if (Instance() == this) LoadingProgress::Register(LoadingProgress::StreamerManager, *this, Progress);
}

bool StreamerManager::LocalPositionSet() {
  if (auto* player = IStreamingPlayer::Instance()) return player->LocalPositionSet();
  auto* manager = Instance();
  return manager && manager->_localPositionSet;
}

void StreamerManager::SetLocalPositionSet(bool value) {
  if (auto* player = IStreamingPlayer::Instance()) {
    player->SetLocalPositionSet(value);
    return;
  }
  if (auto* manager = Instance()) manager->_localPositionSet = value;
}

void StreamerManager::SetProgressText() {
  if (auto* scenes = SceneManager::Instance()) scenes->SetText(DotNetFormat("Loading Map {0:P0}", Progress));
}

bool StreamerManager::IsStreamablePosition(engine::Vector3 position) const {
  // CellOf looks only at coordinates on split axes, so a NaN on an unsplit axis would pass the
  // loop below without this test.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return false;
  for (const auto* streamer : {MajorStreamer.get(), MinorStreamer.get(), ZoneStreamer.get()}) {
    if (streamer && !streamer->CellOf(position)) return false;
  }
  return true;
}

bool StreamerManager::AllFinished() const {
  for (const auto* streamer : {MajorStreamer.get(), MinorStreamer.get(), ZoneStreamer.get()}) {
    if (streamer && !streamer->IsFinished()) return false;
  }
  return true;
}

int StreamerManager::RemainingScenes() const {
  int remaining = 0;
  for (const auto* streamer : {MajorStreamer.get(), MinorStreamer.get(), ZoneStreamer.get()}) {
    if (streamer) remaining += streamer->SceneCountToLoad;
  }
  return remaining;
}

engine::Routine StreamerManager::LoadSceneCollections(std::shared_ptr<SceneCollection> majorCollection,
                                                      std::shared_ptr<SceneCollection> minorCollection,
                                                      std::shared_ptr<SceneCollection> zoneCollection,
                                                      engine::Vector3 newPosition, std::int32_t mapId) {
  Progress = 0.01f;
  SetProgressText();
  // Set before the first yield: the queues can be empty while collections are being switched, and
  // AllFinished alone would then report ready too early.
  State = StreamerState::Streaming;
  if (MajorStreamer) {
    auto load = MajorStreamer->LoadSceneCollection(majorCollection);
    co_yield load;
  }
  if (MinorStreamer) {
    auto load = MinorStreamer->LoadSceneCollection(minorCollection);
    co_yield load;
  }
  if (ZoneStreamer) {
    auto load = ZoneStreamer->LoadSceneCollection(zoneCollection);
    co_yield load;
  }

  // Tested only after the switches above, since CellOf measures with the cell sizes of the
  // collection each streamer currently holds.
  if (IsStreamablePosition(newPosition)) {
    auto* placement = IStreamingPlayer::Instance();
    if (!placement || !placement->SetLocalPlayerMapPosition(newPosition, mapId)) {
      // Without a streaming player, or when it declines the placement, the object followed by the
      // major streamer is moved directly.
      if (MajorStreamer && MajorStreamer->player) MajorStreamer->player->transform().SetPosition(newPosition);
    }
  } else {
    // A position from the server that no cell holds: the body stays where it was and the map streams
    // around it.
    Logger::Instance().LogError(DotNetFormat("Map {0} position ({1}, {2}, {3}) ignored: not a world position", mapId,
                                             newPosition.x, newPosition.y, newPosition.z));
  }
  SetLocalPositionSet(true);

  // Forced, so the loading pass runs even when the cell index equals the one from the previous
  // map. The queues it fills are what the total below counts.
  if (MajorStreamer) MajorStreamer->CheckPositionTiles(true);
  if (MinorStreamer) MinorStreamer->CheckPositionTiles(true);
  if (ZoneStreamer && zoneCollection) ZoneStreamer->CheckPositionTiles(true);

  int total = 0;
  for (const auto* streamer : {MajorStreamer.get(), MinorStreamer.get(), ZoneStreamer.get()}) {
    if (streamer) total += static_cast<int>(streamer->scenesToLoad.size());
  }
  Progress = total <= 0 ? 1.f : 0.01f;

  auto finished = engine::WaitUntil{[this, total] {
    const int remaining = RemainingScenes();
    // With a total of 8 and 2 remaining this gives 1 - 2/8 = 0.75; a total of 0 takes the other
    // branch and avoids dividing by zero. The wait ends on AllFinished, not on this fraction.
    Progress = total <= 0 ? 1.f : 1.f - static_cast<float>(remaining) / static_cast<float>(total);
    SetProgressText();
    return AllFinished();
  }};
  co_yield finished;
  State = StreamerState::Idle;
  Progress = 1;
  co_yield engine::NextFrame{};
}

engine::Routine StreamerManager::WaitUntilIsReady() {
  auto ready = engine::WaitUntil{[this] { return AllFinished() && State == StreamerState::Idle; }};
  co_yield ready;
}

void StreamerManager::UpdateStreamersFollowTransform() {
  auto* placement = IStreamingPlayer::Instance();
  engine::Transform* active = placement ? placement->LocalPlayerActiveTransform() : nullptr;
  // With no active transform the streamers keep following their previous object.
  if (!active) return;
  for (auto* streamer : {MajorStreamer.get(), MinorStreamer.get(), ZoneStreamer.get()}) {
    if (streamer) streamer->player = engine::Ref<engine::SceneObject>(&active->object());
  }
}

}  // namespace varnhold

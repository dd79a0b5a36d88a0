#include <exception>
#include <optional>
#include <utility>

#include "core/services/inetwork_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_entity.h"
#include "entities/characters/move_target_entity.h"
#include "net/network_manager.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/util/logger.h"
#include "world/grid_system_runtime.h"
#include "world/path_manager.h"

namespace varnhold {

void CharacterActionsController::MoveToTarget(engine::Vector3 worldPoint,
                                              std::function<void()> onTargetReached) {
  const TilePosition tile =
      GridSystemRuntime::WorldSpaceToGridSpace(worldPoint / GridSystemRuntime::TileSize);
  GridSystemRuntime* grid = Grid();
  if (!grid || grid->LoadedMapId() != _mapId) return;
  StartRoutine(MoveToTargetPosition(tile, std::move(onTargetReached), 0, false));
}

void CharacterActionsController::MoveToTarget(TilePosition tile, std::function<void()> onTargetReached,
                                              std::int32_t range, bool keepTarget) {
  StartRoutine(MoveToTargetPosition(tile, std::move(onTargetReached), range, keepTarget));
}

void CharacterActionsController::MoveToTargetEntity(INetworkEntity* entity,
                                                    std::function<void()> onTargetReached,
                                                    std::int32_t range) {
  std::shared_ptr<MoveTargetEntity> target;
  if (entity) {
    try {
      target = MoveTargetEntityFactory::Create(entity);
    } catch (const NotSupportedMoveTarget& e) {
      Logger::Instance().LogError(e.what());
      return;
    }
  }
  _previousRoutine.Stop();
  if (!target) {
    _moveTargetEntity.reset();
    return;
  }
  _previousRoutine = StartRoutine(ChaseRoutine(std::move(target), std::move(onTargetReached), range));
}

engine::Routine CharacterActionsController::MoveToTargetPosition(TilePosition endTile,
                                                                 std::function<void()> onTargetReached,
                                                                 std::int32_t range, bool keepTarget) {
  if (!keepTarget) _moveTargetEntity.reset();
  _endTilePosition = endTile;
  _onTargetReached = std::move(onTargetReached);
  const std::uint64_t token = ++_pathRequestToken;
  PathManager* paths = PathManager::Instance();
  if (!paths) {
    Logger::Instance().LogError("Path request without a path manager");
    ClearRequest();
    co_return;
  }
  // Each controller asks as its own requester, so a walk of one character never supersedes another's.
  const std::shared_ptr<PathRequest> request = paths->FindPath(Position(), endTile, _mapId, range, this);
  auto done = engine::WaitUntil{[request] { return request->IsDone(); }};
  co_yield done;
  if (request->Result() && !request->Result()->empty()) {
    OnPathFound(*request->Result());
  } else if (token == _pathRequestToken) {
    ClearRequest();
  }
}

void CharacterActionsController::ClearRequest() {
  _onTargetReached = nullptr;
  _endTilePosition = TilePosition::NullValue;
}

void CharacterActionsController::OnPathFound(std::vector<TilePosition> tiles) {
  if (tiles.empty()) return;
  if (Position() == tiles.back() || (tiles.size() == 2 && tiles[0] == tiles[1])) {
    OnMoveEnded();
    return;
  }
  if (tiles.size() > 2 && tiles[tiles.size() - 1] == tiles[tiles.size() - 2]) tiles.pop_back();
  if (tiles.size() < 2) {
    // Nothing to send: the callback would otherwise wait for a walk that never comes and fire at a
    // later, unrelated one.
    ClearRequest();
    return;
  }
  const TilePosition offset = MapOffset(_mapId);
  auto packet = std::make_shared<ClientMoveEntityPacket>();
  packet->Path.reserve(tiles.size());
  for (TilePosition t : tiles) packet->Path.push_back(t - offset);
  INetworkManager::Send(packet);
}

void CharacterActionsController::SendStopMove() {
  INetworkManager::Send(std::make_shared<ClientStopMoveEntityPacket>());
}

bool CharacterActionsController::InProximity(TilePosition tile, std::int32_t range) const {
  return TilePosition::InProximity(Position(), tile, range);
}

bool CharacterActionsController::HasLineOfSight(TilePosition tile) const {
  PathManager* paths = PathManager::Instance();
  return paths && paths->HasLineOfSight(Position(), tile, _mapId);
}

bool CharacterActionsController::HasLineOfSightWithoutGap(TilePosition tile) const {
  PathManager* paths = PathManager::Instance();
  return paths && paths->HasLineOfSightWithoutGap(Position(), tile, _mapId);
}

engine::Routine CharacterActionsController::ChaseRoutine(std::shared_ptr<MoveTargetEntity> target,
                                                         std::function<void()> onTargetReached,
                                                         std::int32_t range) {
  _moveTargetEntity = std::move(target);
  // The chase's own callback from the start: one left by an earlier walk must not run at its end.
  _onTargetReached = onTargetReached;
  // The goal of the chase's last request and where the target stood then. A chaser that stands short of
  // a goal it has asked for is waiting for the server's answer to the path it sent: asking again would
  // send the same walk every check. A goal without a path is asked again once the target has moved.
  std::optional<TilePosition> askedGoal;
  TilePosition targetAtAsk = TilePosition::NullValue;
  for (;;) {
    if (!_moveTargetEntity) co_return;
    if (_moveTargetEntity->IsValidForTargetAction(Position(), _mapId, range)) {
      OnMoveEnded();
      co_return;
    }
    const TilePosition goal = _moveTargetEntity->GetInterceptionPosition(Position(), _mapId);
    const CharacterEntity* chased = _moveTargetEntity->GetCharacterEntity();
    const TilePosition targetTile = chased ? chased->Position() : TilePosition::NullValue;
    bool ask = !askedGoal;
    if (askedGoal && _endTilePosition == TilePosition::NullValue) {
      ask = goal != *askedGoal || targetTile != targetAtAsk;
    } else if (askedGoal) {
      ask = _endTilePosition != goal;
    }
    if (ask) {
      askedGoal = goal;
      targetAtAsk = targetTile;
      auto request = MoveToTargetPosition(goal, onTargetReached, range, true);
      co_yield request;
      if (!_moveTargetEntity) co_return;
    }
    auto wait = engine::WaitSeconds{_smallWait};
    co_yield wait;
  }
}

}  // namespace varnhold

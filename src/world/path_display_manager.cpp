/*
 * Leads the local player to the nearest of a set of tiles with a trail of footprints. The manager
 * stores the targets, notices when the player has moved far enough, and has UpdatePath retire the
 * old trails and hand the route to the first walker that is Ready. That walker's CreatePath waits
 * for a path search and builds a PathMover; its Update then advances the mover and emits prints on
 * tile changes. A walker that has been used becomes Ready again only after its particles have
 * died, so one trail can fade while another is drawn.
 */
#include "world/path_display_manager.h"

#include <cmath>
#include <limits>

#include "shared/util/logger.h"
#include "world/grid_system_runtime.h"
#include "world/path_manager.h"

namespace varnhold {

namespace {

std::int32_t Saturate(float sum) {
  // The negated test also sends NaN to the maximum. The sums passed in are made of squares, so
  // only the upper bound can be crossed.
  if (!(sum < 2147483648.0f)) return std::numeric_limits<std::int32_t>::max();
  return RoundToInt32Checked(sum);
}

}  // namespace

// Squared distance counted in half tiles: an offset of (3, 4) tiles gives 6 * 6 + 8 * 8 = 100,
// where SquaredDistance gives 25.
std::int32_t PathDisplayParams::HalfTileDistance(TilePosition a, TilePosition b) {
  const TilePosition d = b - a;
  const float x = 2.0f * static_cast<float>(d.X), z = 2.0f * static_cast<float>(d.Z);
  return Saturate(x * x + z * z);
}

std::int32_t PathDisplayParams::SquaredDistance(TilePosition a, TilePosition b) {
  const TilePosition d = b - a;
  const float x = static_cast<float>(d.X), z = static_cast<float>(d.Z);
  return Saturate(x * x + z * z);
}

bool PathDisplayParams::HasValidDisplayTarget(std::int32_t maxProximity) const {
  // maxProximity is in half tiles: 200 gives a limit of 40000, a reach of 100 tiles. The product
  // is 64-bit, so a large value does not overflow.
  const std::int64_t limit = static_cast<std::int64_t>(maxProximity) * maxProximity;
  for (const PathDisplayTarget& t : Targets) {
    if (t.TargetMapId != StartMapId) continue;
    const std::int64_t d = HalfTileDistance(StartPos, t.TargetPos);
    if (d > limit) continue;
    // The target must also lie outside its own stop range. With StopInRange 5, two tiles away
    // gives 16, which is not above 25 and does not count; three tiles away gives 36 and does.
    if (t.StopInRange <= 0 || static_cast<std::int64_t>(t.StopInRange) * t.StopInRange < d) return true;
  }
  return false;
}

std::optional<PathDisplayTarget> PathDisplayParams::NearestTarget() const {
  const PathDisplayTarget* best = nullptr;
  std::int32_t bestDistance = 0;
  for (const PathDisplayTarget& t : Targets) {
    if (t.TargetMapId != StartMapId) continue;
    // Checked for the targets on this map before one is chosen, so standing close to one of them
    // means no route to another either. With StopInRange 5 the integer half is 2 and the limit 4,
    // which is one tile.
    const std::int64_t half = t.StopInRange / 2;
    if (HalfTileDistance(StartPos, t.TargetPos) <= half * half) return std::nullopt;
  }
  for (const PathDisplayTarget& t : Targets) {
    if (t.TargetMapId != StartMapId) continue;
    const std::int32_t p = SquaredDistance(StartPos, t.TargetPos);
    // Strictly smaller, so the first listed target wins a tie.
    if (!best || p < bestDistance) {
      best = &t;
      bestDistance = p;
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

// ---- walker -------------------------------------------------------------------------------------------

void FootStepsPlacer::Awake() {
  if (!ParticleSystem) ParticleSystem = object().GetComponent<engine::ParticleSystem>();
  _emitParams = {};
  // Room for two prints per Delta over the longest trail: 100 / 1 * 2 = 200 with the defaults.
  if (ParticleSystem) ParticleSystem->maxParticles = static_cast<int>(std::ceil(MaxDistance / Delta * 2));
}

void FootStepsPlacer::Update() {
  if (!ParticleSystem) return;
  // A cleared loop flag marks a trail that Reset has ended. The walker waits here until its last
  // particle is gone, and only then loops again and reports Ready.
  if (!ParticleSystem->loop) {
    if (ParticleSystem->IsAlive()) return;
    ParticleSystem->loop = true;
    ParticleSystem->ringBufferMode = engine::ParticleRingBufferMode::PauseUntilReplaced;
    Ready = true;
  }
  // A postponed reset takes effect once the trail is longer than MinDistance or the walk is over.
  if (_beginReset && (_currentDistance > MinDistance || !_pathMover)) Reset();
  if (_currentDistance > MaxDistance) {
    _pathMover.reset();
    return;
  }
  if (!_pathMover) return;
  float remaining = 0;
  // Held for the step: the end callback may let the mover go.
  const std::shared_ptr<PathMover> mover = _pathMover;
  // UpdatePosition writes _newPosition before it calls OnTilePositionUpdated, which copies it. The
  // return value is not needed, because unspent time stays in the mover for the next frame.
  mover->UpdatePosition(engine().time().deltaTime, remaining, _newPosition);
  // The mover reports its end from inside its own step; it is let go once the step is over.
  if (_moveEnded) {
    _moveEnded = false;
    _pathMover.reset();
  }
  if (!_positionUpdated) return;
  _positionUpdated = false;
  if (!(engine::Vector3::Distance(_lastEmit, _newPosition) > Delta)) return;
  // Counts one Delta per print, not the ground covered, so with the defaults the walk ends after
  // 101 prints at the latest.
  _currentDistance += Delta;
  engine::Vector3 direction = _currentPosition - _prevPosition;
  direction = direction.magnitude() < 0.00001f ? engine::Vector3{} : direction.normalized();
  _prevPosition = _currentPosition;
  engine::Transform& t = transform();
  t.SetPosition(_newPosition);
  // A zero direction keeps the rotation of the print before.
  if (direction.sqrMagnitude() > 0) t.SetRotation(engine::Quaternion::LookRotation(direction));
  // fmod keeps the sign, so a yaw of -90 has to be raised to 270.
  float yaw = std::fmod(t.rotation().eulerAngles().y, 360.0f);
  if (yaw < 0) yaw += 360.0f;
  _emitParams.position = t.position() + t.right() * (Gap * static_cast<float>(_dir)) + engine::Vector3{0, AddY, 0};
  _emitParams.rotation = yaw;
  _dir = -_dir;
  ParticleSystem->Emit(_emitParams, 1);
  _lastEmit = t.position();
}

engine::Routine FootStepsPlacer::CreatePath(PathDisplayParams params, std::shared_ptr<ILocalPlayerView> player,
                                            const void* requester) {
  const engine::Vector3 startPos = player && player->Exists() ? player->BodyPosition() : transform().position();
  transform().SetPosition(startPos);
  // Ends an earlier walk before the search begins. Ready is left as it is, so the early returns
  // below do not take the walker out of the pool.
  Reset();
  const std::optional<PathDisplayTarget> target = params.NearestTarget();
  if (!target) co_return;
  PathManager* paths = PathManager::Instance();
  if (!paths) co_return;
  std::shared_ptr<PathRequest> request =
      paths->FindPath(params.StartPos, target->TargetPos, target->TargetMapId, target->StopInRange, requester);
  auto done = engine::WaitUntil{[request] { return request->IsDone(); }};
  co_yield done;
  if (!request->Result() || request->Result()->empty()) co_return;
  Ready = false;
  const std::vector<TilePosition>& path = *request->Result();
  // The route begins where the body really stands instead of at path[0], which is why the loop
  // starts at 1.
  std::vector<engine::Vector3> points{startPos};
  GridSystemRuntime* grid = GridSystemRuntime::Instance();
  for (std::size_t i = 1; i < path.size(); ++i) {
    points.push_back(grid ? grid->GridSpaceToWorldSpace(path[i], target->TargetMapId, 0, 0, true)
                          : engine::Vector3{static_cast<float>(path[i].X), 0, static_cast<float>(path[i].Z)});
  }
  _prevPosition = transform().position();
  // Create gives null for an unusable Speed, and the walker then stays idle.
  _pathMover = PathMover::Create(
      Speed, std::move(points), transform(), target->TargetMapId, [this](TilePosition tile) { OnTilePositionUpdated(tile); },
      [this] { OnMoveEnded(); });
}

// A walker under way first gets past MinDistance, so a path update does not cut a short trail off;
// an idle one is reset at once.
void FootStepsPlacer::BeginReset() {
  if (!_pathMover) {
    Reset();
  } else {
    _beginReset = true;
  }
}

void FootStepsPlacer::Reset() {
  _currentDistance = 0;
  _positionUpdated = false;
  _prevPosition = {};
  _currentPosition = {};
  _pathMover.reset();
  _moveEnded = false;
  _beginReset = false;
  if (ParticleSystem) {
    ParticleSystem->loop = false;
    ParticleSystem->ringBufferMode = engine::ParticleRingBufferMode::Disabled;
  }
}

void FootStepsPlacer::OnTilePositionUpdated(TilePosition) {
  _currentPosition = _newPosition;
  _positionUpdated = true;
}

void FootStepsPlacer::OnMoveEnded() { _moveEnded = true; }

// ---- manager ------------------------------------------------------------------------------------------

void PathDisplayManager::Awake() {
  SceneSingleton<PathDisplayManager>::Awake();
  _footStepsPlacer.clear();
  if (!ParticleRouteDisplayTemplate) return;
  for (std::int32_t i = 0; i < PoolSize; ++i) {
    FootStepsPlacer& walker = ParticleRouteDisplayTemplate(object());
    walker.transform().SetPosition({});
    walker.transform().SetRotation({});
    _footStepsPlacer.push_back(&walker);
  }
}

void PathDisplayManager::Update() {
  if (!_currentPathDisplayParams) return;
  if (!_player || !_player->Exists()) {
    HidePath();
    return;
  }
  const TilePosition pos = _player->Position();
  const bool moving = _player->IsMoving();
  if (!moving && pos == _currentPathDisplayParams->StartPos) return;
  if (moving) {
    // In half tiles: 20 gives a limit of 400, so a player moving in a straight line causes an
    // update from 11 tiles on. One that stands still causes it on any tile other than StartPos.
    const std::int64_t limit = static_cast<std::int64_t>(UpdateDistanceDelta) * UpdateDistanceDelta;
    if (PathDisplayParams::HalfTileDistance(pos, _currentPathDisplayParams->StartPos) <= limit) return;
  }
  UpdatePath(*_currentPathDisplayParams);
}

void PathDisplayManager::ShowPath(std::vector<PathDisplayTarget> targets) {
  PathDisplayParams params;
  params.Targets = std::move(targets);
  _currentPathDisplayParams = std::move(params);
  // The stored value is passed, because UpdatePath writes the player's position into it and Update
  // measures from there.
  UpdatePath(*_currentPathDisplayParams);
}

void PathDisplayManager::ShowPath(const MapEntityAsset& mapEntity, std::int32_t stopInRange) {
  ShowPath({PathDisplayTarget{mapEntity.Position, mapEntity.MapId, stopInRange}});
}

// Keeps the targets, so a later move of the player can bring a trail back; ClearPath drops them as
// well.
void PathDisplayManager::HidePath() {
  for (FootStepsPlacer* walker : _footStepsPlacer) walker->Reset();
}

void PathDisplayManager::ClearPath() {
  _currentPathDisplayParams.reset();
  HidePath();
}

void PathDisplayManager::UpdatePath(PathDisplayParams& params) {
  // Comes before the target check, so old trails are retired even when no new one follows.
  for (FootStepsPlacer* walker : _footStepsPlacer) walker->BeginReset();
  if (_player && _player->Exists()) {
    params.StartPos = _player->Position();
    params.StartMapId = _player->MapId();
  }
  if (!params.HasValidDisplayTarget(DrawWithinProximity)) return;
  for (FootStepsPlacer* walker : _footStepsPlacer) {
    // One walker is started per call. If none is Ready, nothing new is drawn until UpdatePath is
    // called again.
    if (!walker->Ready) continue;
    try {
      walker->StartRoutine(walker->CreatePath(params, _player, Requester()));
    } catch (...) {
      Logger::Instance().LogError(std::current_exception());
    }
    return;
  }
}

}  // namespace varnhold

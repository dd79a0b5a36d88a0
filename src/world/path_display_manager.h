#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/fx/particle_system.h"
#include "engine/math_types.h"
#include "engine/routine.h"
#include "shared/map/map_entity_asset.h"
#include "shared/map/tile_position.h"
#include "world/path_mover.h"

namespace varnhold {

// The local player as the guide path sees it.
class ILocalPlayerView {
 public:
  virtual ~ILocalPlayerView() = default;
  // False without a local player entity, a destroyed one, or one without its action controller.
  virtual bool Exists() const = 0;
  virtual TilePosition Position() const = 0;
  virtual std::int32_t MapId() const = 0;
  virtual bool IsMoving() const = 0;
  // Where the player's active body stands.
  virtual engine::Vector3 BodyPosition() const = 0;
};

struct PathDisplayTarget {
  TilePosition TargetPos;
  std::int32_t TargetMapId = 0;
  std::int32_t StopInRange = 5;
};

struct PathDisplayParams {
  TilePosition StartPos;
  std::int32_t StartMapId = 0;
  std::vector<PathDisplayTarget> Targets;

  bool HasValidDisplayTarget(std::int32_t maxProximity) const;
  // None when the player stands within half the stop range of a target, or no target is on its map.
  std::optional<PathDisplayTarget> NearestTarget() const;

  // (2 dx)^2 + (2 dz)^2 in single precision, saturating at 2^31 - 1.
  static std::int32_t HalfTileDistance(TilePosition a, TilePosition b);
  static std::int32_t SquaredDistance(TilePosition a, TilePosition b);
};

// A walker that runs along a path and drops a footprint particle, alternately left and right, about
// every Delta world units.
class FootStepsPlacer : public engine::Component {
 public:
  engine::ParticleSystem* ParticleSystem = nullptr;
  float Delta = 1.0f;
  float Gap = 0.5f;
  float MinDistance = 20.0f;
  float MaxDistance = 100.0f;
  float AddY = 0.1f;
  float Speed = 25.0f;
  bool Ready = false;

  void Awake() override;
  void Update() override;

  engine::Routine CreatePath(PathDisplayParams params, std::shared_ptr<ILocalPlayerView> player, const void* requester);
  void BeginReset();
  void Reset();
  void OnTilePositionUpdated(TilePosition tile);
  void OnMoveEnded();

  bool IsWalking() const { return static_cast<bool>(_pathMover); }
  float CurrentDistance() const { return _currentDistance; }

 private:
  engine::EmitParams _emitParams;
  engine::Vector3 _lastEmit{};
  std::int32_t _dir = 1;
  std::shared_ptr<PathMover> _pathMover;
  bool _positionUpdated = false;
  bool _moveEnded = false;
  engine::Vector3 _prevPosition{}, _currentPosition{}, _newPosition{};
  float _currentDistance = 0;
  bool _beginReset = false;
};

// Shows the way to the nearest of a set of target tiles as a trail of footprints.
class PathDisplayManager : public SceneSingleton<PathDisplayManager> {
 public:
  // Makes one walker (its object under parent, with a particle system and a FootStepsPlacer).
  std::function<FootStepsPlacer&(engine::SceneObject& parent)> ParticleRouteDisplayTemplate;
  std::int32_t PoolSize = 3;
  std::int32_t DrawWithinProximity = 200;
  std::int32_t UpdateDistanceDelta = 20;

  void SetLocalPlayer(std::shared_ptr<ILocalPlayerView> player) { _player = std::move(player); }

  void Awake() override;
  void Update() override;

  void ShowPath(std::vector<PathDisplayTarget> targets);
  void ShowPath(const MapEntityAsset& mapEntity, std::int32_t stopInRange);
  void HidePath();
  void ClearPath();
  void UpdatePath(PathDisplayParams& params);

  const std::optional<PathDisplayParams>& Current() const { return _currentPathDisplayParams; }
  const std::vector<FootStepsPlacer*>& Walkers() const { return _footStepsPlacer; }
  // The guide's own request slot at the path manager, apart from every character's.
  const void* Requester() const { return this; }

 private:
  std::vector<FootStepsPlacer*> _footStepsPlacer;
  std::optional<PathDisplayParams> _currentPathDisplayParams;
  std::shared_ptr<ILocalPlayerView> _player;
};

}  // namespace varnhold

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/events/event_data.h"
#include "core/services/entity_handle.h"
#include "core/services/inetwork_entity.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/characters/icharacter_actions_controller.h"
#include "shared/characters/character_action.h"
#include "shared/items/item_types.h"
#include "shared/map/tile_position.h"
#include "shared/map/tile_type.h"
#include "shared/time/date_time_extensions.h"
#include "world/path_mover.h"

namespace engine {
class Collider;
}

namespace varnhold {

class CharacterAnimationController;
class GridSystemRuntime;
class IDissolve;
class IMountController;
class ISimpleRider;
class NetworkEntityComponent;
struct MoveTargetEntity;

// The entity a character acts on, as its actions component holds it: every write wakes that component, so
// that a component sleeping while it has nothing to do hears of a target from the write itself.
class WakingEntityHandle : public EntityHandle {
 public:
  explicit WakingEntityHandle(engine::Component* owner) : _owner(owner) {}
  WakingEntityHandle(const WakingEntityHandle&) = delete;
  WakingEntityHandle& operator=(const WakingEntityHandle& other) {
    return *this = static_cast<const EntityHandle&>(other);
  }
  WakingEntityHandle& operator=(const EntityHandle& handle) {
    EntityHandle::operator=(handle);
    _owner->Wake();
    return *this;
  }
  void Reset() {
    EntityHandle::Reset();
    _owner->Wake();
  }

 private:
  engine::Component* _owner;
};

// The mount a character rides, as its actions component holds it: setting it wakes that component.
class WakingMountSlot {
 public:
  explicit WakingMountSlot(engine::Component* owner) : _owner(owner) {}
  WakingMountSlot(const WakingMountSlot&) = delete;
  WakingMountSlot& operator=(const WakingMountSlot&) = delete;
  WakingMountSlot& operator=(IMountController* mount) {
    _mount = mount;
    _owner->Wake();
    return *this;
  }
  operator IMountController*() const { return _mount; }  // NOLINT: read as the pointer it holds
  IMountController* operator->() const { return _mount; }
  IMountController* get() const { return _mount; }

 private:
  engine::Component* _owner;
  IMountController* _mount = nullptr;
};

// The component on every character body (players and NPCs). It holds the character's logical state, the
// entity it attacks or works at, the map it is on, and moves the body along the paths the server sends.
// The server decides every state: the state changes only through the entity's CharacterStateUpdated
// event, which this component handles like every other listener, so that all of them see one change.
// A body standing still with nothing to do steps out of the frame (Sleep) until one of the things its
// update reads changes; each of them wakes it where it is written: a path, a target, a mount, the body's
// or the mount's animation, the dissolve effect (one that says it NotifiesChanges; another keeps the body
// in the frame).
class CharacterActionsController : public ICharacterActionsController {
 public:
  // The states in which Target survives a state change and a spawn action names a target.
  static constexpr std::array<varnhold::CharacterState, 2> ValidStatesForTarget{
      varnhold::CharacterState::Combat, varnhold::CharacterState::Work};
  // The emission colour of the death dissolve.
  static constexpr engine::Color DeathColor{1, 0.6f, 0, 1};
  // Seconds between two PlayerIsMoving events of the walking local player.
  static constexpr float MoveEventInterval = 1;
  // Server paths beyond this many tiles from the origin are refused: no map is that large, and single
  // precision cannot walk them tile by tile.
  static constexpr std::int64_t MaxPathTile = 1'000'000;
  // The glide of a short local teleport, in tiles per second.
  static constexpr float TeleportGlideSpeed = 100;

  // The entity the body shows, as its link last said: replaced at each link, unread while the body is pooled.
  INetworkEntity* NetworkEntity = nullptr;
  // The entity attacked (Combat) or worked at (Work): held by handle, as it may leave the world mid-fight.
  WakingEntityHandle Target{this};
  // Tiles per second of the current path.
  float CurrentMoveSpeed = 0;
  varnhold::CharacterState State = varnhold::CharacterState::Idle;
  varnhold::TileType TileType = varnhold::TileType::Walkable;
  bool InBuilding = false;
  std::int32_t ConfigId = 0;
  // The visual mount ridden: set by the mount and cleared at its dismount's end, which a rider's leaving
  // brings forward.
  WakingMountSlot MountController{this};

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // The mount's transform while mounted, else the body's own; never null.
  engine::Transform* ActiveTransform() const override;
  // The map the body is on; -1 until it is placed on one.
  std::int32_t MapId() const override { return _mapId; }

  void StartAttack(INetworkEntity* target);
  void StartWork(INetworkEntity* target);
  void CancelAction();
  // Death: the body dissolves out after dissolveDelay seconds.
  void SetDead(float dissolveDelay);
  // To a grid tile of mapId: a glide for the local player's short hops on its map, else a jump (for the
  // local player a map load).
  void Teleport(TilePosition tile, std::optional<std::int32_t> rotationY, std::int32_t mapId,
                std::int32_t configId, bool fromSpawn) override;
  void SetMapPosition(engine::Vector3 worldPosition, std::int32_t mapId);
  // The action the character has when its entity spawns.
  void SetCharacterAction(const CharacterAction& action) override;
  void LookAtTarget(INetworkEntity* target, float time);
  void LookAtExistingTarget();
  // Refreshes TileType and InBuilding once the body's map grid is loaded.
  engine::Routine UpdateTileType();
  void SetEquippedWeaponAnimation(WeaponTypes weaponType);
  // The aim point of projectiles: the centre of the body's largest skinned mesh.
  engine::Vector3 GetMeshCentre() const;

  // ---- path movement -------------------------------------------------------------------------------
  // Replaces the current walk by one along path (map-local tiles); an empty path stops at once. A path
  // with a tile beyond MaxPathTile or a speed that is not a number is logged and stops the character.
  void SetMovePath(const std::vector<TilePosition>& path, float speed) override;
  // Stops the walk (gliding to finalTile, map-local, when moving and it is 3 or more tiles away) and then
  // calls onStopped; TilePosition::NullValue for no final tile.
  void CancelPath(TilePosition finalTile, std::function<void()> onStopped);
  // The tile the character stands on; NullValue without a grid.
  TilePosition Position() const override;
  // The tile of the path point being walked to; while standing, as Position.
  TilePosition NextPosition() const;
  bool IsMoving() const { return static_cast<bool>(_pathMover); }
  // The grid tile the server's current path ends on; NullValue while standing or gliding.
  TilePosition PathEndTile() const { return _pathEndTile; }
  void OnMoveEnded();
  void OnTilePositionUpdated(TilePosition leftTile);
  // The offset from map-local tiles to grid tiles of a map: (0, 0) for a map without configuration.
  static TilePosition MapOffset(std::int32_t mapId);

  // Called once when the current walk ends (a path request sets it).
  void SetOnTargetReached(std::function<void()> onTargetReached) {
    _onTargetReached = std::move(onTargetReached);
  }
  TilePosition EndTilePosition() const { return _endTilePosition; }
  const std::shared_ptr<PathMover>& ActivePathMover() const { return _pathMover; }

  // ---- move requests ---------------------------------------------------------------------------------
  // The client never walks by itself: it asks the path manager for a path, sends it, and walks when the
  // server answers with its move. Ranges are in half tiles.
  // Walks to a tapped world point on the map whose grid is loaded; elsewhere nothing.
  void MoveToTarget(engine::Vector3 worldPoint, std::function<void()> onTargetReached);
  void MoveToTarget(TilePosition tile, std::function<void()> onTargetReached, std::int32_t range,
                    bool keepTarget);
  // Chases a player or NPC until it is within range and seen, then calls onTargetReached. Ends the
  // previous chase; none only ends it. Another kind of entity is logged and changes nothing.
  void MoveToTargetEntity(INetworkEntity* entity, std::function<void()> onTargetReached, std::int32_t range);
  // The path request: on success the path goes to the server (OnPathFound). Unless keepTarget, it ends a
  // running chase at the chase's next check.
  engine::Routine MoveToTargetPosition(TilePosition endTile, std::function<void()> onTargetReached,
                                       std::int32_t range, bool keepTarget);
  // World tiles, the character's own first.
  void OnPathFound(std::vector<TilePosition> tiles);
  void SendStopMove();
  bool InProximity(TilePosition tile, std::int32_t range) const;
  bool HasLineOfSight(TilePosition tile) const;
  bool HasLineOfSightWithoutGap(TilePosition tile) const;
  bool IsChasing() const { return static_cast<bool>(_moveTargetEntity); }
  // Path requests made so far, with a path or without.
  std::uint64_t PathRequestCount() const { return _pathRequestToken; }

 protected:
  void ResetCached();

  std::function<void()> _onTargetReached;
  TilePosition _endTilePosition = TilePosition::NullValue;
  std::shared_ptr<MoveTargetEntity> _moveTargetEntity;
  engine::RoutineHandle _previousRoutine;
  // Seconds between two checks of a chase.
  static constexpr float _smallWait = 0.05f;

 private:
  void OnNetworkEntitySet();
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& eventData);
  void SendStateEvent(varnhold::CharacterState state, INetworkEntity* target = nullptr,
                      bool fromSpawn = false);
  void Subscribe();
  void Unsubscribe();
  bool IsLocalPlayer() const;
  bool IsPlayerEntity() const;
  bool AnimationShows(varnhold::CharacterState state) const;
  void ReMaterialize();
  void SetColliderEnabled(bool enabled);
  void RefreshTileType();
  void StartMover(float speed, std::vector<engine::Vector3> points, std::function<void()> onEnded);
  void MovementStep();
  // Nothing for an update to do until something it reads changes.
  bool HasNothingToDo() const;
  void RestartStepTimer();
  // The step timer as it would be had it been read in the update of every frame the body slept through.
  void CatchUpStepTimer();
  void SendMoveEvent(float timeDelta);
  engine::Routine DissolveWithDelay(float delay);
  engine::Routine SetCharacterActionForTarget(CharacterAction action);
  engine::Routine UpdateTileTypeRoutine();
  GridSystemRuntime* Grid();
  engine::Routine ChaseRoutine(std::shared_ptr<MoveTargetEntity> target,
                               std::function<void()> onTargetReached, std::int32_t range);
  // Clears the request's callback and end tile when the request ends without a path.
  void ClearRequest();

  engine::Ref<CharacterAnimationController> _animationController;
  engine::Ref<NetworkEntityComponent> _networkEntityComponent;
  engine::Ref<engine::Collider> _collider;
  engine::Ref<GridSystemRuntime> _grid;
  // A part of the body found by its interface, tested for liveness through its component.
  template <class I>
  struct BodyPart {
    engine::Ref<engine::Component> component;
    I* part = nullptr;
    I* get() const { return component ? part : nullptr; }
  };
  BodyPart<IDissolve> _dissolve;
  BodyPart<ISimpleRider> _simpleRider;
  std::shared_ptr<PathMover> _pathMover;
  TilePosition _pathEndTile = TilePosition::NullValue;
  std::int32_t _mapId = -1;
  UpdateDateTimeTimer _updateTimer;
  // The frame whose update last read _updateTimer before the body went to sleep; -1 while awake.
  long _sleptFrame = -1;
  // The engine's per-frame reading of the clock that the step timer reads, taken while bodies sleep.
  struct FrameClockReading;
  FrameClockReading* _frameClock = nullptr;
  float _timeSinceLastMoveEvent = 0;
  std::shared_ptr<EntityEventObserver> _subscribedObserver;
  EventAction<IEventData> _stateHandler;
  engine::Delegate<void()> _entitySetHandler;
  // Requests overlap; only the latest one may clear the callback and end tile it did not set.
  std::uint64_t _pathRequestToken = 0;
};

}  // namespace varnhold

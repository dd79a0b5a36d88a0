/*
 * Keeps a character body's state, target and path, and carries them to its animation, collider,
 * dissolve and mount. Actions send a CharacterStateUpdated event, and OnCharacterStateUpdated,
 * subscribed on the entity's observer, sets State from it. Paths arrive as map-local tiles and
 * become a PathMover in world space, which MovementStep advances from Update. A body with nothing
 * to do goes to sleep; starting or ending a path wakes it, and the step timer is then caught up so
 * that the time asleep is not walked. Awake attaches the handler that resets the body whenever its
 * entity is set.
 */
#include "entities/characters/character_actions_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "core/audio/sound_manager.h"
#include "core/definitions/static_object.h"
#include "core/events/entity_event_data.h"
#include "core/events/entity_event_system.h"
#include "core/scenes/scene_manager.h"
#include "core/services/ianalytics.h"
#include "core/services/iplayer_manager.h"
#include "core/services/network_entity_component.h"
#include "core/threading/routine_utils.h"
#include "engine/anim/tween.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/character_entity.h"
#include "entities/characters/character_services.h"
#include "entities/characters/player_entity.h"
#include "entities/network/istatic_entity_controller.h"
#include "entities/zones/zone_manager.h"
#include "shared/util/logger.h"
#include "world/grid_system_runtime.h"
#include "world/icamera_orbit.h"

namespace varnhold {

namespace {

using CS = varnhold::CharacterState;

engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

bool IsValidForTarget(CS state) {
  const auto& valid = CharacterActionsController::ValidStatesForTarget;
  return std::find(valid.begin(), valid.end(), state) != valid.end();
}

// The component itself goes into holder beside the returned interface pointer, because a bare
// interface pointer cannot tell that its component has been destroyed. The first live match wins;
// with none, holder stays as it was.
template <class I>
I* PartOf(const engine::SceneObject& body, engine::Ref<engine::Component>& holder) {
  for (const auto& c : body.components()) {
    if (c->IsDestroyed()) continue;
    if (auto* part = dynamic_cast<I*>(c.get())) {
      holder = engine::Ref<engine::Component>(c.get());
      return part;
    }
  }
  return nullptr;
}

}  // namespace

// One reading of the clock that the step timer reads per frame, taken after the frame's updates while any
// body of the engine has slept: what a sleeping body's timer would have read in that frame's update.
struct CharacterActionsController::FrameClockReading {
  int hook = 0;
  // Below every real frame number, so CatchUpStepTimer ignores the reading until the hook has run
  // once.
  long frame = -1;
  DateTime reading;
};

// ---- lifecycle -------------------------------------------------------------------------------------------

void CharacterActionsController::Awake() {
  _animationController =
      engine::Ref<CharacterAnimationController>(object().GetComponent<CharacterAnimationController>());
  _dissolve.part = PartOf<IDissolve>(object(), _dissolve.component);
  _simpleRider.part = PartOf<ISimpleRider>(object(), _simpleRider.component);
  _collider = engine::Ref<engine::Collider>(object().GetComponent<engine::Collider>());
  _networkEntityComponent =
      engine::Ref<NetworkEntityComponent>(object().GetComponent<NetworkEntityComponent>());
  _stateHandler = EventAction<IEventData>(this, &CharacterActionsController::OnCharacterStateUpdated);
  _entitySetHandler = engine::Delegate<void()>(this, &CharacterActionsController::OnNetworkEntitySet);
  if (_networkEntityComponent) _networkEntityComponent->OnNetworkEntitySet += _entitySetHandler;
  _grid = engine::Ref<GridSystemRuntime>(GridSystemRuntime::Instance());
  _frameClock = &engine().singletons().Shared<FrameClockReading>();
  // Sleep relies on these two registrations: a sleeping body no longer polls its animation or
  // dissolve, so a change in either has to wake it.
  if (_animationController) _animationController->WakeOnStillnessChange(this);
  if (IDissolve* dissolve = _dissolve.get()) dissolve->WakeOnChange(this);
  RestartStepTimer();
}

void CharacterActionsController::OnNetworkEntitySet() {
  ResetCached();
  // Works although ResetCached has just cleared NetworkEntity, because the observer subscribed to
  // is kept separately. The old subscription has to go before Subscribe replaces that observer, or
  // the handler would stay attached to the former entity.
  Unsubscribe();
  NetworkEntity = _networkEntityComponent ? _networkEntityComponent->NetworkEntity() : nullptr;
  Subscribe();
}

void CharacterActionsController::ResetCached() {
  // -1 stands for no map: MapOffset answers zero for it, and UpdateTileTypeRoutine waits until a
  // real map id is set.
  _mapId = -1;
  _onTargetReached = nullptr;
  NetworkEntity = nullptr;
  _moveTargetEntity.reset();
  Target.Reset();
  _pathMover.reset();
  _pathEndTile = TilePosition::NullValue;
  MountController = nullptr;  // wakes the body
  CurrentMoveSpeed = 0;
  _endTilePosition = TilePosition::NullValue;
  _previousRoutine.Stop();
  State = CS::Idle;
  RestartStepTimer();
}

void CharacterActionsController::Subscribe() {
  if (!NetworkEntity || !NetworkEntity->EventInstanceObserver()) return;
  _subscribedObserver = NetworkEntity->EventInstanceObserver();
  _subscribedObserver->Subscribe(EventType::CharacterStateUpdated, _stateHandler);
}

void CharacterActionsController::Unsubscribe() {
  if (!_subscribedObserver) return;
  _subscribedObserver->Unsubscribe(EventType::CharacterStateUpdated, _stateHandler);
  _subscribedObserver.reset();
}

void CharacterActionsController::OnDisable() {
  // Disabled, the body reads no clock until it is enabled again: the step then counts from its last read.
  CatchUpStepTimer();
  Unsubscribe();
}

void CharacterActionsController::OnDestroy() {
  if (_networkEntityComponent) _networkEntityComponent->OnNetworkEntitySet -= _entitySetHandler;
  Unsubscribe();
}

GridSystemRuntime* CharacterActionsController::Grid() {
  if (!_grid) _grid = engine::Ref<GridSystemRuntime>(GridSystemRuntime::Instance());
  return _grid.get();
}

// While mounted, the mount's transform is the one that is moved and turned, so code that places
// the character goes through here and not through transform().
engine::Transform* CharacterActionsController::ActiveTransform() const {
  return MountController ? &MountController->MountTransform() : &transform();
}

// ---- state -----------------------------------------------------------------------------------------------

bool CharacterActionsController::IsLocalPlayer() const {
  IPlayerManager* players = IPlayerManager::Instance();
  return players && NetworkEntity && players->LocalPlayerEntity() == NetworkEntity;
}

bool CharacterActionsController::IsPlayerEntity() const { return dynamic_cast<PlayerEntity*>(NetworkEntity); }

bool CharacterActionsController::AnimationShows(CS state) const {
  return _animationController && _animationController->CharacterState == state;
}

// Only sends the event; State itself changes in OnCharacterStateUpdated. An entity that is not
// subscribed to therefore keeps its old State.
void CharacterActionsController::SendStateEvent(CS state, INetworkEntity* target, bool fromSpawn) {
  auto data = std::make_shared<CharacterStateUpdatedEventData>();
  data->CharacterState = state;
  data->Target = EntityHandle(target);
  data->StateFromSpawn = fromSpawn;
  EntityEventSystem::SendEvent(EventType::CharacterStateUpdated, NetworkEntity, std::move(data));
}

void CharacterActionsController::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& eventData) {
  const auto* data = dynamic_cast<const CharacterStateUpdatedEventData*>(eventData.get());
  if (!data) return;
  const CS next = data->CharacterState;
  // Death is left only by a respawn.
  if (State == CS::Dead && next != CS::Idle) return;
  State = next;
  if (_animationController) {
    IDissolve* dissolve = _dissolve.get();
    // The animation controller still holds the previous state here, so AnimationShows(Dead) asks
    // whether the body was dead until now. SetCharacterState has to stay below this test, or a
    // respawn would no longer bring back the collider and the mesh.
    if (dissolve && (dissolve->IsDissolved() || AnimationShows(CS::Dead)) && next != CS::Dead) {
      SetColliderEnabled(true);
      dissolve->ReMaterialize(nullptr, std::nullopt, 0);
    } else if (data->StateFromSpawn && dissolve && next == CS::Dead) {
      // Spawned dead: hidden at once, without the death effect.
      try {
        // An exception from Hide is swallowed so that the collider is still switched off and the
        // animation still gets the dead state.
        dissolve->Hide();
      } catch (...) {
      }
      SetColliderEnabled(false);
    }
    _animationController->SetCharacterState(next, true);
  }
  if (!IsValidForTarget(next)) Target.Reset();
}

void CharacterActionsController::StartAttack(INetworkEntity* target) {
  if (State == CS::Dead) return;
  // The event goes out before Target is set, since its handler may clear Target; set the other way
  // round, the new target could be lost.
  SendStateEvent(CS::Combat, target);
  Target = EntityHandle(target);
  LookAtTarget(target, 0);
}

void CharacterActionsController::StartWork(INetworkEntity* target) {
  SendStateEvent(CS::Work, target);
  engine::SceneObject* body = target ? target->Body() : nullptr;
  if (body && _animationController) {
    const IStaticEntityController* statics = body->GetComponent<IStaticEntityController>();
    const std::shared_ptr<StaticObject> definition = statics ? statics->StaticObject() : nullptr;
    // Only a workable definition names a skill. For other targets, or a body without a static
    // controller, the animation keeps the work skill it had.
    if (const auto* workable = dynamic_cast<const IWorkableStaticObject*>(definition.get())) {
      _animationController->SetWorkSkill(workable->SkillType());
    }
  }
  Target = EntityHandle(target);
  LookAtTarget(target, 0);
  if (ITargetSelection* selection = ITargetSelection::Instance()) selection->RemoveSpecificTarget(body);
}

void CharacterActionsController::CancelAction() {
  // Idle is the one state that OnCharacterStateUpdated accepts after Dead, so without this check
  // cancelling an action would bring a dead character back.
  if (AnimationShows(CS::Dead)) return;
  SendStateEvent(CS::Idle);
}

void CharacterActionsController::SetColliderEnabled(bool enabled) {
  if (_collider) _collider->SetEnabled(enabled);
}

void CharacterActionsController::ReMaterialize() {
  if (IDissolve* dissolve = _dissolve.get()) dissolve->ReMaterialize(nullptr, std::nullopt, 0);
}

void CharacterActionsController::SetDead(float dissolveDelay) {
  // The state event clears the target, and the death's analytics name it: kept from before.
  INetworkEntity* lastTarget = Target.Get();
  SendStateEvent(CS::Dead);
  if (_dissolve.get()) StartRoutine(DissolveWithDelay(dissolveDelay));
  SetColliderEnabled(false);
  // Drops the mover where the body stands, along with the pending arrival callback, so a corpse
  // neither walks on nor completes what it was walking to.
  CancelPath(TilePosition::NullValue, nullptr);
  if (IsLocalPlayer()) {
    if (SoundManager* sounds = SoundManager::Instance())
      sounds->PlayEventSound("sfx_death_cue", nullptr, true);
    // The name shown for a character target; none for other entities.
    const auto* character = dynamic_cast<const CharacterEntity*>(lastTarget);
    const std::string targetName = character ? character->Name() : std::string();
    IAnalytics::Log("player_death", {{"current_target", targetName}});
  } else if (IsPlayerEntity()) {
    // Another player's death sounds from that player's active transform, whereas the local
    // player's cue is given no transform. Characters that are not players play no sound here.
    if (SoundManager* sounds = SoundManager::Instance()) {
      sounds->PlayEventSound("sfx_player_death", ActiveTransform(), true);
    }
  }
  Target.Reset();
  _onTargetReached = nullptr;
}

engine::Routine CharacterActionsController::DissolveWithDelay(float delay) {
  co_yield engine::WaitSeconds{delay};
  // The part is fetched again after the wait, as the component may have been destroyed in the
  // meantime.
  if (IDissolve* dissolve = _dissolve.get()) dissolve->DissolveMesh(nullptr, DeathColor, 0);
}

void CharacterActionsController::SetMapPosition(engine::Vector3 worldPosition, std::int32_t mapId) {
  ActiveTransform()->SetPosition(worldPosition);
  _mapId = mapId;
}

void CharacterActionsController::Teleport(TilePosition tile, std::optional<std::int32_t> rotationY,
                                          std::int32_t mapId, std::int32_t configId, bool fromSpawn) {
  GridSystemRuntime* grid = Grid();
  if (!grid) return;
  const engine::Vector3 world = grid->GridSpaceToWorldSpace(tile, mapId);
  // Comes before Position() is read: with the mover gone, the current tile is taken from the
  // transform and not from the path just abandoned.
  if (!fromSpawn) CancelPath(TilePosition::NullValue, nullptr);
  const bool local = IsLocalPlayer();
  const TilePosition current = Position();
  // The glide needs all of these to hold; a spawn, another map or an unknown current tile takes
  // the branch below. A glide leaves _mapId and ConfigId as they are, since the map does not
  // change.
  if (local && !fromSpawn && mapId == _mapId && current != TilePosition::NullValue &&
      TilePosition::InProximity(current, tile, 30)) {
    // A short hop on the same map: glide there.
    StartMover(TeleportGlideSpeed,
               {Flat(ActiveTransform()->position()), grid->GridSpaceToWorldSpace(tile, mapId, 0, 0, true)},
               [this] { OnMoveEnded(); });
  } else {
    _mapId = mapId;
    ConfigId = configId;
    // Other characters are placed at once. The local player is not moved here: on a spawn only the
    // map and config ids are recorded, otherwise the map loader is handed the world position.
    if (!local) {
      SetMapPosition(world, mapId);
      if (IsPlayerEntity()) StartRoutine(UpdateTileType());
    } else if (!fromSpawn) {
      if (SceneManager* scenes = SceneManager::Instance()) scenes->PendingLoadingScreen = true;
      if (ILocalPlayerMapLoader* loader = ILocalPlayerMapLoader::Instance()) {
        // Loading spans frames and the body may be destroyed before it ends, so the callback holds
        // a Ref and tests it instead of relying on this.
        engine::Ref<CharacterActionsController> self(this);
        RoutineUtils::StartThrowingRoutine(*this,
                                           loader->LoadMap(world, mapId, configId, true, [self, world] {
                                             if (ZoneManager* zones = ZoneManager::Instance())
                                               zones->SetCurrentZoneFromPosition(world);
                                             if (self && self->IsPlayerEntity())
                                               self->StartRoutine(self->UpdateTileType());
                                           }));
      } else {
        Logger::Instance().LogError("Teleport to map " + std::to_string(mapId) + " without a map loader");
      }
    }
  }
  if (rotationY) {
    engine::Transform& t = *ActiveTransform();
    // Only the yaw is replaced; the pitch and roll the transform already has are kept.
    const engine::Vector3 euler = t.rotation().eulerAngles();
    t.SetRotation(engine::Quaternion::Euler(euler.x, static_cast<float>(*rotationY), euler.z));
    if (local) {
      if (engine::Camera* camera = engine::Camera::Main()) {
        if (auto* orbit = camera->object().GetComponent<ICameraOrbit>())
          orbit->SetOffsetTargetRotation(false);
      }
    }
  }
  // A dead character stays dead through a teleport. Any other one is made visible and solid again
  // and drops its current action for Idle.
  if (!fromSpawn && !AnimationShows(CS::Dead)) {
    ReMaterialize();
    SetColliderEnabled(true);
    SendStateEvent(CS::Idle);
  }
}

void CharacterActionsController::SetCharacterAction(const CharacterAction& action) {
  if (!action.Target.IsEmpty() && IsValidForTarget(action.CharacterState)) {
    StartRoutine(SetCharacterActionForTarget(action));
    return;
  }
  // Marked as coming from a spawn, so a Dead action hides the body at once in
  // OnCharacterStateUpdated instead of playing the death effect.
  SendStateEvent(action.CharacterState, nullptr, true);
}

// The action is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first yield.
engine::Routine CharacterActionsController::SetCharacterActionForTarget(CharacterAction action) {
  // The target may spawn later than this character: look again on every physics step, for as long as the
  // body lives.
  for (;;) {
    IEntityDirectory* directory = IEntityDirectory::Instance();
    INetworkEntity* target = nullptr;
    if (directory && action.CharacterState == CS::Combat) {
      target = directory->GetPlayerData(action.Target);
      if (!target) target = directory->GetNpc(action.Target);
    } else if (directory && action.CharacterState == CS::Work) {
      target = directory->GetEntity(action.Target);
    }
    if (target) {
      CancelPath(TilePosition::NullValue, nullptr);
      if (action.CharacterState == CS::Combat) {
        StartAttack(target);
      } else {
        StartWork(target);
      }
      co_return;
    }
    co_yield engine::PhysicsStep{};
  }
}

void CharacterActionsController::LookAtTarget(INetworkEntity* target, float time) {
  if (!target || !target->Body()) return;
  const engine::Transform* targetTransform = target->ActiveTransform();
  if (!targetTransform) targetTransform = &target->Body()->transform();
  engine::Transform& own = *ActiveTransform();
  // Height is dropped so that the body turns without tilting towards a higher or lower target. Two
  // bodies on the same spot give no direction, and the rotation is then left alone.
  const engine::Vector3 d = Flat(targetTransform->position() - own.position());
  if (engine::AlmostZero(d)) return;
  const engine::Quaternion goal = engine::Quaternion::LookRotation(d, engine::Vector3::up());
  // A time of zero turns the body at once, which the per-frame facing in Update relies on; other
  // times hand the turn to a tween.
  if (std::abs(time) < 1e-6f) {
    own.SetRotation(goal);
  } else {
    engine().tweens().Rotate(own, goal, time);
  }
}

void CharacterActionsController::LookAtExistingTarget() { LookAtTarget(Target.Get(), 0); }

engine::Routine CharacterActionsController::UpdateTileType() { return UpdateTileTypeRoutine(); }

engine::Routine CharacterActionsController::UpdateTileTypeRoutine() {
  if (!Grid()) co_return;
  while (_grid && (_mapId == -1 || _mapId != _grid->LoadedMapId())) co_yield engine::NextFrame{};
  // The wait also ends when the grid goes away, and the component may have been disabled
  // meanwhile, so both are checked before the tile is read.
  if (_grid && enabled()) RefreshTileType();
}

void CharacterActionsController::RefreshTileType() {
  GridSystemRuntime* grid = Grid();
  if (!grid) return;
  TileType = grid->GetTileType(ActiveTransform()->position(), _mapId);
  InBuilding = grid->IsInBuilding(transform().position(), _mapId);
}

void CharacterActionsController::SetEquippedWeaponAnimation(WeaponTypes weaponType) {
  if (_animationController) _animationController->SetEquippedWeapon(weaponType);
}

engine::Vector3 CharacterActionsController::GetMeshCentre() const {
  const engine::SkinnedMeshRenderer* largest = nullptr;
  float largestVolume = 0;
  for (const engine::SkinnedMeshRenderer* r :
       object().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
    const engine::Vector3 e = r->localBounds.extents;
    // The extents are half sizes, so this is an eighth of the box's volume, which is enough for
    // comparing. Extents (1, 2, 1) give 2 and beat (0.5, 0.5, 0.5) with 0.125; among equals the
    // last one wins. Without any renderer the transform's position serves.
    const float volume = e.x * e.y * e.z;
    if (!largest || volume >= largestVolume) {
      largest = r;
      largestVolume = volume;
    }
  }
  return largest ? largest->bounds().center : transform().position();
}

// ---- path movement ---------------------------------------------------------------------------------------

TilePosition CharacterActionsController::MapOffset(std::int32_t mapId) {
  std::int32_t x = 0, z = 0;
  if (GridSystemRuntime* grid = GridSystemRuntime::Instance(); grid && mapId >= 0)
    grid->GetNegativeOffset(mapId, x, z);
  return {x, z};
}

TilePosition CharacterActionsController::Position() const {
  // During a walk the mover's tile counts, not the transform's. Either way the tile includes the
  // map's offset, unlike the tiles of a server path.
  if (_pathMover) return _pathMover->CurrentTilePosition;
  if (!_grid) return TilePosition::NullValue;
  return GridSystemRuntime::WorldSpaceToGridSpace(ActiveTransform()->position());
}

TilePosition CharacterActionsController::NextPosition() const {
  if (_pathMover) return _pathMover->CurrentTargetPosition;
  return Position();
}

void CharacterActionsController::StartMover(float speed, std::vector<engine::Vector3> points,
                                            std::function<void()> onEnded) {
  // Cleared for every new mover; SetMovePath fills it in again after this call, while a glide
  // leaves it null.
  _pathEndTile = TilePosition::NullValue;
  _pathMover = PathMover::Create(
      speed, std::move(points), *ActiveTransform(), _mapId,
      [this](TilePosition left) { OnTilePositionUpdated(left); }, std::move(onEnded));
  // A sleeping body gets no Update, and without one the new mover would never advance.
  Wake();
}

void CharacterActionsController::SetMovePath(const std::vector<TilePosition>& path, float speed) {
  if (path.empty()) {
    CancelPath(TilePosition::NullValue, nullptr);
    return;
  }
  if (!std::isfinite(speed)) {
    Logger::Instance().LogError("Move path with speed " + std::to_string(speed) + " ignored");
    CancelPath(TilePosition::NullValue, nullptr);
    return;
  }
  for (TilePosition t : path) {
    // Widened to 64 bits first because the absolute value of the lowest 32-bit integer does not
    // fit in 32 bits. A single tile out of range rejects the whole path and stops the current
    // walk.
    if (std::abs(static_cast<std::int64_t>(t.X)) > MaxPathTile ||
        std::abs(static_cast<std::int64_t>(t.Z)) > MaxPathTile) {
      Logger::Instance().LogError("Move path through tile " + t.ToString() + " ignored");
      CancelPath(TilePosition::NullValue, nullptr);
      return;
    }
  }
  const TilePosition offset = MapOffset(_mapId);
  // Compensation compares the body with the path, so both must be map-local. With an offset of
  // (100, 0), a body on (105, 7) becomes (5, 7); a path tile (6, 7) later gets the offset back and
  // is walked to as (106, 7).
  const TilePosition current = Position() - offset;
  const std::vector<TilePosition> compensated = TilePositionHelpers::LatencyCompensate(current, path);
  std::vector<engine::Vector3> points;
  points.reserve(compensated.size());
  for (TilePosition t : compensated) {
    points.push_back(GridSystemRuntime::TileSize * (t + offset).ToVector3());
  }
  CurrentMoveSpeed = speed;
  StartMover(speed, std::move(points), [this] { OnMoveEnded(); });
  // Has to follow StartMover, which clears the end tile.
  if (_pathMover) _pathEndTile = path.back() + offset;
}

void CharacterActionsController::CancelPath(TilePosition finalTile, std::function<void()> onStopped) {
  // The arrival callback is dropped without being called: a cancelled walk did not reach its
  // target.
  _onTargetReached = nullptr;
  _moveTargetEntity.reset();
  _endTilePosition = TilePosition::NullValue;
  // The final tile comes from the server: map-local, like the tiles of its paths.
  const TilePosition final =
      finalTile == TilePosition::NullValue ? finalTile : finalTile + MapOffset(_mapId);
  const TilePosition here = Position();
  const bool near = [&] {
    if (final == TilePosition::NullValue) return true;
    const double dx = static_cast<double>(final.X) - here.X, dz = static_cast<double>(final.Z) - here.Z;
    // Near means less than three tiles away: an offset of (2, 2) gives 8 and stops on the spot,
    // (3, 0) gives 9 and does not. The doubles keep the squares of far tiles from overflowing.
    return dx * dx + dz * dz < 9;
  }();
  if (near) {
    _pathMover.reset();
    Wake();
    _pathEndTile = TilePosition::NullValue;
    // Called last, once the mover and end tile are cleared, so a path started from the callback is
    // kept.
    if (onStopped) onStopped();
    return;
  }
  if (_pathMover) {
    // A straight glide to the final tile; the caller hears of the stop at its end.
    const engine::Vector3 to = GridSystemRuntime::TileSize * final.ToVector3();
    StartMover(CurrentMoveSpeed, {Flat(ActiveTransform()->position()), to},
               [this, onStopped = std::move(onStopped)] {
                 if (onStopped) onStopped();
                 OnMoveEnded();
               });
    return;
  }
  // Far from the final tile but not walking: the body is not moved, and the caller hears of the
  // stop right away.
  if (onStopped) onStopped();
}

void CharacterActionsController::OnMoveEnded() {
  _pathMover.reset();
  Wake();
  _pathEndTile = TilePosition::NullValue;
  _moveTargetEntity.reset();
  _endTilePosition = TilePosition::NullValue;
  // Taken out and cleared before the call, so the callback can start a new walk with its own
  // arrival callback without this function wiping it afterwards. The explicit null is needed
  // because a moved-from std::function has no specified content.
  std::function<void()> reached = std::move(_onTargetReached);
  _onTargetReached = nullptr;
  if (reached) reached();
}

void CharacterActionsController::OnTilePositionUpdated(TilePosition) { RefreshTileType(); }

void CharacterActionsController::SendMoveEvent(float timeDelta) {
  if (!IsLocalPlayer()) return;
  _timeSinceLastMoveEvent += timeDelta;
  if (_timeSinceLastMoveEvent < MoveEventInterval) return;
  // Time beyond the interval is discarded, not carried over, so a long frame sends one event and
  // no burst follows.
  _timeSinceLastMoveEvent = 0;
  EntityEventSystem::SendEvent(EventType::PlayerIsMoving, NetworkEntity);
}

void CharacterActionsController::MovementStep() {
  // A device clock set back gives a negative step: it counts as none, so the body never walks backwards.
  float dt = std::max(_updateTimer.UpdateAndFetchElapsed(), 0.f);
  // The timer has been read by now even if the step returns just below. Otherwise the first step
  // of a walk would count all the time stood before it, and the body would jump ahead.
  const bool moving = PathMoverExtensions::IsValid(_pathMover);
  // Standing where a still step would change nothing: a crowd standing about costs its frames nothing.
  if (!moving && (!MountController || MountController->StandsStill()) &&
      (!_animationController || _animationController->StandsStill()))
    return;
  engine::Vector3 newPosition = transform().position();
  engine::Vector3 direction{};
  if (moving) {
    // Held for the step: its callbacks may replace or drop the controller's mover.
    const std::shared_ptr<PathMover> mover = _pathMover;
    const engine::Vector3 before = ActiveTransform()->position();
    float rest = 0;
    bool passed = mover->UpdatePosition(dt, rest, newPosition);
    // A frame can reach past a path point; the loop spends what is left of it on the next stretch,
    // with no new time added, until the mover reports no pass or no rest.
    while (passed && rest > 0) {
      dt = 0;
      passed = mover->UpdatePosition(0, rest, newPosition);
    }
    const engine::Vector3 delta = newPosition - before;
    direction = delta.magnitude() > 1e-5f ? delta.normalized() : engine::Vector3{};
    SendMoveEvent(dt);
  }
  if (MountController) MountController->SetMoveVector(newPosition, direction, CurrentMoveSpeed);
  if (!_animationController) return;
  // A walk that covered no ground this frame skips the animation's Move, which would otherwise be
  // given a zero direction in the middle of the walk. A standing body still gets the call.
  if (!moving || !engine::AlmostZero(direction)) {
    ISimpleRider* rider = _simpleRider.get();
    const RiderState riderState = rider ? rider->RiderState() : RiderState::Dismounted;
    const bool applySpeedMultiplier =
        riderState != RiderState::Mounting && riderState != RiderState::Dismounting;
    // On a mount, or while getting on or off, the animation controller is told not to turn the
    // body.
    const bool setRotation = !rider || riderState == RiderState::Dismounted;
    _animationController->Move(newPosition, direction, CurrentMoveSpeed, applySpeedMultiplier, setRotation);
  }
}

void CharacterActionsController::Update() {
  // Must precede MovementStep, which reads the timer: after a sleep it would otherwise get the
  // whole time asleep as one step.
  CatchUpStepTimer();
  MovementStep();
  if (_animationController) {
    // Repeated on every frame because either side may move during the fight.
    if (INetworkEntity* target = Target.Get(); target && AnimationShows(CS::Combat)) LookAtTarget(target, 0);
    IDissolve* dissolve = _dissolve.get();
    if (dissolve && dissolve->IsDissolved() && !AnimationShows(CS::Dead))
      dissolve->ReMaterialize(nullptr, std::nullopt, 0);
  }
  if (!HasNothingToDo()) return;
  // Asleep, the body reads no clock: one reading per frame stands for the readings it would have made.
  if (_frameClock && _frameClock->hook == 0) {
    // The first body to sleep adds the hook and all others share its reading. The callback
    // captures the shared reading and the engine, not this body, so it stays valid after the body
    // is destroyed.
    engine::Engine& e = engine();
    FrameClockReading* clock = _frameClock;
    clock->hook = e.AddFrameHook(engine::Engine::FramePhase::Tweens, [clock, &e] {
      clock->frame = e.time().frameCount;
      clock->reading = DateTime::UtcNow();
    });
  }
  _sleptFrame = engine().time().frameCount;
  Sleep();
}

bool CharacterActionsController::HasNothingToDo() const {
  // As the update reads them: no walk, a mount and an animation that a still step leaves alone, no target
  // to face, no dissolve to undo.
  if (PathMoverExtensions::IsValid(_pathMover)) return false;
  if (MountController && !MountController->StandsStill()) return false;
  CharacterAnimationController* animation = _animationController.get();
  // Without an animation controller Update neither faces a target nor undoes a dissolve, so the
  // walk and the mount tested above are all that could need it.
  if (!animation) return true;
  if (!animation->StandsStill()) return false;
  // A target's movement does not wake this body, so it stays awake for as long as it has to keep
  // facing one.
  if (animation->CharacterState == CS::Combat && Target.Get()) return false;
  if (const IDissolve* dissolve = _dissolve.get()) {
    // A dissolve that does not report its changes could not wake the body, so it has to be polled
    // by staying awake.
    if (!dissolve->NotifiesChanges()) return false;
    if (dissolve->IsDissolved() && animation->CharacterState != CS::Dead) return false;
  }
  return true;
}

void CharacterActionsController::RestartStepTimer() {
  _updateTimer.Start();
  // Marks the body as not having slept, so that a later catch-up does not replace this fresh start
  // with an older frame reading.
  _sleptFrame = -1;
}

void CharacterActionsController::CatchUpStepTimer() {
  if (_sleptFrame < 0) return;
  // The frame reading is taken after the updates: in an update it is the previous frame's, which is where
  // an awake body's timer would stand; the frame the body went to sleep in its own reading holds.
  if (_frameClock && _frameClock->frame > _sleptFrame) _updateTimer.StartFrom(_frameClock->reading);
  _sleptFrame = -1;
}

}  // namespace varnhold

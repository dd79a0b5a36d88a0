/*
 * Keeps an object floating beside a player at head height and dissolves it while that player is
 * dead. SetFollowTarget picks the player, subscribes to the player's state events and snaps into
 * place; from then on LateUpdate drives FollowStep, which glides, turns or snaps again. The player
 * is held by a raw pointer that is only trusted after LiveFollowEntity has checked it in that
 * step. GoIdle is the common way out and clears the subscription, player and transforms together.
 */
#include "entities/players/player_pet_controller.h"

#include <algorithm>
#include <cmath>

#include "core/events/entity_event_data.h"
#include "engine/engine.h"
#include "entities/appearance/player_slots.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/player_entity.h"

namespace varnhold {

namespace {

constexpr engine::Color kPetDeathColor{0, 1, 1, 1};

// Keeps interpolation fractions within range: speed 5 on a slow frame of 0.3 s gives 1.5, which is
// cut to 1 so the step ends on the target.
float PetClamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

void PlayerPetController::Start() { _dissolveComponent = GetComponent<IDissolve>(); }

// Looks the component up on demand, so callers do not depend on Start having run.
IDissolve* PlayerPetController::Dissolver() {
  if (!_dissolveComponent) _dissolveComponent = GetComponent<IDissolve>();
  return _dissolveComponent;
}

void PlayerPetController::OnDestroy() { GoIdle(); }

engine::Transform* PlayerPetController::FollowTransform() const {
  engine::SceneObject* target = _followTarget.get();
  return target ? &target->transform() : nullptr;
}

PlayerEntity* PlayerPetController::LiveFollowEntity() {
  if (!_followEntity) return nullptr;
  // The life token is tested first because the raw pointer must not be followed once the entity is
  // gone.
  if (_followLife.expired() || _followEntity->IsDestroyed() || !_followEntity->Body()) {
    GoIdle();
    return nullptr;
  }
  return _followEntity;
}

// Without a head the followed transform's own height is used, which makes the height term in
// TargetPositionFor zero.
float PlayerPetController::HeadHeight(const engine::Transform& followed) const {
  engine::SceneObject* head = _headTransform.get();
  return head ? head->transform().position().y : followed.position().y;
}

// The y of offsets is not used; height comes from the head. For an upright, unrotated player at
// (10, 2, 5) with the head at height 3.5, offsets of x 0.5 and z -1 give (10.5, 3.5, 4).
engine::Vector3 PlayerPetController::TargetPositionFor(const engine::Transform& followed,
                                                       engine::Vector3 offsets) const {
  return followed.position() + followed.right() * offsets.x +
         followed.up() * (HeadHeight(followed) - followed.position().y) + followed.forward() * offsets.z;
}

void PlayerPetController::Snap(const engine::Transform& followed) {
  _targetPosition = TargetPositionFor(followed, TargetOffset);
  transform().SetPosition(_targetPosition);
  transform().SetRotation(engine::Quaternion::LookRotation(followed.forward(), engine::Vector3::up()));
  // Makes the next step measure movement from here; otherwise the same jump would be counted
  // again.
  _previousFollowTargetPosition = followed.position();
}

void PlayerPetController::Unsubscribe() {
  // Only a live observer: the followed entity may already be gone.
  if (const auto observer = _subscribed.lock()) observer->Unsubscribe(EventType::CharacterStateUpdated, _stateHandler);
  _subscribed.reset();
}

// Neither moves nor hides the object, and may be called repeatedly.
void PlayerPetController::GoIdle() {
  Unsubscribe();
  _followEntity = nullptr;
  _followLife.reset();
  _followTarget = nullptr;
  _headTransform = nullptr;
}

void PlayerPetController::SetFollowTarget(PlayerEntity* player) {
  if (!player) {
    _previousCharacterState = CharacterState::Idle;
    if (IDissolve* dissolve = Dissolver()) dissolve->DissolveMesh(nullptr, kPetDeathColor, 0);
    GoIdle();
    return;
  }
  if (player != _followEntity) {
    Unsubscribe();
    // Forgetting the old target keeps the comparison with the active transform below from ending
    // the switch early.
    _followTarget = nullptr;
  }
  _followEntity = player;
  _followLife = player->Life();
  engine::SceneObject* body = player->Body();
  // A new player without a body is left without a target, and the next FollowStep then lets that
  // player go; the call has to be repeated once the body exists.
  if (!body || !player->CharacterActionsController) return;
  engine::Transform* active = player->CharacterActionsController->ActiveTransform();
  if (!active) return;
  if (FollowTransform() == active) return;
  _followTarget = &active->object();
  if (IDissolve* dissolve = Dissolver()) dissolve->ReMaterialize(nullptr, std::nullopt, 0);
  // The same player can come through here again with another transform, and the expired check
  // prevents a second subscription.
  if (const auto& observer = player->EventInstanceObserver(); observer && _subscribed.expired()) {
    observer->Subscribe(EventType::CharacterStateUpdated, _stateHandler);
    _subscribed = observer;
  }
  const auto* slots = body->GetComponent<PlayerSlots>();
  engine::Transform* head = slots ? slots->GetBodyPartTransform(BodyPartLocation::Hair) : nullptr;
  // Must be set before Snap, which reads the head height.
  _headTransform = head ? &head->object() : nullptr;
  Snap(*active);
  // Holds the head's world height, not a distance; FollowStep compares against it to notice the
  // head rising or sinking.
  _headOffset = HeadHeight(*active);
}

void PlayerPetController::LateUpdate() { FollowStep(engine().time().deltaTime); }

void PlayerPetController::FollowStep(float deltaTime) {
  if (!_followTarget) {
    // A body that went back to its pool leaves the handle empty: let the player go as well.
    if (_followEntity) GoIdle();
    return;
  }
  PlayerEntity* player = LiveFollowEntity();
  if (!player) return;
  engine::Transform* followed = FollowTransform();
  if (player->CharacterActionsController) {
    engine::Transform* active = player->CharacterActionsController->ActiveTransform();
    if (active && active != followed) {
      // Mounted or dismounted: follow the transform that now moves the player.
      _followTarget = &active->object();
      followed = active;
      _headOffset = HeadHeight(*followed);
    }
  }
  const engine::Vector3 followedPosition = followed->position();
  const float moved = (followedPosition - _previousFollowTargetPosition).sqrMagnitude();
  // Both sides are squared. A jump longer than MinMoveDistance in one step is treated as a
  // teleport and not glided.
  if (moved > MinMoveDistance * MinMoveDistance) {
    Snap(*followed);
    return;
  }
  // Squared as well, so the threshold is 0.01 units.
  const bool following = moved > 0.0001f;
  float speed = SmallSpeed;
  if (following) {
    const auto* actions = dynamic_cast<const CharacterActionsController*>(player->CharacterActionsController);
    // With speed 0 the object keeps its place but can still turn.
    speed = actions ? actions->CurrentMoveSpeed : 0;
  } else {
    const bool arrived = (transform().position() - _targetPosition).sqrMagnitude() < 0.01f;
    // Returns without updating the previous position, so slow drift adds up: steps of 0.004 stay
    // below the threshold until the third makes 0.012, and following starts.
    if (arrived && std::abs(HeadHeight(*followed) - _headOffset) < 0.001f) return;
  }
  _targetPosition = TargetPositionFor(*followed, following ? FollowOffset : TargetOffset);
  // Covers a share of the remaining gap: speed 5 over 0.02 s is 0.1, so a gap of 4 units shrinks
  // by 0.4.
  const engine::Vector3 position =
      engine::Vector3::Lerp(transform().position(), _targetPosition, PetClamp01(speed * deltaTime));
  transform().SetPosition(position);
  _previousFollowTargetPosition = followedPosition;
  const engine::Vector3 facing = following ? _targetPosition - position : followed->forward();
  // A zero vector gives no direction to look in; the move made above still stands.
  if (engine::AlmostZero(facing)) return;
  const engine::Quaternion look = engine::Quaternion::LookRotation(facing, engine::Vector3::up());
  transform().SetRotation(
      engine::Quaternion::Slerp(transform().rotation(), look, PetClamp01(TurnSpeed * 0.01f * deltaTime)));
}

void PlayerPetController::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data) {
  const auto* update = dynamic_cast<const CharacterStateUpdatedEventData*>(data.get());
  if (!update) return;
  if (update->CharacterState == CharacterState::Dead) {
    if (IDissolve* dissolve = Dissolver()) dissolve->DissolveMesh(nullptr, kPetDeathColor, 0);
  } else if (_previousCharacterState == CharacterState::Dead) {
    if (IDissolve* dissolve = Dissolver()) dissolve->ReMaterialize(nullptr, std::nullopt, 0);
  }
  // Stored last, since the branch above needs the state before this one: only leaving Dead brings
  // the mesh back, while a change between two living states does nothing.
  _previousCharacterState = update->CharacterState;
}

}  // namespace varnhold

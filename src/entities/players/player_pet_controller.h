#pragma once

#include <cstdint>
#include <memory>

#include "core/events/event_instance_observer.h"
#include "core/events/event_data.h"
#include "core/services/inetwork_entity.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/players/riding_parts.h"
#include "shared/characters/character_action.h"

namespace varnhold {

class IDissolve;
class PlayerEntity;

// The component of every companion pet body: it floats beside its player's head, follows the player's
// active transform (the mount's while riding) after the characters have moved, and fades out while the
// player is dead.
class PlayerPetController : public engine::Component, public IPooledPet, public IPlayerPet {
 public:
  float SmallSpeed = 2.0f;
  float TurnSpeed = 100.0f;
  float MinMoveDistance = 1.0f;
  // x to the side, z forward; their y plays no part: the pet keeps to the head's height.
  engine::Vector3 FollowOffset{0.6f, 0, -0.3f};
  engine::Vector3 TargetOffset{0.5f, 0, 0.2f};
  std::int32_t PetId = 0;

  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void SetPetId(std::int32_t petId) override { PetId = petId; }
  void SetFollowTarget(PlayerEntity* player) override;
  // One frame of following, deltaTime seconds long.
  void FollowStep(float deltaTime);

  bool IsFollowing() const { return static_cast<bool>(_followTarget); }
  engine::Vector3 TargetPosition() const { return _targetPosition; }

 private:
  engine::Transform* FollowTransform() const;
  // The body's fade, found when first needed (a pet told to follow before its first frame has one too).
  IDissolve* Dissolver();
  // The followed player while its entity lives and still has a body; otherwise the pet goes idle.
  PlayerEntity* LiveFollowEntity();
  engine::Vector3 TargetPositionFor(const engine::Transform& followed, engine::Vector3 offsets) const;
  float HeadHeight(const engine::Transform& followed) const;
  void Snap(const engine::Transform& followed);
  void Unsubscribe();
  void GoIdle();
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data);

  IDissolve* _dissolveComponent = nullptr;
  // Held by handle: the player's body may go back to its pool or be destroyed while the pet follows.
  engine::Ref<engine::SceneObject> _followTarget;
  engine::Ref<engine::SceneObject> _headTransform;
  // Read only through LiveFollowEntity(), which checks _followLife.
  PlayerEntity* _followEntity = nullptr;
  std::weak_ptr<const void> _followLife;
  std::weak_ptr<EntityEventObserver> _subscribed;
  engine::Vector3 _previousFollowTargetPosition{};
  engine::Vector3 _targetPosition{};
  CharacterState _previousCharacterState = CharacterState::Idle;
  float _headOffset = 0;
  EventAction<IEventData> _stateHandler{this, &PlayerPetController::OnCharacterStateUpdated};
};

}  // namespace varnhold

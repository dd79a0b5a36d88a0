/*
 * Seats a rider on a mount body and takes the rider off again. Mount and Dismount prepare both
 * bodies, hang a listener on the rider's rig and start its sequence; OnMounted and OnDismounted do
 * the rest when the rig reports the end, or at once when the rider's body has no rig. Since that
 * end can come frames later, the listeners hold handles to the mount, the rig and the rider and
 * test them first. What Mount changes on the rider, such as hidden weapons, cloth capsules and the
 * link to this controller, is undone on the way off.
 */
#include "entities/players/mount_controller.h"

#include <vector>

#include "core/audio/sound_manager.h"
#include "core/definitions/character_data_manager.h"
#include "core/definitions/data_assets.h"
#include "core/services/entity_handle.h"
#include "engine/physics/cloth.h"
#include "entities/appearance/bone_scales.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_animation_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/riding_rig.h"
#include "entities/players/player_mount_controller.h"
#include "entities/players/player_pool.h"
#include "entities/players/riding_parts.h"
#include "shared/characters/character_data.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {

namespace {

// Null when the rider has no actions controller of this type; callers test for it.
CharacterActionsController* RiderActions(PlayerEntity& rider) {
  return dynamic_cast<CharacterActionsController*>(rider.CharacterActionsController);
}

// The rider while it is still in the world: a sequence ends on a later frame, when it may have gone.
PlayerEntity* RiderOf(const EntityHandle& rider) { return dynamic_cast<PlayerEntity*>(rider.Get()); }

SimpleRider* RiderRig(PlayerEntity& rider) {
  engine::SceneObject* body = rider.Body();
  return body ? body->GetComponent<SimpleRider>() : nullptr;
}

void SetRiderWeapons(PlayerEntity& rider, bool visible) {
  if (auto* weapons = rider.FindController<IWeaponVisibility>()) weapons->SetWeaponVisibility(visible);
}

void FollowActiveTransform() {
  if (StreamerManager* streamers = StreamerManager::Instance()) streamers->UpdateStreamersFollowTransform();
}

// Clears before adding, so each cloth ends with exactly the given capsule, or with none for null.
// Dismount passes null so that the rider's cloth stops referring to the mount's collider.
void SetClothCapsules(engine::SceneObject& body, engine::CapsuleCollider* capsule) {
  for (engine::Cloth* cloth : body.GetComponentsInChildren<engine::Cloth>(true)) {
    cloth->capsuleColliders.clear();
    if (capsule) cloth->capsuleColliders.push_back(capsule);
  }
}

}  // namespace

// Any of these parts may be absent from a body; the methods below test each one before use.
void MountController::Awake() {
  _animationController = GetComponent<CharacterAnimationController>();
  _dissolve = GetComponent<IDissolve>();
  _mount = object().GetComponentInChildren<SimpleMount>(true);
}

// A body without a dissolve part counts as not visible.
bool MountController::IsVisible() const { return _dissolve && !_dissolve->IsDissolved(); }

void MountController::SetMoveVector(engine::Vector3 position, engine::Vector3 direction, float speed) {
  if (_animationController) _animationController->Move(position, direction, speed, true, true);
}

bool MountController::StandsStill() const { return !_animationController || _animationController->StandsStill(); }

// Without a rig onMounted runs before this method returns, so callers must be ready for the
// callback during the call.
void MountController::Mount(PlayerEntity& rider, Callback onMounted, bool instant) {
  engine::SceneObject* body = rider.Body();
  if (!instant && body)
    if (SoundManager* sounds = SoundManager::Instance())
      sounds->PlayEventSound("sfx_call_mount", &body->transform(), true);
  const std::shared_ptr<CharacterData> data = rider.CharacterData();
  if (CharacterCreationData* looks = CharacterCreationData::Instance(); looks && data && _mount && _mount->PointsOffsets)
    _mount->PointsOffsets->ApplyOffsets(looks->GetClassCharacterData(data->ClassType).MountIKOffsets);
  if (_animationController) _animationController->Reset();
  if (_dissolve) {
    if (auto* pooled = dynamic_cast<IPooledDissolve*>(_dissolve)) pooled->SetupInstant();
    _dissolve->ReMaterialize(nullptr, DissolveColor, MaterializeDelay);
  }
  if (CharacterActionsController* actions = RiderActions(rider)) {
    // Links the rider's actions to this mount; OnDismounted takes the link away again.
    actions->MountController = this;
    // The rider's step follows this mount's animation: a change of it wakes a rider standing still.
    if (_animationController) _animationController->WakeOnStillnessChange(actions);
  }
  SetRiderWeapons(rider, false);
  if (rider.IsLocalPlayer()) rider.FocusCamera();
  SimpleRider* rig = RiderRig(rider);
  // Puts the animal where the rider stands, facing the same way, before the rig starts its
  // sequence.
  if (_mount && _mount->Animal && body) {
    _mount->Animal->SetPosition(body->transform().position());
    _mount->Animal->SetRotation(body->transform().rotation());
  }
  if (!rig || !_mount) {
    // A body without its rig cannot play the sequences: the player is seated at once.
    OnMounted(rider, onMounted);
    return;
  }
  rig->BeginMounting(_mount, _mount->GetMountTrigger());
  // Without character data the default gender value picks the adjustments. A mount without a
  // collider leaves the rider's cloth as it is.
  if (const RiderAdjustments* adjustments = _mount->GetRiderAdjustments(data ? data->GenderType() : GenderType{});
      adjustments && adjustments->MountCollider && body)
    SetClothCapsules(*body, adjustments->MountCollider);
  // The listener uses the raw this only after this handle has shown that the component still
  // exists.
  engine::Ref<engine::Component> self(this);
  engine::Ref<SimpleRider> rigHandle(rig);
  // Added before the sequence starts, so that an end reported from within the start call is heard
  // too.
  rig->OnEndMounting.AddListener([this, self, rigHandle, riderHandle = EntityHandle(&rider), onMounted] {
    if (!self) return;
    // If the rider has gone, the listeners are removed and onMounted is not called; a dismount
    // differs here and still calls back.
    if (PlayerEntity* riderEntity = RiderOf(riderHandle))
      OnMounted(*riderEntity, onMounted);
    else if (rigHandle)
      ClearRiderListeners(*rigHandle);
  });
  if (instant) rig->ForceInstantMount();
  else rig->MountAnimal();
}

void MountController::OnMounted(PlayerEntity& rider, const Callback& onMounted) {
  // Seated, the rider's animator runs at the mount's pace: its step sees to that.
  if (CharacterActionsController* actions = RiderActions(rider)) actions->Wake();
  FollowActiveTransform();
  if (onMounted) onMounted(this);
  // The rig is looked up again after the callback, which may have changed the rider's body.
  if (SimpleRider* rig = RiderRig(rider)) ClearRiderListeners(*rig);
}

void MountController::Dismount(PlayerEntity& rider, Callback onDismounted, bool instant, bool dissolve) {
  // The mount starts to fade, or is hidden, without waiting for the rider's sequence to end.
  if (_dissolve) {
    if (dissolve) _dissolve->DissolveMesh(nullptr, DissolveColor, DissolveDelay);
    else _dissolve->Hide();
  }
  // Done before the rig check, so cloth is released for a body without a rig as well.
  if (engine::SceneObject* body = rider.Body()) SetClothCapsules(*body, nullptr);
  SimpleRider* rig = RiderRig(rider);
  if (!rig) {
    OnDismounted(rider, onDismounted);
    return;
  }
  // Held by handle: the rider may be pooled or destroyed before its sequence ends.
  engine::Ref<engine::Component> self(this);
  engine::Ref<SimpleRider> rigHandle(rig);
  rig->OnEndDismounting.AddListener(
      [this, self, rigHandle, riderHandle = EntityHandle(&rider), onDismounted] {
        if (!self) return;
        if (PlayerEntity* riderEntity = RiderOf(riderHandle)) {
          OnDismounted(*riderEntity, onDismounted);
          return;
        }
        // The rider went first: nothing of it is touched, and the mount still goes back. Its body's
        // actions, which stay with the pooled body, are no longer woken by this mount.
        if (rigHandle) {
          if (_animationController)
            _animationController->StopWakingOnStillnessChange(
                rigHandle->GetComponent<CharacterActionsController>());
          ClearRiderListeners(*rigHandle);
        }
        if (onDismounted) onDismounted(this);
      });
  // Set before the start so that FinishDismount can find the rig. It stays set after a sequence
  // that ended by itself, which is why FinishDismount asks IsDismounting.
  _dismountingRig = rig;
  if (instant) rig->ForceInstantDismount();
  else rig->DismountAnimal();
}

void MountController::FinishDismount() {
  SimpleRider* rig = _dismountingRig.get();
  // Cleared before the forced end: its callback may lead back here, and the second call then finds
  // nothing to do.
  _dismountingRig = nullptr;
  if (rig && rig->IsDismounting()) rig->ForceInstantDismount();
}

// Undoes Mount on a rider that still exists, then reports through the callback and closes the
// rig's sequence.
void MountController::OnDismounted(PlayerEntity& rider, const Callback& onDismounted) {
  if (CharacterActionsController* actions = RiderActions(rider)) {
    if (_animationController) _animationController->StopWakingOnStillnessChange(actions);
    // Only this mount's own link is removed; if the rider's actions already point to another
    // mount, that link must survive.
    if (actions->MountController.get() == this) actions->MountController = nullptr;
  }
  const bool local = rider.IsLocalPlayer();
  if (local) rider.FocusCamera();
  const auto* mountController = rider.GetController<PlayerMountController>();
  // Weapons come back only while the mount is alive and active and the player's mount controller
  // is not being destroyed. During teardown they stay as they are.
  if (!IsDestroyed() && object().activeInHierarchy() && mountController && !mountController->IsDestroying)
    SetRiderWeapons(rider, true);
  SimpleRider* rig = RiderRig(rider);
  if (engine::SceneObject* body = rider.Body())
    if (auto* skeleton = body->GetComponentInChildren<SkeletonHelper>(true)) skeleton->ResetTransforms();
  // Moves the rig's root under the player pool, or leaves it without a parent when there is no
  // pool.
  if (rig && rig->m_root) {
    PlayerPool* pool = PlayerPool::Instance();
    rig->m_root->SetParent(pool ? &pool->transform() : nullptr, true);
  }
  if (local) FollowActiveTransform();
  // Runs before EndDismounting, so the callback sees a rig that has not yet been told that the
  // dismount is over.
  if (onDismounted) onDismounted(this);
  if (rig) {
    rig->EndDismounting();
    ClearRiderListeners(*rig);
  }
}

// Removes every listener of both events, not just this controller's, so other code cannot keep a
// lasting one on them.
void MountController::ClearRiderListeners(SimpleRider& rider) {
  rider.OnEndMounting.RemoveAllListeners();
  rider.OnEndDismounting.RemoveAllListeners();
}

}  // namespace varnhold

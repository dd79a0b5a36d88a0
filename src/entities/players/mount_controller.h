#pragma once

#include <cstdint>

#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/character_body_parts.h"
#include "entities/players/mount_body.h"

namespace varnhold {

class CharacterAnimationController;
class SimpleMount;
class SimpleRider;

// The component of every mount body: it summons the mount with a fade and a sound, hands the rider's
// movement to it, runs the riding rig's sequences and puts everything back when the rider gets off.
class MountController : public engine::Component, public IMountBody, public IMountController, public IPooledMount {
 public:
  float MaterializeDelay = 0.2f;
  float DissolveDelay = 0.3f;
  engine::Color DissolveColor{0.4f, 0.8f, 1.f, 1.f};
  std::int32_t MountId = 0;

  void Awake() override;

  void Mount(PlayerEntity& rider, Callback onMounted, bool instant) override;
  void Dismount(PlayerEntity& rider, Callback onDismounted, bool instant, bool dissolve) override;
  void FinishDismount() override;
  bool IsVisible() const override;

  engine::Transform& MountTransform() override { return transform(); }
  void SetMoveVector(engine::Vector3 position, engine::Vector3 direction, float speed) override;
  bool StandsStill() const override;
  void SetMountId(std::int32_t mountId) override { MountId = mountId; }

  SimpleMount* Rig() const { return _mount; }

 private:
  void OnMounted(PlayerEntity& rider, const Callback& onMounted);
  void OnDismounted(PlayerEntity& rider, const Callback& onDismounted);
  static void ClearRiderListeners(SimpleRider& rider);

  // Parts of this mount's own body.
  CharacterAnimationController* _animationController = nullptr;
  IDissolve* _dissolve = nullptr;
  SimpleMount* _mount = nullptr;
  // The rig of the rider getting off, while its sequence runs.
  engine::Ref<SimpleRider> _dismountingRig;
};

}  // namespace varnhold

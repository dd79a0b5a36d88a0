/*
 * Drives a door through four states, split between two callbacks. The physics step looks for
 * characters in reach, chooses the wanted state and plays the sound; the frame update swings the
 * pivot and marks the arrival as Open or Closed. Start must run first, because both callbacks
 * return until it has set the pivot.
 */
#include "world/scenery/house_door.h"

#include <cmath>

#include "core/audio/sound_manager.h"
#include "core/services/network_entity_component.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace varnhold {

namespace {

// Brings a yaw into 0 to 360, so that -90 becomes 270 and two yaws can be subtracted directly.
float PositiveYaw(engine::Quaternion q) {
  float y = std::fmod(q.eulerAngles().y, 360.f);
  return y < 0 ? y + 360 : y;
}

}  // namespace

bool HouseDoor::IsAtTargetRotation(engine::Quaternion current, engine::Quaternion target) {
  const float d = std::fabs(PositiveYaw(current) - PositiveYaw(target));
  // Yaws 350 and 5 differ by 345 directly but by 15 the short way, so they do not match.
  return std::min(d, 360 - d) < 1;
}

void HouseDoor::Start() {
  _colliderResults.fill(nullptr);
  _doorPivot = &transform();
  _startRotation = transform().localRotation().eulerAngles();
  _doorState = DoorState::Closed;
  std::int32_t mask = 0;
  for (const char* layer : {"LocalPlayer", "RemotePlayer", "WorldObject"}) {
    const int n = engine().render().LayerNameToNumber(layer);
    // Layers that have no valid number are left out of the mask; the unsigned shift also covers
    // bit 31.
    if (n >= 0 && n < 32) mask |= static_cast<std::int32_t>(1u << static_cast<unsigned>(n));
  }
  _layerMask = engine::LayerMask{mask};
}

bool HouseDoor::IsCharacter(const engine::Collider& collider) const {
  auto* link = collider.object().GetComponentInParent<NetworkEntityComponent>(true);
  INetworkEntity* entity = link ? link->NetworkEntity() : nullptr;
  return entity && entity->IsCharacter();
}

void HouseDoor::FixedUpdate() {
  if (!_doorPivot) return;
  const int count = engine::Physics::OverlapSphereNonAlloc(transform().position(), Reach, _colliderResults,
                                                           _layerMask, true);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) found = _colliderResults[static_cast<std::size_t>(i)] &&
                                                    IsCharacter(*_colliderResults[static_cast<std::size_t>(i)]);
  _colliderInDoorWay = found;
  // A character in reach asks for Opening even when the door is Open; Update then finds it at its
  // target and returns it to Open. With nobody in reach only an Open door starts to close, so a
  // half-open one finishes opening first.
  DoorState wanted = found ? DoorState::Opening : (_doorState == DoorState::Open ? DoorState::Closing : _doorState);
  if (wanted == _doorState) return;
  const char* sound = nullptr;
  // Sounds belong to leaving a resting state: a door that reverses from Closing to Opening stays
  // silent.
  if (_doorState == DoorState::Closed && wanted == DoorState::Opening) sound = OpenSound;
  if (_doorState == DoorState::Open && wanted == DoorState::Closing) sound = CloseSound;
  if (sound) {
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(sound, &transform(), true);
  }
  _doorState = wanted;
}

void HouseDoor::Update() {
  if (!_doorPivot) return;
  float yaw;
  DoorState arrival;
  if (_doorState == DoorState::Opening) {
    yaw = doorOpenAngle;
    // The Open case covers a door that finishes opening after the character has left: it starts
    // back before the next physics step sets Closing.
    arrival = DoorState::Open;
  } else if (_doorState == DoorState::Closing || (_doorState == DoorState::Open && !_colliderInDoorWay)) {
    yaw = doorCloseAngle;
    arrival = DoorState::Closed;
  } else {
    return;
  }
  const engine::Quaternion target = engine::Quaternion::Euler(_startRotation.x, yaw, _startRotation.z);
  // Each frame covers a fraction of the remaining turn, so the swing slows near its end and
  // arrival is judged within a tolerance.
  _doorPivot->SetLocalRotation(
      engine::Quaternion::Slerp(_doorPivot->localRotation(), target, engine().time().deltaTime * smooth));
  if (IsAtTargetRotation(_doorPivot->localRotation(), target)) _doorState = arrival;
}

}  // namespace varnhold

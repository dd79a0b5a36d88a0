#pragma once

#include <array>

#include "engine/layer_mask.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace varnhold {

enum class DoorState { Closed = 0, Open = 1, Opening = 2, Closing = 3 };

// A house door that swings open while a character (the player, another player or an NPC) is within reach
// and closes again behind them.
class HouseDoor : public engine::Component {
 public:
  static constexpr float Reach = 5;
  static constexpr int ResultCount = 10;
  static constexpr const char* OpenSound = "sfx_door_open";
  static constexpr const char* CloseSound = "sfx_door_close";

  float smooth = 2;
  float doorOpenAngle = 90;
  float doorCloseAngle = 0;

  DoorState State() const { return _doorState; }
  bool ColliderInDoorWay() const { return _colliderInDoorWay; }
  engine::LayerMask Layers() const { return _layerMask; }

  // The yaws are within a degree of each other, measured the short way round (359.5 and 0 are close).
  static bool IsAtTargetRotation(engine::Quaternion current, engine::Quaternion target);

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool IsCharacter(const engine::Collider& collider) const;

  engine::Vector3 _startRotation{};
  engine::Transform* _doorPivot = nullptr;
  engine::LayerMask _layerMask;
  DoorState _doorState = DoorState::Closed;
  std::array<engine::Collider*, ResultCount> _colliderResults{};
  bool _colliderInDoorWay = false;
};

}  // namespace varnhold

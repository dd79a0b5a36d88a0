#pragma once

#include <random>
#include <vector>

#include "engine/box_collider.h"
#include "engine/math_types.h"
#include "engine/scenes.h"
#include "engine/scene_object.h"

namespace varnhold {

// A distant ship: it sails along its direction and rocks on the swell about a slight standing tilt.
class FarShip : public engine::Component {
 public:
  float Speed = 2;
  float Intensity = 0.002f;
  float AngularSpeed = 1;
  float FbIntensity = 2;
  engine::Vector3 MoveDirection{};

  void Update() override;

 private:
  float _elapsedTime = 0;
};

// A lane of distant ships with a trigger volume at its end: each ship reaching the end is replaced by a
// new one at the lane's start, so the lane keeps its number of ships.
class ShippingLane : public engine::Component {
 public:
  std::vector<engine::PrefabBuilder> Ships;
  float MinSpeed = 1;
  float MaxSpeed = 3;
  engine::Vector3 MoveDirection{};
  // Draws the speeds and templates; seed it for a repeatable lane.
  std::mt19937 Random{std::random_device{}()};

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void SpawnShip();
};

// Turns its object, and the ships the scene places below it, about the world's vertical axis.
class FarShipSpawner : public engine::Component {
 public:
  engine::Ref<engine::BoxCollider> _rightSpawnArea;
  engine::Ref<engine::BoxCollider> _leftSpawnArea;
  float Speed = 0.1f;  // degrees per second
  engine::Vector3 _movementVector{-1, 0, 0};

  // A point on the ground plane inside the area's world bounds, drawn uniformly.
  engine::Vector3 GenerateSpawnPoint(const engine::BoxCollider& area);
  std::mt19937 Random{std::random_device{}()};

  void Update() override;
};

}  // namespace varnhold

/*
 * Moves distant ships and replaces each one that reaches a lane's trigger. A ship advances and
 * rocks itself in its own update, using the speed and direction that the lane wrote into it when
 * spawning it. The lane removes the arriving ship and builds the next from a random template.
 * Separately, the spawner carries its own transform round the world origin.
 */
#include "world/scenery/far_ship.h"

#include <cmath>

#include "engine/engine.h"
#include "shared/util/logger.h"

namespace varnhold {

void FarShip::Update() {
  engine::Engine& e = engine();
  transform().SetPosition(transform().position() + MoveDirection * Speed * e.time().deltaTime);
  // The rocking runs on the physics step, whatever the frame rate.
  _elapsedTime += e.time().fixedDeltaTime;
  const float wave = std::sin(_elapsedTime);
  engine::Vector3 at = transform().localPosition();
  at.y -= Intensity * wave;
  transform().SetLocalPosition(at);
  // The quaternion's own components stand in for angles here: that is the tilt the ships were tuned with.
  const engine::Quaternion q = transform().localRotation();
  transform().SetLocalRotation(
      engine::Quaternion::Euler(q.x - (FbIntensity * wave + 2), q.y, q.z + (AngularSpeed * wave + 2)));
}

// Only a collider whose own object carries a FarShip counts; anything else passes through and
// leaves the lane unchanged.
void ShippingLane::OnTriggerEnter(engine::Collider& other) {
  if (!other.object().GetComponent<FarShip>()) return;
  engine().Destroy(&other.object());
  SpawnShip();
}

void ShippingLane::SpawnShip() {
  if (Ships.empty()) {
    Logger::Instance().LogError("ShippingLane " + object().name + ": no ship templates; no ship spawned", false,
                                false);
    return;
  }
  // The distribution needs an upper bound no lower than the lower one. With MinSpeed 3 and
  // MaxSpeed 1 the bounds become 3 and 3, and the next line uses 3 without drawing.
  std::uniform_real_distribution<float> speeds(MinSpeed, std::max(MinSpeed, MaxSpeed));
  const float speed = MinSpeed >= MaxSpeed ? MinSpeed : speeds(Random);
  // Both ends of an integer distribution are included, hence size minus one; the early return for
  // an empty list keeps that subtraction from wrapping.
  std::uniform_int_distribution<std::size_t> pick(0, Ships.size() - 1);
  const engine::PrefabBuilder& builder = Ships[pick(Random)];
  if (!builder) return;
  engine::SceneObject& ship = builder(object().scene(), &transform());
  ship.transform().SetRotation(transform().rotation());
  // Zero x and z put the ship at the lane's own origin, while the height its template gave it is
  // kept.
  ship.transform().SetLocalPosition({0, ship.transform().localPosition().y, 0});
  if (auto* farShip = ship.GetComponent<FarShip>()) {
    farShip->Speed = speed;
    farShip->MoveDirection = MoveDirection;
  }
}

engine::Vector3 FarShipSpawner::GenerateSpawnPoint(const engine::BoxCollider& area) {
  const engine::Bounds b = area.bounds();
  std::uniform_real_distribution<float> x(b.min().x, b.max().x), z(b.min().z, b.max().z);
  return {x(Random), 0, z(Random)};
}

void FarShipSpawner::Update() {
  const float degrees = Speed * engine().time().deltaTime;
  const engine::Quaternion turn = engine::Quaternion::AngleAxis(degrees, engine::Vector3::up());
  // Turning the position as well as the rotation makes the object orbit the world origin: from
  // (10, 0, 0) it stays 10 units away.
  transform().SetPosition(turn * transform().position());
  transform().SetRotation(turn * transform().rotation());
}

}  // namespace varnhold

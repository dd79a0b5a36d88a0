#pragma once

#include <span>

#include "engine/layer_mask.h"
#include "engine/math_types.h"
#include "engine/physics/collider.h"

namespace engine {

class Engine;

struct RaycastHit {
  Collider* collider = nullptr;
  // Along the cast from its origin; 0 for a collider that the shape overlaps where the cast starts.
  float distance = 0;
  // The collider's point nearest to the cast shape's centre when they touch.
  Vector3 point{};
};

// Scene queries against the colliders of the current engine, into a caller's hit buffer. A buffer that is
// too small keeps the first hits found (in the order the colliders were created) and drops the rest.
// Boxes are cast without rotation; rotated box colliders are tested by their world bounds. Main thread.
class Physics {
 public:
  static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask layerMask);
  static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             LayerMask layerMask) {
    return RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask);
  }
  static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction,
                             std::span<RaycastHit> results, float maxDistance, LayerMask layerMask);
  static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, LayerMask layerMask);

  // The colliders touching a sphere (spheres by their own shape, the others by their world bounds), into
  // the caller's buffer; triggers take part unless excluded.
  static int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                   LayerMask layerMask, bool includeTriggers = true);

  // Called by the engine after each physics step's FixedUpdate: reports bodies that began, went on or
  // stopped overlapping a trigger (by world bounds): enters, then stays (pairs that overlapped before
  // this step too), then exits, each pair once. Keeps its buffers between steps: no allocation once warm.
  static void StepTriggers(Engine& engine);

  static bool LayerInMask(int layer, LayerMask mask) {
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(mask.value) >> layer) & 1u) != 0;
  }
};

}  // namespace engine

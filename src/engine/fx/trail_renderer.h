#pragma once

#include <vector>

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

// A headless trail: while emitting, every frame in which the object has moved adds a point at its
// position; points fade out after `time` seconds of game time. Tests read the points to see what would be
// drawn.
class TrailRenderer : public Component {
 public:
  struct Point {
    Vector3 position;
    float age = 0;
  };

  float time = 0.5f;
  // Points beyond this are dropped oldest first, so a long flight keeps a bounded trail.
  std::size_t maxPoints = 64;
  bool emitting = true;

  void Clear() { _points.clear(); }
  // Oldest first.
  const std::vector<Point>& Points() const { return _points; }

  void LateUpdate() override;

 private:
  std::vector<Point> _points;  // bounded by maxPoints: it stops allocating once grown
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <vector>

#include "engine/math_types.h"
#include "engine/render/renderer.h"

namespace engine {

// A headless polyline: its points, in world space or in the object's own space, drawn with the renderer's
// material. Tests read the points to see what would be drawn.
class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;

  std::size_t positionCount() const { return _positions.size(); }
  // New points start at the origin; fewer drops the last ones.
  void SetPositionCount(std::size_t count) { _positions.resize(count, Vector3{0, 0, 0}); }
  // False, and nothing changed, for an index past the last point.
  bool SetPosition(std::size_t index, const Vector3& position) {
    if (index >= _positions.size()) return false;
    _positions[index] = position;
    return true;
  }
  // The origin for an index past the last point.
  Vector3 GetPosition(std::size_t index) const {
    return index < _positions.size() ? _positions[index] : Vector3{0, 0, 0};
  }
  const std::vector<Vector3>& GetPositions() const { return _positions; }
  void SetPositions(std::vector<Vector3> positions) { _positions = std::move(positions); }

 private:
  // A new line runs one unit forward from its start.
  std::vector<Vector3> _positions{{0, 0, 0}, {0, 0, 1}};
};

}  // namespace engine

#include "engine/fx/trail_renderer.h"

#include "engine/engine.h"

namespace engine {

void TrailRenderer::LateUpdate() {
  const float dt = engine().time().deltaTime;
  for (Point& p : _points) p.age += dt;
  std::size_t old = 0;
  while (old < _points.size() && _points[old].age >= time) ++old;
  _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(old));
  if (!emitting) return;
  const Vector3 here = transform().position();
  if (!_points.empty() && _points.back().position == here) return;
  if (maxPoints == 0) return;
  if (_points.size() >= maxPoints) _points.erase(_points.begin());
  _points.push_back({here, 0});
}

}  // namespace engine

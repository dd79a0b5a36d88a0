#include "engine/fx/trail_renderer.h"

#include "engine/engine.h"

namespace engine {

void TrailRenderer::LateUpdate() {
  const float dt = engine().time().deltaTime;
  for (Point& p : _points) p.age += dt;
  while (!_points.empty() && _points.front().age >= time) _points.pop_front();
  if (!emitting) return;
  const Vector3 here = transform().position();
  if (!_points.empty() && _points.back().position == here) return;
  if (_points.size() >= maxPoints) _points.pop_front();
  _points.push_back({here, 0});
}

}  // namespace engine

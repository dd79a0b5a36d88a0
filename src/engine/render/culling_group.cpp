#include "engine/render/culling_group.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/camera.h"

namespace engine {

CullingGroup::CullingGroup(Engine& engine) : _engine(&engine) { engine.render()._cullingGroups.push_back(this); }

CullingGroup::~CullingGroup() { std::erase(_engine->render()._cullingGroups, this); }

void CullingGroup::SetBoundingSpheres(const BoundingSphere* spheres, int capacity) {
  _spheres = spheres;
  _capacity = spheres ? std::max(0, capacity) : 0;
  _count = std::min(_count, _capacity);
  _states.assign(static_cast<std::size_t>(_capacity), State{});
}

void CullingGroup::SetBoundingSphereCount(int count) { _count = std::clamp(count, 0, _capacity); }

void CullingGroup::SetDistanceReferencePoint(Transform* point) {
  _reference = point ? Ref<SceneObject>(&point->object()) : Ref<SceneObject>();
}

Transform* CullingGroup::DistanceReferencePoint() const {
  return _reference ? &_reference->transform() : nullptr;
}

bool CullingGroup::IsVisible(int index) const {
  return index >= 0 && index < _count && _states[static_cast<std::size_t>(index)].visible;
}

int CullingGroup::GetDistance(int index) const {
  return index >= 0 && index < _count ? _states[static_cast<std::size_t>(index)].band : 0;
}

void CullingGroup::Dispose() {
  _disposed = true;
  onStateChanged = nullptr;
}

bool CullingGroup::SphereInView(const BoundingSphere& sphere) const {
  Camera* camera = targetCamera.get();
  if (!camera || !camera->isActiveAndEnabled()) return false;
  const Transform& t = camera->transform();
  const Vector3 local = Quaternion::Inverse(t.rotation()) * (sphere.position - t.position());
  const float r = sphere.radius;
  if (local.z + r < camera->nearClipPlane || local.z - r > camera->farClipPlane) return false;
  // Each side plane passes through the eye; the sphere is outside when its centre lies more than its
  // radius beyond one of them.
  constexpr float kDegToRad = 3.14159265358979f / 180.f;
  const float halfV = camera->fieldOfView * 0.5f * kDegToRad;
  const float halfH = std::atan(std::tan(halfV) * camera->aspect);
  const auto outside = [&](float lateral, float half) {
    // Plane normal (cos h, -sin h) in the (lateral, z) plane, pointing out of the view.
    return lateral * std::cos(half) - local.z * std::sin(half) > r;
  };
  return !(outside(local.x, halfH) || outside(-local.x, halfH) || outside(local.y, halfV) ||
           outside(-local.y, halfV));
}

void CullingGroup::Evaluate() {
  if (_disposed || !_spheres) return;
  const Transform* reference = DistanceReferencePoint();
  for (int i = 0; i < _count; ++i) {
    const BoundingSphere& sphere = _spheres[i];
    State now;
    if (reference) {
      const float d = std::max(0.f, (sphere.position - reference->position()).magnitude() - sphere.radius);
      const auto bands = static_cast<int>(_distances.size());
      while (now.band < bands && d >= _distances[static_cast<std::size_t>(now.band)]) ++now.band;
    }
    now.visible = SphereInView(sphere);
    State& before = _states[static_cast<std::size_t>(i)];
    if (now.visible == before.visible && now.band == before.band) continue;
    CullingGroupEvent ev{i, now.visible, before.visible, now.band, before.band};
    before = now;
    if (onStateChanged) {
      auto handler = onStateChanged;
      handler(ev);
      if (_disposed) return;
    }
  }
}

}  // namespace engine

#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

Camera* Camera::Main() {
  Engine* e = Engine::TryCurrent();
  return e ? e->render().MainCamera() : nullptr;
}

void Camera::Awake() {
  const Platform& p = engine().platform();
  if (p.screenHeight > 0) aspect = static_cast<float>(p.screenWidth) / static_cast<float>(p.screenHeight);
}

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

Vector2 ScreenSize(const Camera& camera) {
  const Platform& p = camera.engine().platform();
  return {static_cast<float>(std::max(1, p.screenWidth)), static_cast<float>(std::max(1, p.screenHeight))};
}

}  // namespace

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  const Vector2 size = ScreenSize(*this);
  const float halfHeight = std::tan(fieldOfView * 0.5f * kDegToRad);
  const float nx = screen.x / size.x * 2 - 1, ny = screen.y / size.y * 2 - 1;
  const Vector3 local{nx * halfHeight * aspect, ny * halfHeight, 1};
  const Quaternion rotation = transform().rotation();
  Ray ray;
  ray.direction = (rotation * local).normalized();
  ray.origin = transform().position() + ray.direction * screen.z;
  return ray;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector2 size = ScreenSize(*this);
  const Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
  const float halfHeight = std::tan(fieldOfView * 0.5f * kDegToRad);
  if (std::fabs(local.z) < 1e-6f) return {size.x / 2, size.y / 2, local.z};
  const float nx = local.x / (local.z * halfHeight * aspect), ny = local.y / (local.z * halfHeight);
  return {(nx + 1) / 2 * size.x, (ny + 1) / 2 * size.y, local.z};
}

void Camera::OnEnable() { engine().render()._cameras.push_back(this); }

void Camera::OnDisable() { std::erase(engine().render()._cameras, this); }

std::vector<Terrain*> Terrain::Active() {
  Engine* e = Engine::TryCurrent();
  return e ? e->render().ActiveTerrains() : std::vector<Terrain*>{};
}

void Terrain::OnEnable() { engine().render()._terrains.push_back(this); }

void Terrain::OnDisable() { std::erase(engine().render()._terrains, this); }

}  // namespace engine

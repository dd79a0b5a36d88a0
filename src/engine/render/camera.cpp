#include "engine/render/camera.h"

#include <algorithm>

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

void Camera::OnEnable() { engine().render()._cameras.push_back(this); }

void Camera::OnDisable() { std::erase(engine().render()._cameras, this); }

std::vector<Terrain*> Terrain::Active() {
  Engine* e = Engine::TryCurrent();
  return e ? e->render().ActiveTerrains() : std::vector<Terrain*>{};
}

void Terrain::OnEnable() { engine().render()._terrains.push_back(this); }

void Terrain::OnDisable() { std::erase(engine().render()._terrains, this); }

}  // namespace engine

/*
 * Fits a column of bounding spheres to the terrain and lets a culling group report which of them
 * are visible. The state callback switches drawing on while any sphere is in view and off when
 * none is; a delayed first check settles the initial state. Update keeps the spheres on the object
 * as it moves.
 */
#include "world/render/terrain_culling_system.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "shared/util/logger.h"
#include "world/maps/iactive_map.h"

namespace varnhold {

// False also stands for having no group, so FirstVisibilityCheck tests the group first; otherwise
// a terrain that is not tracked would be hidden.
bool TerrainCullingSystem::AnyVisible() const {
  if (!group) return false;
  for (int i = 0; i < heightSphereNumber; ++i) {
    if (group->IsVisible(i)) return true;
  }
  return false;
}

void TerrainCullingSystem::Start() {
  // A terrain that cannot be measured is simply drawn: nothing here may stop the scene's start.
  try {
    Setup();
  } catch (const std::exception&) {
  }
}

void TerrainCullingSystem::Setup() {
  _settingsManager = SettingsManager::Instance();
  const float farClipAdd = IActiveMap::Instance() ? IActiveMap::Instance()->ActiveMapCameraFarClipAdd() : 0;
  if (_settingsManager) {
    // For example, 4 cells of 50 units and a map addition of 20 give (200 + 20) x 2 = 440. Without
    // settings the field keeps its value.
    renderingDistance = (_settingsManager->ViewDistance * _settingsManager->CellDistance + farClipAdd) * 2;
  }
  terrain = object().GetComponent<engine::Terrain>();
  if (!terrain) {
    Logger::Instance().LogError("TerrainCullingSystem: no terrain on game object " + object().name, false,
                                false);
    return;
  }
  const engine::Vector3 size = terrain->terrainData.size;
  // At 1.1 times the longer side the radius exceeds half the footprint's diagonal, about 0.71
  // times that side, so a sphere over the middle reaches past the corners.
  sphereSize = std::max(size.x, size.z) * 1.1f;
  offsetVector = {size.x * 0.5f, 0, size.z * 0.5f};
  offsetVectorUp = {0, sphereSize * 0.5f, 0};
  // A terrain 100 by 100 and 300 high has radius 110; 300 / 110 truncates to 2, giving 4 spheres
  // whose centres are 55 apart. One only 60 high truncates to 0 and gets a single sphere.
  heightSphereNumber = 2 * static_cast<int>(std::trunc(size.y / sphereSize));
  if (heightSphereNumber < 2) heightSphereNumber = 1;
  // More spheres than the buffer holds: this terrain stays drawn, uncounted.
  if (heightSphereNumber > SphereCapacity) {
    heightSphereNumber = 0;
    return;
  }

  mainCamera = engine::Camera::Main();
  group = std::make_unique<engine::CullingGroup>(engine());
  group->targetCamera = mainCamera;
  for (int i = 0; i < heightSphereNumber; ++i) spheres[static_cast<std::size_t>(i)].radius = sphereSize;
  UpdateSpheres();
  // Handed over once as a pointer; later moves only rewrite the array in place.
  group->SetBoundingSpheres(spheres.data(), SphereCapacity);
  group->SetBoundingSphereCount(heightSphereNumber);
  group->onStateChanged = [this](const engine::CullingGroupEvent& e) { OnStateChanged(e); };
  group->SetBoundingDistances({renderingDistance});
  group->SetDistanceReferencePoint(mainCamera ? &mainCamera->transform() : nullptr);
  StartRoutine(FirstVisibilityCheck());
}

void TerrainCullingSystem::UpdateSpheres() {
  const engine::Vector3 base = transform().position() + offsetVector;
  for (int i = 0; i < heightSphereNumber; ++i) {
    spheres[static_cast<std::size_t>(i)].position = base + offsetVectorUp * static_cast<float>(i);
  }
}

void TerrainCullingSystem::Update() {
  if (!group || !terrain) return;
  UpdateSpheres();
  engine::Camera* current = engine::Camera::Main();
  if (current != mainCamera.get()) {
    mainCamera = current;
    group->SetDistanceReferencePoint(current ? &current->transform() : nullptr);
  }
}

engine::Routine TerrainCullingSystem::FirstVisibilityCheck() {
  co_yield engine::WaitSeconds{FirstCheckDelay};
  // The group or the terrain may have gone during the wait, so both are tested again.
  if (!terrain || !group || !_settingsManager) co_return;
  if (AnyVisible()) {
    // Applied whether or not disableTrees is set, unlike the switching off below.
    terrain->drawTreesAndFoliage = _settingsManager->ShowGrass;
    co_return;
  }
  terrain->drawHeightmap = false;
  if (disableTrees) terrain->drawTreesAndFoliage = false;
}

// The event concerns one sphere, and one leaving the view does not hide the terrain, so the whole
// column is asked again.
void TerrainCullingSystem::OnStateChanged(const engine::CullingGroupEvent&) {
  if (!terrain) return;
  if (AnyVisible()) {
    terrain->drawHeightmap = true;
    if (disableTrees) terrain->drawTreesAndFoliage = _settingsManager ? _settingsManager->ShowGrass : true;
    return;
  }
  terrain->drawHeightmap = false;
  if (disableTrees) terrain->drawTreesAndFoliage = false;
}

void TerrainCullingSystem::OnDisable() {
  if (group) group->Dispose();
  group.reset();
}

// Only ever switches foliage off, and only on waking; a later change of the setting is not
// followed here.
void TerrainSettings::Awake() {
  SettingsManager* settings = SettingsManager::Instance();
  if (!settings || settings->ShowGrass) return;
  if (auto* t = object().GetComponent<engine::Terrain>()) t->drawTreesAndFoliage = false;
}

}  // namespace varnhold

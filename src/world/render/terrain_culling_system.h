#pragma once

#include <array>
#include <memory>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/render/camera.h"
#include "engine/render/culling_group.h"
#include "engine/scene_object.h"

namespace varnhold {

class SettingsManager;

// Stops drawing a streamed terrain's height map (and, with disableTrees, its trees and foliage) while
// none of it is in the main camera's view. The terrain is covered by a column of spheres from its base
// up, one distance band as far as the player's view reaches.
class TerrainCullingSystem : public engine::Component {
 public:
  static constexpr int SphereCapacity = 1000;
  static constexpr float FirstCheckDelay = 0.1f;

  float renderingDistance = 10000;
  float sphereSize = 0.5f;
  engine::Ref<engine::Terrain> terrain;
  std::unique_ptr<engine::CullingGroup> group;
  std::array<engine::BoundingSphere, SphereCapacity> spheres{};
  engine::Vector3 offsetVector{};
  engine::Vector3 offsetVectorUp{};
  engine::Ref<engine::Camera> mainCamera;
  int heightSphereNumber = 0;
  bool disableTrees = false;

  // Whether any sphere is in view now.
  bool AnyVisible() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Setup();
  void UpdateSpheres();
  engine::Routine FirstVisibilityCheck();
  void OnStateChanged(const engine::CullingGroupEvent& event);

  engine::Ref<SettingsManager> _settingsManager;
};

// Turns a terrain's trees and foliage off when the player has switched grass off.
class TerrainSettings : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/render_texture.h"
#include "engine/render/terrain_data.h"
#include "engine/scene_object.h"

namespace engine {

enum class ClearFlags { Skybox, DepthOnly };

// A camera; while enabled on an active object it is one of the renderer's cameras.
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first enabled camera tagged "MainCamera" of the current engine, or null.
  static Camera* Main();

  std::int32_t cullingMask = -1;
  ClearFlags clearFlags = ClearFlags::Skybox;
  float farClipPlane = 1000;
  float fieldOfView = 60;
  // Width over height; the screen's when the camera is made.
  float aspect = 16.f / 9;
  bool renderShadows = true;
  // Renders into this texture instead of the screen when set.
  std::shared_ptr<RenderTexture> targetTexture;

  Vector3 forward() const { return transform().forward(); }
  Vector3 up() const { return transform().up(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// A terrain; while enabled on an active object it is one of the renderer's active terrains.
class Terrain : public Component {
 public:
  static std::vector<Terrain*> Active();

  bool drawTreesAndFoliage = true;
  TerrainData terrainData;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

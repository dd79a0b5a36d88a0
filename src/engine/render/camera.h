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
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float fieldOfView = 60;
  // Width over height; the screen's when the camera is made.
  float aspect = 16.f / 9;
  bool renderShadows = true;
  // The render pipeline's post-processing pass for this camera (its render data's flag).
  bool renderPostProcessing = false;
  // Renders into this texture instead of the screen when set.
  std::shared_ptr<RenderTexture> targetTexture;

  Vector3 forward() const { return transform().forward(); }
  Vector3 up() const { return transform().up(); }

  // The ray from the camera through a screen point (pixels, origin bottom left; z is the depth in front
  // of the camera where the ray starts). Perspective over fieldOfView (vertical) and aspect.
  Ray ScreenPointToRay(Vector3 screen) const;
  // The world point's screen pixels, z its depth along the view; behind the camera z is negative.
  Vector3 WorldToScreenPoint(Vector3 world) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// A terrain; while enabled on an active object it is one of the renderer's active terrains.
class Terrain : public Component {
 public:
  static std::vector<Terrain*> Active();

  bool drawTreesAndFoliage = true;
  // Off: the height map is not drawn (trees and foliage follow their own switch).
  bool drawHeightmap = true;
  TerrainData terrainData;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

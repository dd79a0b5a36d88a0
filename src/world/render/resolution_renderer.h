#pragma once

#include <memory>

#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/scene_object.h"

namespace varnhold {

// Renders its camera into a texture of a fraction of the screen's size and scales that up to the screen.
class ResolutionRenderer : public engine::Component, public engine::CameraRenderCallbacks {
 public:
  // The divisor of the screen size; one not above 0 is taken as 1.
  float Scale = 1;
  engine::FilterMode SrcFilterMode = engine::FilterMode::Bilinear;

  void Awake() override;
  void OnEnable() override;
  void OnPreRender() override;
  void OnPostRender() override;
  void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;

  const std::shared_ptr<engine::RenderTexture>& RenderTexture() const { return _renderTexture; }

 private:
  engine::Camera* _camera = nullptr;
  std::shared_ptr<engine::RenderTexture> _renderTexture;
};

// Sets the render pipeline's shadow distance once for its scene.
class ShadowDistance : public engine::Component {
 public:
  float Distance = 5;

  void Awake() override;
  // Only the universal pipeline has a shadow distance; with another one nothing changes.
  void SetShadowRenderDistance(float shadowDistance);
};

}  // namespace varnhold

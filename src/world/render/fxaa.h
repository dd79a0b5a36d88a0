#pragma once

#include <memory>
#include <string>

#include "engine/render/render.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene_object.h"
#include "world/render/custom_post_processing_pass.h"

namespace varnhold {

// The volume override that switches fast approximate anti-aliasing on; it has no parameters.
class FXAA : public engine::VolumeComponent {
 public:
  static constexpr const char* MenuPath = "Custom/VH FXAA";
  bool IsActive() const override { return active; }
  bool IsTileCompatible() const override { return true; }
};

class FXAAPass : public CustomPostProcessingPass<FXAA> {
 public:
  using CustomPostProcessingPass<FXAA>::CustomPostProcessingPass;
  std::string RenderTag() const override { return "FXAA"; }
  void BeforeRender(engine::CommandBuffer&, engine::RenderingData&) override {}
  bool IsActive() const override { return Component && Component->active; }
};

// Adds the anti-aliasing pass to every camera render of the pipeline.
class FXAARenderFeature : public engine::ScriptableRendererFeature {
 public:
  static constexpr const char* FeatureName = "VH FXAA";
  struct Settings {
    engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterRenderingPostProcessing;
    std::shared_ptr<engine::Shader> shader;
  } settings;

  // The renderer's anti-aliasing switch that the player's setting turns: the pass runs only while it is
  // on. None: nothing but the volume and the camera decide.
  static constexpr const char* SwitchName = "FXAA";
  engine::RenderPass* Switch = nullptr;

  FXAARenderFeature() : engine::ScriptableRendererFeature(FeatureName) {}
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
  FXAAPass* Pass() const { return _pass.get(); }

 private:
  std::unique_ptr<FXAAPass> _pass;
};

// The pipeline settings asset of the world: it supplies the terrain-detail shaders.
class CustomPipelineAsset : public engine::RenderPipelineAsset {
 public:
  std::shared_ptr<engine::Shader> DetailShader;
  std::shared_ptr<engine::Shader> DetailGrassShader;
  std::shared_ptr<engine::Shader> DetailGrassBillboardShader;

  CustomPipelineAsset() : engine::RenderPipelineAsset("CustomPipelineAsset") {}
  std::shared_ptr<engine::Shader> terrainDetailLitShader() const override { return DetailShader; }
  std::shared_ptr<engine::Shader> terrainDetailGrassShader() const override { return DetailGrassShader; }
  std::shared_ptr<engine::Shader> terrainDetailGrassBillboardShader() const override {
    return DetailGrassBillboardShader;
  }
};

// Prepares every loaded shader variant when the scene starts, so that none stalls a later frame.
class ShaderWarm : public engine::Component {
 public:
  void Start() override;
};

}  // namespace varnhold

#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render.h"
#include "engine/render/render_pipeline.h"

namespace varnhold {

// A full-screen post-processing pass driven by one kind of volume override T: it copies the camera's
// colour into a temporary target and draws it back through its material. It runs only with a material,
// with the camera's post-processing on and with T's override present, switched on and active.
template <class T>
class CustomPostProcessingPass : public engine::ScriptableRenderPass {
 public:
  static int TempColorBufferId() {
    static const int id = engine::PropertyToId("_TempColorBuffer");
    return id;
  }

  std::shared_ptr<engine::Shader> Shader;
  std::shared_ptr<engine::Material> Material;
  T* Component = nullptr;

  CustomPostProcessingPass(engine::RenderPassEvent passEvent, std::shared_ptr<engine::Shader> shader)
      : Shader(std::move(shader)) {
    renderPassEvent = passEvent;
    if (Shader) Material = engine::CreateMaterial(Shader);
  }

  void Execute(engine::ScriptableRenderContext& context, engine::RenderingData& renderingData) override {
    engine::Camera* camera = renderingData.cameraData.camera;
    if (!Material || !camera || !renderingData.cameraData.postProcessEnabled) return;
    Component = camera->engine().render().volumeStack().template GetComponent<T>();
    if (!Component || !Component->active || !IsActive()) return;
    auto commands = engine::CommandBufferPool::Get(RenderTag());
    Render(*commands, renderingData);
    context.ExecuteCommandBuffer(*commands);
    engine::CommandBufferPool::Release(commands);
  }
  std::string PassName() const override { return RenderTag(); }

  virtual std::string RenderTag() const = 0;
  virtual void Setup(const engine::RenderTargetIdentifier& target) {
    _renderTargetIdentifier = target;
    // Assigned, not rebuilt: a render after the first reuses the identifier's storage.
    static const std::string tempName = engine::PropertyName(TempColorBufferId());
    _tempRenderTargetIdentifier.name = tempName;
  }
  virtual void SetupRenderTexture(engine::CommandBuffer& commands, const engine::RenderingData& renderingData) {
    const auto& c = renderingData.cameraData;
    commands.GetTemporaryRT(TempColorBufferId(), c.scaledPixelWidth, c.scaledPixelHeight,
                            c.isHdrEnabled ? engine::RenderTextureFormatKind::DefaultHDR
                                           : engine::RenderTextureFormatKind::Default);
  }
  virtual void CleanupRenderTexture(engine::CommandBuffer& commands) {
    commands.ReleaseTemporaryRT(TempColorBufferId());
  }
  virtual void CopyToTempBuffer(engine::CommandBuffer& commands, const engine::RenderTargetIdentifier& source,
                                const engine::RenderTargetIdentifier& destination) {
    commands.Blit(source, destination);
  }
  // The full-screen draw through the material.
  virtual void Render(engine::CommandBuffer& commands, const engine::RenderTargetIdentifier& source,
                      const engine::RenderTargetIdentifier& destination) {
    commands.Blit(source, destination, Material.get());
  }
  // Fills the command list: temporary target, the pass's own set-up, copy, draw back, release.
  virtual void Render(engine::CommandBuffer& commands, engine::RenderingData& renderingData) {
    SetupRenderTexture(commands, renderingData);
    BeforeRender(commands, renderingData);
    CopyToTempBuffer(commands, _renderTargetIdentifier, _tempRenderTargetIdentifier);
    Render(commands, _tempRenderTargetIdentifier, _renderTargetIdentifier);
    CleanupRenderTexture(commands);
  }
  virtual void BeforeRender(engine::CommandBuffer& commands, engine::RenderingData& renderingData) = 0;
  virtual bool IsActive() const = 0;

 protected:
  engine::RenderTargetIdentifier _renderTargetIdentifier;
  engine::RenderTargetIdentifier _tempRenderTargetIdentifier;
};

}  // namespace varnhold

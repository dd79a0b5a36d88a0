#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"

namespace engine {

std::shared_ptr<Material> CreateMaterial(const std::shared_ptr<Shader>& shader) {
  if (!shader) return nullptr;
  auto material = std::make_shared<Material>(shader->name);
  material->shader = shader;
  return material;
}

void Volume::OnEnable() { engine().render().volumeStack()._volumes.push_back(this); }

void Volume::OnDisable() { std::erase(engine().render().volumeStack()._volumes, this); }

void VolumeStack::Update() {
  std::vector<Volume*> ordered;
  for (Volume* v : _volumes) {
    if (v->isGlobal && v->profile) ordered.push_back(v);
  }
  // Highest priority first; among equals the later-enabled volume wins.
  std::reverse(ordered.begin(), ordered.end());
  std::stable_sort(ordered.begin(), ordered.end(), [](Volume* a, Volume* b) { return a->priority > b->priority; });
  _components.clear();
  for (Volume* v : ordered) {
    for (const auto& c : v->profile->components) {
      const VolumeComponent& kind = *c;
      const bool taken = std::any_of(_components.begin(), _components.end(),
                                     [&](const auto& have) { return typeid(*have) == typeid(kind); });
      if (!taken) _components.push_back(c);
    }
  }
}

// One numbering of property names for the pipeline and the materials.
int PropertyToId(const std::string& name) { return Shader::PropertyToID(name); }

std::string PropertyName(int id) { return Shader::IDToProperty(id); }

void CommandBuffer::GetTemporaryRT(int nameId, int width, int height, RenderTextureFormatKind format) {
  commands.push_back("GetTemporaryRT " + PropertyName(nameId) + " " + std::to_string(width) + "x" +
                     std::to_string(height) + (format == RenderTextureFormatKind::DefaultHDR ? " HDR" : " LDR"));
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) { commands.push_back("ReleaseTemporaryRT " + PropertyName(nameId)); }

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                         const Material* material) {
  commands.push_back("Blit " + source.name + " -> " + destination.name +
                     (material ? " with " + material->name : std::string()));
}

std::shared_ptr<CommandBuffer> CommandBufferPool::Get(const std::string& name) {
  auto buffer = std::make_shared<CommandBuffer>();
  buffer->name = name;
  return buffer;
}

void CommandBufferPool::Release(const std::shared_ptr<CommandBuffer>& buffer) {
  if (buffer) buffer->Clear();
}

void RenderPipelineAsset::AddRendererFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
  if (!feature) return;
  feature->Create();
  _features.push_back(std::move(feature));
}

void Render::RenderCameras() {
  if (!pipelineAsset) {
    _renderRecords.clear();
    return;
  }
  _volumeStack->Update();
  std::map<const Camera*, std::unique_ptr<CameraRenderRecord>> records;
  const std::vector<Camera*> cameras = _cameras;
  for (Camera* camera : cameras) {
    auto record = std::make_unique<CameraRenderRecord>();
    RenderingData data;
    CameraData& c = data.cameraData;
    c.camera = camera;
    c.postProcessEnabled = camera->renderPostProcessing;
    c.isHdrEnabled = pipelineAsset->supportsHDR;
    const Platform& p = camera->engine().platform();
    c.cameraTargetDescriptor = {p.screenWidth, p.screenHeight};
    c.scaledPixelWidth = static_cast<int>(std::lround(p.screenWidth * pipelineAsset->renderScale));
    c.scaledPixelHeight = static_cast<int>(std::lround(p.screenHeight * pipelineAsset->renderScale));
    ScriptableRenderer renderer;
    for (const auto& feature : pipelineAsset->RendererFeatures()) {
      if (feature->isActive) feature->AddRenderPasses(renderer, data);
    }
    std::vector<ScriptableRenderPass*> passes = renderer.Queued();
    std::stable_sort(passes.begin(), passes.end(), [](auto* a, auto* b) { return a->renderPassEvent < b->renderPassEvent; });
    ScriptableRenderContext context(*record);
    for (ScriptableRenderPass* pass : passes) {
      record->passes.push_back(pass->PassName());
      pass->Execute(context, data);
    }
    records[camera] = std::move(record);
  }
  _renderRecords = std::move(records);
}

const CameraRenderRecord* Render::LastRender(const Camera& camera) const {
  auto it = _renderRecords.find(&camera);
  return it == _renderRecords.end() ? nullptr : it->second.get();
}

}  // namespace engine

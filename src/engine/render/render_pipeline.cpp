#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/engine.h"
#include "engine/kept_storage.h"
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

namespace {
// A stable sort of a few elements in place: unlike std::stable_sort it needs no buffer.
template <class T, class Before>
void StableSortInPlace(std::vector<T>& items, Before before) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    T item = std::move(items[i]);
    std::size_t j = i;
    for (; j > 0 && before(item, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
    items[j] = std::move(item);
  }
}
}  // namespace

void VolumeStack::Update() {
  thread_local std::vector<Volume*> kept;
  KeptStorage ordered(kept);
  for (Volume* v : _volumes) {
    if (v->isGlobal && v->profile) ordered->push_back(v);
  }
  // Highest priority first; among equals the later-enabled volume wins.
  std::reverse(ordered->begin(), ordered->end());
  StableSortInPlace(*ordered, [](Volume* a, Volume* b) { return a->priority > b->priority; });
  _components.clear();
  for (Volume* v : *ordered) {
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
                     std::to_string(height) +
                     (format == RenderTextureFormatKind::DefaultHDR ? " HDR" : " LDR"));
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) {
  commands.push_back("ReleaseTemporaryRT " + PropertyName(nameId));
}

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

namespace {

// The camera's enabled render callbacks, in component order, into the caller's list.
void RenderCallbacksOf(const Camera& camera, std::vector<CameraRenderCallbacks*>& out) {
  out.clear();
  for (const auto& component : camera.object().components()) {
    if (component->IsDestroyed() || !component->enabled()) continue;
    if (auto* callbacks = dynamic_cast<CameraRenderCallbacks*>(component.get())) out.push_back(callbacks);
  }
}

// Images of records that gave way, held by nothing else: the next renders draw into them instead of new
// ones, so a steady frame makes no texture.
std::vector<std::shared_ptr<RenderTexture>>& SpareImages() {
  thread_local std::vector<std::shared_ptr<RenderTexture>> spare;
  return spare;
}

constexpr std::size_t kMaxSpareImages = 8;

// A texture as new, of this size and the default format.
std::shared_ptr<RenderTexture> FreshTexture(int width, int height, int depth) {
  auto& spare = SpareImages();
  for (auto it = spare.begin(); it != spare.end(); ++it) {
    RenderTexture& t = **it;
    if (t.width != width || t.height != height || t.depth != depth || t.format != RenderTextureFormat::ARGB32 ||
        t.sRGB || it->use_count() != 1 || t.IsDestroyed())
      continue;
    std::shared_ptr<RenderTexture> texture = std::move(*it);
    spare.erase(it);
    texture->name = "RenderTexture";
    texture->filterMode = FilterMode::Bilinear;
    texture->contents = Color{0, 0, 0, 0};
    texture->depthCleared = false;
    texture->clears = 0;
    texture->discards = 0;
    return texture;
  }
  return std::make_shared<RenderTexture>(width, height, depth);
}

// Back to a new record's state, keeping the storage of its lists; its image goes to the spares.
void ClearRecord(CameraRenderRecord& record) {
  record.passes.clear();
  record.executed.clear();
  record.target.reset();
  record.width = 0;
  record.height = 0;
  auto& spare = SpareImages();
  if (record.image && record.image.use_count() == 1 && spare.size() < kMaxSpareImages)
    spare.push_back(std::move(record.image));
  record.image.reset();
}

// Headless drawing leaves the colour opaque black where the camera clears it to its sky.
constexpr Color kDrawnColor{0, 0, 0, 1};

// The records of the frame before the last one, emptied: the next frame fills them again instead of
// making new ones. The last frame's records stay as they are while a frame renders.
using RenderRecords = std::map<const Camera*, std::unique_ptr<CameraRenderRecord>>;
thread_local RenderRecords g_spareRecords;

}  // namespace

void Render::RenderCameras() {
  if (pipelineAsset) _volumeStack->Update();
  // The working lists are kept between frames (a nested render finds them taken and works in its own).
  thread_local std::vector<Camera*> keptCameras;
  thread_local std::vector<ScriptableRenderPass*> keptPasses;
  thread_local ScriptableRenderer keptRenderer;
  thread_local std::vector<CameraRenderCallbacks*> keptCallbacks;
  RenderRecords spare = std::move(g_spareRecords);
  RenderRecords records;
  KeptStorage cameraList(keptCameras);
  KeptStorage passList(keptPasses);
  KeptStorage callbackList(keptCallbacks);
  std::vector<Camera*>& cameras = *cameraList;
  std::vector<ScriptableRenderPass*>& passes = *passList;
  std::vector<CameraRenderCallbacks*>& callbacks = *callbackList;
  cameras.assign(_cameras.begin(), _cameras.end());
  ScriptableRenderer renderer = std::move(keptRenderer);
  for (Camera* camera : cameras) {
    const Ref<Camera> alive(camera);
    // An earlier camera's callbacks may have switched this one off.
    if (!camera->isActiveAndEnabled()) continue;
    RenderCallbacksOf(*camera, callbacks);
    for (CameraRenderCallbacks* c : callbacks) c->OnPreRender();
    if (!alive) continue;
    RenderRecords::node_type node = spare.extract(camera);
    if (!node && !spare.empty()) {
      // Another camera's emptied record serves as well.
      node = spare.extract(spare.begin());
      node.key() = camera;
    }
    std::unique_ptr<CameraRenderRecord> record =
        node && node.mapped() ? std::move(node.mapped()) : std::make_unique<CameraRenderRecord>();
    const Platform& p = camera->engine().platform();
    record->target = camera->targetTexture;
    record->width = record->target ? record->target->width : p.screenWidth;
    record->height = record->target ? record->target->height : p.screenHeight;
    if (record->target) record->target->Clear(true, camera->clearFlags == ClearFlags::Skybox, kDrawnColor);
    if (pipelineAsset) {
      RenderingData data;
      CameraData& c = data.cameraData;
      c.camera = camera;
      c.postProcessEnabled = camera->renderPostProcessing;
      c.isHdrEnabled = pipelineAsset->supportsHDR;
      c.cameraTargetDescriptor = {record->width, record->height};
      c.scaledPixelWidth = static_cast<int>(std::lround(record->width * pipelineAsset->renderScale));
      c.scaledPixelHeight = static_cast<int>(std::lround(record->height * pipelineAsset->renderScale));
      renderer.Reset();
      for (const auto& feature : pipelineAsset->RendererFeatures()) {
        if (feature->isActive) feature->AddRenderPasses(renderer, data);
      }
      passes.assign(renderer.Queued().begin(), renderer.Queued().end());
      StableSortInPlace(passes, [](auto* a, auto* b) { return a->renderPassEvent < b->renderPassEvent; });
      ScriptableRenderContext context(*record);
      for (ScriptableRenderPass* pass : passes) {
        record->passes.push_back(pass->PassName());
        pass->Execute(context, data);
      }
    }
    for (CameraRenderCallbacks* c : callbacks) c->OnPostRender();
    if (!alive) continue;
    if (!callbacks.empty()) {
      // Each component's output is the next one's input; the last writes where the camera shows.
      std::shared_ptr<RenderTexture> source = record->target;
      if (!source) {
        source = FreshTexture(record->width, record->height, 24);
        source->Clear(true, true, kDrawnColor);
      }
      for (std::size_t i = 0; i < callbacks.size(); ++i) {
        std::shared_ptr<RenderTexture> destination;
        if (i + 1 < callbacks.size())
          destination = FreshTexture(source->width, source->height, 24);
        else if (camera->targetTexture)
          destination = camera->targetTexture;
        else
          destination = FreshTexture(std::max(1, p.screenWidth), std::max(1, p.screenHeight), 24);
        callbacks[i]->OnRenderImage(*source, *destination);
        source = std::move(destination);
      }
      record->image = std::move(source);
    }
    if (!pipelineAsset) continue;
    if (auto it = records.find(camera); it != records.end()) {
      it->second = std::move(record);
    } else if (node) {
      node.mapped() = std::move(record);
      records.insert(std::move(node));
    } else {
      records.emplace(camera, std::move(record));
    }
  }
  // The last frame's records give way; what they hold goes now, as it went with them before.
  RenderRecords last = std::exchange(_renderRecords, std::move(records));
  for (auto& [camera, record] : last) {
    if (record) ClearRecord(*record);
  }
  last.merge(spare);
  g_spareRecords = std::move(last);
  renderer.Reset();
  keptRenderer = std::move(renderer);
}

const CameraRenderRecord* Render::LastRender(const Camera& camera) const {
  auto it = _renderRecords.find(&camera);
  return it == _renderRecords.end() ? nullptr : it->second.get();
}

}  // namespace engine

#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/scene_object.h"

namespace engine {

class Camera;
class Material;

// A material made from a shader (it remembers which).
std::shared_ptr<Material> CreateMaterial(const std::shared_ptr<Shader>& shader);

// ---- volumes -------------------------------------------------------------------------------------------

// One kind of post-processing override of a volume profile.
class VolumeComponent {
 public:
  virtual ~VolumeComponent() = default;
  // The override's own switch in the profile.
  bool active = true;
  virtual bool IsActive() const { return active; }
  virtual bool IsTileCompatible() const { return false; }
};

// The overrides a volume brings.
class VolumeProfile : public Object {
 public:
  using Object::Object;
  std::vector<std::shared_ptr<VolumeComponent>> components;

  template <class T>
  T& Add() {
    auto c = std::make_shared<T>();
    T& ref = *c;
    components.push_back(std::move(c));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (const auto& c : components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
};

// A scene's post-processing volume. Headless only global volumes count: the one of highest priority
// (later ones win ties) that holds a kind of override supplies it.
class Volume : public Component {
 public:
  bool isGlobal = true;
  float priority = 0;
  std::shared_ptr<VolumeProfile> profile;

  void OnEnable() override;
  void OnDisable() override;
};

// The overrides in force for the current camera render.
class VolumeStack {
 public:
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // Gathers the overrides of the enabled global volumes.
  void Update();
  const std::vector<Volume*>& Volumes() const { return _volumes; }

 private:
  friend class Volume;
  std::vector<Volume*> _volumes;
  std::vector<std::shared_ptr<VolumeComponent>> _components;
};

// ---- command lists and passes ------------------------------------------------------------------------

enum class RenderTextureFormatKind { Default, DefaultHDR };

// A render target named by a shader property id or the camera's own colour target.
struct RenderTargetIdentifier {
  std::string name;
  friend bool operator==(const RenderTargetIdentifier&, const RenderTargetIdentifier&) = default;
};

int PropertyToId(const std::string& name);
std::string PropertyName(int id);

// A command list; headless each command is recorded as a line of text.
class CommandBuffer {
 public:
  std::string name;
  std::vector<std::string> commands;

  void GetTemporaryRT(int nameId, int width, int height, RenderTextureFormatKind format);
  void ReleaseTemporaryRT(int nameId);
  void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
            const Material* material = nullptr);
  void Clear() { commands.clear(); }
};

// Lends command lists by name and takes them back.
class CommandBufferPool {
 public:
  static std::shared_ptr<CommandBuffer> Get(const std::string& name);
  static void Release(const std::shared_ptr<CommandBuffer>& buffer);
};

// What one camera render ran: the passes in order and the command lists executed, by name.
struct CameraRenderRecord {
  std::vector<std::string> passes;
  std::vector<CommandBuffer> executed;
  // The texture the camera drew into (none: the screen) and the pixel size it drew at.
  std::shared_ptr<RenderTexture> target;
  int width = 0;
  int height = 0;
  // Where the camera's components handed its image on to (the screen's image when the camera had no
  // target of its own left); none when no component took part in the render.
  std::shared_ptr<RenderTexture> image;
};

// A component beside a camera that takes part in each of its renders: the engine calls it, in component
// order, before the camera draws, after it drew, and then with the drawn image on its way out.
class CameraRenderCallbacks {
 public:
  virtual ~CameraRenderCallbacks() = default;
  // The camera's target may still be changed here.
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
  // Writes the image into destination; by default a plain copy.
  virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    destination.contents = source.contents;
  }
};

// The context a pass executes its command lists on.
class ScriptableRenderContext {
 public:
  explicit ScriptableRenderContext(CameraRenderRecord& record) : _record(&record) {}
  void ExecuteCommandBuffer(const CommandBuffer& commands) { _record->executed.push_back(commands); }

 private:
  CameraRenderRecord* _record;
};

struct RenderTextureDescriptor {
  int width = 0;
  int height = 0;
};

struct CameraData {
  Camera* camera = nullptr;
  bool postProcessEnabled = false;
  bool isHdrEnabled = false;
  RenderTextureDescriptor cameraTargetDescriptor;
  // The camera's pixel size after the render scale.
  int scaledPixelWidth = 0;
  int scaledPixelHeight = 0;
};

struct RenderingData {
  CameraData cameraData;
};

// Where in a camera's render a pass is inserted.
enum class RenderPassEvent : int {
  BeforeRendering = 0,
  BeforeRenderingOpaques = 250,
  AfterRenderingOpaques = 300,
  BeforeRenderingTransparents = 450,
  AfterRenderingTransparents = 500,
  BeforeRenderingPostProcessing = 550,
  AfterRenderingPostProcessing = 600,
  AfterRendering = 1000,
};

class ScriptableRenderPass {
 public:
  virtual ~ScriptableRenderPass() = default;
  RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
  virtual void Execute(ScriptableRenderContext& context, RenderingData& renderingData) = 0;
  // The name the frame record lists the pass under.
  virtual std::string PassName() const { return "pass"; }
};

// The renderer of one camera render: the passes queued for it and its colour target.
class ScriptableRenderer {
 public:
  RenderTargetIdentifier cameraColorTarget{"_CameraColorTexture"};
  void EnqueuePass(ScriptableRenderPass* pass) { _queued.push_back(pass); }
  const std::vector<ScriptableRenderPass*>& Queued() const { return _queued; }
  // As new, keeping its storage for the next camera render.
  void Reset() {
    cameraColorTarget.name = "_CameraColorTexture";
    _queued.clear();
  }

 private:
  std::vector<ScriptableRenderPass*> _queued;
};

// An extension the pipeline asset runs at every camera render.
class ScriptableRendererFeature : public Object {
 public:
  using Object::Object;
  // Run once, when the pipeline takes the feature.
  virtual void Create() = 0;
  virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;
  bool isActive = true;
};

// The render pipeline's settings asset: its renderer features and the shaders it supplies.
class RenderPipelineAsset : public Object {
 public:
  using Object::Object;
  float renderScale = 1;
  bool supportsHDR = false;

  // Creates the feature and keeps it.
  void AddRendererFeature(std::shared_ptr<ScriptableRendererFeature> feature);
  const std::vector<std::shared_ptr<ScriptableRendererFeature>>& RendererFeatures() const {
    return _features;
  }

  virtual std::shared_ptr<Shader> terrainDetailLitShader() const { return nullptr; }
  virtual std::shared_ptr<Shader> terrainDetailGrassShader() const { return nullptr; }
  virtual std::shared_ptr<Shader> terrainDetailGrassBillboardShader() const { return nullptr; }

 private:
  std::vector<std::shared_ptr<ScriptableRendererFeature>> _features;
};

}  // namespace engine

#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"

namespace engine {

struct DeviceProfile;
class Camera;
class CullingGroup;
class RenderPipelineAsset;
class VolumeStack;
struct CameraRenderRecord;
class VirtualCamera;
class Terrain;

// The engine's quality levels: named, chosen by index.
class QualitySettings {
 public:
  explicit QualitySettings(std::vector<std::string> names, int level = 0);

  int Level() const { return _level; }
  // Clamped to the levels there are; every call counts, also one that changes nothing.
  void SetLevel(int level);
  int LevelCount() const { return static_cast<int>(_names.size()); }
  const std::vector<std::string>& Names() const { return _names; }
  int setCalls = 0;

 private:
  std::vector<std::string> _names;
  int _level = 0;
};

// A renderer pass that the client switches on or off (ambient occlusion, anti-aliasing).
class RenderPass : public Object {
 public:
  explicit RenderPass(std::string passName) : Object(std::move(passName)) {}
  bool active = false;
  void SetActive(bool a) { active = a; }
};

enum class DefaultReflectionMode { Skybox, Custom };

// The scene's sky, fog and reflection source.
struct RenderSettings {
  std::shared_ptr<class Material> skybox;
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  DefaultReflectionMode defaultReflectionMode = DefaultReflectionMode::Skybox;
  std::shared_ptr<Object> customReflection;
};

// The render pipeline asset in use; only the universal pipeline has a shadow distance to set.
struct RenderPipeline {
  bool universal = true;
  float shadowDistance = 50;
};

// Global shader state, quality levels, layers, renderer passes, and the cameras and terrains that are
// enabled. Headless: nothing is drawn; the state is what the client set. Main thread only.
class Render {
 public:
  explicit Render(const DeviceProfile& profile);
  ~Render();

  // The scene's directional sun.
  struct SunLight {
    Color color{1, 1, 1, 1};
    Quaternion rotation;
  } sun;

  void EnableKeyword(const std::string& keyword) { _keywords.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { _keywords.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return _keywords.contains(keyword); }
  const std::set<std::string>& EnabledKeywords() const { return _keywords; }

  void SetGlobalColor(const std::string& name, Color c) { _colors[name] = c; }
  void SetGlobalFloat(const std::string& name, float v) { _floats[name] = v; }
  void SetGlobalInt(const std::string& name, int v) { _ints[name] = v; }
  void SetGlobalTexture(const std::string& name, std::shared_ptr<Object> t) {
    _textures[name] = std::move(t);
  }
  // Unset values read as zero (clear colour, no texture).
  Color GetGlobalColor(const std::string& name) const;
  float GetGlobalFloat(const std::string& name) const;
  int GetGlobalInt(const std::string& name) const;
  std::shared_ptr<Object> GetGlobalTexture(const std::string& name) const;
  bool HasGlobalInt(const std::string& name) const { return _ints.contains(name); }
  void SetGlobalVector(const std::string& name, Vector4 v) { _vectors[name] = v; }
  Vector4 GetGlobalVector(const std::string& name) const;
  // "_Time" of the shaders: (t / 20, t, 2t, 3t) for t seconds of game time; the engine sets it each frame.
  static constexpr const char* ShaderTimeProperty = "_Time";
  void SetShaderTime(float seconds) {
    SetGlobalVector(ShaderTimeProperty, {seconds / 20, seconds, seconds * 2, seconds * 3});
  }

  // Prepares every loaded shader variant now instead of at first use; headless it counts the requests.
  void WarmupAllShaders() { ++shaderWarmups; }
  int shaderWarmups = 0;

  // The scriptable pipeline's asset: its renderer features run at each camera render. None: cameras
  // render without extra passes and nothing is recorded.
  std::shared_ptr<RenderPipelineAsset> pipelineAsset;
  // The post-processing volumes' blended components, as the current frame's passes read them.
  VolumeStack& volumeStack() { return *_volumeStack; }
  // Renders every enabled camera through the pipeline asset; the engine runs it after the culling groups.
  void RenderCameras();
  // What the camera's last render ran: none before one, or without a pipeline asset.
  const CameraRenderRecord* LastRender(const Camera& camera) const;

  RenderSettings& settings() { return _settings; }
  const RenderSettings& settings() const { return _settings; }
  RenderPipeline& pipeline() { return _pipeline; }

  QualitySettings& quality() { return _quality; }
  const QualitySettings& quality() const { return _quality; }

  // The built-in layers ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5) and any
  // added ones; -1 for an unknown name.
  int LayerNameToNumber(const std::string& name) const;
  std::string LayerToName(int layer) const;
  void AddLayer(const std::string& name, int number) { _layers[name] = number; }

  // The pass of that name, made (inactive) on first use; it lives as long as the renderer.
  RenderPass& Pass(const std::string& name);

  // The first enabled camera on an active object tagged "MainCamera", or null.
  Camera* MainCamera() const;
  const std::vector<Camera*>& Cameras() const { return _cameras; }
  const std::vector<Terrain*>& ActiveTerrains() const { return _terrains; }

  // Enabled virtual cameras on active objects, in the order they were enabled.
  const std::vector<VirtualCamera*>& EnabledVirtualCameras() const { return _virtualCameras; }

  // Evaluates every live culling group; the engine runs it once per frame after the late updates.
  void UpdateCullingGroups();
  std::size_t CullingGroupCount() const { return _cullingGroups.size(); }

 private:
  friend class Camera;
  friend class Terrain;
  friend class CullingGroup;
  friend class VirtualCamera;

  std::set<std::string> _keywords;
  std::map<std::string, Color> _colors;
  std::map<std::string, float> _floats;
  std::map<std::string, int> _ints;
  std::map<std::string, std::shared_ptr<Object>> _textures;
  std::map<std::string, Vector4> _vectors;
  std::unique_ptr<VolumeStack> _volumeStack;
  std::map<const Camera*, std::unique_ptr<CameraRenderRecord>> _renderRecords;
  QualitySettings _quality;
  RenderSettings _settings;
  RenderPipeline _pipeline;
  std::map<std::string, int> _layers;
  std::map<std::string, std::unique_ptr<RenderPass>> _passes;
  std::vector<Camera*> _cameras;
  std::vector<Terrain*> _terrains;
  std::vector<CullingGroup*> _cullingGroups;
  std::vector<VirtualCamera*> _virtualCameras;
};

}  // namespace engine

/*
 * Keeps global render state in maps keyed by name. Reading an unset name gives a neutral value and
 * inserts nothing, whereas Pass creates the entry it doesn't find. The quality level is an index
 * that the constructor and SetLevel both clamp to the list of names.
 */
#include "engine/render/render.h"

#include <algorithm>

#include "engine/kept_storage.h"
#include "engine/platform/device_profile.h"
#include "engine/render/camera.h"
#include "engine/render/culling_group.h"
#include "engine/render/render_pipeline.h"

namespace engine {

QualitySettings::QualitySettings(std::vector<std::string> names, int level) : _names(std::move(names)) {
  // Without a name the clamp below would get an upper bound of -1, under its lower bound.
  if (_names.empty()) _names.push_back("Default");
  _level = std::clamp(level, 0, LevelCount() - 1);
}

void QualitySettings::SetLevel(int level) {
  ++setCalls;
  // With three names, 5 becomes 2 and -1 becomes 0.
  _level = std::clamp(level, 0, LevelCount() - 1);
}

Render::Render(const DeviceProfile& profile)
    : _quality(profile.qualityLevels, profile.qualityLevel),
      _layers{{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}} {
  _volumeStack = std::make_unique<VolumeStack>();
}

// Defined here because destroying the unique_ptr members needs the full types that the header only
// declares.
Render::~Render() = default;

Vector4 Render::GetGlobalVector(const std::string& name) const {
  auto it = _vectors.find(name);
  return it == _vectors.end() ? Vector4{} : it->second;
}

void Render::UpdateCullingGroups() {
  // A handler may make or drop groups: evaluate the ones that were there and are still there.
  thread_local std::vector<CullingGroup*> kept;
  KeptStorage groups(kept);
  groups->assign(_cullingGroups.begin(), _cullingGroups.end());
  for (CullingGroup* group : *groups) {
    // The copied pointer may dangle after an earlier handler, so it is only compared until found
    // in the live list. Groups added during the loop wait for the next call.
    if (std::find(_cullingGroups.begin(), _cullingGroups.end(), group) != _cullingGroups.end()) group->Evaluate();
  }
}

Color Render::GetGlobalColor(const std::string& name) const {
  auto it = _colors.find(name);
  return it == _colors.end() ? Color{0, 0, 0, 0} : it->second;
}

float Render::GetGlobalFloat(const std::string& name) const {
  auto it = _floats.find(name);
  return it == _floats.end() ? 0.f : it->second;
}

int Render::GetGlobalInt(const std::string& name) const {
  auto it = _ints.find(name);
  return it == _ints.end() ? 0 : it->second;
}

std::shared_ptr<Object> Render::GetGlobalTexture(const std::string& name) const {
  auto it = _textures.find(name);
  return it == _textures.end() ? nullptr : it->second;
}

int Render::LayerNameToNumber(const std::string& name) const {
  auto it = _layers.find(name);
  return it == _layers.end() ? -1 : it->second;
}

std::string Render::LayerToName(int layer) const {
  // The map is ordered by name, so if two names share a number, the one that sorts first is
  // returned.
  for (const auto& [name, number] : _layers) {
    if (number == layer) return name;
  }
  return {};
}

RenderPass& Render::Pass(const std::string& name) {
  // A new name gets a null slot, filled once; later calls return the same object with its active
  // state.
  auto& slot = _passes[name];
  if (!slot) slot = std::make_unique<RenderPass>(name);
  return *slot;
}

Camera* Render::MainCamera() const {
  for (Camera* c : _cameras) {
    if (c->object().CompareTag(Camera::kMainCameraTag)) return c;
  }
  return nullptr;
}

}  // namespace engine

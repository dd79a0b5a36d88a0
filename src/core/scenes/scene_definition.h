#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/scenes/scene_reference.h"
#include "engine/data_asset.h"

namespace varnhold {

enum class SceneLoadType : std::int32_t { LoadOnStartup = 0, LoadOnLogin = 1, Requestable = 2 };

// One scene of the collection: which scene, when it loads and on which layer.
struct SceneDefinition {
  SceneReference Scene;
  SceneLoadType LoadType = SceneLoadType::LoadOnStartup;
  bool CustomLayer = false;
  std::string _sceneLayer;
  bool SetActiveScene = false;

  bool HasCustomLayer() const { return CustomLayer || IsRequestable(); }
  const std::string& Layer() const { return HasCustomLayer() ? _sceneLayer : Scene.m_Name; }
  bool IsRequestable() const { return LoadType == SceneLoadType::Requestable; }
};

class SceneCollectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every scene of the client with its load type and layer.
class SceneCollectionDefinition : public engine::DataAsset {
 public:
  static constexpr const char* kTypeName = "SceneCollectionDefinition";
  static constexpr const char* kAddress = "Assets/Data/SceneCollectionData.asset";
  static void Register(engine::DataAssetRegistry& registry);

  std::vector<SceneDefinition> Scenes;

  // Both throw SceneCollectionError: "Cannot find '<name>' in SceneCollectionDefinition" for a name the
  // collection lacks, and a duplicate-name error when the lookups cannot be built.
  const std::string& GetLayer(const std::string& sceneName) const;
  const SceneDefinition& GetDefinition(const std::string& sceneName) const;
  const SceneDefinition* FindDefinition(const std::string& sceneName) const;

 private:
  void BuildLookups() const;
  mutable std::optional<std::map<std::string, std::string>> _layers;
  mutable std::optional<std::map<std::string, std::size_t>> _definitions;
};

}  // namespace varnhold

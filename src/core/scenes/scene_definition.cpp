/*
 * Reads the scene collection from JSON, writes it back, and answers lookups by scene name.
 * Register hands the registry one lambda for each direction, and load types pass through the two
 * helpers. The first lookup builds two maps, name to layer and name to index in Scenes, which
 * later ones reuse, so Scenes must be complete before that and stay unchanged after.
 */
#include "core/scenes/scene_definition.h"

#include <nlohmann/json.hpp>

namespace varnhold {

namespace {

// Accepts the enum's number or its exact name: 1 and "LoadOnLogin" give the same value, while 3,
// 1.0 or "loadonlogin" throw std::invalid_argument.
SceneLoadType ReadLoadType(const nlohmann::json& j) {
  if (j.is_number_integer()) {
    std::int64_t v = j.get<std::int64_t>();
    if (v >= 0 && v <= 2) return static_cast<SceneLoadType>(v);
  } else if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "LoadOnStartup") return SceneLoadType::LoadOnStartup;
    if (s == "LoadOnLogin") return SceneLoadType::LoadOnLogin;
    if (s == "Requestable") return SceneLoadType::Requestable;
  }
  throw std::invalid_argument("unknown scene load type " + j.dump());
}

const char* LoadTypeName(SceneLoadType t) {
  switch (t) {
    case SceneLoadType::LoadOnStartup:
      return "LoadOnStartup";
    case SceneLoadType::LoadOnLogin:
      return "LoadOnLogin";
    case SceneLoadType::Requestable:
      return "Requestable";
  }
  // Reached only by a value outside the enum.
  return "LoadOnStartup";
}

}  // namespace

void SceneCollectionDefinition::Register(engine::DataAssetRegistry& registry) {
  registry.Register<SceneCollectionDefinition>(
      kTypeName,
      [](const nlohmann::json& j, SceneCollectionDefinition& c) {
        c.Scenes.clear();
        // Scenes, and in each entry Scene with its Name, are required, as at throws without them;
        // the other keys fall back to defaults.
        for (const auto& s : j.at("Scenes")) {
          SceneDefinition d;
          const auto& scene = s.at("Scene");
          d.Scene.m_Name = scene.at("Name").get<std::string>();
          d.Scene.m_Path = scene.value("Path", std::string());
          if (s.contains("LoadType")) d.LoadType = ReadLoadType(s["LoadType"]);
          d.CustomLayer = s.value("CustomLayer", false);
          d._sceneLayer = s.value("_sceneLayer", std::string());
          d.SetActiveScene = s.value("SetActiveScene", false);
          c.Scenes.push_back(std::move(d));
        }
      },
      [](const SceneCollectionDefinition& c, nlohmann::json& j) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& d : c.Scenes) {
          list.push_back({{"Scene", {{"Name", d.Scene.m_Name}, {"Path", d.Scene.m_Path}}},
                          {"LoadType", LoadTypeName(d.LoadType)},
                          {"CustomLayer", d.CustomLayer},
                          {"_sceneLayer", d._sceneLayer},
                          {"SetActiveScene", d.SetActiveScene}});
        }
        j["Scenes"] = std::move(list);
      });
}

void SceneCollectionDefinition::BuildLookups() const {
  if (_layers && _definitions) return;
  // Built as locals and stored in the members only after the whole list has passed, so a duplicate
  // leaves both caches unset and a later lookup throws again.
  std::map<std::string, std::string> layers;
  std::map<std::string, std::size_t> definitions;
  for (std::size_t i = 0; i < Scenes.size(); ++i) {
    const auto& d = Scenes[i];
    if (!definitions.emplace(d.Scene.m_Name, i).second) {
      throw SceneCollectionError("The scene '" + d.Scene.m_Name +
                                 "' is listed twice in SceneCollectionDefinition");
    }
    // A plain scene gets its own name as layer; a custom-layer or requestable one gets its
    // _sceneLayer, which several scenes may share.
    layers.emplace(d.Scene.m_Name, d.Layer());
  }
  _layers = std::move(layers);
  _definitions = std::move(definitions);
}

const std::string& SceneCollectionDefinition::GetLayer(const std::string& sceneName) const {
  BuildLookups();
  auto it = _layers->find(sceneName);
  if (it == _layers->end())
    throw SceneCollectionError("Cannot find '" + sceneName + "' in SceneCollectionDefinition");
  return it->second;
}

const SceneDefinition& SceneCollectionDefinition::GetDefinition(const std::string& sceneName) const {
  const SceneDefinition* d = FindDefinition(sceneName);
  if (!d) throw SceneCollectionError("Cannot find '" + sceneName + "' in SceneCollectionDefinition");
  return *d;
}

// An unknown name gives null, but a duplicate in the list still throws from BuildLookups. The
// pointer leads into Scenes and holds while that vector is not changed.
const SceneDefinition* SceneCollectionDefinition::FindDefinition(const std::string& sceneName) const {
  BuildLookups();
  auto it = _definitions->find(sceneName);
  return it == _definitions->end() ? nullptr : &Scenes[it->second];
}

}  // namespace varnhold

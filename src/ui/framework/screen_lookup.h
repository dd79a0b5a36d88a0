#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {

// The first component of type T in the named screen scene, inactive objects included; null while that
// scene is not loaded.
template <class T>
T* FindInScreenScene(engine::Engine& engine, const std::string& sceneName) {
  engine::Scene* scene = engine.scenes().GetByName(sceneName);
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* root : scene->RootObjects()) {
    if (auto* found = root->GetComponentInChildren<T>(true)) return found;
  }
  return nullptr;
}

}  // namespace varnhold

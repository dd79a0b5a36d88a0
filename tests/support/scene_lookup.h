#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold::testing {

// The first component of type T under the roots of the named scene, inactive objects included; null while
// that scene is not loaded.
template <class T>
T* InScene(engine::Engine& e, const std::string& sceneName) {
  engine::Scene* scene = e.scenes().GetByName(sceneName);
  if (!scene || !scene->isLoaded()) return nullptr;
  for (engine::SceneObject* root : scene->RootObjects()) {
    if (auto* found = root->GetComponentInChildren<T>(true)) return found;
  }
  return nullptr;
}

}  // namespace varnhold::testing

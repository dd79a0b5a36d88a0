#pragma once

#include <memory>

#include "engine/engine.h"
#include "engine/math_types.h"
#include "engine/render/material.h"

namespace varnhold {

// What the client core asks of the world's sky manager, which registers itself under this interface.
class ISkyboxManager {
 public:
  virtual ~ISkyboxManager() = default;

  static ISkyboxManager* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<ISkyboxManager>();
  }

  // Takes the ambient colour and re-applies sky, reflection and fog (fog only at high texture quality).
  virtual void SetupFogAndSkybox(std::shared_ptr<engine::Material> skybox, engine::Color skyAmbient,
                                 bool immediate) = 0;
};

}  // namespace varnhold

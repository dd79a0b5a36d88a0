#pragma once

#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/render/material.h"

namespace varnhold {

// What the world asks of the map registry about the map the player is on. The registry registers itself
// under this interface.
class IActiveMap {
 public:
  virtual ~IActiveMap() = default;

  static IActiveMap* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IActiveMap>();
  }

  virtual std::int32_t ActiveMapId() const = 0;
  virtual std::int32_t ActiveMapConfigId() const = 0;
  // The map's own sky, or none.
  virtual std::shared_ptr<engine::Material> ActiveMapSkyBox() const = 0;
  // What the map adds to the camera's far clip; 0 without a map.
  virtual float ActiveMapCameraFarClipAdd() const { return 0; }
};

}  // namespace varnhold

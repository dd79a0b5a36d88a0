#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/scene_object.h"

namespace engine {

// Anything that draws a mesh. Headless: whether it draws (enabled) and with which material. The shared
// material may be used by many renderers; material() gives this renderer its own copy, made from the
// shared one on first use, which then is what it draws with until another shared material is set.
class Renderer : public Component {
 public:
  // The mesh's box in the object's own space; bounds() is the world box around it.
  Bounds localBounds{{0, 0, 0}, {1, 1, 1}};
  Bounds bounds() const { return transform().TransformBounds(localBounds); }

  const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
  void SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownsCopy = false;
  }

  // Null when the renderer has no material at all.
  const std::shared_ptr<Material>& material() {
    if (_material && !_ownsCopy) {
      _material = _material->Copy();
      _ownsCopy = true;
    }
    return _material;
  }
  // The given material becomes this renderer's own.
  void SetMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownsCopy = _material != nullptr;
  }
  // Whether the material drawn with is this renderer's own copy.
  bool HasOwnMaterial() const { return _ownsCopy; }

 private:
  std::shared_ptr<Material> _material;
  bool _ownsCopy = false;
};

}  // namespace engine

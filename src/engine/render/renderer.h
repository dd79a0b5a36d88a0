#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/matrix4x4.h"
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
    _materials.assign(1, _material);
  }
  // One material per sub-mesh; the first is the shared material.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _material = _materials.empty() ? nullptr : _materials.front();
    _ownsCopy = false;
  }

  // The block's values override the materials' until removed; the renderer keeps its own copy.
  void SetPropertyBlock(const MaterialPropertyBlock& block) {
    if (_block)
      *_block = block;
    else
      _block.emplace(block);
    ++propertyBlockWrites;
  }
  void RemovePropertyBlock() { _block.reset(); }
  bool HasPropertyBlock() const { return _block.has_value(); }
  // Null while no block is applied.
  const MaterialPropertyBlock* GetPropertyBlock() const { return _block ? &*_block : nullptr; }
  // How many times a block was applied.
  int propertyBlockWrites = 0;

  Matrix4x4 localToWorldMatrix() const { return transform().localToWorldMatrix(); }

  // Null when the renderer has no material at all.
  const std::shared_ptr<Material>& material() {
    if (_material && !_ownsCopy) {
      _material = _material->Copy();
      _ownsCopy = true;
      if (!_materials.empty()) _materials.front() = _material;
    }
    return _material;
  }
  // The given material becomes this renderer's own.
  void SetMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownsCopy = _material != nullptr;
    if (_materials.empty())
      _materials.push_back(_material);
    else
      _materials.front() = _material;
  }
  // Whether the material drawn with is this renderer's own copy.
  bool HasOwnMaterial() const { return _ownsCopy; }

 private:
  std::shared_ptr<Material> _material;
  std::vector<std::shared_ptr<Material>> _materials;
  std::optional<MaterialPropertyBlock> _block;
  bool _ownsCopy = false;
};

}  // namespace engine

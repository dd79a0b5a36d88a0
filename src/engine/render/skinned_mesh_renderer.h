#pragma once

#include <memory>
#include <vector>

#include "engine/math_types.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"

namespace engine {

// A mesh deformed by a skeleton. Headless: it keeps its mesh, the bones its bone weights index, the
// root bone and the blend-shape weights, and the box its mesh fills in its own space.
class SkinnedMeshRenderer : public Renderer {
 public:
  Bounds localBounds{};
  // The world-space box around the local bounds, as placed by the transform.
  Bounds bounds() const { return transform().TransformBounds(localBounds); }

  std::shared_ptr<Mesh> sharedMesh;
  // Position k moves the vertices whose bone weights name index k.
  std::vector<Transform*> bones;
  Transform* rootBone = nullptr;

  // 0 for a shape that was never set.
  float GetBlendShapeWeight(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _weights.size()
               ? _weights[static_cast<std::size_t>(index)]
               : 0.f;
  }
  void SetBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= _weights.size())
      _weights.resize(static_cast<std::size_t>(index) + 1);
    _weights[static_cast<std::size_t>(index)] = weight;
  }

 private:
  std::vector<float> _weights;
};

}  // namespace engine

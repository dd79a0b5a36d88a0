#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"

namespace engine {

// Holds the mesh that the renderer on the same object draws.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

// Draws the object's MeshFilter mesh, sub-mesh k with material k of the renderer's list.
class MeshRenderer : public Renderer {};

}  // namespace engine

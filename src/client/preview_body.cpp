/*
 * Gives a body an animator, unless it has one, and a child object with a mesh renderer; every call
 * adds another child, so one call per body is enough.
 */
#include "client/preview_body.h"

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"

namespace varnhold {

void PreviewBody::Build(engine::SceneObject& body) {
  engine::Scene& scene = body.scene();
  if (!body.GetComponent<engine::Animator>()) body.AddComponent<engine::Animator>();
  engine::SceneObject& shadow = scene.CreateObject(Shadow, &body);
  shadow.AddComponent<engine::MeshRenderer>();
}

}  // namespace varnhold

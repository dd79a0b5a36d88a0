#pragma once

#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "entities/pools/pool_body_parts.h"

namespace engine {
class Animator;
class Canvas;
class Collider;
class ParticleSystem;
class Renderer;
class Rigidbody;
}  // namespace engine

namespace varnhold {

class UiFaceCamera;

// The parts of an NPC body that sleep while the body waits in the pool, found once when the pool makes
// the body. Any part may be missing from a template.
class NpcBodyData {
 public:
  static constexpr engine::Vector3 DisabledPos{0, -200, 0};

  explicit NpcBodyData(engine::SceneObject& body);

  void Disable();
  // The spawn manager places the body; Enable leaves it where it is.
  void Enable();

 private:
  engine::Ref<engine::SceneObject> _body;
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::Component> _characterActions;
  engine::Ref<engine::Component> _npcController;
  engine::Ref<engine::Component> _nameplate;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Component> _minimapMarker;
  engine::Ref<UiFaceCamera> _faceCamera;
  std::vector<engine::Ref<engine::Renderer>> _renderers;
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::Rigidbody> _rigidbody;
};

// The parts of a static-object body that sleep while it waits in the pool.
class StaticBodyData {
 public:
  static constexpr engine::Vector3 DisabledPos{0, -200, 0};

  explicit StaticBodyData(engine::SceneObject& body);

  void Disable();
  // The name canvas stays off: the static-entity controller shows it while the object is selected.
  void Enable();

 private:
  engine::Ref<engine::SceneObject> _body;
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::Component> _controller;
  engine::Ref<engine::ParticleSystem> _particles;
  engine::Ref<UiFaceCamera> _faceCamera;
};

// The first component on the object itself that plays the role, or none.
engine::Component* FindBodyPart(const engine::SceneObject& object, BodyPartRole role);
// The first component on the object or below it that plays the role.
engine::Component* FindBodyPartInChildren(const engine::SceneObject& object, BodyPartRole role,
                                          bool includeInactive);

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "entities/bodies/pool_body_parts.h"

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

// The body data of a pool's bodies by the body's instance id: exactly the bodies of the pool that exist.
template <class TData>
class BodyDataTable {
 public:
  // Made when the pool makes the body, which then sleeps.
  void Make(engine::SceneObject& body) {
    auto& data = _data[body.InstanceId()] = std::make_unique<TData>(body);
    data->Disable();
  }
  // A body without data (not made by the pool) keeps its parts as they are.
  void Enable(const engine::SceneObject& body) {
    if (TData* data = Find(body)) data->Enable();
  }
  void Disable(const engine::SceneObject& body) {
    if (TData* data = Find(body)) data->Disable();
  }
  // The body is about to be destroyed: its data goes, after a last Disable.
  void Remove(const engine::SceneObject& body) {
    auto it = _data.find(body.InstanceId());
    if (it == _data.end()) return;
    std::unique_ptr<TData> data = std::move(it->second);
    _data.erase(it);
    data->Disable();
  }
  bool Has(const engine::SceneObject& body) const { return _data.contains(body.InstanceId()); }
  void Clear() { _data.clear(); }

 private:
  TData* Find(const engine::SceneObject& body) const {
    auto it = _data.find(body.InstanceId());
    return it == _data.end() ? nullptr : it->second.get();
  }
  std::unordered_map<std::int32_t, std::unique_ptr<TData>> _data;
};

// The first component on the object itself that plays the role, or none.
engine::Component* FindBodyPart(const engine::SceneObject& object, BodyPartRole role);
// The first component on the object or below it that plays the role.
engine::Component* FindBodyPartInChildren(const engine::SceneObject& object, BodyPartRole role,
                                          bool includeInactive);

}  // namespace varnhold

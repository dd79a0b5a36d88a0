#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/object_memory.h"
#include "engine/render/matrix4x4.h"
#include "engine/routine.h"

namespace engine {

class Collider;
class Component;

class Engine;
class Scene;
class SceneObject;

// Position, rotation and scale relative to the parent object.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // Relative to the parent. A write that changes a value marks the world placement of this transform and
  // of everything below it for making again on the next read; a write of the same value changes nothing.
  const Vector3& localPosition() const { return _localPosition; }
  const Quaternion& localRotation() const { return _localRotation; }
  const Vector3& localScale() const { return _localScale; }
  void SetLocalPosition(Vector3 value);
  void SetLocalRotation(Quaternion value);
  void SetLocalScale(Vector3 value);
  void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

  SceneObject& object() const { return *_owner; }
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  // position() and rotation() from one read of the placement above.
  void GetPositionAndRotation(Vector3& worldPosition, Quaternion& worldRotation) const;
  // Parent scales times the local scale per axis (exact without rotated, non-uniform parents).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  // Local space to world space, through every parent.
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  // The world-space box around a box given in local space.
  Bounds TransformBounds(const Bounds& local) const;
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
  // Changes whenever the world placement may have changed (a local value here or above, a new parent);
  // equal stamps mean an equal placement, so work that follows the placement can be skipped.
  std::uint64_t worldStamp() const { return World().stamp; }

  ~Transform();

 private:
  // The world matrix (column-major), rotation and scale. Made on the first read after a change here or
  // above; a transform that is clean has clean parents, so a read of a clean one is a look-up.
  struct WorldCache {
    float matrix[16];
    Quaternion rotation;
    Vector3 scale;
    // Unique to each making; 0: never made.
    std::uint64_t stamp = 0;
  };
  const WorldCache& World() const;
  // Marks this transform's world placement and those below it as stale, waking the components that watch
  // them. Goes down only into children that are current: everything below a stale transform is stale too,
  // and a watched one is made current whenever it is watched anew.
  void PlacementChanged();
  // PlacementChanged's walk once this transform has left its parent's current children.
  void MarkStale();
  // In and out of the parent's current children: joined when the placement is made, left when it goes stale
  // or the transform goes away.
  void JoinParentsCurrent() const;
  void LeaveParentsCurrent() const;

  friend class Scene;
  friend class SceneObject;
  friend class Component;
  // What marking a subtree stale reads of each transform comes first.
  SceneObject* _owner;
  // The parent object's transform, kept by the owner with its parent: the world reads walk it.
  Transform* _parent = nullptr;
  mutable bool _worldStale = true;
  // While current: the parent transform whose current children hold this one (`_currentIn`), and where.
  mutable std::uint32_t _currentSlot = 0;
  // The components that sleep until this placement changes (Component::WatchPlacement).
  ObjectVector<Component*> _watchers;
  // The children whose world placement is current, in no particular order: marking stale descends into
  // these only, as the subtree of a stale child is stale already.
  mutable ObjectVector<Transform*> _currentChildren;
  mutable const Transform* _currentIn = nullptr;
  Vector3 _localPosition{};
  Quaternion _localRotation{};
  Vector3 _localScale{1, 1, 1};
  mutable WorldCache _world;
};

// Base of every behaviour placed on a scene object. The engine calls the hooks in this order: Awake when
// the object is first active, OnEnable, Start once before the component's first frame, then every frame
// FixedUpdate (per physics step), Update and LateUpdate; OnDisable and OnDestroy at the end. The frame
// visits a component only in the phases its class overrides, and only while it is active and enabled.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *_object; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // A body and a trigger began or stopped overlapping; `other` is the collider of the other side.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  // In every physics step after the enter, while the body and the trigger still overlap.
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  // Whether the class may answer the trigger hook of this bit (detail::TriggerHookBit): the physics step
  // calls only those that do.
  bool AnswersTriggerHook(std::uint8_t bit) const { return (_triggerHooks & bit) != 0; }

  // Steps out of the frame's FixedUpdate, Update and LateUpdate calls until woken, for a component whose
  // calls would change nothing until something it hears of changes: it then costs the frame nothing.
  // Wake, enabling or activating it again, or a change of a placement it watches wakes it. Start and
  // the other hooks still come.
  void Sleep();
  void Wake();
  bool asleep() const { return _asleep; }
  // Until StopWatchingPlacements or either side goes away, a change of the world placement of `watched`
  // (its own values, a parent's, a new parent) wakes this component, and so does the transform's end.
  void WatchPlacement(Transform& watched);
  void StopWatchingPlacements();

  // The first step runs inside this call. A routine cannot start on an inactive object (logged).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

 protected:
  // For a component that keeps work following its own state or a placement: called after the component
  // may have been enabled, disabled, activated, deactivated or marked for destruction (with its object or
  // a parent), and when a placement it watches changes or goes, asleep or not. It must not change the
  // scene.
  virtual void OnActivityOrPlacementChanged() {}
  // A watched placement changed, and nothing else: by default the same as the call above.
  virtual void OnPlacementChanged() { OnActivityOrPlacementChanged(); }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Transform;
  SceneObject* _object = nullptr;
  // Registration order: the frame's phases visit components in it.
  std::uint64_t _order = 0;
  // Where the component's entry stood in each per-frame list when last looked up (entries move as others
  // come and go, so the engine checks before it trusts one).
  std::uint32_t _entryHints[3] = {};
  // The frame phases the class takes part in, and the phase lists the component is in now.
  std::uint8_t _phases = 0;
  std::uint8_t _listed = 0;
  // The trigger hooks the class overrides; every one for a component not added through AddComponent<T>.
  std::uint8_t _triggerHooks = 0xff;
  bool _enabled = true;
  bool _awoken = false;
  bool _enableDelivered = false;
  bool _started = false;
  bool _asleep = false;
  // The transforms whose placement wakes this component.
  ObjectVector<Transform*> _watched;
};

namespace detail {
// The phase bits of the frame lists (see Engine): the start list holds components not started yet.
enum FramePhaseBit : std::uint8_t { kStartPhase = 1, kFixedPhase = 2, kUpdatePhase = 4, kLatePhase = 8 };

// Whether T inherits a hook from Component unchanged. A hook that cannot be named from here (declared
// private or protected, or ambiguous) was declared below Component, so it counts as overridden.
template <class T>
concept InheritsFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
concept InheritsUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept InheritsLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
template <class T>
concept InheritsStart = std::is_same_v<decltype(&T::Start), void (Component::*)()>;

enum TriggerHookBit : std::uint8_t { kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4 };
template <class T>
concept InheritsTriggerEnter = std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
template <class T>
concept InheritsTriggerStay = std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>;
template <class T>
concept InheritsTriggerExit = std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;

template <class T>
constexpr std::uint8_t TriggerHooksOf() {
  std::uint8_t hooks = 0;
  if (!InheritsTriggerEnter<T>) hooks |= kTriggerEnter;
  if (!InheritsTriggerStay<T>) hooks |= kTriggerStay;
  if (!InheritsTriggerExit<T>) hooks |= kTriggerExit;
  return hooks;
}

template <class T>
constexpr std::uint8_t FramePhasesOf() {
  std::uint8_t phases = 0;
  if (!InheritsFixedUpdate<T>) phases |= kFixedPhase;
  if (!InheritsUpdate<T>) phases |= kUpdatePhase;
  if (!InheritsLateUpdate<T>) phases |= kLatePhase;
  // Start marks the component started, which the per-frame phases wait for.
  if (phases || !InheritsStart<T>) phases |= kStartPhase;
  return phases;
}
}  // namespace detail

// An object in a scene: a transform, a place in the hierarchy, and components.
class SceneObject final : public Object {
 public:
  SceneObject(Engine& engine, Scene& scene, std::string name);
  ~SceneObject() override;

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Engine& engine() const { return *_engine; }
  Scene& scene() const { return *_scene; }

  SceneObject* parent() const { return _parent; }
  int childCount() const { return static_cast<int>(_children.size()); }
  SceneObject* GetChild(int index) const;
  std::vector<SceneObject*> children() const;
  // Without a parent the object moves to the root of its scene.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  // Changes whenever an object of any scene is given another parent: what was found by walking up the
  // parents holds while it stays the same.
  static std::uint64_t ParentingVersion();

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  std::string tag = "Untagged";
  int layer = 0;
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    static_cast<Component&>(ref)._phases = detail::FramePhasesOf<T>();
    static_cast<Component&>(ref)._triggerHooks = detail::TriggerHooksOf<T>();
    Attach(std::move(component));
    return ref;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Self first, then descendants depth-first, parents before children.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(includeInactive, out);
    return out;
  }
  // Self first, then each ancestor.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->_parent) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

 private:
  friend class Engine;
  friend class Scene;
  friend class Scenes;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component);
  void Activate();    // delivers Awake and OnEnable below this object
  void Deactivate();  // delivers OnDisable below and stops routines
  void SetSceneRecursive(Scene& scene);
  // Recomputes the kept hierarchy state of this object and below from the parent's, after a change of
  // activity, parent or pending destruction, and moves the components in or out of the frame's lists.
  void RefreshHierarchyState();
  std::unique_ptr<SceneObject> DetachFromParent();
  template <class T>
  void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : _children) child->CollectInChildren<T>(includeInactive, out);
  }

  Engine* _engine;
  Scene* _scene;
  SceneObject* _parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  // Kept, not walked: this object and every parent active.
  bool _activeInHierarchy = true;
  // This object or a parent is to be destroyed at the end of the frame.
  bool _destroyPendingInHierarchy = false;
};

template <class T>
T* Component::GetComponent() const {
  return _object->GetComponent<T>();
}

// A loaded scene: the owner of its root objects.
class Scene {
 public:
  Scene(Engine& engine, std::string name, std::string path = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::string name;
  std::string path;
  bool isLoaded() const { return _loaded; }

  std::vector<SceneObject*> RootObjects() const;
  SceneObject& CreateObject(std::string objectName, Transform* parent = nullptr);
  SceneObject& CreateObject(std::string objectName, SceneObject* parent);
  Engine& engine() const { return *_engine; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Scenes;
  Engine* _engine;
  std::vector<std::unique_ptr<SceneObject>> _roots;
  bool _loaded = true;
};

inline Transform* Transform::parent() const { return _parent; }
inline Transform& Component::transform() const { return _object->transform(); }
inline Engine& Component::engine() const { return _object->engine(); }

// Switches an object on or off when there is one.
inline void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace engine

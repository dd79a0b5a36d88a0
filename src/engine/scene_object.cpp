/*
 * Keeps the scene tree: objects own their children and components, scenes own the root objects,
 * and each transform caches its world placement. A read of World makes the cache from the parents
 * down, and a change of a local value or parent marks it stale from there downwards, waking the
 * components that watch it. Activity is kept per object in the same manner: RefreshHierarchyState
 * first brings the flags of a subtree up to date, then Activate or Deactivate delivers the hooks,
 * so hooks see the new state.
 */
#include "engine/scene_object.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/engine.h"

namespace engine {

namespace {
// Translation times rotation times scale, written out: the rotation's columns scaled, the position last.
// The same values as multiplying the three matrices (whose other terms are all zero), but for the sign of
// a zero.
glm::mat4 LocalMatrix(const Transform& t) {
  const Vector3& p = t.localPosition();
  const Quaternion& r = t.localRotation();
  const Vector3& s = t.localScale();
  glm::mat4 m = glm::mat4_cast(glm::quat(r.w, r.x, r.y, r.z));
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(p.x, p.y, p.z, 1.f);
  return m;
}

// One counter for all transforms, so no two makings share a stamp. The first stamp handed out is
// 1, which leaves 0 free for a cache never made.
std::uint64_t g_worldStamps = 0;
std::uint64_t g_parentings = 0;

Vector3 Apply(const glm::mat4& m, Vector3 v) {
  glm::vec4 r = m * glm::vec4(v.x, v.y, v.z, 1.f);
  return {r.x, r.y, r.z};
}

Vector3 Apply(const float* m, Vector3 v) { return Apply(glm::make_mat4(m), v); }
}  // namespace

// ---- Transform ---------------------------------------------------------------------------------

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  _owner->SetParent(parent ? &parent->object() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return _owner->childCount(); }

Transform* Transform::GetChild(int index) const {
  SceneObject* c = _owner->GetChild(index);
  return c ? &c->transform() : nullptr;
}

// Returns at once on a stale transform, as everything below it is stale and its watchers have been
// told. Further writes without a read in between therefore cost no walk, but they also tell no
// watcher: a watcher hears of the next change only after the placement has been read again.
void Transform::PlacementChanged() {
  if (_worldStale) return;
  LeaveParentsCurrent();
  MarkStale();
}

void Transform::MarkStale() {
  _worldStale = true;
  for (Component* watcher : _watchers) {
    watcher->Wake();
    watcher->OnPlacementChanged();
  }
  for (Transform* child : _currentChildren) {
    // Cleared here because the whole list is emptied after the loop; a child taking itself out
    // through LeaveParentsCurrent would change the list being walked.
    child->_currentIn = nullptr;
    child->MarkStale();
  }
  _currentChildren.clear();
}

void Transform::JoinParentsCurrent() const {
  if (!_parent) return;
  _currentIn = _parent;
  _currentSlot = static_cast<std::uint32_t>(_parent->_currentChildren.size());
  _parent->_currentChildren.push_back(const_cast<Transform*>(this));
}

void Transform::LeaveParentsCurrent() const {
  if (!_currentIn) return;
  auto& siblings = _currentIn->_currentChildren;
  // The last sibling fills the gap, so leaving needs no search: when A leaves [A, B, C], C moves
  // to slot 0 and the list becomes [C, B]. Its kept slot must follow, or its own leaving would
  // remove the wrong entry.
  Transform* last = siblings.back();
  siblings[_currentSlot] = last;
  last->_currentSlot = _currentSlot;
  siblings.pop_back();
  _currentIn = nullptr;
}

Transform::~Transform() {
  LeaveParentsCurrent();
  for (Transform* child : _currentChildren) child->_currentIn = nullptr;
  for (Component* watcher : _watchers) {
    // Only the watcher's side is cut, as _watchers is being walked. It is cut before the calls, so
    // that the watcher no longer holds this transform when it hears of its end.
    std::erase(watcher->_watched, this);
    watcher->Wake();
    watcher->OnActivityOrPlacementChanged();
  }
}

void Transform::SetLocalPosition(Vector3 value) {
  if (SameBits(value, _localPosition)) return;
  _localPosition = value;
  PlacementChanged();
}

void Transform::SetLocalRotation(Quaternion value) {
  if (SameBits(value, _localRotation)) return;
  _localRotation = value;
  PlacementChanged();
}

void Transform::SetLocalScale(Vector3 value) {
  if (SameBits(value, _localScale)) return;
  _localScale = value;
  PlacementChanged();
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
  if (SameBits(position, _localPosition) && SameBits(rotation, _localRotation)) return;
  // Both values are stored before the watchers are told, so none of them is called with the new
  // position beside the old rotation.
  _localPosition = position;
  _localRotation = rotation;
  PlacementChanged();
}

// A const read that may write: it fills the cache and enters this transform in its parent's
// current children. The parent's World is made first, which keeps the rule that a current
// transform has only current ones above it; the walk in MarkStale depends on that rule.
const Transform::WorldCache& Transform::World() const {
  if (!_worldStale) return _world;
  WorldCache& w = _world;
  const glm::mat4 local = LocalMatrix(*this);
  if (const Transform* p = parent()) {
    const WorldCache& above = p->World();
    const glm::mat4 m = glm::make_mat4(above.matrix) * local;
    std::memcpy(w.matrix, glm::value_ptr(m), sizeof w.matrix);
    w.rotation = above.rotation * _localRotation;
    w.scale = Vector3::Scale(above.scale, _localScale);
  } else {
    std::memcpy(w.matrix, glm::value_ptr(local), sizeof w.matrix);
    w.rotation = _localRotation;
    w.scale = _localScale;
  }
  w.stamp = ++g_worldStamps;
  _worldStale = false;
  JoinParentsCurrent();
  return w;
}

// Needs only the parent's placement, so this transform's own cache is neither read nor made. Under
// an unrotated parent at x = 10 with scale 2, a local x of 3 gives 16.
Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? Apply(p->World().matrix, _localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const { return parent() ? World().rotation : _localRotation; }

void Transform::GetPositionAndRotation(Vector3& worldPosition, Quaternion& worldRotation) const {
  const Transform* p = parent();
  if (!p) {
    worldPosition = _localPosition;
    worldRotation = _localRotation;
    return;
  }
  // Reading this level makes every level above it current, so the parent's matrix is current afterwards.
  worldRotation = World().rotation;
  worldPosition = Apply(p->_world.matrix, _localPosition);
}

void Transform::SetRotation(Quaternion world) {
  const Transform* p = parent();
  SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const { return parent() ? World().scale : _localScale; }

Matrix4x4 Transform::localToWorldMatrix() const {
  // Multiplied anew from the local values on every call, with each parent applied from the left;
  // the world cache is neither used nor filled.
  Matrix4x4 m = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
  for (const Transform* p = parent(); p; p = p->parent())
    m = Matrix4x4::TRS(p->_localPosition, p->_localRotation, p->_localScale) * m;
  return m;
}

Vector3 Transform::TransformPoint(Vector3 local) const { return Apply(World().matrix, local); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // The inverses of the last placements asked about, by stamp (a stamp names one making of one
  // placement): the bodies of a crowd share their parent, and each of their steps asks about it.
  struct Inverse {
    std::uint64_t stamp = 0;
    glm::mat4 matrix{1.f};
  };
  thread_local std::array<Inverse, 4> inverses;
  const WorldCache& w = World();
  // The slot is the stamp modulo 4: stamps 6 and 10 share slot 2 and displace each other, which
  // costs a new inverse but never gives a wrong one, as the full stamp is compared. An unused slot
  // holds 0, which no made placement has.
  Inverse& kept = inverses[w.stamp % inverses.size()];
  if (kept.stamp != w.stamp) {
    kept.matrix = glm::inverse(glm::make_mat4(w.matrix));
    kept.stamp = w.stamp;
  }
  return Apply(kept.matrix, world);
}

Bounds Transform::TransformBounds(const Bounds& local) const {
  const float* m = World().matrix;
  const Vector3 c = local.center, h = local.extents;
  // Begins at the transformed centre, which lies within the box of the corners and so adds nothing
  // to it.
  Bounds b(Apply(m, c), Vector3{});
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: i = 5 takes +x, -y and +z.
    b.Encapsulate(
        Apply(m, {c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z)}));
  }
  return b;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  // A target closer than about 1e-6 gives no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// ---- Component ---------------------------------------------------------------------------------

Component::~Component() {
  StopWatchingPlacements();
  // The engine takes a component out of its lists when it is destroyed; this covers any other way out.
  if (_listed && _object) _object->engine().UnlistComponent(*this);
}

void Component::Sleep() {
  if (_asleep || !_object) return;
  _asleep = true;
  // Current now, so that the next change reaches each watched transform and wakes this component.
  for (const Transform* watched : _watched) (void)watched->worldStamp();
  _object->engine().MarkAsleep(*this, true);
}

void Component::Wake() {
  if (!_asleep) return;
  _asleep = false;
  if (_object) _object->engine().MarkAsleep(*this, false);
}

// The stamp is read for its effect: it makes the placement current, without which PlacementChanged
// would return early and the first change would go unheard. Both sides keep a pointer to the
// other, so they must be added and removed together.
void Component::WatchPlacement(Transform& watched) {
  if (std::find(_watched.begin(), _watched.end(), &watched) != _watched.end()) return;
  _watched.push_back(&watched);
  watched._watchers.push_back(this);
  (void)watched.worldStamp();
}

void Component::StopWatchingPlacements() {
  for (Transform* watched : _watched) std::erase(watched->_watchers, this);
  _watched.clear();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (_object) _object->engine().SyncPhases(*this);
  if (!_object || !_awoken || IsDestroyed() || !_object->activeInHierarchy()) return;
  if (enabled && !_enableDelivered) {
    // Set before the hook runs, so that a SetEnabled(false) made inside OnEnable finds it and
    // delivers the matching OnDisable. The flag keeps the two hooks in pairs.
    _enableDelivered = true;
    engine().Guard([&] { OnEnable(); });
  } else if (!enabled && _enableDelivered) {
    _enableDelivered = false;
    engine().Guard([&] { OnDisable(); });
  }
}

bool Component::isActiveAndEnabled() const { return _enabled && _object && _object->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  return engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) { engine().routines().Stop(handle); }

void Component::StopAllRoutines() { engine().routines().StopAll(this); }

// ---- SceneObject -------------------------------------------------------------------------------

SceneObject::SceneObject(Engine& engine, Scene& scene, std::string name)
    : Object(std::move(name)), _engine(&engine), _scene(&scene), _transform(*this) {}

SceneObject::~SceneObject() {
  // Components, then children, then the transform they may read on their way out.
  _components.clear();
  // Cleared by hand because the members' own order would destroy _transform before _children.
  _children.clear();
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return _children[static_cast<std::size_t>(index)].get();
}

std::vector<SceneObject*> SceneObject::children() const {
  std::vector<SceneObject*> out;
  out.reserve(_children.size());
  for (const auto& c : _children) out.push_back(c.get());
  return out;
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  bool parentActive = !_parent || _parent->activeInHierarchy();
  _activeSelf = active;
  // Under an inactive parent nothing takes effect yet: only _activeSelf is kept, and the parent's
  // Activate looks at it later.
  if (!parentActive) return;
  RefreshHierarchyState();
  if (active) {
    Activate();
  } else {
    Deactivate();
  }
}

void SceneObject::Activate() {
  // Walked by index with the size read anew, as a hook may add components and move the list. Those
  // added are reached too, and _awoken and _enableDelivered keep them from getting a hook twice.
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (c->IsDestroyed() || c->IsDestroyPending()) continue;
    if (!c->_awoken) {
      c->_awoken = true;
      _engine->Guard([&] { c->Awake(); });
    }
    if (!activeInHierarchy()) return;  // Awake may deactivate its own object
    if (c->_enabled && !c->_enableDelivered && !c->IsDestroyed()) {
      c->_enableDelivered = true;
      _engine->Guard([&] { c->OnEnable(); });
    }
    if (!activeInHierarchy()) return;
  }
  for (std::size_t i = 0; i < _children.size(); ++i) {
    SceneObject* child = _children[i].get();
    if (child->_activeSelf) child->Activate();
  }
}

void SceneObject::Deactivate() {
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    // Before OnDisable, and for disabled components too: disabling a component alone leaves its
    // routines running. OnDisable cannot start new ones on it, since the object already counts as
    // inactive.
    _engine->routines().StopAll(c);
    if (c->_enableDelivered) {
      c->_enableDelivered = false;
      _engine->Guard([&] { c->OnDisable(); });
    }
  }
  for (std::size_t i = 0; i < _children.size(); ++i) {
    SceneObject* child = _children[i].get();
    if (child->_activeSelf) child->Deactivate();
  }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c._object = this;
  _components.push_back(std::move(component));
  _engine->Register(c);
  if (!activeInHierarchy() || IsDestroyPending()) return;
  c._awoken = true;
  _engine->Guard([&] { c.Awake(); });
  // Asked again after Awake, which may have disabled the component or deactivated the object. It
  // may also have switched the component off and on, in which case SetEnabled has delivered
  // OnEnable already.
  if (c._enabled && !c._enableDelivered && !c.IsDestroyed() && activeInHierarchy()) {
    c._enableDelivered = true;
    _engine->Guard([&] { c.OnEnable(); });
  }
}

// Reads the parent's kept flags, so these must be right first; hence the walk from the top down. A
// child switched off itself stays inactive when its parent is activated, and the walk ends there
// unless the pending destruction changed.
void SceneObject::RefreshHierarchyState() {
  const bool active = _activeSelf && (!_parent || _parent->_activeInHierarchy);
  const bool dying = IsDestroyPending() || (_parent && _parent->_destroyPendingInHierarchy);
  // Unchanged here means unchanged below.
  if (active == _activeInHierarchy && dying == _destroyPendingInHierarchy) return;
  _activeInHierarchy = active;
  _destroyPendingInHierarchy = dying;
  for (const auto& c : _components) _engine->SyncPhases(*c);
  for (const auto& child : _children) child->RefreshHierarchyState();
}

std::uint64_t SceneObject::ParentingVersion() { return g_parentings; }

void SceneObject::SetSceneRecursive(Scene& scene) {
  _scene = &scene;
  for (auto& child : _children) child->SetSceneRecursive(scene);
}

// Hands the ownership to the caller, who must store it again or the object is destroyed. It looks
// in the list that _parent and _scene name, so it has to run before either changes, and it leaves
// both as they are.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
  auto& list = _parent ? _parent->_children : _scene->_roots;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<SceneObject> self = std::move(*it);
  list.erase(it);
  return self;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  for (SceneObject* p = parent; p; p = p->_parent) {
    if (p == this) {
      _engine->log().Error("Cannot make '" + name + "' a child of itself or of its own descendant");
      return;
    }
  }
  Vector3 worldPosition = _transform.position();
  Quaternion worldRotation = _transform.rotation();
  Vector3 worldScale = _transform.lossyScale();
  bool wasActive = activeInHierarchy();

  std::unique_ptr<SceneObject> self = DetachFromParent();
  if (!self) return;
  if (parent) {
    parent->_children.push_back(std::move(self));
    _parent = parent;
    _transform._parent = &parent->_transform;
    if (parent->_scene != _scene) SetSceneRecursive(*parent->_scene);
  } else {
    _parent = nullptr;
    _transform._parent = nullptr;
    _scene->_roots.push_back(std::move(self));
  }
  ++g_parentings;
  // The transform's _currentIn still names the old parent here, so it leaves the right list
  // although _parent is already the new one.
  _transform.PlacementChanged();
  RefreshHierarchyState();

  if (worldPositionStays) {
    _transform.SetPosition(worldPosition);
    _transform.SetRotation(worldRotation);
    Vector3 parentScale = parent ? parent->_transform.lossyScale() : Vector3::one();
    // A world scale of 6 under a parent scale of 2 gives 3. A parent scale of 0 cannot be divided
    // out, so the world value is then taken as the local one.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    _transform.SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                              div(worldScale.z, parentScale.z)});
  }

  bool nowActive = activeInHierarchy();
  // Hooks come last, when the object stands in its new place. An object that was active and still
  // is gets none, and its routines run on.
  if (wasActive && !nowActive) Deactivate();
  if (!wasActive && nowActive) Activate();
}

// ---- Scene -------------------------------------------------------------------------------------

Scene::Scene(Engine& engine, std::string name_, std::string path_)
    : name(std::move(name_)), path(std::move(path_)), _engine(&engine) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(_roots.size());
  for (const auto& r : _roots) out.push_back(r.get());
  return out;
}

SceneObject& Scene::CreateObject(std::string objectName, Transform* parent) {
  return CreateObject(std::move(objectName), parent ? &parent->object() : nullptr);
}

SceneObject& Scene::CreateObject(std::string objectName, SceneObject* parent) {
  // The parent's scene wins over the one this is called on, so that an object and its parent share
  // a scene.
  Scene& home = parent ? parent->scene() : *this;
  auto object = std::make_unique<SceneObject>(*_engine, home, std::move(objectName));
  SceneObject& ref = *object;
  if (parent) {
    ref._parent = parent;
    ref._transform._parent = &parent->_transform;
    parent->_children.push_back(std::move(object));
    // Needed only under a parent, which may be inactive or about to be destroyed; the initial
    // flags already suit a root object.
    ref.RefreshHierarchyState();
  } else {
    _roots.push_back(std::move(object));
  }
  return ref;
}

}  // namespace engine

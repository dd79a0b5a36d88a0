#include "engine/physics/physics.h"
#include "engine/physics/cloth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"

namespace engine {

namespace {

// Colliders in creation order; main thread only, like every scene object.
std::vector<Collider*>& Registry() {
  static std::vector<Collider*> colliders;
  return colliders;
}

Vector3 ClampToBox(Vector3 p, Vector3 lo, Vector3 hi) {
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

// Entry distance of the ray p + t v (|v| = 1) into the box [lo, hi] within [0, maxDistance]; 0 when p
// is inside; false when the ray misses.
bool RayBox(Vector3 p, Vector3 v, Vector3 lo, Vector3 hi, float maxDistance, float& t) {
  float tMin = 0, tMax = maxDistance;
  const float ps[3] = {p.x, p.y, p.z}, vs[3] = {v.x, v.y, v.z}, los[3] = {lo.x, lo.y, lo.z},
              his[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    if (vs[i] == 0) {
      if (ps[i] < los[i] || ps[i] > his[i]) return false;
      continue;
    }
    float t1 = (los[i] - ps[i]) / vs[i], t2 = (his[i] - ps[i]) / vs[i];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  t = tMin;
  return true;
}

// First distance within [0, maxDistance] at which the point p + t v comes within radius of the box
// [lo, hi]. The distance to a convex set along a line is convex in t, so the minimum is found by
// ternary search and the first touch by bisection before it.
bool RoundedSweep(Vector3 p, Vector3 v, Vector3 lo, Vector3 hi, float radius, float maxDistance, float& t) {
  auto gap = [&](float s) {
    const Vector3 q = p + v * s;
    return (q - ClampToBox(q, lo, hi)).magnitude() - radius;
  };
  if (gap(0) <= 0) {
    t = 0;
    return true;
  }
  // Cheap rejection: the rounded box lies inside the box grown by the radius.
  float enter;
  const Vector3 grow{radius, radius, radius};
  if (!RayBox(p, v, lo - grow, hi + grow, maxDistance, enter)) return false;
  if (gap(enter) <= 1e-6f) {
    t = enter;
    return true;
  }
  float a = enter, b = maxDistance;
  for (int i = 0; i < 100 && b - a > 1e-6f; ++i) {
    const float m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    if (gap(m1) <= gap(m2))
      b = m2;
    else
      a = m1;
  }
  const float low = (a + b) / 2;
  if (gap(low) > 1e-6f) return false;
  float from = enter, to = low;
  for (int i = 0; i < 100 && to - from > 1e-7f; ++i) {
    const float m = (from + to) / 2;
    if (gap(m) <= 0)
      to = m;
    else
      from = m;
  }
  t = to;
  return true;
}

template <class Test>
int Cast(std::span<RaycastHit> results, LayerMask mask, Test test) {
  Engine* current = Engine::TryCurrent();
  int count = 0;
  for (Collider* c : Registry()) {
    if (count >= static_cast<int>(results.size())) break;
    if (c->IsDestroyed() || c->IsDestroyPending() || &c->engine() != current) continue;
    if (!c->isActiveAndEnabled() || !Physics::LayerInMask(c->object().layer, mask)) continue;
    RaycastHit hit;
    if (!test(*c, hit)) continue;
    hit.collider = c;
    results[static_cast<std::size_t>(count++)] = hit;
  }
  return count;
}

bool Normalize(Vector3& direction) {
  const float m = direction.magnitude();
  if (!(m > 0) || !std::isfinite(m)) return false;
  direction = direction / m;
  return true;
}

struct TriggerContact {
  Collider* body;
  Collider* trigger;
  friend bool operator==(const TriggerContact&, const TriggerContact&) = default;
};

std::vector<TriggerContact>& Contacts() {
  static std::vector<TriggerContact> contacts;
  return contacts;
}

bool Live(const Collider& c, const Engine& engine) {
  return !c.IsDestroyed() && !c.IsDestroyPending() && &c.engine() == &engine && c.isActiveAndEnabled();
}

bool IsBody(const Collider& c) {
  for (const SceneObject* o = &c.object(); o; o = o->parent()) {
    if (auto* body = o->GetComponent<Rigidbody>(); body && body->enabled() && body->detectCollisions) return true;
  }
  return false;
}

bool Overlap(const Bounds& a, const Bounds& b) {
  const Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
         amax.z >= bmin.z;
}

// Snapshot buffers for the notifications, one per nesting depth (a handler may run a step of its own).
std::vector<std::vector<Component*>>& NotifyBuffers() {
  static std::vector<std::vector<Component*>> buffers;
  return buffers;
}

int& NotifyDepth() {
  static int depth = 0;
  return depth;
}

template <void (Component::*Hook)(Collider&)>
void Notify(Collider& at, Collider& other) {
  // A handler may add components or destroy objects: walk a snapshot.
  int& depth = NotifyDepth();
  auto& buffers = NotifyBuffers();
  if (buffers.size() <= static_cast<std::size_t>(depth)) buffers.resize(depth + 1);
  std::vector<Component*> targets = std::move(buffers[depth]);
  targets.clear();
  for (const auto& c : at.object().components()) {
    if (!c->IsDestroyed() && c->isActiveAndEnabled()) targets.push_back(c.get());
  }
  ++depth;
  for (Component* c : targets) {
    if (!c->IsDestroyed()) (c->*Hook)(other);
  }
  --depth;
  buffers[depth] = std::move(targets);
}

// The working lists of one trigger pass, kept so that a warm pass allocates nothing.
struct TriggerPassBuffers {
  std::vector<Collider*> bodies, triggers;
  std::vector<Bounds> triggerBounds;
  std::vector<TriggerContact> now, entered, stayed, left;
};

TriggerPassBuffers& PassBuffers() {
  static TriggerPassBuffers buffers;
  return buffers;
}

bool HasContact(const std::vector<TriggerContact>& list, const TriggerContact& c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

Collider::Collider() { Registry().push_back(this); }

Collider::~Collider() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  auto& contacts = Contacts();
  std::erase_if(contacts, [this](const TriggerContact& t) { return t.body == this || t.trigger == this; });
}

void Physics::StepTriggers(Engine& engine) {
  // Taken out for the pass, so that a handler's nested pass gets fresh lists instead of these.
  TriggerPassBuffers pass = std::move(PassBuffers());
  pass.bodies.clear();
  pass.triggers.clear();
  pass.now.clear();
  pass.entered.clear();
  pass.stayed.clear();
  pass.left.clear();
  for (Collider* c : Registry()) {
    if (!Live(*c, engine)) continue;
    if (c->isTrigger) {
      pass.triggers.push_back(c);
    } else if (IsBody(*c)) {
      pass.bodies.push_back(c);
    }
  }
  if (!pass.triggers.empty()) {
    // Each trigger's bounds once per pass, not once per body.
    pass.triggerBounds.clear();
    for (Collider* t : pass.triggers) pass.triggerBounds.push_back(t->worldBounds());
    for (Collider* b : pass.bodies) {
      const Bounds bb = b->worldBounds();
      for (std::size_t i = 0; i < pass.triggers.size(); ++i) {
        Collider* t = pass.triggers[i];
        if (&t->object() != &b->object() && Overlap(bb, pass.triggerBounds[i])) pass.now.push_back({b, t});
      }
    }
  }
  auto& contacts = Contacts();
  for (const auto& c : pass.now) (HasContact(contacts, c) ? pass.stayed : pass.entered).push_back(c);
  for (const auto& c : contacts) {
    if (&c.body->engine() != &engine) continue;
    if (!HasContact(pass.now, c)) pass.left.push_back(c);
  }
  std::erase_if(contacts, [&](const TriggerContact& c) { return HasContact(pass.left, c); });
  contacts.insert(contacts.end(), pass.entered.begin(), pass.entered.end());
  for (const auto& c : pass.entered) {
    Notify<&Component::OnTriggerEnter>(*c.trigger, *c.body);
    Notify<&Component::OnTriggerEnter>(*c.body, *c.trigger);
  }
  // A handler may destroy a collider of a later pair: its contact is then gone from the kept list.
  for (const auto& c : pass.stayed) {
    if (!HasContact(contacts, c)) continue;
    Notify<&Component::OnTriggerStay>(*c.trigger, *c.body);
    if (!HasContact(contacts, c)) continue;
    Notify<&Component::OnTriggerStay>(*c.body, *c.trigger);
  }
  for (const auto& c : pass.left) {
    Notify<&Component::OnTriggerExit>(*c.trigger, *c.body);
    Notify<&Component::OnTriggerExit>(*c.body, *c.trigger);
  }
  PassBuffers() = std::move(pass);
}

Bounds CapsuleCollider::worldBounds() const {
  const Vector3 s = transform().lossyScale();
  const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  const float extent = std::max(radius, height * 0.5f) * scale;
  return Bounds(transform().TransformPoint(center), Vector3{2 * extent, 2 * extent, 2 * extent});
}

Bounds SphereCollider::worldBounds() const {
  Vector3 c;
  float r;
  worldSphere(c, r);
  return Bounds(c, Vector3{2 * r, 2 * r, 2 * r});
}

bool SphereCollider::worldSphere(Vector3& worldCenter, float& worldRadius) const {
  const Vector3 s = transform().lossyScale();
  worldCenter = transform().TransformPoint(center);
  worldRadius = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return true;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask layerMask) {
  return BoxCastNonAlloc(origin, Vector3{}, direction, results, maxDistance, layerMask);
}

int Physics::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction,
                             std::span<RaycastHit> results, float maxDistance, LayerMask layerMask) {
  if (!Normalize(direction) || !(maxDistance >= 0)) return 0;
  const Vector3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  return Cast(results, layerMask, [&](const Collider& c, RaycastHit& hit) {
    Vector3 sc;
    float sr;
    float t;
    if (c.worldSphere(sc, sr)) {
      // The sphere seen from the box: it moves the other way against the box standing at the origin.
      if (!RoundedSweep(sc, -direction, center - h, center + h, sr, maxDistance, t)) return false;
      const Vector3 at = center + direction * t;
      hit.point = sc + (ClampToBox(sc, at - h, at + h) - sc).normalized() * sr;
    } else {
      const Bounds b = c.worldBounds();
      if (!RayBox(center, direction, b.min() - h, b.max() + h, maxDistance, t)) return false;
      hit.point = ClampToBox(center + direction * t, b.min(), b.max());
    }
    hit.distance = t;
    return true;
  });
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, LayerMask layerMask) {
  if (!Normalize(direction) || !(maxDistance >= 0)) return 0;
  radius = std::fabs(radius);
  return Cast(results, layerMask, [&](const Collider& c, RaycastHit& hit) {
    Vector3 sc;
    float sr;
    float t;
    if (c.worldSphere(sc, sr)) {
      if (!RoundedSweep(origin, direction, sc, sc, radius + sr, maxDistance, t)) return false;
      hit.point = sc + ((origin + direction * t) - sc).normalized() * sr;
    } else {
      const Bounds b = c.worldBounds();
      if (!RoundedSweep(origin, direction, b.min(), b.max(), radius, maxDistance, t)) return false;
      hit.point = ClampToBox(origin + direction * t, b.min(), b.max());
    }
    hit.distance = t;
    return true;
  });
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results, LayerMask layerMask,
                                   bool includeTriggers) {
  Engine* current = Engine::TryCurrent();
  radius = std::fabs(radius);
  int count = 0;
  for (Collider* c : Registry()) {
    if (count >= static_cast<int>(results.size())) break;
    if (c->IsDestroyed() || c->IsDestroyPending() || &c->engine() != current) continue;
    if (!c->isActiveAndEnabled() || !LayerInMask(c->object().layer, layerMask)) continue;
    if (c->isTrigger && !includeTriggers) continue;
    Vector3 sc;
    float sr;
    bool touches;
    if (c->worldSphere(sc, sr)) {
      touches = (sc - center).magnitude() <= radius + sr;
    } else {
      const Bounds b = c->worldBounds();
      touches = (ClampToBox(center, b.min(), b.max()) - center).magnitude() <= radius;
    }
    if (touches) results[static_cast<std::size_t>(count++)] = c;
  }
  return count;
}

}  // namespace engine

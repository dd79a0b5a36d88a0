#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"

namespace engine {

class Camera;
class Engine;
class SceneObject;
class Transform;

struct BoundingSphere {
  Vector3 position{};
  float radius = 0;
};

// One sphere's change of visibility or distance band, as the group reports it.
struct CullingGroupEvent {
  int index = 0;
  bool isVisible = false;
  bool wasVisible = false;
  int currentDistance = 0;
  int previousDistance = 0;
  bool hasBecomeVisible() const { return isVisible && !wasVisible; }
  bool hasBecomeInvisible() const { return !isVisible && wasVisible; }
};

// Reports which of a set of bounding spheres the target camera sees and in which distance band from a
// reference point each lies. The spheres stay the caller's (the group reads them where they are, so the
// caller may move them without telling it). Headless: the renderer evaluates every live group once per
// frame, after the late updates: a sphere is visible when it touches the target camera's view volume;
// its band counts the distances that its nearest point lies beyond (0 without a reference point). Main
// thread only.
class CullingGroup {
 public:
  explicit CullingGroup(Engine& engine);
  ~CullingGroup();
  CullingGroup(const CullingGroup&) = delete;
  CullingGroup& operator=(const CullingGroup&) = delete;

  Ref<Camera> targetCamera;
  std::function<void(const CullingGroupEvent&)> onStateChanged;

  // The array stays the caller's and must outlive the group or the next call.
  void SetBoundingSpheres(const BoundingSphere* spheres, int capacity);
  void SetBoundingSphereCount(int count);
  int BoundingSphereCount() const { return _count; }
  // Distances at which the bands end, ascending; band i is below distances[i].
  void SetBoundingDistances(std::vector<float> distances) { _distances = std::move(distances); }
  const std::vector<float>& BoundingDistances() const { return _distances; }
  void SetDistanceReferencePoint(Transform* point);
  Transform* DistanceReferencePoint() const;

  bool IsVisible(int index) const;
  int GetDistance(int index) const;
  // Stops evaluating; the group stays but reports nothing more.
  void Dispose();
  bool IsDisposed() const { return _disposed; }

  // Recomputes every sphere's state and reports the changes; run by the renderer.
  void Evaluate();

 private:
  struct State {
    bool visible = false;
    int band = 0;
  };
  bool SphereInView(const BoundingSphere& sphere) const;

  Engine* _engine;
  const BoundingSphere* _spheres = nullptr;
  int _capacity = 0;
  int _count = 0;
  std::vector<float> _distances;
  Ref<SceneObject> _reference;
  std::vector<State> _states;
  bool _disposed = false;
};

}  // namespace engine

#pragma once

#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

// The scene parent that a spawn manager keeps for its objects: registered by a marker in the world scene,
// kept for the scene's layout; bodies are not placed under it.
class SpawnedObjectsRoot {
 public:
  void Set(engine::Transform* parent) {
    _root = parent ? engine::Ref<engine::SceneObject>(&parent->object()) : nullptr;
  }
  engine::Transform* Get() const { return _root ? &_root->transform() : nullptr; }

 private:
  engine::Ref<engine::SceneObject> _root;
};

// Placed in the world scene: hands its own transform to TManager's SetSpawnedObjectsParent when created.
template <class TManager>
class SpawnedObjectsParentMarker : public engine::Component {
 public:
  void Awake() override { Register(true); }
  // The manager may be created after this marker in the same scene.
  void Start() override { Register(false); }

 private:
  void Register(bool replace) {
    TManager* manager = TManager::Instance();
    if (manager && (replace || !manager->SpawnedObjectsParent()))
      manager->SetSpawnedObjectsParent(&transform());
  }
};

}  // namespace varnhold

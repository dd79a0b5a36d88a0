#pragma once

#include <typeindex>

#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/type_name.h"
#include "shared/util/logger.h"

namespace varnhold {

// Base of every manager: the first component of T to be created becomes the instance; later ones are
// reported and removed. The slot lives in the engine and empties itself when its object is destroyed.
template <class T>
class SceneSingleton : public engine::Component {
 public:
  // The registered component, or null when there is none or it has been destroyed.
  static T* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<T>();
  }

  // Finishes on the first step at which the instance exists; tests again once per frame.
  static engine::Routine WaitOnInstance() {
    while (!Instance()) co_yield engine::NextFrame{};
  }

  // The creation step; subclasses that override it run this first.
  void Awake() override {
    engine::SingletonSlots& slots = engine().singletons();
    // An instance on its way out (its scene unloaded by a single-mode load whose new scene is built in the
    // same step) makes room, or the game would be left without the manager once the old scene is gone.
    if (!slots.Get(typeid(T)) || Leaving(*slots.Get(typeid(T)))) {
      slots.Set(typeid(T), engine::Ref<engine::Component>(this));
      return;
    }
    if (ErrorOnDuplicate()) {
      Logger::Instance().LogError("Can only have one instance of singleton type " + engine::TypeName<T>() +
                                      " - Deleting this one :: " + object().name,
                                  true, false);
    }
    if (DestroyDuplicate()) {
      if (DestroySceneObject()) {
        engine().Destroy(&object());
      } else {
        engine().Destroy(this);
      }
    }
  }

 protected:
  virtual bool ErrorOnDuplicate() const { return _errorOnDuplicate; }
  virtual void SetErrorOnDuplicate(bool value) { _errorOnDuplicate = value; }
  virtual bool DestroySceneObject() const { return _destroySceneObject; }
  virtual void SetDestroySceneObject(bool value) { _destroySceneObject = value; }
  virtual bool DestroyDuplicate() const { return true; }

 private:
  static bool Leaving(const engine::Component& current) {
    if (current.IsDestroyPending() || !current.object().scene().isLoaded()) return true;
    for (const engine::SceneObject* o = &current.object(); o; o = o->parent()) {
      if (o->IsDestroyPending()) return true;
    }
    return false;
  }

  bool _errorOnDuplicate = true;
  bool _destroySceneObject = false;
};

}  // namespace varnhold

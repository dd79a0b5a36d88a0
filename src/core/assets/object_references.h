#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

// Names scene objects so that code can find them by name; every enabled component takes part.
class ObjectReferences : public engine::Component {
 public:
  struct Reference {
    std::string name;
    engine::Ref<engine::SceneObject> referencedObject;
  };

  std::vector<Reference> m_references;

  // The object of the first entry named exactly so, asking the enabled components in enabling order.
  static engine::SceneObject* FindReference(const std::string& name);
  template <class T>
  static T* FindReference(const std::string& name) {
    engine::SceneObject* o = FindReference(name);
    return o ? o->GetComponent<T>() : nullptr;
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  static std::vector<engine::Ref<ObjectReferences>>& Enabled();
};

}  // namespace varnhold

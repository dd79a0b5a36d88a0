#pragma once

#include <string_view>

#include "engine/scene_object.h"

namespace varnhold {

struct ObjectUtils {
  static engine::SceneObject* FindNameInChildren(engine::SceneObject& source, std::string_view name);
  // Source and its descendants, inactive ones included, parents before children: the first whose name
  // contains name, ignoring case.
  static engine::SceneObject* FindContainsNameInChildren(engine::SceneObject& source, std::string_view name);
  // Direct children only.
  static void SetChildrenActive(engine::SceneObject& obj, bool active);

  // Source or a descendant, inactive ones included.
  template <class T>
  static T* GetComponentInChildren(engine::SceneObject& source) {
    return source.GetComponentInChildren<T>(true);
  }
  // The ancestors only, nearest first; source itself is not examined.
  template <class T>
  static T* GetComponentInParent(engine::SceneObject& source) {
    for (engine::SceneObject* o = source.parent(); o; o = o->parent()) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
};

}  // namespace varnhold

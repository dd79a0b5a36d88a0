#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

struct BAT_NodeUtil {
  // A new empty object at the world origin, unrotated and unscaled, placed under parent keeping that
  // world placement.
  static engine::Transform& CreateChild(engine::Transform& parent, const std::string& name);
  // Ancestors of the node; -1 for none.
  static int NodeDepth(const engine::Transform* node);
  // Every T below the node (not on the node's own object), in hierarchy order.
  template <class T>
  static std::vector<T*> ListAllInChildren(const engine::Transform* node, bool includeInactive) {
    std::vector<T*> out;
    if (!node) return out;
    for (engine::SceneObject* child : node->object().children()) {
      for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
  }
};

// Authoring undo support; nothing at run time.
struct BAT_EdtUtil {
  static void Undo_RecordObject(engine::Object*, const std::string&) {}
};

}  // namespace varnhold

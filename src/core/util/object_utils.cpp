/*
 * Searches a scene object's tree by name through recursion, and switches an object's direct
 * children on or off.
 */
#include "core/util/object_utils.h"

#include "shared/text/text_utils.h"

namespace varnhold {

engine::SceneObject* ObjectUtils::FindNameInChildren(engine::SceneObject& source, std::string_view name) {
  return FindContainsNameInChildren(source, name);
}

engine::SceneObject* ObjectUtils::FindContainsNameInChildren(engine::SceneObject& source,
                                                             std::string_view name) {
  if (ContainsOrdinalIgnoreCase(source.name, name)) return &source;
  // Depth first: a match deep under the first child is returned before the second child itself is
  // looked at.
  for (engine::SceneObject* child : source.children()) {
    if (engine::SceneObject* found = FindContainsNameInChildren(*child, name)) return found;
  }
  return nullptr;
}

void ObjectUtils::SetChildrenActive(engine::SceneObject& obj, bool active) {
  for (engine::SceneObject* child : obj.children()) child->SetActive(active);
}

}  // namespace varnhold

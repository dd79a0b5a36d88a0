/*
 * Keeps one process-wide list of enabled components and searches it by name. Enabling appends,
 * disabling removes, and both also drop entries whose component has died.
 */
#include "core/assets/object_references.h"

#include <algorithm>

namespace varnhold {

std::vector<engine::Ref<ObjectReferences>>& ObjectReferences::Enabled() {
  static std::vector<engine::Ref<ObjectReferences>> list;
  return list;
}

engine::SceneObject* ObjectReferences::FindReference(const std::string& name) {
  for (const auto& component : Enabled()) {
    ObjectReferences* refs = component.get();
    if (!refs) continue;  // destroyed without being disabled (its engine went away)
    for (const auto& reference : refs->m_references) {
      // The first match decides: if its object is gone, the search does not go on to later entries
      // with the same name.
      if (reference.name == name) return reference.referencedObject.get();
    }
  }
  return nullptr;
}

void ObjectReferences::OnEnable() {
  auto& list = Enabled();
  std::erase_if(list, [](const auto& r) { return !r.alive(); });
  list.emplace_back(this);
}

void ObjectReferences::OnDisable() {
  auto& list = Enabled();
  std::erase_if(list, [this](const auto& r) { return !r.alive() || r.RawPointer() == this; });
}

}  // namespace varnhold

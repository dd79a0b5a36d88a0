/*
 * Ties a marker to the system that owns it: destroying the marker or its element takes it out of
 * that system's list and lookup, if it still has an owner.
 */
#include "hud/minimap/marker_element.h"

#include "engine/engine.h"
#include "hud/minimap/marker_system.h"

namespace varnhold {

Guid MarkerElement::Key() const {
  if (InstanceId != Guid() || !MapEntity) return InstanceId;
  return MapEntity->InstanceId;
}

void MarkerElement::DestroyElement() {
  if (_owner) _owner->Forget(*this);
  if (IconCreated() && CreatedIcon) engine().Destroy(&CreatedIcon->object());
  ForgetIcon();
  CachedPosition = {};
}

void MarkerElement::OnDestroy() {
  if (_owner) _owner->Forget(*this);
}

}  // namespace varnhold

/*
 * Reparents a canvas between this holder and its owner; both directions keep the local placement,
 * not the world one.
 */
#include "world/render/entity_ui_parent.h"

#include "engine/ui/widgets.h"

namespace varnhold {

void EntityUiParent::Attach(engine::Canvas& child) { child.transform().SetParent(&transform(), false); }

void EntityUiParent::Detach(engine::Canvas& child, engine::Transform& owner) {
  child.transform().SetParent(&owner, false);
}

}  // namespace varnhold

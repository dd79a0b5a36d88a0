/*
 * Switches a house between its roof and inside views by activating one group and deactivating the
 * other; the collider component forwards its calls to the house found above it.
 */
#include "world/scenery/show_hide_objects.h"

#include "engine/engine.h"

namespace varnhold {

namespace {

void SetAll(const std::vector<engine::Ref<engine::SceneObject>>& group, bool active) {
  for (const auto& o : group) {
    if (o) o->SetActive(active);
  }
}

}  // namespace

void ShowHideObjects::ShowRoof(bool show) {
  SetAll(HideOnCollideGroup, show);
  SetAll(ShowOnCollideGroup, !show);
}

void ShowHideObjects::Start() { ShowRoof(true); }

void ShowHideCollider::Start() {
  const int layer = engine().render().LayerNameToNumber(RoofLayer);
  if (layer >= 0) object().layer = layer;
  // The search starts at the parent and stops at the nearest house, so nested houses keep separate
  // roofs.
  for (engine::SceneObject* o = object().parent(); o; o = o->parent()) {
    if (auto* house = o->GetComponent<ShowHideObjects>()) {
      _showHideObjects = house;
      break;
    }
  }
}

void ShowHideCollider::ShowRoof(bool show) {
  if (_showHideObjects) _showHideObjects->ShowRoof(show);
}

}  // namespace varnhold

/*
 * Implements the attach point doubling and hands a skin material to the renderer on the same
 * object, if there is one.
 */
#include "entities/appearance/body_mesh_slot.h"

namespace varnhold {

void BodyMeshSlotLocation::DoubleScale() {
  engine::Transform& t = transform();
  // A scale of 1 becomes 2 and stops there; 0.5 becomes 1 and would double again on another call.
  if (t.localScale().x >= 2) return;
  t.SetLocalPosition(t.localPosition() * 2.f);
  t.SetLocalScale(t.localScale() * 2.f);
}

void SkinItem::SetSkin(const std::shared_ptr<engine::Material>& material) {
  if (auto* renderer = GetComponent<engine::Renderer>()) renderer->SetSharedMaterial(material);
}

}  // namespace varnhold

/*
 * Walks a scene's object tree from its roots and adds the snapping motion to objects whose scroll
 * view is exactly the base type.
 */
#include "client/scroll_snapping.h"

#include <typeinfo>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/panel_widgets.h"

namespace varnhold {

namespace {

void Visit(engine::SceneObject& o) {
  // Pinch-zoom views keep their own motion.
  for (engine::ScrollRect* scroll : o.GetComponents<engine::ScrollRect>()) {
    // The typeid test passes over derived scroll views, and the component test keeps a second pass
    // from adding the motion again.
    if (typeid(*scroll) == typeid(engine::ScrollRect) && !o.GetComponent<SnapScrollRectMotion>()) {
      o.AddComponent<SnapScrollRectMotion>();
      break;
    }
  }
  for (engine::SceneObject* child : o.children()) Visit(*child);
}

}  // namespace

void ScrollSnapping::AddTo(engine::Scene& scene) {
  for (engine::SceneObject* root : scene.RootObjects()) Visit(*root);
}

}  // namespace varnhold

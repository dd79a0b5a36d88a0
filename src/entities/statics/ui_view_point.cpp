/*
 * Lends this point to one UI transform at a time, then restores its old parent and local position;
 * its local rotation is reset to identity, not restored.
 */
#include "entities/statics/ui_view_point.h"

namespace varnhold {

void UiViewPoint::AddView(engine::Transform* view) {
  if (!view) return;
  _view = view;
  _oldParent = view->parent();
  _oldPosition = view->localPosition();
  view->SetParent(&transform(), true);
  view->SetRotation(engine::Quaternion::identity());
}

void UiViewPoint::RemoveView() {
  if (!_view) return;
  _view->SetParent(_oldParent, true);
  _view->SetLocalPosition(_oldPosition);
  _view->SetLocalRotation(engine::Quaternion::identity());
  _view = nullptr;
  _oldParent = nullptr;
  _oldPosition = {};
}

}  // namespace varnhold

/*
 * Scales the ToResize elements by one common factor so that they, the FixedSize elements and the
 * gaps fit this object's extent along the chosen axis. Start runs this once and then subscribes it
 * to the rect's dimension changes. OnDestroy unsubscribes from the rect remembered in _observed.
 */
#include "ui/framework/resize_ui_to_fit.h"

#include <algorithm>

namespace varnhold {

float ResizeUIToFit::Resize() {
  auto along = [this](const engine::RectTransform& r) {
    engine::Vector2 s = r.size();
    return CalculateAxis == Axis::X ? s.x : s.y;
  };
  auto* own = object().GetComponent<engine::RectTransform>();
  if (!own) return 1;
  float fixed = 0;
  for (auto& f : FixedSize) {
    if (f) fixed += along(*f);
  }
  float gaps = Spacing * static_cast<float>(static_cast<int>(FixedSize.size() + ToResize.size()) - 1);
  float available = along(*own) - (fixed + gaps);
  float needed = 0;
  for (auto& r : ToResize) {
    if (r) needed += along(*r);
  }
  // With 90 available and 100 needed the factor is 0.9. The clamp comes last, so 0.6 is raised to
  // the default MinScale of 0.8.
  float factor = needed > 0 && available < needed ? available / needed : 1.f;
  factor = std::clamp(factor, MinScale, MaxScale);
  for (auto& r : ToResize) {
    if (!r) continue;
    engine::Vector3 scale = r->transform().localScale();
    scale.x = factor;
    scale.y = factor;
    r->transform().SetLocalScale(scale);
  }
  return factor;
}

void ResizeUIToFit::Start() {
  Resize();
  if (auto* own = object().GetComponent<engine::RectTransform>()) {
    _observed = own;
    own->OnDimensionsChanged += engine::Delegate<void()>(this, &ResizeUIToFit::ResizeOnChange);
  }
}

void ResizeUIToFit::OnDestroy() {
  if (_observed) _observed->OnDimensionsChanged -= engine::Delegate<void()>(this, &ResizeUIToFit::ResizeOnChange);
}

}  // namespace varnhold

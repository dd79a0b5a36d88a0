/*
 * Computes layout rectangles from anchors, pivot and size delta against the nearest ancestor
 * rectangle or the screen, and reports size changes to listeners and descendants. What is stored
 * is the local position, whose reference point can move, so SetAnchors, SetPivot and SetSizeDelta
 * read the anchored position first, make the change and then write it back.
 */
#include "engine/ui/rect_transform.h"

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

RectTransform* RectTransform::parentRect() const {
  // Ancestors without a rectangle are skipped, so a plain grouping object between two rectangles
  // does not break the layout.
  for (SceneObject* p = object().parent(); p; p = p->parent()) {
    if (auto* r = p->GetComponent<RectTransform>()) return r;
  }
  return nullptr;
}

Vector2 RectTransform::ScreenSize() const {
  const UiSystem& ui = engine().ui();
  return {static_cast<float>(ui.screenWidth), static_cast<float>(ui.screenHeight)};
}

Vector2 RectTransform::ParentSize() const {
  if (RectTransform* p = parentRect()) return p->size();
  const Vector2 screen = ScreenSize();
  if (_screenScale == 1) return screen;
  // On a 1920 by 1080 screen with scale 2, a root's anchors span 960 by 540 units.
  return {screen.x / _screenScale, screen.y / _screenScale};
}

void RectTransform::SetScreenScale(float scale) {
  // Written as a negation so that NaN is refused too; ParentSize divides by this scale.
  if (!(scale > 0) || scale == _screenScale) return;
  const Vector2 before = size();
  _screenScale = scale;
  NotifyIfResized(before);
}

Vector2 RectTransform::AnchorReference() const {
  Rect parent;
  if (RectTransform* p = parentRect()) {
    parent = p->rect();
  } else {
    // A root rectangle stands on the screen itself, whatever its own scale.
    Vector2 s = ScreenSize();
    parent = Rect(0, 0, s.x, s.y);
  }
  // The pivot picks the point between the anchors: with anchors 0 and 1, pivot 0.5 and a parent
  // rect from -100 to 100, fx is 0.5 and the reference x is 0.
  float fx = _anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x;
  float fy = _anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y;
  return {parent.x + parent.width * fx, parent.y + parent.height * fy};
}

Vector2 RectTransform::anchoredPosition() const {
  Vector2 ref = AnchorReference();
  return {transform().localPosition().x - ref.x, transform().localPosition().y - ref.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Vector2 ref = AnchorReference();
  transform().SetLocalPosition({ref.x + position.x, ref.y + position.y, transform().localPosition().z});
}

Rect RectTransform::rect() const {
  Vector2 parent = ParentSize();
  // Anchors 0 to 1 under a 400 wide parent with a delta of -20 give a width of 380.
  float w = _sizeDelta.x + parent.x * (_anchorMax.x - _anchorMin.x);
  float h = _sizeDelta.y + parent.y * (_anchorMax.y - _anchorMin.y);
  return {-_pivot.x * w, -_pivot.y * h, w, h};
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Vector2 position = anchoredPosition();
  Vector2 before = size();
  _anchorMin = min;
  _anchorMax = max;
  SetAnchoredPosition(position);
  NotifyIfResized(before);
}

void RectTransform::SetPivot(Vector2 pivot) {
  Vector2 position = anchoredPosition();
  _pivot = pivot;
  SetAnchoredPosition(position);
}

void RectTransform::SetSizeDelta(Vector2 size) {
  Vector2 position = anchoredPosition();
  Vector2 before = this->size();
  _sizeDelta = size;
  SetAnchoredPosition(position);
  NotifyIfResized(before);
}

void RectTransform::Stretch() {
  _pivot = {.5f, .5f};
  _sizeDelta = {};
  Vector2 before = size();
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  SetAnchoredPosition({0, 0});
  NotifyIfResized(before);
}

void RectTransform::NotifyIfResized(Vector2 before) {
  Vector2 now = size();
  // Remembered even when nothing changed, since PropagateResize takes it as the child's earlier
  // size.
  _lastSize = now;
  if (now == before) return;
  OnDimensionsChanged.Invoke();
  PropagateResize();
}

void RectTransform::PropagateResize() {
  // Stretched children follow their parent's size; their positions keep their anchored offsets.
  for (SceneObject* child : object().children()) {
    for (RectTransform* r : child->GetComponentsInChildren<RectTransform>(true)) {
      // The search also finds deeper descendants; those under another rectangle are left to that
      // one, which passes the change on if its own size changed.
      if (r->parentRect() != this) continue;
      // The parent has already changed here, so size() would give the new value; _lastSize holds
      // the old one.
      Vector2 before = r->_lastSize;
      r->NotifyIfResized(before);
    }
  }
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  for (auto& c : corners) c = transform().TransformPoint(c);
  return corners;
}

RectTransform& RectOf(SceneObject& object) {
  if (auto* r = object.GetComponent<RectTransform>()) return *r;
  return object.AddComponent<RectTransform>();
}

}  // namespace engine

#pragma once

#include <array>

#include "engine/event.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

// The layout rectangle of a UI object. The anchors are fractions of the parent rectangle; with both
// anchors equal the size is sizeDelta, with stretched anchors sizeDelta is added to the anchored span.
// The object's local position is the anchored position measured from the anchor reference point.
class RectTransform : public Component {
 public:
  Vector2 anchorMin() const { return _anchorMin; }
  Vector2 anchorMax() const { return _anchorMax; }
  Vector2 pivot() const { return _pivot; }
  Vector2 sizeDelta() const { return _sizeDelta; }
  Vector2 anchoredPosition() const;

  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 pivot);
  void SetSizeDelta(Vector2 size);
  void SetAnchoredPosition(Vector2 position);
  // Stretch over the whole parent (anchors (0,0)-(1,1), no size delta, centred).
  void Stretch();
  // With equal anchors: the size itself.
  void SetSize(Vector2 size) { SetSizeDelta(size); }

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Bottom-left, top-left, top-right, bottom-right, in world space.
  std::array<Vector3, 4> GetWorldCorners() const;
  std::array<Vector3, 4> GetLocalCorners() const;

  // The nearest ancestor's rectangle; without one, the screen.
  RectTransform* parentRect() const;

  // Screen pixels per unit of a rectangle with no parent rectangle (a root canvas's, set as its canvas is
  // laid out): it spans the screen divided by it. Anchored positions stay in screen pixels.
  float screenScale() const { return _screenScale; }
  void SetScreenScale(float scale);

  // Raised when the rectangle's size changes (own size delta, anchors, or the parent's size).
  Event<> OnDimensionsChanged;

 private:
  void NotifyIfResized(Vector2 before);
  void PropagateResize();
  Vector2 ParentSize() const;
  Vector2 ScreenSize() const;
  Vector2 AnchorReference() const;  // in the parent's local space

  Vector2 _anchorMin{.5f, .5f}, _anchorMax{.5f, .5f}, _pivot{.5f, .5f}, _sizeDelta{};
  Vector2 _lastSize{};
  float _screenScale = 1;
};

// The rectangle of an object: its RectTransform, added when missing.
RectTransform& RectOf(SceneObject& object);

}  // namespace engine

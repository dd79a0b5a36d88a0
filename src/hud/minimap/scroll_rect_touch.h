#pragma once

#include "engine/math_types.h"
#include "engine/ui/widgets.h"
#include "ui/maps/iminimap_system.h"

namespace engine {
class RectTransform;
}

namespace varnhold {

// The world map's scroll area: a two-finger pinch zooms about the point between the fingers, the content's
// scale eases towards the zoom asked for, and the map does not pan while fingers pinch nor until every
// finger is lifted. The map registry sets the zoom range of every such view.
class ScrollRectTouch : public engine::ScrollRect, public IScrollRectZoom {
 public:
  static constexpr float ScaleTolerance = 0.001f;

  float MinZoom = 0.5f;
  float MaxZoom = 2.5f;
  float ZoomLerpSpeed = 10;
  float CurrentZoom = 1;

  float GetMinZoom() const override { return MinZoom; }
  float GetMaxZoom() const override { return MaxZoom; }
  void SetZoomRange(float minZoom, float maxZoom) override {
    MinZoom = minZoom;
    MaxZoom = maxZoom;
  }
  // At once: the scale jumps to the clamped zoom and the content's pivot goes back to its first one.
  void SetZoom(float zoom) override;
  // Changes the pivot and moves the rectangle back so that nothing moves on screen.
  static void SetPivot(engine::RectTransform* rect, engine::Vector2 pivot);
  void SetContentAnchoredPosition(engine::Vector2 position) override;
  // Between two screen points, in the content's own units.
  float Distance(engine::Vector2 p1, engine::Vector2 p2) const;

  bool IsPinching() const { return _isPinching; }
  bool IsPanBlocked() const { return _blockPan; }
  // The content's pivot when the view was set up.
  engine::Vector2 StartContentPivot() const { return _startContentPivot; }
  // Takes the content's pivot as the one zooming returns to; run when the content is given after creation.
  void RememberContentPivot();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // False, with nothing started, while the two fingers still touch at one point.
  bool StartPinch(engine::Vector2 a, engine::Vector2 b);
  engine::Vector2 ToContent(engine::Vector2 screen) const;

  bool _isPinching = false;
  float _startPinchDist = 0;
  float _startPinchZoom = 0;
  bool _blockPan = false;
  engine::Vector2 _startContentPivot{0.5f, 0.5f};
};

}  // namespace varnhold

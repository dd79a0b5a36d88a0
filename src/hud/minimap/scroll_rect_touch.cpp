/*
 * Turns two-finger touches into a zoom of the scroll content. Update measures the pinch and sets
 * CurrentZoom, then eases the content's scale towards it, with or without fingers down. StartPinch
 * records the distance and zoom the pinch is measured from and puts the pivot between the fingers,
 * so that later scaling grows around that point. _blockPan outlasts the pinch and makes
 * SetContentAnchoredPosition ignore moves.
 */
#include "hud/minimap/scroll_rect_touch.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

void ScrollRectTouch::Awake() {
  RememberContentPivot();
  engine().input().multiTouchEnabled = true;
  if (MenuManager* menus = MenuManager::Instance()) menus->ScrollRectTouchs.emplace_back(this);
}

void ScrollRectTouch::OnDestroy() {
  if (MenuManager* menus = MenuManager::Instance()) {
    std::erase_if(menus->ScrollRectTouchs,
                  [this](const engine::Ref<engine::Component>& c) { return c.RawPointer() == this; });
  }
}

void ScrollRectTouch::RememberContentPivot() {
  if (content) _startContentPivot = content->pivot();
}

engine::Vector2 ScrollRectTouch::ToContent(engine::Vector2 screen) const {
  engine::Vector2 local{};
  if (content) engine::UiGeometry::ScreenPointToLocalPointInRectangle(*content, screen, nullptr, local);
  return local;
}

float ScrollRectTouch::Distance(engine::Vector2 p1, engine::Vector2 p2) const {
  const engine::Vector2 a = ToContent(p1), b = ToContent(p2);
  return engine::Vector2{a.x - b.x, a.y - b.y}.magnitude();
}

void ScrollRectTouch::Update() {
  const auto& touches = engine().input().touches();
  if (touches.size() == 2) {
    // Two fingers never pan, even before they have parted far enough to pinch.
    _blockPan = true;
    if (!_isPinching) _isPinching = StartPinch(touches[0].position, touches[1].position);
    if (_isPinching) {
      const float d = Distance(touches[0].position, touches[1].position);
      const float zoomNow = content ? content->transform().localScale().x : 1;
      // Distance is in content units and shrinks as the content grows; multiplying by the present
      // scale cancels that, so the easing does not feed back into the zoom. From zoom 1, fingers
      // going from 200 to 300 apart ask for 1.5.
      CurrentZoom = std::clamp(_startPinchZoom * (d * zoomNow / _startPinchDist), MinZoom, MaxZoom);
    }
  } else {
    _isPinching = false;
    if (touches.empty()) _blockPan = false;
  }
  if (content && std::fabs(content->transform().localScale().x - CurrentZoom) > ScaleTolerance) {
    // The cap at 1 lets a long frame land on the zoom instead of overshooting it; at speed 10 a
    // frame of 0.02 s covers a fifth of the gap.
    const float t = std::clamp(ZoomLerpSpeed * engine().time().deltaTime, 0.f, 1.f);
    content->transform().SetLocalScale(
        engine::Vector3::Lerp(content->transform().localScale(), {CurrentZoom, CurrentZoom, CurrentZoom}, t));
  }
}

bool ScrollRectTouch::StartPinch(engine::Vector2 a, engine::Vector2 b) {
  const float scale = content ? content->transform().localScale().x : 1;
  const float start = Distance(a, b) * scale;
  if (!(start > 0)) return false;
  _startPinchDist = start;
  _startPinchZoom = CurrentZoom;
  if (content) {
    const engine::Vector2 m = ToContent({(a.x + b.x) / 2, (a.y + b.y) / 2});
    const engine::Vector2 size = content->size();
    const engine::Vector2 pivot = content->pivot();
    if (size.x > 0 && size.y > 0) {
      // The midpoint is counted from the pivot, so the pivot's own offset is added first: pivot
      // 0.5, width 1000 and m.x 100 give 0.6.
      SetPivot(content, {(pivot.x * size.x + m.x) / size.x, (pivot.y * size.y + m.y) / size.y});
    }
  }
  _blockPan = true;
  return true;
}

void ScrollRectTouch::SetZoom(float zoom) {
  CurrentZoom = std::clamp(zoom, MinZoom, MaxZoom);
  if (!content) return;
  // The scale goes first because SetPivot reads it to work out its shift.
  content->transform().SetLocalScale({CurrentZoom, CurrentZoom, CurrentZoom});
  SetPivot(content, _startContentPivot);
}

void ScrollRectTouch::SetPivot(engine::RectTransform* rect, engine::Vector2 pivot) {
  if (!rect) return;
  const engine::Vector2 size = rect->size();
  const engine::Vector2 delta{rect->pivot().x - pivot.x, rect->pivot().y - pivot.y};
  const float s = rect->transform().localScale().x;
  rect->SetPivot(pivot);
  engine::Vector3 at = rect->transform().localPosition();
  // Moving the pivot from 0.5 to 0.6 at width 1000 and scale 2 makes delta -0.1 and adds 200 to
  // the position, as far as the pivot moved.
  at.x -= s * size.x * delta.x;
  at.y -= s * size.y * delta.y;
  rect->transform().SetLocalPosition(at);
}

void ScrollRectTouch::SetContentAnchoredPosition(engine::Vector2 position) {
  if (_isPinching || _blockPan) return;
  engine::ScrollRect::SetContentAnchoredPosition(position);
}

}  // namespace varnhold

/*
 * Places the tutorial's highlight overlay on a target element, and drives a highlight icon whose
 * state is kept in the stored settings. For the icon, OnLocalPlayerSpawned loads the stored state
 * first; events then go through SetState, which saves and redraws only when the state really
 * changes.
 */
#include "ui/framework/highlights.h"

#include <algorithm>

#include "engine/engine.h"
#include "shared/util/logger.h"

namespace varnhold {

// An 80 by 50 element gets an 80 by 80 circle, or exactly 80 by 50 as a rectangle.
engine::Vector2 UiHighlight::GetNewSizeDelta(float width, float height, HighlightShape shape) {
  if (shape == HighlightShape::Rectangle) return {width, height};
  const float side = std::max(width, height);
  return {side, side};
}

namespace {

void PlaceAt(engine::RectTransform* rect, engine::Vector2 screen, engine::Vector2 size) {
  if (!rect) return;
  rect->transform().SetPosition({screen.x, screen.y, 0});
  rect->SetSizeDelta(size);
}

void Show(engine::SceneObject* o, bool show) {
  if (o) o->SetActive(show);
}

}  // namespace

void UiHighlight::InitHighlight(const HighlightableData& data) {
  if (!data.RectTransform) {
    Logger::Instance().LogError("Nothing to highlight");
    return;
  }
  const engine::Vector2 size = data.RectTransform->size();
  const engine::Vector3 world = data.RectTransform->transform().position();
  const engine::Vector2 screen = engine::UiGeometry::WorldToScreenPoint(nullptr, world);
  const engine::Vector2 highlightSize = GetNewSizeDelta(size.x, size.y, data.HighlightShape);
  PlaceAt(Mask, screen, highlightSize);
  PlaceAt(ArrowsContainer, screen, highlightSize);

  // The tap area may differ from the highlighted element, so the blockers get their own position
  // and size; without one they are not moved.
  if (const engine::RectTransform* tap = data.TapAreaRectTransform) {
    const engine::Vector2 tapSize = tap->size();
    PlaceAt(BlockersContainer, engine::UiGeometry::WorldToScreenPoint(nullptr, tap->transform().position()),
            GetNewSizeDelta(tapSize.x, tapSize.y, data.HighlightShape));
  }

  // Arrows and frames are set on or off each time, so none from an earlier highlight stays on;
  // None turns all four arrows off.
  Show(AboveArrow, data.HighlightArrowType == HighlightArrowType::Above);
  Show(BelowArrow, data.HighlightArrowType == HighlightArrowType::Below);
  Show(LeftArrow, data.HighlightArrowType == HighlightArrowType::Left);
  Show(RightArrow, data.HighlightArrowType == HighlightArrowType::Right);
  Show(CircleHighlight, data.HighlightShape == HighlightShape::Circle);
  Show(RectangleHighlight, data.HighlightShape == HighlightShape::Rectangle);
  if (MaskImage) MaskImage->sprite = data.HighlightShape == HighlightShape::Circle ? CircleMaskSprite : RectangleMaskSprite;
}

// ---- persistent highlight ------------------------------------------------------------------------

std::vector<LocalPlayerWidget::Subscription> PersistentHighlightView::LocalPlayerSubscriptions() {
  return {{_eventType, EventAction<IEventData>(this, &PersistentHighlightView::OnHighlightEvent)}};
}

void PersistentHighlightView::OnLocalPlayerSpawned(INetworkEntity&) {
  engine::KeyValueStore& prefs = engine().prefs();
  // A missing key is not the same as a stored 0: both hide the icon, but only a stored state makes
  // a single-use highlight refuse to show.
  if (prefs.HasKey(_playerPrefKey)) {
    _currentState = prefs.GetInt(_playerPrefKey) == 1 ? State::Show : State::Hide;
    _keyExists = true;
  } else {
    _currentState = State::Hide;
    _keyExists = false;
  }
  ApplyIcon();
}

void PersistentHighlightView::OnHighlightEvent(const std::shared_ptr<IEventData>& data) {
  // An event without data counts as a request to show; data of another type is ignored.
  if (!data) {
    SetState(State::Show);
    return;
  }
  auto* highlight = dynamic_cast<PersistentHighlightEventData*>(data.get());
  if (!highlight) return;
  SetState(highlight->HighlightState == PersistentHighlightState::Show ? State::Show : State::Hide);
}

void PersistentHighlightView::SetState(State state) {
  if (state == _currentState) return;
  // The first Show of a single-use highlight stores 1 and a later Hide stores 0; from then on the
  // stored key blocks another Show. A stored 1 still shows the icon on loading, which does not
  // pass through here.
  if (state == State::Show && _singleUse && _keyExists) return;
  _currentState = state;
  engine().prefs().SetInt(_playerPrefKey, state == State::Show ? 1 : 0);
  engine().prefs().Save();
  ApplyIcon();
  _keyExists = true;
}

void PersistentHighlightView::ApplyIcon() {
  if (_highlightIcon) _highlightIcon->SetActive(_currentState == State::Show);
}

}  // namespace varnhold

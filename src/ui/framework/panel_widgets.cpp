/*
 * Plays panel in and out animations, feeds circular masks their centre and size, fades a black
 * image over the scene, and settles or centres scroll views. These parts work independently,
 * except that both masks share the helpers for the squared radius and the local centre. The
 * components collect what they need in Awake or Start and then react to calls, tween completions,
 * routines or frame updates. Completions that may outlive their component hold it through a Ref
 * and test it before use.
 */
#include "ui/framework/panel_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace varnhold {

// ---- panel animation ---------------------------------------------------------------------------

void UiPanelAnimationController::Awake() {
  // The map copies the two pointers, so both animations must be assigned before Awake;
  // PlayAnimation does not see later changes to the fields.
  _animationTypeToAnimation = {{AnimationType::Out, _outAnimation}, {AnimationType::In, _inAnimation}};
  for (engine::TweenAnimation* a : {_outAnimation, _inAnimation}) {
    if (a) a->onComplete.AddListener(engine::Event<>::Handler(this, &UiPanelAnimationController::OnAnimationComplete));
  }
  if (_hideCanvasOnOut) {
    _canvas = GetComponent<engine::Canvas>();
    // The panel starts in its out state, so the canvas stays off until the first In.
    if (_canvas) _canvas->SetEnabled(false);
  }
}

void UiPanelAnimationController::PlayAnimation(AnimationType animationType, std::function<void()> onComplete) {
  if (animationType == AnimationType::In) {
    // The canvas has to be on before the In animation starts, or the movement would not be seen.
    if (_hideCanvasOnOut && _canvas) _canvas->SetEnabled(true);
    _onComplete = std::move(onComplete);
  } else {
    engine::Ref<UiPanelAnimationController> self(this);
    // The canvas goes off only when the Out animation has ended, and before the caller's
    // completion runs. That completion may therefore play In again without the canvas being
    // switched off after it.
    _onComplete = [self, onComplete = std::move(onComplete)] {
      if (self && self->_hideCanvasOnOut && self->_canvas) self->_canvas->SetEnabled(false);
      if (onComplete) onComplete();
    };
  }
  // A request while the other way is still playing turns the panel round: that one stops where it is, so
  // the two never move the panel at once and the last request is the one that ends.
  engine::TweenAnimation* wanted = nullptr;
  for (const auto& [type, animation] : _animationTypeToAnimation) {
    if (type == animationType) {
      wanted = animation;
    } else if (animation && animation->IsPlaying()) {
      animation->Pause();
    }
  }
  // Already on its way: it goes on, and ends with the new completion.
  if (wanted && !wanted->IsPlaying()) wanted->Restart(true);
}

bool UiPanelAnimationController::IsPlaying() const {
  return (_outAnimation && _outAnimation->IsPlaying()) || (_inAnimation && _inAnimation->IsPlaying());
}

void UiPanelAnimationController::OnAnimationComplete() {
  if (_onComplete) {
    // Runs a copy, because the completion may call PlayAnimation, which replaces _onComplete while
    // it is still running.
    auto action = _onComplete;
    action();
  }
}

// ---- masks -------------------------------------------------------------------------------------

namespace {

float HalfSmallerSideSquared(const engine::RectTransform& rect) {
  const engine::Vector2 size = rect.size();
  // Half the shorter side keeps the circle inside the rectangle: 200 by 120 gives 60, returned as
  // 3600.
  const float half = std::min(size.x, size.y) / 2;
  return half * half;
}

engine::Vector4 CenterIn(const engine::RectTransform& space, const engine::Transform& of) {
  const engine::Vector3 world = of.position();
  engine::Vector2 local{};
  // The world position is used directly as a screen point, with no camera given. If the conversion
  // writes nothing, the centre stays at 0, 0.
  engine::UiGeometry::ScreenPointToLocalPointInRectangle(space, {world.x, world.y}, nullptr, local);
  return {local.x, local.y, 0, 0};
}

}  // namespace

void UiMask::Start() {
  _waitForSeconds = 1;
  Restart();
}

void UiMask::Restart() {
  // Without this stop the old loop would go on beside the new one and refresh twice as often.
  if (_updateRoutine) StopRoutine(_updateRoutine);
  _updateRoutine = StartRoutine(UpdateRoutine());
}

engine::Routine UiMask::UpdateRoutine() {
  while (true) {
    // The refresh comes before the wait, so a restart also refreshes at once.
    if (object().GetComponent<engine::RectTransform>()) ForceRefresh();
    co_yield engine::WaitSeconds{_waitForSeconds};
  }
}

void UiMask::ChangeUpdateFrequency(float seconds) {
  if (!isActiveAndEnabled()) return;
  _waitForSeconds = seconds;
  // A wait already begun keeps its old length, so the loop is restarted instead of left to pick up
  // the new interval.
  Restart();
}

void UiMask::ForceRefresh() {
  auto* own = object().GetComponent<engine::RectTransform>();
  if (!own || !UiMaskMaterial || !canvas) return;
  // Counts only the refreshes that reach the material, not calls that returned above.
  ++_refreshes;
  UiMaskMaterial->SetFloat("_RadiusSquared", HalfSmallerSideSquared(*own));
  UiMaskMaterial->SetVector("_Center", CenterIn(*canvas, transform()));
}

void CircleMask::Start() {
  _rectTransform = &engine::RectOf(object());
  _rectTransform->OnDimensionsChanged.AddListener(engine::Event<>::Handler(this, &CircleMask::OnDimensionsChanged));
  _listening = true;
  StartRoutine(RefreshWhenBuilt());
}

void CircleMask::OnDestroy() {
  // _listening is set only in Start, so an object destroyed before then has nothing to remove. The
  // handler is built from the same object and method as the one added, which is how the two are
  // matched.
  if (_listening && _rectTransform && !_rectTransform->IsDestroyed()) {
    _rectTransform->OnDimensionsChanged.RemoveListener(engine::Event<>::Handler(this, &CircleMask::OnDimensionsChanged));
  }
  _listening = false;
}

void CircleMask::OnDimensionsChanged() {
  if (isActiveAndEnabled()) StartRoutine(RefreshWhenBuilt());
}

engine::Routine CircleMask::RefreshWhenBuilt() {
  // A size change can arrive in the middle of a rebuild, so size and position are read only once
  // layout and graphics have both finished.
  auto built = engine::WaitWhile{[] {
    return engine::UiGeometry::IsRebuildingLayout() || engine::UiGeometry::IsRebuildingGraphics();
  }};
  co_yield built;
  ForceRefresh();
}

void CircleMask::ForceRefresh() {
  if (!_image) _image = GetComponent<engine::Image>();
  if (!_rectTransform) _rectTransform = &engine::RectOf(object());
  if (!_maskTransform) {
    engine::Canvas* root = nullptr;
    // The walk goes on to the top of the hierarchy, so the outermost canvas wins over nested ones.
    for (engine::SceneObject* o = &object(); o; o = o->parent()) {
      if (auto* c = o->GetComponent<engine::Canvas>()) root = c;
    }
    if (root) _maskTransform = &engine::RectOf(root->object());
  }
  if (!_image || !_maskTransform) return;
  // A material already on the image is kept and written to; a new one is made only when there is
  // none.
  if (!_image->material) _image->material = std::make_shared<engine::Material>("CircleMask");
  engine::Material& m = *_image->material;
  m.SetFloat("_Radius", Radius);
  m.SetFloat("_AntiAliasThreshold", AntiAliasThreshold);
  m.SetFloat("_RadiusSquared", HalfSmallerSideSquared(*_rectTransform));
  m.SetVector("_Center", CenterIn(*_maskTransform, transform()));
}

// ---- scene fade --------------------------------------------------------------------------------

void SceneFadeView::Awake() {
  _blackImage = GetComponent<engine::Image>();
  if (_blackImage) _blackImage->SetEnabled(true);
  SetAsOpaque();
}

void SceneFadeView::SetAsOpaque() {
  if (_blackImage) {
    _blackImage->color.a = 1;
    _blackImage->object().SetActive(true);
  }
  _fadeState = FadeState::Opaque;
}

void SceneFadeView::FadeOut(bool instant) {
  // A call during a fade or on a black screen does nothing, so a running fade in is not turned
  // round.
  if (_fadeState != FadeState::Transparent) return;
  if (instant || !_blackImage) {
    SetAsOpaque();
    return;
  }
  _fadeState = FadeState::Fading;
  _blackImage->object().SetActive(true);
  engine::Ref<SceneFadeView> self(this);
  _tween = engine().tweens().Fade(*_blackImage, 1, kFadeSeconds).OnComplete([self] {
    if (self) self->_fadeState = FadeState::Opaque;
  });
}

void SceneFadeView::FadeIn() {
  // Killed first, so that a fade still running does not go on changing the alpha that is set to
  // black next.
  _tween.Kill(false);
  SetAsOpaque();
  if (!_blackImage) return;
  _fadeState = FadeState::Fading;
  engine::Ref<SceneFadeView> self(this);
  _tween = engine().tweens().Fade(*_blackImage, 0, kFadeSeconds).OnComplete([self] {
    if (!self) return;
    self->_fadeState = FadeState::Transparent;
    // The invisible image is switched off instead of staying in the scene at alpha 0; SetAsOpaque
    // and FadeOut switch it on again.
    if (self->_blackImage) self->_blackImage->object().SetActive(false);
  });
}

// ---- scrolling ---------------------------------------------------------------------------------

void SnapScrollRectMotion::Awake() {
  _scrollRect = GetComponent<engine::ScrollRect>();
  if (_scrollRect) _scrollRect->scrollSensitivity = 0.5f;
}

void SnapScrollRectMotion::Update() {
  if (!_scrollRect) return;
  const engine::Vector2 v = _scrollRect->velocity;
  const float squared = v.x * v.x + v.y * v.y;
  // Threshold is compared with the squared speed, so the default 10000 means a speed of 100. A
  // velocity of (60, 70) gives 8500 and stops, while (80, 70) gives 11300 and goes on.
  if (squared > 0 && squared < Threshold) _scrollRect->StopMovement();
}

namespace {

engine::RectTransform& ViewRect(engine::ScrollRect& scrollRect) {
  return scrollRect.viewport ? *scrollRect.viewport : engine::RectOf(scrollRect.object());
}

}  // namespace

engine::Bounds UiExtensions::TransformBoundsTo(const engine::RectTransform& to, const engine::RectTransform* rect) {
  engine::Bounds bounds;
  if (!rect) return bounds;
  auto corners = rect->GetWorldCorners();
  // Starts from a real corner, as starting from zero would stretch the box to the origin.
  // Converting each corner separately gives a rotated rectangle a box that encloses it.
  engine::Vector3 min = to.transform().InverseTransformPoint(corners[0]);
  engine::Vector3 max = min;
  for (const auto& c : corners) {
    const engine::Vector3 p = to.transform().InverseTransformPoint(c);
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  bounds.SetMinMax(min, max);
  return bounds;
}

float UiExtensions::NormalizeScrollDistance(engine::ScrollRect& scrollRect, int axis, float distance) {
  engine::RectTransform& view = ViewRect(scrollRect);
  const engine::Bounds content = TransformBoundsTo(view, scrollRect.content);
  const float contentSize = axis == 0 ? content.size().x : content.size().y;
  const float viewSize = axis == 0 ? view.size().x : view.size().y;
  // The range is how far the content can travel. Content of 1000 in a view of 400 gives 600, so a
  // distance of 150 becomes 0.25. A range of 0 is caught below, before the division.
  const float range = contentSize - viewSize;
  if (range == 0 || !std::isfinite(range)) return 0;
  return distance / range;
}

void UiExtensions::ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform* target) {
  engine::RectTransform& view = ViewRect(scrollRect);
  const engine::Bounds bounds = TransformBoundsTo(view, target);
  const engine::Vector2 viewCenter = view.rect().center();
  // The offset runs from the target to the view's centre. A target 150 below the centre gives y
  // +150; with a range of 600 a vertical position of 0.5 becomes 0.5 - 0.25 = 0.25. The clamp
  // keeps targets near an edge from scrolling past the end.
  const engine::Vector2 offset{viewCenter.x - bounds.center.x, viewCenter.y - bounds.center.y};
  const float vertical =
      std::clamp(scrollRect.verticalNormalizedPosition() - NormalizeScrollDistance(scrollRect, 1, offset.y), 0.f, 1.f);
  const float horizontal =
      std::clamp(scrollRect.horizontalNormalizedPosition() - NormalizeScrollDistance(scrollRect, 0, offset.x), 0.f, 1.f);
  scrollRect.SetNormalizedPosition({horizontal, vertical});
}

}  // namespace varnhold

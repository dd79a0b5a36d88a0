#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/anim/tween.h"
#include "engine/anim/tween_animation.h"
#include "engine/math_types.h"
#include "engine/render/material.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace varnhold {

enum class AnimationType { Out = 0, In = 1 };

// A panel that plays its authored in or out animation; with _hideCanvasOnOut its canvas is off while out.
class UiPanelAnimationController : public engine::Component {
 public:
  engine::TweenAnimation* _outAnimation = nullptr;
  engine::TweenAnimation* _inAnimation = nullptr;
  bool _hideCanvasOnOut = true;

  void Awake() override;
  void PlayAnimation(AnimationType animationType, std::function<void()> onComplete = nullptr);
  // Either animation on its way.
  bool IsPlaying() const;
  void OnAnimationComplete();

 private:
  std::map<AnimationType, engine::TweenAnimation*> _animationTypeToAnimation;
  std::function<void()> _onComplete;
  engine::Canvas* _canvas = nullptr;
};

// A circular mask drawn by a material: the radius from the mask's own rectangle, the centre in the
// canvas rectangle's space, refreshed on an interval.
class UiMask : public engine::Component {
 public:
  std::shared_ptr<engine::Material> UiMaskMaterial;
  engine::RectTransform* canvas = nullptr;

  void Start() override;
  // Only while active and enabled: a new interval, and a refresh at once.
  void ChangeUpdateFrequency(float seconds);
  void ForceRefresh();
  float UpdateInterval() const { return _waitForSeconds; }
  int Refreshes() const { return _refreshes; }

 private:
  engine::Routine UpdateRoutine();
  void Restart();
  float _waitForSeconds = 1;
  engine::RoutineHandle _updateRoutine;
  int _refreshes = 0;
};

// A circular cut-out on the image of its object, in the root canvas's space.
class CircleMask : public engine::Component {
 public:
  float Radius = 1;
  float AntiAliasThreshold = 0.75f;

  void Start() override;
  void OnDestroy() override;
  void ForceRefresh();

 private:
  engine::Routine RefreshWhenBuilt();
  void OnDimensionsChanged();
  engine::RectTransform* _maskTransform = nullptr;
  engine::Image* _image = nullptr;
  engine::RectTransform* _rectTransform = nullptr;
  bool _listening = false;
};

// The black full-screen image faded in and out around map loads.
class SceneFadeView : public engine::Component {
 public:
  enum class FadeState { Opaque = 0, Fading = 1, Transparent = 2 };
  static constexpr float kFadeSeconds = 0.25f;

  void Awake() override;
  void SetAsOpaque();
  // Only from transparent.
  void FadeOut(bool instant);
  // Always from black.
  void FadeIn();
  FadeState State() const { return _fadeState; }

 private:
  engine::Image* _blackImage = nullptr;
  FadeState _fadeState = FadeState::Opaque;
  engine::Tween _tween;
};

// Stops the slow end of a scroll's inertia so it settles at once.
class SnapScrollRectMotion : public engine::Component {
 public:
  float Threshold = 10000;
  void Awake() override;
  void Update() override;

 private:
  engine::ScrollRect* _scrollRect = nullptr;
};

struct UiExtensions {
  // Scrolls so that the target's centre comes to the centre of the view, within the scroll's ends.
  static void ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform* target);
  // The bounds of the rectangle's world corners in the space of `to`; empty for none.
  static engine::Bounds TransformBoundsTo(const engine::RectTransform& to, const engine::RectTransform* rect);
  // A distance in the view's space as a change of normalised position along the axis (0 x, 1 y); 0 when
  // the content does not outgrow the view.
  static float NormalizeScrollDistance(engine::ScrollRect& scrollRect, int axis, float distance);
};

}  // namespace varnhold

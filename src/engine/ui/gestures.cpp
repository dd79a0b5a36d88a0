/*
 * Feeds one frame's injected taps, pan and scale to the registered gesture recognisers. The Inject
 * calls collect input, Dispatch turns it into state reports, and EndFrame clears it, so they
 * belong in that order within a frame. A pan or scale lasts over several frames and ends at the
 * first Dispatch that finds no input for it.
 */
#include "engine/ui/gestures.h"

#include <algorithm>

#include "engine/kept_storage.h"

namespace engine {

void GestureHost::AddGesture(std::shared_ptr<GestureRecognizer> gesture) {
  if (!gesture || HasGesture(gesture.get())) return;
  _gestures.push_back(std::move(gesture));
}

void GestureHost::RemoveGesture(const std::shared_ptr<GestureRecognizer>& gesture) {
  std::erase(_gestures, gesture);
}

bool GestureHost::HasGesture(const GestureRecognizer* gesture) const {
  return std::any_of(_gestures.begin(), _gestures.end(), [&](const auto& g) { return g.get() == gesture; });
}

void GestureHost::InjectTap(Vector2 screen) {
  _taps.push_back(screen);
  // The id is the position in this frame's list: 0 for the first touch, 1 for the next.
  _touches.push_back({static_cast<int>(_touches.size()), screen});
}

void GestureHost::InjectPan(Vector2 screen, Vector2 delta) {
  // Replaces an earlier pan of the same frame, while taps add up.
  _pan = {screen, delta};
  _touches.push_back({static_cast<int>(_touches.size()), screen});
}

void GestureHost::InjectScale(Vector2 focus, float scaleMultiplier) {
  _scale = {focus, scaleMultiplier};
  const Vector2 spread{50, 0};
  // Stands for two fingers around the focus: (200, 100) gives touches at (150, 100) and (250,
  // 100).
  _touches.push_back({static_cast<int>(_touches.size()), focus - spread});
  _touches.push_back({static_cast<int>(_touches.size()), focus + spread});
}

template <class T, class F>
void GestureHost::Each(F f) {
  // A handler may add or remove recognisers: walk a snapshot, skipping those removed meanwhile.
  thread_local std::vector<std::shared_ptr<GestureRecognizer>> kept;
  KeptStorage snapshot(kept);
  snapshot->assign(_gestures.begin(), _gestures.end());
  for (const auto& g : *snapshot) {
    if (!HasGesture(g.get())) continue;
    if (auto* t = dynamic_cast<T*>(g.get())) f(*t);
  }
}

// Input over two frames and none in the third reports Began and Executing, then Executing, then
// Ended followed by a reset. When not moving, the focus argument is ignored.
void GestureHost::Continue(GestureRecognizer& g, bool moving, Vector2 focus) {
  const bool running =
      g.State() == GestureRecognizerState::Began || g.State() == GestureRecognizerState::Executing;
  if (moving) {
    if (!running) {
      g._startFocus = focus;
      g._focus = focus;
      g.Report(GestureRecognizerState::Began);
    }
    g._focus = focus;
    g.Report(GestureRecognizerState::Executing);
  } else if (running) {
    g.Report(GestureRecognizerState::Ended);
    g.Reset();
  }
}

void GestureHost::Dispatch() {
  // A tap is complete in itself, so it reports Ended without Began.
  for (Vector2 tap : _taps) {
    Each<TapGestureRecognizer>([&](TapGestureRecognizer& g) {
      g._startFocus = tap;
      g._focus = tap;
      g.Report(GestureRecognizerState::Ended);
      g.Reset();
    });
  }
  Each<PanGestureRecognizer>([&](PanGestureRecognizer& g) {
    g._delta = _pan ? _pan->second : Vector2{};
    Continue(g, _pan.has_value(), _pan ? _pan->first : g.Focus());
  });
  Each<ScaleGestureRecognizer>([&](ScaleGestureRecognizer& g) {
    g._scaleMultiplier = _scale ? _scale->second : 1.f;
    Continue(g, _scale.has_value(), _scale ? _scale->first : g.Focus());
  });
}

void GestureHost::EndFrame() {
  _touches.clear();
  _taps.clear();
  _pan.reset();
  _scale.reset();
}

}  // namespace engine

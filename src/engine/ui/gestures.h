#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/event.h"
#include "engine/math_types.h"

namespace engine {

// The states a recogniser reports, as bit values.
enum class GestureRecognizerState {
  Possible = 1,
  Began = 2,
  Executing = 4,
  Ended = 8,
  EndPending = 16,
  Failed = 32,
};

// A finger the gesture host tracks this frame (screen pixels, origin bottom left).
struct GestureTouch {
  int id = 0;
  Vector2 position{};
};

// A touch gesture recogniser. Every state change it reports raises StateUpdated with itself; going back
// to waiting after a gesture (Possible) is not reported.
class GestureRecognizer {
 public:
  virtual ~GestureRecognizer() = default;

  GestureRecognizerState State() const { return _state; }
  // Where the gesture started and where its fingers are now (their centre).
  Vector2 StartFocus() const { return _startFocus; }
  Vector2 Focus() const { return _focus; }

  Event<GestureRecognizer*> StateUpdated;

 protected:
  friend class GestureHost;
  void Report(GestureRecognizerState state) {
    _state = state;
    StateUpdated.Invoke(this);
  }
  void Reset() { _state = GestureRecognizerState::Possible; }

  GestureRecognizerState _state = GestureRecognizerState::Possible;
  Vector2 _startFocus{}, _focus{};
};

// One short touch: reports Ended once per tap, with the tap's point as start focus.
class TapGestureRecognizer : public GestureRecognizer {};

// One finger dragging: Began, then Executing with the movement since the last report, then Ended.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  float DeltaX() const { return _delta.x; }
  float DeltaY() const { return _delta.y; }

 private:
  friend class GestureHost;
  Vector2 _delta{};
};

// Two fingers pinching: Began, then Executing with the scale change since the last report (above 1 when
// the fingers move apart), then Ended.
class ScaleGestureRecognizer : public GestureRecognizer {
 public:
  float ScaleMultiplier() const { return _scaleMultiplier; }

 private:
  friend class GestureHost;
  float _scaleMultiplier = 1;
};

// Holds the recognisers of the scene and feeds them the touches of each frame. Headless: what a player
// does is injected before a frame; the host reports it to the recognisers of the matching kind during
// that frame (after the per-frame updates). A drag or pinch goes on while it is injected frame after
// frame and ends in the first frame without one. Main thread only.
class GestureHost {
 public:
  // A recogniser is held once; adding it again does nothing.
  void AddGesture(std::shared_ptr<GestureRecognizer> gesture);
  void RemoveGesture(const std::shared_ptr<GestureRecognizer>& gesture);
  bool HasGesture(const GestureRecognizer* gesture) const;

  // The fingers down this frame.
  const std::vector<GestureTouch>& CurrentTrackedTouches() const { return _touches; }

  void InjectTap(Vector2 screen);
  // One finger at screen that moved by delta since the last report.
  void InjectPan(Vector2 screen, Vector2 delta);
  // Two fingers around focus whose spread changed by the factor since the last report.
  void InjectScale(Vector2 focus, float scaleMultiplier);

  // Engine frame steps.
  void Dispatch();
  void EndFrame();

 private:
  template <class T, class F>
  void Each(F f);
  void Continue(GestureRecognizer& g, bool moving, Vector2 focus);

  std::vector<std::shared_ptr<GestureRecognizer>> _gestures;
  std::vector<GestureTouch> _touches;
  std::vector<Vector2> _taps;
  std::optional<std::pair<Vector2, Vector2>> _pan;
  std::optional<std::pair<Vector2, float>> _scale;
};

}  // namespace engine

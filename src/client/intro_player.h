#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace varnhold {

class TrackCameraHelperAction;

// The app's player through the new-player introduction, as a player gets through it: it watches a
// cinematic until its first caption has shown, then skips it with a tap and a second tap once the skip
// hint shows; a helper step that asks for the camera to be turned or zoomed gets a drag or a pinch, frame
// after frame, until the step is done. Until the scene has faded in from the map load, and while a
// cinematic or such a step holds the screen, the world is not yet the player's: the fight waits for it.
// Every wait is bounded, so that the run always ends.
class IntroPlayer {
 public:
  enum class Outcome { Holding, Free, Failed };

  // How long the introduction may hold the player in all.
  static constexpr double kHoldSeconds = 120;
  // A cinematic without captions is skipped after this long.
  static constexpr double kWatchSeconds = 3;
  // Frames between two taps, so that each one is dispatched and answered before the next.
  static constexpr int kFramesBetweenTaps = 2;
  // The drag's movement per frame, as a share of the screen's width; the pinch's spread per frame.
  static constexpr float kDragShare = 0.006f;
  static constexpr float kPinchScale = 1.02f;

  IntroPlayer(std::function<void(const std::string&)> print, double holdSeconds = kHoldSeconds);

  // One frame once the world has been entered; now is in seconds on any steady clock.
  Outcome Frame(engine::Engine& engine, double now);
  // Why the introduction did not let the player go; empty unless it has failed.
  const std::string& Failure() const { return _failure; }

  // The camera step that the running helper waits on, or null.
  static TrackCameraHelperAction* RunningCameraStep();

 private:
  bool SkipCinematic(engine::Engine& engine, double now);
  void AnswerCameraStep(engine::Engine& engine, TrackCameraHelperAction& step);

  std::function<void(const std::string&)> _print;
  double _holdSeconds;
  double _startedAt = -1;
  double _cinematicSince = -1;
  int _framesSinceTap = kFramesBetweenTaps;
  const TrackCameraHelperAction* _answered = nullptr;
  Outcome _outcome = Outcome::Holding;
  std::string _failure;
};

}  // namespace varnhold

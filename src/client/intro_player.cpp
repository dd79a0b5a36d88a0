/*
 * Answers the introduction with injected taps, drags and pinches, one step per call to Frame. Each
 * frame tests the time limit first, then a cinematic, then a helper's camera step, and stops at
 * the first that applies; only when none does and the scene fade is transparent does the player
 * become free. Free and Failed are final, and later frames return them unchanged.
 */
#include "client/intro_player.h"

#include <utility>

#include "engine/engine.h"
#include "engine/ui/gestures.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "quests/helper/helper_actions.h"
#include "quests/helper/helper_manager.h"
#include "quests/helper/player_helper.h"
#include "shared/text/dotnet_format.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/panel_widgets.h"
#include "ui/maps/cinematic_manager.h"

namespace varnhold {

namespace {

// The skip button of the cinematic canvas: the control that covers it.
engine::Button* CinematicSkipButton(const CinematicManager& cinematics) {
  if (!cinematics.CinematicCanvas) return nullptr;
  for (engine::Button* button : cinematics.CinematicCanvas->GetComponentsInChildren<engine::Button>(false))
    if (button->IsInteractable()) return button;
  return nullptr;
}

bool SceneFadedIn() {
  HudManager* hud = HudManager::Instance();
  return hud && hud->_sceneFadeView && hud->_sceneFadeView->State() == SceneFadeView::FadeState::Transparent;
}

}  // namespace

IntroPlayer::IntroPlayer(std::function<void(const std::string&)> print, double holdSeconds)
    : _print(std::move(print)), _holdSeconds(holdSeconds) {}

TrackCameraHelperAction* IntroPlayer::RunningCameraStep() {
  HelperManager* helpers = HelperManager::Instance();
  engine::SceneObject* running = helpers ? helpers->CurrentHelper() : nullptr;
  auto* helper = running && running->activeInHierarchy() ? running->GetComponent<PlayerHelper>() : nullptr;
  if (!helper) return nullptr;
  const int step = helper->CurrentStep();
  // An index before the first step or past the last counts as no camera step.
  if (step < 0 || step >= static_cast<int>(helper->Steps().size())) return nullptr;
  for (HelperAction* action : helper->Steps()[static_cast<std::size_t>(step)]->StepActions) {
    if (auto* camera = dynamic_cast<TrackCameraHelperAction*>(action)) return camera;
  }
  return nullptr;
}

bool IntroPlayer::SkipCinematic(engine::Engine& engine, double now) {
  CinematicManager* cinematics = CinematicManager::Instance();
  if (!cinematics || !cinematics->IsShowing()) {
    // Clears the start time, so that the next cinematic gets its own full watch time. One that
    // plays without showing still holds the frame.
    _cinematicSince = -1;
    return cinematics && cinematics->IsPlaying();
  }
  if (_cinematicSince < 0) _cinematicSince = now;
  // A player watches the film until its first words, then skips the rest.
  const bool watched = !cinematics->Caption().empty() || now - _cinematicSince > kWatchSeconds;
  // The counter starts at 2, so the first tap can go out on the first watched frame. A tap resets
  // it to 0: the next frame counts 1 and waits, the one after counts 2 and may tap again.
  if (!watched || ++_framesSinceTap < kFramesBetweenTaps) return true;
  engine::Button* skip = CinematicSkipButton(*cinematics);
  auto* rect = skip ? skip->object().GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return true;
  engine.input().InjectMouseDown(engine::UiSystem::CenterOnScreen(*rect));
  _framesSinceTap = 0;
  _print("press: Skip");
  return true;
}

void IntroPlayer::AnswerCameraStep(engine::Engine& engine, TrackCameraHelperAction& step) {
  const engine::Vector2 centre{static_cast<float>(engine.ui().screenWidth) / 2,
                               static_cast<float>(engine.ui().screenHeight) / 2};
  const bool zoom = step.TrackingType == TrackCameraType::Zoom;
  // The gesture repeats every frame, but the message is printed once per step.
  if (_answered != &step) {
    _answered = &step;
    _print(zoom ? "press: pinch to zoom" : "press: drag to turn the camera");
  }
  if (zoom) {
    engine.gestures().InjectScale(centre, kPinchScale);
  } else {
    // On a screen 1920 wide this moves x by 11.52 per frame.
    engine.gestures().InjectPan(centre, {static_cast<float>(engine.ui().screenWidth) * kDragShare, 0});
  }
}

IntroPlayer::Outcome IntroPlayer::Frame(engine::Engine& engine, double now) {
  if (_outcome != Outcome::Holding) return _outcome;
  // The limit counts from the first call, not from construction.
  if (_startedAt < 0) _startedAt = now;
  if (now - _startedAt > _holdSeconds) {
    _failure = DotNetFormat("the introduction held the screen for more than {0:0.#} seconds", _holdSeconds);
    return _outcome = Outcome::Failed;
  }
  if (SkipCinematic(engine, now)) return _outcome;
  if (TrackCameraHelperAction* step = RunningCameraStep()) {
    AnswerCameraStep(engine, *step);
    return _outcome;
  }
  // Forgets the last step, so that the next camera step is announced again.
  _answered = nullptr;
  if (SceneFadedIn()) _outcome = Outcome::Free;
  return _outcome;
}

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/definitions/data_assets.h"
#include "core/events/event_type.h"
#include "engine/math_types.h"
#include "engine/routine.h"
#include "quests/helper/helper_types.h"

namespace engine {
class CanvasGroup;
class Camera;
}  // namespace engine

namespace varnhold {

class CameraOrbit;
class IEventData;
class Item;
class ServerObject;

// Ends its step when the helper manager reports a tap on a button of its type.
class ButtonTapListenerHelperAction : public CompletableHelperAction {
 public:
  varnhold::ButtonType ButtonType = ButtonType::OpenBagInventoryButton;
  void StartAction() override;
  void StopAction() override;

 private:
  void OnButtonTapped(varnhold::ButtonType tapped);
  bool _listening = false;
};

// Moves to an authored virtual camera, with world taps blocked, until its animation ends.
class CameraHelperAction : public CompletableHelperAction {
 public:
  std::string CameraId;
  void StartAction() override;
  void StopAction() override;
};

// Plays a cinematic and ends the step when it ends.
class CinematicHelperAction : public CompletableHelperAction {
 public:
  varnhold::Cinematic Cinematic = Cinematic::IntroPart1;
  bool RestartMusicOnComplete = true;
  void StartAction() override;
  void StopAction() override;

 private:
  bool _playing = false;
};

class CloseAllHelperAction : public HelperAction {
 public:
  bool CloseAllPopups = false;
  bool CloseAllScreens = false;
  void StartAction() override;
  void StopAction() override {}
};

// Covers the screen until the player taps it.
class FillScreenHelperAction : public CompletableHelperAction {
 public:
  void StartAction() override;
  void StopAction() override;

 private:
  void OnFillScreenTapped();
  bool _listening = false;
};

class HighlightUiHelperAction : public HelperAction {
 public:
  varnhold::HighlightableType HighlightableType = HighlightableType::None;
  bool CloseAllPopups = false;
  bool CloseAllScreens = false;
  bool BlockPopupCloseOnClickedOutside = false;
  void StartAction() override;
  void StopAction() override;
};

// Marks a spot on the ground and sets what the player may tap and where the player may walk.
class HighlightWorldAreaHelperAction : public CompletableHelperAction {
 public:
  bool ShowHighlight = true;
  engine::Vector3 WorldPosition{};
  std::string HighlightEntityId;
  float Size = 0;
  bool AllowEntityInteraction = false;
  std::shared_ptr<ServerObject> TargetServerObject;
  bool AllowMovement = false;
  bool OnlyMoveToHighlight = false;
  bool CompleteStepOnEnter = false;
  void StartAction() override;
  void StopAction() override;

  // The marked position: WorldPosition, or the named map entity's tile on its ground; none (logged) when
  // the id names no map entity.
  std::optional<engine::Vector3> ResolvePosition() const;

 private:
  void OnPlayerEnter();
};

enum class HudHelperType : std::int32_t {
  HideShow = 0,
  HideAtStartOnly = 1,
  ShowAtStartOnly = 2,
  HideAtStopOnly = 3
};

class HudHelperAction : public HelperAction {
 public:
  varnhold::HudHelperType HudHelperType = HudHelperType::HideShow;
  bool Instant = false;
  void StartAction() override;
  void StopAction() override;
};

enum class SceneFadeHelperType : std::int32_t { FadeOutIn = 0, FadeOutAtStartOnly = 1, FadeInAtStopOnly = 2 };

class SceneFadeHelperAction : public HelperAction {
 public:
  SceneFadeHelperType Type = SceneFadeHelperType::FadeOutIn;
  void StartAction() override;
  void StopAction() override;
};

// Selects an item in the bag screen, once the bag screen is open.
class SelectBagInventorySlotHelperAction : public HelperAction {
 public:
  std::shared_ptr<varnhold::Item> Item;
  void StartAction() override;
  void StopAction() override;
  bool TrySelectItemInBagScreen();
  bool WaitingForScreen() const { return _waitingForScreen; }

 private:
  void OnScreenShown(const std::shared_ptr<IEventData>& data);
  bool _waitingForScreen = false;
  bool _subscribed = false;
};

class ShowImageHelperAction : public HelperAction {
 public:
  std::string HelperAnimation;
  void StartAction() override;
  void StopAction() override;
};

class ShowTextPopupHelperAction : public HelperAction {
 public:
  std::string Text;
  bool DisableOnStop = true;
  bool ShowAboveWindows = true;
  void StartAction() override;
  void StopAction() override;
};

enum class TrackCameraType : std::int32_t { HorizontalRotation = 0, Zoom = 1 };

// Ends the step once the player has turned (or zoomed) the camera by MovementAmount in total.
class TrackCameraHelperAction : public CompletableHelperAction {
 public:
  TrackCameraType TrackingType = TrackCameraType::HorizontalRotation;
  float MovementAmount = 0;
  void StartAction() override;
  void StopAction() override;

  // The shortest turn between two yaws, in degrees (0 to 180).
  static float ShortestAngle(float from, float to);

 private:
  engine::Routine Track();
  float CurrentValue() const;
  engine::RoutineHandle _routine;
  engine::Camera* _camera = nullptr;
  CameraOrbit* _orbit = nullptr;
};

// Ends the step when the event is raised for the local player.
class WaitForEventHelperAction : public CompletableHelperAction {
 public:
  varnhold::EventType EventType = EventType::StatsDirty;
  void StartAction() override;
  void StopAction() override;

 private:
  void OnEvent(const std::shared_ptr<IEventData>& data);
  bool _subscribed = false;
};

// Canvas-group fades run as routines of their owner.
class UiHelpers {
 public:
  static engine::RoutineHandle FadeCanvasGroupIn(engine::Component& owner, engine::CanvasGroup& canvasGroup,
                                                 float fadeTime, float delay);
  static engine::RoutineHandle FadeCanvasGroupOut(engine::Component& owner, engine::CanvasGroup& canvasGroup,
                                                  float fadeTime, float delay);
  static engine::Routine LerpAlphaUp(float endAlpha, float time, float delay, engine::CanvasGroup& group);
  static engine::Routine LerpAlphaDown(float endAlpha, float time, float delay, engine::CanvasGroup& group);

  UiHelpers() = delete;
};

}  // namespace varnhold

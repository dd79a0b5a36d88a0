#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/anim/tween_animation.h"
#include "engine/event.h"
#include "engine/math_types.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/sleeper_inputs.h"
#include "engine/ui/widgets.h"
#include "ui/framework/local_player_widget.h"
#include "ui/framework/panel_widgets.h"

namespace varnhold {

// The quest subsystem's active-quest panel as the HUD drives it.
class IActiveQuestPanel : public engine::Component {
 public:
  virtual void Show(bool instant) = 0;
  virtual void Hide(bool instant) = 0;
};

enum class HudDisplayAreaState { Hidden = 0, Showing = 1 };

// The HUD's social panel as the HUD drives it; it follows the local player for its badges.
class ISocialPanelDisplayArea : public LocalPlayerWidget {
 public:
  virtual void Show(HudDisplayAreaState state) = 0;
};

// The root of the HUD canvas: slides its hideable elements away and back, and keeps the minimap mask
// following them while they move.
class HudView : public engine::Component {
 public:
  static constexpr float MinimapUpdateTime = 1.f / 90;

  UiMask* _minimapUiMask = nullptr;
  engine::SceneObject* _minimapElementsContainer = nullptr;
  IActiveQuestPanel* _activeQuestView = nullptr;
  ISocialPanelDisplayArea* _socialPanelDisplayAreaUi = nullptr;
  // Played forward each moves its element out of view; backwards brings it back.
  std::vector<engine::TweenAnimation*> _hideableHudElements;

  // Registers with the HUD manager.
  void Awake() override;
  void ShowHud(bool instant);
  void HideHud(bool instant);
  // The scene calls this when the show or hide movement has finished.
  void OnMoveCompleted();
  // No camera: an overlay with its canvas scaler on; a camera: rendered by it, the scaler off.
  void SetCanvasCamera(engine::Camera* camera);
  void ShowSocialPanelDisplayAreaUi(bool show);

 private:
  void StartMoving();
};

// Hides, shows, switches off and re-targets the HUD, and fades the scene to black and back.
class HudManager : public SceneSingleton<HudManager> {
 public:
  SceneFadeView* _sceneFadeView = nullptr;
  bool IsHudShowing = true;

  void RegisterHud(HudView* view) { _hudView = view; }
  HudView* View() const { return _hudView.get(); }
  void ShowHud(bool instant);
  void HideHud(bool instant);
  void EnableHud();
  void DisableHud();
  void FadeOutScene(bool instant);
  void FadeInScene();
  void SetCanvasRenderCamera(engine::Camera* camera);
  void ShowSocialHudPanel(bool show);
  std::string Describe() const;

 private:
  engine::Ref<HudView> _hudView;
};

// The HUD's size from the player's HUD-scale setting: only the reference width changes.
class HudScaler : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
  void OnHudScaled(float scale);

 private:
  engine::CanvasScaler* _canvasScaler = nullptr;
  engine::Vector2 _baseRefResolution{};
  bool _listening = false;
};

// Hands the canvas on its object to the menu manager as the HUD canvas.
class RegisterHudCanvas : public engine::Component {
 public:
  void Awake() override;
};

// A world-space label that faces the camera, keeps one size on screen and draws nearer labels on top.
// Between passes it sleeps until what its pass reads changes: the main camera (another one, or its move),
// the label or the followed transform moving, or a write of one of its fields.
class UiFaceCamera : public engine::Component {
 public:
  ~UiFaceCamera() override;

  // Whether the label follows is fixed when it is made: with no transform to follow then, it never does.
  engine::Tracked<engine::Transform*, UiFaceCamera> FollowTransform{this};
  engine::Tracked<engine::Vector3, UiFaceCamera> FollowTransformOffset{this};
  engine::Tracked<float, UiFaceCamera> ObjectScale{this, 1};

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  // A field above was written with another value: the next frame's pass reads it.
  void InputChanged();

 private:
  struct CameraWatch;
  CameraWatch& Watch();

  // The main camera as the last pass took it from the watch, and the watch's count of changes then.
  engine::Ref<engine::Camera> _mainCamera;
  std::uint64_t _cameraChanges = 0;
  CameraWatch* _watch = nullptr;
  // Where the label stands in the watch's list of sleepers; none: not in it.
  static constexpr std::size_t kUnlisted = ~std::size_t{0};
  std::size_t _watchSlot = kUnlisted;
  // The followed transform's object, so that a followed transform that has gone is not read.
  engine::Ref<engine::SceneObject> _followed;
  engine::Vector3 _initialScale{1, 1, 1};
  engine::Canvas* _canvas = nullptr;
  int _previousSortOrder = INT_MIN;
  bool _hasFollowTransform = false;
  // The camera and the followed transform whose placements the label watches while it sleeps.
  const engine::Transform* _watchedCamera = nullptr;
  const engine::Transform* _watchedFollow = nullptr;
  // What the last pass saw when it ended: while none of it changes, a pass would change nothing. The
  // label's own placement is seen as its parent's and its own local values, so that a label whose body
  // moved is not placed once to learn that and again after the pass.
  struct Seen {
    static constexpr std::size_t kFields = 12;
    const engine::Camera* camera;
    const engine::Canvas* canvas;
    engine::Vector3 followOffset;
    float objectScale;
    const engine::Transform* follow;
    std::uint64_t followStamp;
    std::uint64_t cameraStamp;
    const engine::Transform* parent;
    std::uint64_t parentStamp;
    engine::Vector3 localPosition;
    engine::Quaternion localRotation;
    engine::Vector3 localScale;
  };
  engine::LastRead<Seen> _seen;
  // The parent's world rotation the label was last turned under, and its inverse.
  engine::Quaternion _parentRotation{};
  engine::Quaternion _inverseParentRotation{};
  bool _inverseKnown = false;
  // The transform followed now: none without one to follow, or once it has gone.
  engine::Transform* Followed() const {
    return _hasFollowTransform && _followed ? FollowTransform.get() : nullptr;
  }
  Seen SeenNow(const engine::Camera& camera, const engine::Transform& cam,
               const engine::Transform& self) const;
  // Gives the label this world rotation, as Transform::SetRotation would.
  void TurnTo(engine::Transform& self, engine::Quaternion world);
  void SleepUntilMoved(engine::Transform& cam, engine::Transform& self);
  // Asleep until the watch wakes it with another main camera.
  void SleepUntilCameraChanges();
};

// A camera kept at a fixed place in front of the local player.
class PlayerUiCamera : public engine::Component {
 public:
  float Distance = 0;
  engine::Vector3 Offset{};
  void Update() override;
};

// Turns the camera rig's camera-activated notification into a blend-completed event.
class CameraBrainHelpers : public engine::Component {
 public:
  static constexpr float CheckBrainIsBlendingRepeatRate = 0.1f;

  engine::CameraBrain* brain = nullptr;
  // The camera now live and the one blended from.
  engine::Event<engine::VirtualCamera*, engine::VirtualCamera*> onCameraBlendCompleteEvent;

  void Awake() override;
  void OnDestroy() override;
  bool IsWatching() const { return _watch.IsRunning(); }

 private:
  void OnCameraActivated(engine::VirtualCamera* active, engine::VirtualCamera* previous);
  engine::Routine Watch();
  engine::Ref<engine::VirtualCamera> _fromCamera;
  engine::RoutineHandle _watch;
  bool _subscribed = false;
};

}  // namespace varnhold

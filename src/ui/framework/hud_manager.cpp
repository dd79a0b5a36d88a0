/*
 * Drives the HUD canvas and several objects that depend on the camera. HudView registers itself
 * with HudManager, which forwards show, hide, enable and camera requests to it and skips them
 * while there is no view. HudScaler applies the player's scale setting to the canvas. A
 * UiFaceCamera label runs a pass in LateUpdate, records what it read and sleeps; the shared
 * CameraWatch, a change in a watched placement or a field write wakes it. CameraBrainHelpers polls
 * after a camera switch until the blend ends.
 */
#include "ui/framework/hud_manager.h"

#include <cmath>

#include "core/services/iplayer_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

// ---- HudView -----------------------------------------------------------------------------------

void HudView::Awake() {
  if (HudManager* manager = HudManager::Instance()) manager->RegisterHud(this);
}

// Showing and hiding both begin here, and OnMoveCompleted undoes it: the minimap's elements stay
// hidden while the HUD moves.
void HudView::StartMoving() {
  if (_minimapUiMask) _minimapUiMask->ChangeUpdateFrequency(MinimapUpdateTime);
  if (_minimapElementsContainer) _minimapElementsContainer->SetActive(false);
}

void HudView::ShowHud(bool instant) {
  // The elements are activated before any of them plays, because an instant hide leaves them
  // inactive.
  for (engine::TweenAnimation* element : _hideableHudElements) {
    if (element) element->object().SetActive(true);
  }
  for (engine::TweenAnimation* element : _hideableHudElements) {
    if (!element) continue;
    if (instant) {
      element->Rewind();
    } else {
      element->PlayBackwards();
    }
  }
  StartMoving();
  if (_activeQuestView) _activeQuestView->Show(instant);
}

void HudView::HideHud(bool instant) {
  for (engine::TweenAnimation* element : _hideableHudElements) {
    if (!element) continue;
    element->object().SetActive(!instant);
    element->PlayForward();
  }
  StartMoving();
  if (_activeQuestView) _activeQuestView->Hide(instant);
}

void HudView::OnMoveCompleted() {
  if (_minimapUiMask) _minimapUiMask->ChangeUpdateFrequency(1);
  if (_minimapElementsContainer) _minimapElementsContainer->SetActive(true);
}

void HudView::SetCanvasCamera(engine::Camera* camera) {
  auto* canvas = GetComponent<engine::Canvas>();
  auto* scaler = GetComponent<engine::CanvasScaler>();
  if (canvas) {
    canvas->renderMode =
        camera ? engine::RenderMode::ScreenSpaceCamera : engine::RenderMode::ScreenSpaceOverlay;
    canvas->worldCamera = camera;
  }
  if (scaler) scaler->SetEnabled(camera == nullptr);
}

void HudView::ShowSocialPanelDisplayAreaUi(bool show) {
  if (_socialPanelDisplayAreaUi) {
    _socialPanelDisplayAreaUi->Show(show ? HudDisplayAreaState::Showing : HudDisplayAreaState::Hidden);
  }
}

// ---- HudManager --------------------------------------------------------------------------------

void HudManager::ShowHud(bool instant) {
  HudView* view = _hudView.get();
  // IsHudShowing starts true, so the first call to take effect is a hide. A repeated request does
  // not restart the animations, and without a view the flag stays as it was.
  if (!view || IsHudShowing) return;
  view->ShowHud(instant);
  IsHudShowing = true;
}

void HudManager::HideHud(bool instant) {
  HudView* view = _hudView.get();
  if (!view || !IsHudShowing) return;
  view->HideHud(instant);
  IsHudShowing = false;
}

void HudManager::EnableHud() {
  if (HudView* view = _hudView.get()) view->object().SetActive(true);
}

// Leaves IsHudShowing alone: being shown and being enabled are separate states, and Describe
// reports both, as in "HUD: hidden (disabled)".
void HudManager::DisableHud() {
  if (HudView* view = _hudView.get()) view->object().SetActive(false);
}

void HudManager::FadeOutScene(bool instant) {
  if (_sceneFadeView) _sceneFadeView->FadeOut(instant);
}

void HudManager::FadeInScene() {
  if (_sceneFadeView) _sceneFadeView->FadeIn();
}

void HudManager::SetCanvasRenderCamera(engine::Camera* camera) {
  if (HudView* view = _hudView.get()) view->SetCanvasCamera(camera);
}

void HudManager::ShowSocialHudPanel(bool show) {
  if (HudView* view = _hudView.get()) view->ShowSocialPanelDisplayAreaUi(show);
}

std::string HudManager::Describe() const {
  std::string out = "HUD:";
  HudView* view = _hudView.get();
  if (!view) return out + " no view\n";
  out += IsHudShowing ? " showing" : " hidden";
  if (!view->object().activeInHierarchy()) out += " (disabled)";
  return out + "\n";
}

// ---- HudScaler ---------------------------------------------------------------------------------

void HudScaler::Start() {
  _canvasScaler = GetComponent<engine::CanvasScaler>();
  if (!_canvasScaler) return;
  // Taken before the first scaling. Later scales divide this base, so they do not compound.
  _baseRefResolution = _canvasScaler->referenceResolution;
  SettingsManager* settings = SettingsManager::Instance();
  if (!settings) return;
  settings->OnHudScaleUpdated.AddListener(engine::Event<float>::Handler(this, &HudScaler::OnHudScaled));
  _listening = true;
  OnHudScaled(settings->HudScale);
}

void HudScaler::OnDestroy() {
  if (!_listening) return;
  _listening = false;
  if (SettingsManager* settings = SettingsManager::Instance()) {
    settings->OnHudScaleUpdated.RemoveListener(engine::Event<float>::Handler(this, &HudScaler::OnHudScaled));
  }
}

void HudScaler::OnHudScaled(float scale) {
  if (!_canvasScaler) return;
  // A scale of zero or less would make the HUD infinitely large.
  if (!(scale > 0) || !std::isfinite(scale)) {
    Logger::Instance().LogWarn("Ignoring HUD scale " + std::to_string(scale));
    return;
  }
  // With a base of 1920 by 1080, a scale of 1.25 gives 1536 by 1080.
  _canvasScaler->referenceResolution = {_baseRefResolution.x / scale, _baseRefResolution.y};
}

// ---- RegisterHudCanvas -------------------------------------------------------------------------

void RegisterHudCanvas::Awake() {
  MenuManager* menus = MenuManager::Instance();
  auto* canvas = GetComponent<engine::Canvas>();
  if (menus && canvas) menus->SetHudCanvas(canvas);
}

// ---- UiFaceCamera ------------------------------------------------------------------------------

// The main camera as the labels read it, taken once a frame before the late updates. Which camera is the
// main one (the first enabled one tagged so) changes with no write a label hears of, so the labels asleep
// are listed here, and a change of it wakes them all. One per engine.
struct UiFaceCamera::CameraWatch {
  engine::Engine* engine = nullptr;
  engine::Ref<engine::Camera> camera;
  // Counts the changes of `camera`.
  std::uint64_t changes = 0;
  std::vector<UiFaceCamera*> sleepers;

  void Start(engine::Engine& e) {
    engine = &e;
    Refresh();
    e.AddFrameHook(engine::Engine::FramePhase::AsyncCompletions, [this] { Refresh(); });
  }

  void Refresh() {
    engine::Camera* now = engine->render().MainCamera();
    // A live reference is compared by address. A dead one counts as changed as soon as there is a
    // main camera, even one made at the same address.
    if (camera.alive() ? camera.RawPointer() == now : now == nullptr) return;
    camera = now;
    ++changes;
    for (UiFaceCamera* label : sleepers) {
      label->_watchSlot = kUnlisted;
      label->Wake();
    }
    sleepers.clear();
  }

  void Add(UiFaceCamera& label) {
    if (label._watchSlot != kUnlisted) return;
    label._watchSlot = sleepers.size();
    sleepers.push_back(&label);
  }

  // Moves the last label into the freed slot: from [A, B, C], removing A leaves [C, B] with C's
  // slot set to 0. The label's own slot is cleared at the end, because when it is itself the last
  // entry, the update of last writes its old slot back.
  void Remove(UiFaceCamera& label) {
    if (label._watchSlot == kUnlisted) return;
    UiFaceCamera* last = sleepers.back();
    sleepers[label._watchSlot] = last;
    last->_watchSlot = label._watchSlot;
    sleepers.pop_back();
    label._watchSlot = kUnlisted;
  }
};

// The watch holds plain pointers, so a label must leave the list before it is gone; otherwise the
// next camera change would write to freed memory.
UiFaceCamera::~UiFaceCamera() {
  if (_watch) _watch->Remove(*this);
}

// The first label to ask starts the shared watch. A set engine marks it as started, so the frame
// hook is added once.
UiFaceCamera::CameraWatch& UiFaceCamera::Watch() {
  if (!_watch) {
    _watch = &engine().singletons().Shared<CameraWatch>();
    if (!_watch->engine) _watch->Start(engine());
  }
  return *_watch;
}

// Waking is unconditional, since a changed offset or scale needs a pass even when the followed
// object is the same.
void UiFaceCamera::InputChanged() {
  engine::Transform* follow = FollowTransform.get();
  if (_followed.RawPointer() != (follow ? &follow->object() : nullptr))
    _followed = follow ? &follow->object() : nullptr;
  Wake();
}

void UiFaceCamera::Awake() {
  _canvas = object().GetComponentInParent<engine::Canvas>(true);
  CameraWatch& watch = Watch();
  _mainCamera = watch.camera;
  _cameraChanges = watch.changes;
  // Read before the first pass, which scales the label from this value; read later, it would
  // already include a distance factor.
  _initialScale = transform().localScale();
  _hasFollowTransform = FollowTransform.get() != nullptr;
}

void UiFaceCamera::OnEnable() {
  if (!_canvas) _canvas = object().GetComponentInParent<engine::Canvas>(true);
}

namespace {
// The camera's placement as the labels read it, made once per change of the camera for all of them.
struct CameraView {
  const engine::Transform* transform = nullptr;
  std::uint64_t stamp = 0;
  engine::Vector3 position{};
  engine::Vector3 forward{};
  engine::Vector3 up{};
};

// The result is storage shared by the labels on this thread and overwritten when the camera or its
// stamp differs, so callers copy what they need.
const CameraView& ViewOf(const engine::Transform& cam) {
  // Stamps are unique to each making of a placement, so a camera made anew at the same address differs.
  thread_local CameraView view;
  const std::uint64_t stamp = cam.worldStamp();
  if (view.transform != &cam || view.stamp != stamp) {
    engine::Quaternion rotation;
    cam.GetPositionAndRotation(view.position, rotation);
    view.forward = rotation * engine::Vector3::forward();
    view.up = rotation * engine::Vector3::up();
    view.transform = &cam;
    view.stamp = stamp;
  }
  return view;
}
}  // namespace

void UiFaceCamera::LateUpdate() {
  CameraWatch& watch = Watch();
  if (_cameraChanges != watch.changes) {
    _mainCamera = watch.camera;
    _cameraChanges = watch.changes;
  }
  engine::Camera* camera = _mainCamera.get();
  if (!camera) return SleepUntilCameraChanges();
  engine::Transform& cam = camera->transform();
  engine::Transform& self = transform();
  // A placement made again with the same values counts as unchanged: a pass over what the last pass left
  // writes nothing.
  if (_seen.Holds(SeenNow(*camera, cam, self))) return SleepUntilMoved(cam, self);
  if (engine::Transform* follow = Followed()) {
    const engine::Vector3 target = follow->position() + FollowTransformOffset.get();
    if ((self.position() - target).sqrMagnitude() >= 1e-10f) self.SetPosition(target);
  }
  const CameraView& view = ViewOf(cam);
  const engine::Vector3 forward = view.forward;
  const engine::Vector3 up = view.up;
  const engine::Vector3 cameraPosition = view.position;
  // Turning the label moves nothing, so its position is read once.
  const engine::Vector3 position = self.position();
  // As Transform::LookAt towards a point one forward ahead: that point less the position, not the forward.
  const engine::Vector3 direction = (position + forward) - position;
  if (!(direction.sqrMagnitude() < 1e-12f)) TurnTo(self, engine::Quaternion::LookRotation(direction, up));

  // Depth along the view direction, not the straight distance: with the camera at the origin
  // looking along z, a label at (3, 0, 4) has depth 4, not 5. Scaling by depth cancels the
  // shrinking of a perspective view.
  const float distance = engine::Vector3::Dot(position - cameraPosition, forward);
  const engine::Vector3 scale = _initialScale * (distance * ObjectScale.get());
  if ((self.localScale() - scale).sqrMagnitude() >= 1e-10f) self.SetLocalScale(scale);

  // Depth 4.3 gives -4 and depth 10 gives -10, so the nearer label gets the higher order. The
  // previous order starts at INT_MIN, which makes the first pass write it.
  const int sortOrder = static_cast<int>(std::ceil(-distance));
  if (_canvas && sortOrder != _previousSortOrder) {
    _canvas->sortingOrder = sortOrder;
    _previousSortOrder = sortOrder;
  }
  // Taken again after the writes: with the values from before them, the label's own changes would
  // look new on the next pass.
  _seen.Keep(SeenNow(*camera, cam, self));
  SleepUntilMoved(cam, self);
}

// A world rotation is the parent's times the local one, so the local one is the parent's inverse
// times the wanted one: under a parent turned 90 degrees about up, a world turn of 30 becomes a
// local -60. The inverse is reused while the parent's rotation stays bit for bit the same.
void UiFaceCamera::TurnTo(engine::Transform& self, engine::Quaternion world) {
  const engine::Transform* parent = self.parent();
  if (!parent) return self.SetLocalRotation(world);
  const engine::Quaternion parentRotation = parent->rotation();
  if (!_inverseKnown || !engine::SameBits(parentRotation, _parentRotation)) {
    _parentRotation = parentRotation;
    _inverseParentRotation = engine::Quaternion::Inverse(parentRotation);
    _inverseKnown = true;
  }
  self.SetLocalRotation(_inverseParentRotation * world);
}

void UiFaceCamera::SleepUntilMoved(engine::Transform& cam, engine::Transform& self) {
  // What the pass read; the camera, when it goes, wakes the label too. Sleeping makes each of them
  // current, so that its next change wakes the label. A camera or a followed transform no longer read is
  // watched no more.
  engine::Transform* follow = Followed();
  if (_watchedCamera != &cam || _watchedFollow != follow) {
    StopWatchingPlacements();
    _watchedCamera = &cam;
    _watchedFollow = follow;
  }
  WatchPlacement(cam);
  WatchPlacement(self);
  if (follow) WatchPlacement(*follow);
  // Another camera becoming the main one moves none of the placements above, so the label also
  // enlists with the camera watch.
  Watch().Add(*this);
  Sleep();
}

void UiFaceCamera::SleepUntilCameraChanges() {
  StopWatchingPlacements();
  _watchedCamera = _watchedFollow = nullptr;
  _seen.Forget();
  Watch().Add(*this);
  Sleep();
}

UiFaceCamera::Seen UiFaceCamera::SeenNow(const engine::Camera& camera, const engine::Transform& cam,
                                         const engine::Transform& self) const {
  // Compared in this order, the label's own placement last.
  const engine::Transform* follow = Followed();
  const engine::Transform* parent = self.parent();
  // Stamps stand beside the pointers because a pointer stays the same when its transform moves.
  // Without a followed transform or a parent, that stamp is 0.
  return {.camera = &camera,
          .canvas = _canvas,
          .followOffset = FollowTransformOffset.get(),
          .objectScale = ObjectScale.get(),
          .follow = follow,
          .followStamp = follow ? follow->worldStamp() : 0,
          .cameraStamp = cam.worldStamp(),
          .parent = parent,
          .parentStamp = parent ? parent->worldStamp() : 0,
          .localPosition = self.localPosition(),
          .localRotation = self.localRotation(),
          .localScale = self.localScale()};
}

// ---- PlayerUiCamera ----------------------------------------------------------------------------

void PlayerUiCamera::Update() {
  IPlayerManager* players = IPlayerManager::Instance();
  if (!players || !players->LocalPlayerEntity()) return;
  engine::Transform* player = players->LocalPlayerActionsTransform();
  if (!player) return;
  engine::Transform& self = transform();
  const engine::Vector3 playerPosition = player->position();
  // With the player at (10, 0, 5) facing along z, an Offset of (0, 1, 0) and a Distance of 2 give
  // (10, 1, 7).
  self.SetPosition(playerPosition + Offset + player->forward() * Distance);
  const engine::Vector3 angles = playerPosition - self.position();
  self.SetRotation(engine::Quaternion::AngleAxis(180, engine::Vector3::up()) *
                   engine::Quaternion::Euler(angles));
}

// ---- CameraBrainHelpers ------------------------------------------------------------------------

void CameraBrainHelpers::Awake() {
  if (!brain) brain = GetComponent<engine::CameraBrain>();
  if (!brain) return;
  brain->cameraActivatedEvent.AddListener(
      engine::Event<engine::VirtualCamera*, engine::VirtualCamera*>::Handler(
          this, &CameraBrainHelpers::OnCameraActivated));
  _subscribed = true;
}

void CameraBrainHelpers::OnDestroy() {
  if (_subscribed && brain && !brain->IsDestroyed()) {
    brain->cameraActivatedEvent.RemoveListener(
        engine::Event<engine::VirtualCamera*, engine::VirtualCamera*>::Handler(
            this, &CameraBrainHelpers::OnCameraActivated));
  }
  _subscribed = false;
}

void CameraBrainHelpers::OnCameraActivated(engine::VirtualCamera*, engine::VirtualCamera* previous) {
  // Without a previous camera there is no blend to report.
  if (!previous) return;
  const bool watching = static_cast<bool>(_fromCamera);
  _fromCamera = previous;
  // One watch serves overlapping blends: if C takes over from B while A to B is still blending,
  // only the from camera is replaced, and a single event reports C and B.
  if (!watching && object().activeInHierarchy()) _watch = StartRoutine(Watch());
}

engine::Routine CameraBrainHelpers::Watch() {
  while (true) {
    // Checked before the first wait, so a switch that is not blending is reported without delay;
    // the end of a blend may be noticed about 0.1 seconds late.
    if (brain && !brain->IsBlending()) {
      engine::VirtualCamera* from = _fromCamera.get();
      // Cleared before the event, so a listener that activates another camera starts a new watch
      // instead of being taken for part of this one.
      _fromCamera.Reset();
      onCameraBlendCompleteEvent.Invoke(brain->ActiveVirtualCamera(), from);
      co_return;
    }
    co_yield engine::WaitSeconds{CheckBrainIsBlendingRepeatRate};
  }
}

}  // namespace varnhold

/*
 * Carries out helper steps by switching shared game state on in StartAction and back in
 * StopAction, mostly through manager singletons. A missing manager makes a step skip the part that
 * needs it. Completable steps call ReportComplete from a callback, a manager or player event, or a
 * per-frame routine, while the others just apply their effect. Input permissions, highlights and
 * popup settings are shared by all steps, and stopping writes fixed open values instead of
 * restoring earlier ones, so two overlapping steps overwrite each other. Listener flags pair each
 * subscription with one removal, which is why StopAction has to follow StartAction.
 */
#include "quests/helper/helper_actions.h"

#include <algorithm>
#include <cmath>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/server_object.h"
#include "core/services/inetwork_entity.h"
#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "entities/input/camera_orbit.h"
#include "entities/input/input_manager.h"
#include "entities/network/network_entity.h"
#include "entities/players/stats_inputs.h"
#include "entities/zones/map_collection.h"
#include "hud/bag/bag_screen_data.h"
#include "quests/helper/helper_manager.h"
#include "shared/map/map_entity_asset.h"
#include "shared/util/logger.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/maps/cinematic_manager.h"
#include "world/cameras/camera_manager.h"
#include "world/grid_system_runtime.h"

namespace varnhold {

namespace {

void HelperSetInteraction(bool allowed) {
  if (InputManager* input = InputManager::Instance()) {
    if (allowed) {
      input->AllowInteract();
    } else {
      input->DisallowInteract();
    }
  }
}

void HelperSetMovement(bool allowed) {
  if (InputManager* input = InputManager::Instance()) input->AllowMovement = allowed;
}

// Gives null when there is no local player, so callers test the result before they subscribe or
// unsubscribe.
std::shared_ptr<EntityEventObserver> HelperLocalPlayerEvents() {
  INetworkEntity* player = IPlayerManager::LocalPlayer();
  return player ? player->EventInstanceObserver() : nullptr;
}

}  // namespace

// ---- Button taps ----

void ButtonTapListenerHelperAction::StartAction() {
  HelperManager* manager = HelperManager::Instance();
  // The flag keeps a second start from adding the delegate twice, since StopAction takes it off
  // only once.
  if (!manager || _listening) return;
  manager->OnButtonTapped +=
      engine::Delegate<void(varnhold::ButtonType)>(this, &ButtonTapListenerHelperAction::OnButtonTapped);
  _listening = true;
}

void ButtonTapListenerHelperAction::StopAction() {
  HelperManager* manager = HelperManager::Instance();
  if (!manager) return;
  if (_listening) {
    // Built from the same object and method as the delegate added in StartAction, so that it names
    // the same listener.
    manager->OnButtonTapped -=
        engine::Delegate<void(varnhold::ButtonType)>(this, &ButtonTapListenerHelperAction::OnButtonTapped);
  }
  _listening = false;
  // Runs even if this step never listened. It also drops a highlight request that is still waiting
  // for its element, whichever step made it.
  manager->DisableUiHighlight();
}

void ButtonTapListenerHelperAction::OnButtonTapped(varnhold::ButtonType tapped) {
  // The manager announces taps of all button types to all listeners, so the filtering happens
  // here.
  if (tapped == ButtonType) ReportComplete();
}

// ---- Virtual camera ----

void CameraHelperAction::StartAction() {
  if (CameraManager* cameras = CameraManager::Instance()) {
    // The camera manager may call back after this action has gone, so the lambda holds a Ref and
    // tests it before use.
    engine::Ref<CameraHelperAction> self(this);
    cameras->ActivateVirtualCamera(CameraId, [self] {
      if (self) self->ReportComplete();
    });
  }
  // Input is blocked even when no camera manager exists. StopAction is what opens it again, so a
  // step that is started and never stopped leaves the player unable to walk or interact.
  HelperSetInteraction(false);
  HelperSetMovement(false);
}

// Deactivates by id, so CameraId must not change between start and stop. Interaction and movement
// both end up allowed, whatever they were before the step.
void CameraHelperAction::StopAction() {
  if (CameraManager* cameras = CameraManager::Instance()) cameras->DeActivateVirtualCamera(CameraId);
  HelperSetInteraction(true);
  HelperSetMovement(true);
}

// ---- Cinematic ----

void CinematicHelperAction::StartAction() {
  CinematicManager* cinematics = CinematicManager::Instance();
  if (!cinematics) return;
  // Set before Play, so that a completion arriving during the call itself would still count.
  _playing = true;
  engine::Ref<CinematicHelperAction> self(this);
  cinematics->Play(Cinematic, [self] {
    // Drops the callback if the action is gone or StopAction has already cleared the flag.
    // Clearing it here in turn keeps a later StopAction from stopping a cinematic that has ended.
    if (!self || !self->_playing) return;
    self->_playing = false;
    // The flag only decides whether the music is stopped here. When it is true this step leaves
    // the sound manager alone.
    if (!self->RestartMusicOnComplete) {
      if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
    }
    self->ReportComplete();
  });
}

void CinematicHelperAction::StopAction() {
  // Cleared first: stopping must not come back as this step's completion.
  bool wasPlaying = _playing;
  _playing = false;
  // Without this check, stopping a step whose cinematic is over could cut off one that something
  // else started.
  if (!wasPlaying) return;
  if (CinematicManager* cinematics = CinematicManager::Instance()) cinematics->Stop(false);
}

// ---- Close all ----

void CloseAllHelperAction::StartAction() {
  // Acts once at the start and has nothing to undo. Popups and screens are chosen independently,
  // so both, one or neither may close.
  if (CloseAllPopups) {
    if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopups();
  }
  if (CloseAllScreens) {
    if (MenuManager* menus = MenuManager::Instance()) menus->CloseScreens();
  }
}

// ---- Fill screen ----

void FillScreenHelperAction::StartAction() {
  HelperManager* manager = HelperManager::Instance();
  if (!manager) return;
  if (!_listening) {
    manager->OnFillScreenTapped +=
        engine::Delegate<void()>(this, &FillScreenHelperAction::OnFillScreenTapped);
    _listening = true;
  }
  // Outside the listening check on purpose: a repeated start shows the cover again without adding
  // a second listener.
  manager->EnableFillScreen();
}

void FillScreenHelperAction::StopAction() {
  HelperManager* manager = HelperManager::Instance();
  if (!manager) return;
  if (_listening) {
    manager->OnFillScreenTapped -=
        engine::Delegate<void()>(this, &FillScreenHelperAction::OnFillScreenTapped);
  }
  _listening = false;
  manager->DisableFillScreen();
}

void FillScreenHelperAction::OnFillScreenTapped() {
  // The cover is hidden before completion is reported, so whatever runs next does not start under
  // it. StopAction hides it once more, which changes nothing.
  if (HelperManager* manager = HelperManager::Instance()) manager->DisableFillScreen();
  ReportComplete();
}

// ---- UI highlight ----

void HighlightUiHelperAction::StartAction() {
  // If the element is not registered yet, the manager remembers the type and highlights it on
  // registration, so this may come before the screen that holds the element exists.
  if (HelperManager* manager = HelperManager::Instance()) manager->EnableUiHighlight(HighlightableType);
  if (CloseAllPopups) {
    if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopups();
  }
  if (CloseAllScreens) {
    if (MenuManager* menus = MenuManager::Instance()) menus->CloseScreens();
    if (HudManager* hud = HudManager::Instance()) hud->ShowSocialHudPanel(false);
  }
  if (BlockPopupCloseOnClickedOutside) {
    // Popup manager state that outlives this step, so it stays off until a StopAction puts it
    // back.
    if (PopupManager* popups = PopupManager::Instance()) popups->CloseIfClickedOutside = false;
  }
}

void HighlightUiHelperAction::StopAction() {
  if (HelperManager* manager = HelperManager::Instance()) manager->DisableUiHighlight();
  // Set to true even if this step never blocked it, so stopping any UI highlight step also ends a
  // block made by another one.
  if (PopupManager* popups = PopupManager::Instance()) popups->CloseIfClickedOutside = true;
}

// ---- World area ----

std::optional<engine::Vector3> HighlightWorldAreaHelperAction::ResolvePosition() const {
  // An empty id selects the authored position, which is used as it stands, with no ground height
  // lookup.
  if (HighlightEntityId.empty()) return WorldPosition;
  MapCollection* maps = MapCollection::Instance();
  std::shared_ptr<MapEntityDefinition> entity =
      maps ? maps->GetMapEntity(Guid::Parse(HighlightEntityId)) : nullptr;
  if (!entity) {
    Logger::Instance().LogError("Unable to find target Map Entity for Highlight Area Helper: " +
                                HighlightEntityId);
    return std::nullopt;
  }
  // The map entity gives only X and Z here. The height comes from the grid of the entity's own
  // map, and stays 0 when no grid system is running.
  engine::Vector3 position{static_cast<float>(entity->Position.X), 0, static_cast<float>(entity->Position.Z)};
  if (GridSystemRuntime* grid = GridSystemRuntime::Instance()) {
    position.y = grid->GetHeight(position.x, position.z, entity->MapId);
  }
  return position;
}

// Resolves the position before touching anything. If that fails, neither the highlight nor the
// input settings change, and the step cannot complete by the player entering the area.
void HighlightWorldAreaHelperAction::StartAction() {
  HelperManager* manager = HelperManager::Instance();
  std::optional<engine::Vector3> position = ResolvePosition();
  if (!position) return;
  if (manager) {
    if (ShowHighlight) {
      engine::Ref<HighlightWorldAreaHelperAction> self(this);
      manager->EnableWorldAreaHighlight(*position, Size, [self] {
        if (self) self->OnPlayerEnter();
      });
    } else {
      // Also clears the stored enter callback, so with ShowHighlight off this step gets no enter
      // notification and CompleteStepOnEnter has no effect.
      manager->DisableWorldAreaHighlight();
    }
  }
  if (InputManager* input = InputManager::Instance()) {
    // The order sets the priority: a ban on interaction wins over a target object, and a target
    // object wins over free interaction. TargetServerObject therefore matters only while
    // AllowEntityInteraction is true.
    if (!AllowEntityInteraction) {
      input->DisallowInteract();
    } else if (TargetServerObject) {
      input->SetInteractTarget(TargetServerObject);
    } else {
      input->AllowInteract();
    }
    input->AllowMovement = AllowMovement;
    // Written in both cases, so a limit left on by an earlier step is switched off here. The
    // target size and position are refreshed only when the limit applies.
    input->UseMoveTarget = OnlyMoveToHighlight;
    if (OnlyMoveToHighlight) {
      input->MoveTargetSize = Size;
      input->MoveTargetPosition = *position;
    }
  }
}

// Puts input back to unrestricted, not to what it was before the step. This also runs after a
// start that found no position, where it lifts restrictions set by others.
void HighlightWorldAreaHelperAction::StopAction() {
  if (HelperManager* manager = HelperManager::Instance()) manager->DisableWorldAreaHighlight();
  if (InputManager* input = InputManager::Instance()) {
    input->AllowInteract();
    input->UseMoveTarget = false;
    input->AllowMovement = true;
  }
}

void HighlightWorldAreaHelperAction::OnPlayerEnter() {
  if (CompleteStepOnEnter) ReportComplete();
}

// ---- HUD and scene fade ----

void HudHelperAction::StartAction() {
  HudManager* hud = HudManager::Instance();
  if (!hud) return;
  if (HudHelperType == HudHelperType::HideShow || HudHelperType == HudHelperType::HideAtStartOnly) {
    hud->HideHud(Instant);
  } else if (HudHelperType == HudHelperType::ShowAtStartOnly) {
    hud->ShowHud(Instant);
  }
}

// HideShow brings the HUD back and HideAtStopOnly hides it. The two start-only types leave the HUD
// as it is, so their effect lasts beyond the step.
void HudHelperAction::StopAction() {
  HudManager* hud = HudManager::Instance();
  if (!hud) return;
  if (HudHelperType == HudHelperType::HideAtStopOnly) {
    hud->HideHud(Instant);
  } else if (HudHelperType == HudHelperType::HideShow) {
    hud->ShowHud(Instant);
  }
}

// FadeOutIn takes part in both start and stop, while the other two types act on one side only.
// After FadeOutAtStartOnly the scene stays dark until something else fades it in.
void SceneFadeHelperAction::StartAction() {
  if (Type != SceneFadeHelperType::FadeOutIn && Type != SceneFadeHelperType::FadeOutAtStartOnly) return;
  if (HudManager* hud = HudManager::Instance()) hud->FadeOutScene(false);
}

void SceneFadeHelperAction::StopAction() {
  if (Type != SceneFadeHelperType::FadeOutIn && Type != SceneFadeHelperType::FadeInAtStopOnly) return;
  if (HudManager* hud = HudManager::Instance()) hud->FadeInScene();
}

// ---- Bag selection ----

void SelectBagInventorySlotHelperAction::StartAction() {
  if (auto events = HelperLocalPlayerEvents(); events && !_subscribed) {
    // Subscribes before the first try. If the bag is already open the try succeeds at once,
    // otherwise a later ScreenShown event repeats it.
    events->Subscribe(EventType::ScreenShown,
                      EventAction<IEventData>(this, &SelectBagInventorySlotHelperAction::OnScreenShown));
    _subscribed = true;
  }
  _waitingForScreen = !TrySelectItemInBagScreen();
}

void SelectBagInventorySlotHelperAction::StopAction() {
  if (auto events = HelperLocalPlayerEvents(); events && _subscribed) {
    events->Unsubscribe(EventType::ScreenShown,
                        EventAction<IEventData>(this, &SelectBagInventorySlotHelperAction::OnScreenShown));
  }
  _subscribed = false;
  // Cleared so that WaitingForScreen does not report a pending selection for a stopped step.
  _waitingForScreen = false;
}

// Returns false as long as the bag screen is absent or cannot take a selection, which keeps the
// step waiting. True means a slot was handed over, not that the player owns the item: without a
// held stack the slot just carries no slot id.
bool SelectBagInventorySlotHelperAction::TrySelectItemInBagScreen() {
  MenuManager* menus = MenuManager::Instance();
  ScreenView* screen = nullptr;
  if (!menus || !menus->TryGetScreen("BagInventory", screen) || !screen) return false;
  auto* select = dynamic_cast<ISelectInventorySlot*>(screen);
  if (!select) return false;
  // The screen picks a stack by its slot: the bag's own stack of the item (its slot id when it is one
  // stack), else the item without a slot.
  const std::int32_t itemId = Item ? Item->ServerId() : 0;
  auto* player = dynamic_cast<NetworkEntity*>(IPlayerManager::LocalPlayer());
  const IBagItemLookup* bag = player ? player->FindController<IBagItemLookup>() : nullptr;
  // An id of 0 stands for no item here, so the bag is not searched for it.
  std::shared_ptr<InventorySlot> held = bag && itemId != 0 ? bag->GetItem(itemId, 0, true) : nullptr;
  auto slot = std::make_shared<InventorySlot>();
  slot->Item = Item;
  slot->ItemId = itemId;
  if (held) slot->SlotId = held->SlotId;
  select->SelectItem(slot);
  return true;
}

void SelectBagInventorySlotHelperAction::OnScreenShown(const std::shared_ptr<IEventData>&) {
  // The event comes for other screens too, so a failed try leaves the flag set for the next one.
  // After one success, reopening the bag does not select the item again.
  if (_waitingForScreen && TrySelectItemInBagScreen()) _waitingForScreen = false;
}

// ---- Image and text ----

void ShowImageHelperAction::StartAction() {
  if (HelperManager* manager = HelperManager::Instance()) manager->EnableHelperAnimation(HelperAnimation);
}

void ShowImageHelperAction::StopAction() {
  if (HelperManager* manager = HelperManager::Instance()) manager->DisableHelperAnimation();
}

void ShowTextPopupHelperAction::StartAction() {
  if (HelperManager* manager = HelperManager::Instance()) manager->EnableTextPopup(Text, ShowAboveWindows);
}

void ShowTextPopupHelperAction::StopAction() {
  // With DisableOnStop off the text stays up for the following step. It goes when another step
  // replaces or closes it, or when the manager kills the helper.
  if (!DisableOnStop) return;
  // False asks for a fade-out instead of an instant hide.
  if (HelperManager* manager = HelperManager::Instance()) manager->DisableTextPopup(false);
}

// ---- Camera tracking ----

float TrackCameraHelperAction::ShortestAngle(float from, float to) {
  // Wraps the turn into 0 to 360, then takes the shorter way round. From 350 to 10 the difference
  // is -340, which becomes 20. From 10 to 350 it is 340, which becomes -20 and returns as 20.
  // Without this, crossing north would count as almost a full turn.
  float difference = std::fmod(to - from, 360.0f);
  if (difference < 0) difference += 360.0f;
  if (difference > 180.0f) difference -= 360.0f;
  return std::fabs(difference);
}

float TrackCameraHelperAction::CurrentValue() const {
  // Without an orbit the zoom value is a constant 0, so a zoom step then makes no progress.
  if (TrackingType == TrackCameraType::Zoom) return _orbit ? _orbit->Distance : 0;
  // While the orbit follows a target, the rig keeps the camera behind the follow anchor, whose yaw the
  // orbit sets: that is the way the camera looks.
  if (_orbit && _orbit->Target()) return _orbit->Yaw();
  return _camera ? _camera->transform().rotation().eulerAngles().y : 0;
}

void TrackCameraHelperAction::StartAction() {
  _camera = engine::Camera::Main();
  _orbit = _camera ? _camera->object().GetComponent<CameraOrbit>() : nullptr;
  HelperSetInteraction(false);
  HelperSetMovement(false);
  // Leaves only the tracked gesture enabled: a rotation step locks zoom and a zoom step locks
  // rotation. StopAction enables both again.
  if (_orbit) {
    _orbit->AllowRotate = TrackingType == TrackCameraType::HorizontalRotation;
    _orbit->AllowZoom = TrackingType == TrackCameraType::Zoom;
  }
  // Ends a run left from an earlier start, so two routines never count the same movement and
  // report twice.
  StopRoutine(_routine);
  _routine = StartRoutine(Track());
}

// Adds up the change between frames regardless of direction, so turning 30 degrees right and 30
// back counts as 60, not 0. A MovementAmount of 0 completes on the first check, one frame after
// the baseline is taken.
engine::Routine TrackCameraHelperAction::Track() {
  float last = CurrentValue();
  float total = 0;
  co_yield engine::NextFrame{};
  while (true) {
    float now = CurrentValue();
    total += TrackingType == TrackCameraType::Zoom ? std::fabs(now - last) : ShortestAngle(last, now);
    last = now;
    if (total >= MovementAmount) {
      ReportComplete();
      co_return;
    }
    co_yield engine::NextFrame{};
  }
}

void TrackCameraHelperAction::StopAction() {
  // Stopped first, so that the routine cannot report completion for a step that has ended.
  StopRoutine(_routine);
  if (_orbit) {
    _orbit->AllowZoom = true;
    _orbit->AllowRotate = true;
  }
  HelperSetInteraction(true);
  HelperSetMovement(true);
}

// ---- Event wait ----

void WaitForEventHelperAction::StartAction() {
  auto events = HelperLocalPlayerEvents();
  // With no local player nothing is subscribed and the flag stays false, so StopAction has nothing
  // to remove.
  if (!events || _subscribed) return;
  events->Subscribe(EventType, EventAction<IEventData>(this, &WaitForEventHelperAction::OnEvent));
  _subscribed = true;
}

void WaitForEventHelperAction::StopAction() {
  auto events = HelperLocalPlayerEvents();
  if (events && _subscribed) {
    // Uses EventType again, so the field must keep its value while the step runs or the wrong
    // subscription is addressed.
    events->Unsubscribe(EventType, EventAction<IEventData>(this, &WaitForEventHelperAction::OnEvent));
  }
  _subscribed = false;
}

// The event data is ignored: any event of the chosen type completes the step.
void WaitForEventHelperAction::OnEvent(const std::shared_ptr<IEventData>&) { ReportComplete(); }

// ---- Canvas-group fades ----

engine::RoutineHandle UiHelpers::FadeCanvasGroupIn(engine::Component& owner, engine::CanvasGroup& canvasGroup,
                                                   float fadeTime, float delay) {
  // Set right away, not in the routine, so the group is already invisible during the delay.
  canvasGroup.alpha = 0;
  return owner.StartRoutine(LerpAlphaUp(1, fadeTime, delay, canvasGroup));
}

engine::RoutineHandle UiHelpers::FadeCanvasGroupOut(engine::Component& owner,
                                                    engine::CanvasGroup& canvasGroup, float fadeTime,
                                                    float delay) {
  // Starts from full opacity whatever the current alpha, so a half-faded group jumps to 1 before
  // it fades.
  canvasGroup.alpha = 1;
  return owner.StartRoutine(LerpAlphaDown(0, fadeTime, delay, canvasGroup));
}

engine::Routine UiHelpers::LerpAlphaUp(float endAlpha, float time, float delay, engine::CanvasGroup& group) {
  endAlpha = std::clamp(endAlpha, 0.0f, 1.0f);
  // The group may be destroyed between frames, so the routine holds a Ref and tests it after each
  // wait.
  engine::Ref<engine::CanvasGroup> target(&group);
  if (delay > 0) co_yield engine::WaitSeconds{delay};
  // No duration means no fade: the end value at once instead of a division by zero.
  if (time <= 0) {
    if (target) target->alpha = endAlpha;
    co_return;
  }
  // Stops within 0.01 of the end, since summed float steps may not hit it exactly. The speed
  // assumes a start at 0: with an end of 1, a time of 0.5 and frames of 0.02, each step adds 0.04,
  // about 25 frames.
  while (target && target->alpha <= endAlpha - 0.01f) {
    target->alpha += endAlpha / time * target->engine().time().deltaTime;
    co_yield engine::NextFrame{};
  }
}

engine::Routine UiHelpers::LerpAlphaDown(float endAlpha, float time, float delay,
                                         engine::CanvasGroup& group) {
  endAlpha = std::clamp(endAlpha, 0.0f, 1.0f);
  engine::Ref<engine::CanvasGroup> target(&group);
  if (delay > 0) co_yield engine::WaitSeconds{delay};
  if (time <= 0) {
    if (target) target->alpha = endAlpha;
    co_return;
  }
  // Mirror of LerpAlphaUp, with a speed that assumes a start at 1. To reach 0 in 0.5 seconds with
  // frames of 0.02, alpha drops by 0.04 a frame.
  while (target && target->alpha >= endAlpha + 0.01f) {
    target->alpha -= (1 - endAlpha) / time * target->engine().time().deltaTime;
    co_yield engine::NextFrame{};
  }
}

}  // namespace varnhold

/*
 * Routes taps from a gesture recognizer to movement, targeting or the release of the current
 * target. OnTappedHandler feeds the tap to CheckClick, then casts a ray and hands the nearest hit
 * to HandleGroundTap or SetWorldObjectTarget; a tap that finds nothing usable ends in DropTarget.
 * The selected object is held by the FollowTarget, whose loss callback leads back to OnTargetLost,
 * where the marker and the action row are cleared. Tutorial steps swap the rule in CanInteract,
 * which the tap path only reads.
 */
#include "entities/input/input_manager.h"

#include <cmath>
#include <limits>

#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "core/util/layer_mask_extensions.h"
#include "engine/anim/animator.h"
#include "entities/characters/iplayer_actions_controller.h"
#include "entities/input/iworld_object_actions.h"
#include "entities/network/istatic_entity_controller.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "ui/framework/menu_manager.h"
#include "world/actions/iworld_object_action_row.h"
#include "world/grid_system_runtime.h"

namespace varnhold {

namespace {

bool ScreenOpen() {
  MenuManager* menus = MenuManager::Instance();
  return menus && menus->IsScreenOpen();
}

float SquaredDistance(engine::Vector2 a, engine::Vector2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Children before index from keep their state; the selection marker uses this to show its children
// from 1 up while child 0 is decided separately.
void SetChildrenActive(engine::SceneObject* parent, bool active, int from = 0) {
  if (!parent) return;
  for (int i = from; i < parent->childCount(); ++i) {
    if (engine::SceneObject* child = parent->GetChild(i)) child->SetActive(active);
  }
}

void SetChildActive(engine::SceneObject* parent, int index, bool active) {
  if (!parent || index >= parent->childCount()) return;
  if (engine::SceneObject* child = parent->GetChild(index)) child->SetActive(active);
}

double NowSeconds(const engine::Component& c) { return c.engine().time().realtimeSinceStartup; }

}  // namespace

void InputManager::OnEnable() {
  // Listeners are dropped on each enable, so whoever wants these events must subscribe after this
  // has run.
  OnTargetAcquiredEvent.RemoveAllListeners();
  OnTargetLostEvent.RemoveAllListeners();
  _enabled = true;
  _touchHistory.clear();
  _tapGesture = std::make_shared<engine::TapGestureRecognizer>();
  _tapGesture->StateUpdated +=
      engine::Event<engine::GestureRecognizer*>::Handler(this, &InputManager::OnTappedHandler);
  engine().gestures().AddGesture(_tapGesture);
  _camera = engine::Camera::Main();
  Target = TargetSelectedProjector ? TargetSelectedProjector->GetComponent<FollowTarget>() : nullptr;
  _disallowInteract = std::make_shared<varnhold::DisallowInteract>();
  _serverObjectCanInteract = std::make_shared<ServerObjectCanInteract>();
  DeactivateSelectionChildren();
}

void InputManager::OnDisable() {
  if (!_tapGesture) return;
  _tapGesture->StateUpdated -=
      engine::Event<engine::GestureRecognizer*>::Handler(this, &InputManager::OnTappedHandler);
  engine().gestures().RemoveGesture(_tapGesture);
}

void InputManager::EnableInput(bool enable) {
  if (EventSystem) EventSystem->SetEnabled(enable);
  _enabled = enable;
}

engine::Vector2 InputManager::LastTouchPosition() const {
  const auto& touches = engine().gestures().CurrentTrackedTouches();
  return touches.empty() ? engine::Vector2{} : touches.front().position;
}

void InputManager::SetInteractTarget(std::shared_ptr<ServerObject> serverObject) {
  if (!_serverObjectCanInteract) _serverObjectCanInteract = std::make_shared<ServerObjectCanInteract>();
  _serverObjectCanInteract->Target = serverObject;
  // A null definition lifts the restriction altogether instead of leaving a rule with an empty
  // Target in force.
  CanInteract = serverObject ? _serverObjectCanInteract : nullptr;
}

void InputManager::DisallowInteract() {
  if (!_disallowInteract) _disallowInteract = std::make_shared<varnhold::DisallowInteract>();
  CanInteract = _disallowInteract;
}

void InputManager::AllowInteract() { CanInteract = nullptr; }

void InputManager::RemoveSpecificTarget(engine::SceneObject* target) {
  // Removing an object that is not the one being followed leaves the selection alone.
  if (target && Target && Target->Target() == target) OnTargetLost();
}

void InputManager::DeactivateSelectionChildren() { SetChildrenActive(TargetSelectedProjector.get(), false); }

bool InputManager::IsLocalPlayerObject(const engine::SceneObject& object) const {
  IPlayerManager* players = IPlayerManager::Instance();
  INetworkEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  if (!local) return false;
  // Both the body and the active transform's object are compared, as the two can differ and
  // neither may become a target.
  if (local->Body() == &object) return true;
  engine::Transform* active = local->ActiveTransform();
  return active && &active->object() == &object;
}

// Unlike DropTarget, this raises the event and releases the follower even when there is no action
// row.
void InputManager::OnTargetLost() {
  OnTargetLostEvent.Invoke();
  if (IWorldObjectActionRow* row = IWorldObjectActionRow::Instance()) {
    if (_staticEntityController) _staticEntityController->OnSelectionChange(false);
    DeactivateSelectionChildren();
    row->Hide();
  }
  if (Target) Target->TargetLost();
}

void InputManager::DropTarget() {
  IWorldObjectActionRow* row = IWorldObjectActionRow::Instance();
  if (!row) return;
  if (_staticEntityController) _staticEntityController->OnSelectionChange(false);
  DeactivateSelectionChildren();
  row->Hide();
  OnTargetLostEvent.Invoke();
  // TargetLost keeps the follower's callback, so its next LateUpdate can call OnTargetLost for the
  // same target; listeners of OnTargetLostEvent must cope with being told twice.
  if (Target) Target->TargetLost();
}

bool InputManager::SetWorldObjectTarget(IWorldObjectActions* worldObject, bool allowDoubleTap) {
  if (!worldObject || worldObject->IsDestroyed() || IsLocalPlayerObject(worldObject->object())) return false;
  engine::SceneObject& object = worldObject->object();
  auto* link = object.GetComponent<NetworkEntityComponent>();
  INetworkEntity* entity = link ? link->NetworkEntity() : nullptr;
  // A refused target still returns true: the tap counts as used, so the handler does not go on to
  // DropTarget and the present selection survives.
  if (CanInteract && !CanInteract->CanInteract(entity)) return true;

  SetChildActive(TargetProjector.get(), 0, false);
  if (!Target || Target->Target() != &object) {
    if (Target) {
      // Comes before the marker and the row are shown, because SetTarget may call the old target's
      // loss callback at once. That runs OnTargetLost, which hides both; in the reverse order it
      // would hide the new selection. The callback holds a Ref, as the follower may outlast this
      // manager.
      Target->SetTarget(&object, [self = engine::Ref<InputManager>(this)] {
        if (self) self->OnTargetLost();
      });
    }
    if (TargetSelectedProjector) {
      TargetSelectedProjector->transform().SetPosition(object.transform().position() +
                                                       engine::Vector3{0, 1, 0});
    }
    SetChildrenActive(TargetSelectedProjector.get(), true, 1);
    OnTargetAcquiredEvent.Invoke(entity);
    _staticEntityController = object.GetComponent<IStaticEntityController>();
    if (_staticEntityController) _staticEntityController->OnSelectionChange(true);
    SetChildActive(TargetSelectedProjector.get(), 0, static_cast<bool>(_staticEntityController));
    worldObject->ShowActions();
    worldObject->UpdateShowTime();
    return true;
  }

  // A slow tap on the current target only restarts the double-tap window. With taps at 0, 700 and
  // 1000 ms the first selects, the second is 700 ms late and restarts the window, and the third,
  // 300 ms later, runs the action.
  if (!allowDoubleTap || !worldObject->IsDoubleTap()) {
    worldObject->UpdateShowTime();
  } else if (!object.GetComponent<IPlayerActionsController>() || IPvpTargetRule::IsValidTarget(&object)) {
    // An object with an IPlayerActionsController gets here only if the PvP rule accepts it as a
    // target.
    IWorldObjectActionRow* row = IWorldObjectActionRow::Instance();
    if (row && !worldObject->Actions().empty()) row->InvokeHighestPriorityAction(worldObject->Actions());
  }
  return true;
}

void InputManager::HandleGroundTap(const engine::RaycastHit& hit, IPlayerActionsController& actions) {
  if (!AllowMovement || ScreenOpen()) return;
  const double now = NowSeconds(*this);
  // A dropped tap does not move the stored time: with taps at 0, 100 and 160 ms the second is
  // dropped and the third, measured from 0, passes. The time is stored before the move-target
  // check, so a tap outside the circle also starts the interval.
  if (_lastClickTime && (now - *_lastClickTime) * 1000 < MinClickIntervalMs) return;
  _lastClickTime = now;
  const engine::Vector3 p = hit.point;
  // The marker snaps down to a half-unit grid and is lifted by one: x = 3.7 gives floor(7.4) / 2 =
  // 3.5, and x = -0.3 gives -0.5. The walk itself goes to the exact hit point.
  const engine::Vector3 marker{std::floor(2 * p.x) / 2, p.y + 1, std::floor(2 * p.z) / 2};
  // Measured in three dimensions from the snapped, lifted marker, so the extra unit of height
  // counts towards the distance.
  if (UseMoveTarget && (marker - MoveTargetPosition).magnitude() > MoveTargetSize) return;
  actions.MoveToTargetPosition(p.x, p.y, p.z);
  if (engine::SceneObject* projector = TargetProjector.get()) {
    SetChildActive(projector, 0, true);
    projector->transform().SetPosition(marker);
    if (auto* animator = projector->GetComponent<engine::Animator>()) animator->Play("Flash", -1, 0);
  }
  DropTarget();
}

void InputManager::OnTappedHandler(engine::GestureRecognizer* gesture) {
  if (!_camera) _camera = engine::Camera::Main();
  if (!_camera || !gesture || !_enabled) return;
  const engine::GestureRecognizerState state = gesture->State();
  // Possible is let through for the detector's sake; only Ended goes on to touch the world further
  // down.
  if (state != engine::GestureRecognizerState::Ended && state != engine::GestureRecognizerState::Possible)
    return;
  // The ray starts from where the gesture began, while the detector gets the current touch, or (0,
  // 0) when none is tracked.
  const engine::Vector2 focus = gesture->StartFocus();
  const engine::Vector2 touch = LastTouchPosition();

  // A detected cycle uses up the tap: it is reported to the server, moves and selects nothing, and
  // the emptied history makes the detector start from zero.
  if (CheckClick(touch.x, touch.y, _touchHistory)) {
    auto report = std::make_shared<ClientActionFinishedPacket>();
    report->Date = DateTime::UtcNow();
    report->Position = TilePositionF(touch.x, touch.y);
    INetworkManager::Send(report);
    _touchHistory.clear();
    return;
  }

  if (state != engine::GestureRecognizerState::Ended) return;
  IPlayerManager* players = IPlayerManager::Instance();
  if (!players) return;
  INetworkEntity* local = players->LocalPlayerEntity();
  engine::SceneObject* body = local ? local->Body() : nullptr;
  auto* actions = body ? body->GetComponent<IPlayerActionsController>() : nullptr;
  if (!actions) return;

  GridSystemRuntime* grid = GridSystemRuntime::Instance();
  const engine::LayerMask walkable = grid ? grid->WalkableLayers : engine::LayerMask{};
  // The three sets share no layer, so OR gives their union without the carries an addition could make.
  const engine::LayerMask mask{ObjectLayers.value | PlayerLayers.value | walkable.value};
  const engine::Ray ray = _camera->ScreenPointToRay({focus.x, focus.y, 0});
  const int count = engine::Physics::RaycastNonAlloc(ray, _rayCastHits, InputRayDistance, mask);

  if (count > 0) {
    // The loop finds the smallest distance itself, so nothing depends on the order in which the
    // hits were written.
    const engine::RaycastHit* nearest = &_rayCastHits[0];
    for (int i = 1; i < count; ++i) {
      if (_rayCastHits[static_cast<std::size_t>(i)].distance < nearest->distance)
        nearest = &_rayCastHits[static_cast<std::size_t>(i)];
    }
    engine::SceneObject& hitObject = nearest->collider->object();
    // The layer is tested before the components, so an object on a walkable layer is ground even
    // if it carries world actions.
    if (LayerMaskExtensions::Contains(walkable, hitObject.layer)) {
      HandleGroundTap(*nearest, *actions);
      return;
    }
    // False for an object without actions, a destroyed one or the local player's own body; such a
    // tap clears the selection like a tap on nothing.
    if (SetWorldObjectTarget(hitObject.GetComponent<IWorldObjectActions>(), true)) return;
  }
  DropTarget();
}

bool InputManager::CheckClick(float x, float y, std::vector<TouchHistory>& history) {
  NetworkManager* network = NetworkManager::Instance();
  // Such taps are not recorded either, so they leave no gap or extra entry in the history.
  if (ScreenOpen() || !network) return false;
  const TouchHistory entry{{x, y}, network->ServerUtcNow()};
  const int n = static_cast<int>(history.size());
  auto near = [](engine::Vector2 a, engine::Vector2 b) { return SquaredDistance(a, b) < TouchRadiusSquared; };

  std::optional<int> anchor;
  int period = 0;
  double firstInterval = std::numeric_limits<float>::max();
  int count = 0;
  int r = n - 1;
  // Looks for earlier places where the last recorded tap was followed by one like the new tap. The
  // first match sets the anchor, the second fixes the period, and later ones count if they keep
  // the period and the pair's time gap. For eleven recorded taps A B A ... A and a new tap B, with
  // A and B over 30 pixels apart, matches fall at 1, 3, 5, 7 and 9: period 2, count 3.
  for (int g = 0; g < n; ++g) {
    const TouchHistory& e = history[static_cast<std::size_t>(g)];
    if (!near(e.Position, entry.Position) || g == 0) continue;
    const TouchHistory& p = history[static_cast<std::size_t>(g - 1)];
    if (r < 0 || !near(p.Position, history[static_cast<std::size_t>(r)].Position)) continue;
    if (!anchor) {
      anchor = g;
      continue;
    }
    const double interval = (e.TouchTime - p.TouchTime).TotalMilliseconds();
    if (period == 0) {
      period = g - *anchor;
      firstInterval = interval;
      anchor = g;
      count = 0;
      r = n - 1 - period;
      continue;
    }
    // Tapping one spot over and over matches at each index and gives period 1, which is excluded
    // here and never counts.
    if (period >= 2 && g - *anchor == period && std::fabs(firstInterval - interval) < IntervalToleranceMs) {
      ++count;
      anchor = g;
    }
  }

  int nonMove = 0;
  for (ClientPacketType type : network->PacketHistory) {
    if (type != ClientPacketType::ClientMoveEntityPacket) ++nonMove;
  }
  // With fewer than two messages other than moves in the packet history, even a perfect cycle is
  // not reported and the tap is just recorded.
  if (count >= CycleCountThreshold && nonMove >= MinRecentNonMovePackets) return true;

  history.push_back(entry);
  // One entry is added per call, so removing one is enough to hold the cap.
  if (history.size() > TouchHistoryCap) history.erase(history.begin());
  return false;
}

}  // namespace varnhold

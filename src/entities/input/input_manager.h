#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/definitions/server_object.h"
#include "core/scenes/scene_singleton.h"
#include "core/services/inetwork_entity.h"
#include "engine/event.h"
#include "engine/layer_mask.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/gestures.h"
#include "entities/input/can_interact.h"
#include "entities/input/follow_target.h"
#include "entities/input/touch_history.h"

namespace varnhold {

class IPlayerActionsController;
class IStaticEntityController;
class IWorldObjectActions;

// Raised with the network entity of a new target.
using NetworkEntityEvent = engine::Event<INetworkEntity*>;

// Turns a tap on the world into a move of the local player or a new target. The tap's ray from the main
// camera decides: its nearest hit on a walkable layer walks there and flashes the move marker; a world
// object gets the selection marker and its actions; a second quick tap on the target runs its first
// action. Tutorial steps restrict what may be tapped (CanInteract) and where one may walk (the move-target
// circle). Every tap first passes the repeated-tap detector (CheckClick).
class InputManager : public SceneSingleton<InputManager> {
 public:
  static constexpr float InputRayDistance = 200;
  static constexpr int RayCastHitCount = 20;
  // Ground taps closer together than this are dropped.
  static constexpr double MinClickIntervalMs = 150;

  // The repeated-tap detector's constants.
  static constexpr float TouchRadiusSquared = 900;
  static constexpr double IntervalToleranceMs = 3000;
  static constexpr int CycleCountThreshold = 3;
  static constexpr int MinRecentNonMovePackets = 2;
  static constexpr std::size_t TouchHistoryCap = 100;

  engine::LayerMask ObjectLayers;
  engine::LayerMask PlayerLayers;
  // The move marker: its first child is what shows, its animator has the state "Flash".
  engine::Ref<engine::SceneObject> TargetProjector;
  // The selection marker with the FollowTarget; child 0 shows for static entities only.
  engine::Ref<engine::SceneObject> TargetSelectedProjector;
  // The UI's event system, switched with input; may be absent.
  engine::Ref<engine::Component> EventSystem;

  engine::Ref<FollowTarget> Target;
  NetworkEntityEvent OnTargetAcquiredEvent;
  engine::Event<> OnTargetLostEvent;

  bool AllowMovement = true;
  bool UseMoveTarget = false;
  float MoveTargetSize = 0;
  engine::Vector3 MoveTargetPosition{};
  // The interaction rule in force; none lets every object be tapped.
  std::shared_ptr<ICanInteract> CanInteract;

  bool InputEnabled() const { return _enabled; }
  void EnableInput(bool enable);

  // False when nothing was done (no object, or the local player's own); true when the tap was used.
  bool SetWorldObjectTarget(IWorldObjectActions* worldObject, bool allowDoubleTap);
  void RemoveSpecificTarget(engine::SceneObject* target);
  void OnTargetLost();

  void SetInteractTarget(std::shared_ptr<ServerObject> serverObject);
  void DisallowInteract();
  void AllowInteract();

  // The first touch the gesture host reports, or (0, 0).
  engine::Vector2 LastTouchPosition() const;

  // The repeated-tap detector: true when the taps show a regular cycle and enough recent messages were not
  // moves; otherwise the tap is recorded (at most TouchHistoryCap entries, the oldest going first).
  static bool CheckClick(float x, float y, std::vector<TouchHistory>& history);

  const std::vector<TouchHistory>& TouchHistoryEntries() const { return _touchHistory; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTappedHandler(engine::GestureRecognizer* gesture);
  void HandleGroundTap(const engine::RaycastHit& hit, IPlayerActionsController& actions);
  void DropTarget();
  void DeactivateSelectionChildren();
  bool IsLocalPlayerObject(const engine::SceneObject& object) const;

  std::shared_ptr<engine::TapGestureRecognizer> _tapGesture;
  engine::Ref<IStaticEntityController> _staticEntityController;
  engine::Ref<engine::Camera> _camera;
  std::vector<TouchHistory> _touchHistory;
  bool _enabled = false;
  std::shared_ptr<varnhold::DisallowInteract> _disallowInteract;
  std::shared_ptr<ServerObjectCanInteract> _serverObjectCanInteract;
  // Monotonic (engine real time, seconds): a device clock set back must not block ground taps.
  std::optional<double> _lastClickTime;
  std::array<engine::RaycastHit, RayCastHitCount> _rayCastHits{};
};

}  // namespace varnhold

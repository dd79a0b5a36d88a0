#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/layer_mask.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera_brain.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/gestures.h"
#include "entities/input/camera_follow_anchor.h"
#include "world/icamera_orbit.h"
#include "world/scenery/iroof_switch.h"

namespace varnhold {

// The gameplay camera's orbit around the player: a one-finger drag turns it, a pinch zooms, and the
// virtual camera's distance eases towards the chosen one. Every physics step it keeps the view clear:
// scenery between camera and player switches to a see-through copy of its material, and the roof of a
// house the player stands in is hidden. It also sets the far clip and fog from the view-distance setting,
// the shadow distance from the zoom, and the post-processing flag from the settings.
class CameraOrbit : public engine::Component, public ICameraOrbit {
 public:
  static constexpr int RayCastResultCount = 6;
  static constexpr float FogStartFraction = 0.7f;
  static constexpr float BaseFarClip = 60;
  static constexpr float FarClipPerStep = 80;

  engine::Ref<CameraFollowAnchor> FollowTarget;
  engine::Ref<engine::VirtualCamera> StandardVirtualCamera;
  float Distance = 10;
  float RotationSpeed = 500;
  float YMinLimit = 10;
  float YMaxLimit = 80;
  float ZoomSpeed = 50;
  float MinZoom = 5;
  float MaxZoom = 25;
  // Kept for the scenes that set it; the orbit does not use it.
  float Height = 2;
  float ZoomingSpeed = 5;
  float CollisionDistance = 0.5f;
  float CollisionRadius = 1;
  float CollisionLargeRadius = 4;
  // Kept for the scenes that set it; the sweeps start at the target.
  float CameraCollisionHeightOffset = 0.5f;
  float TargetCollisionHeightOffset = 0.5f;
  float TargetForwardOffset = 3;
  engine::LayerMask FadeLayer;
  engine::LayerMask RoofLayer;

  bool AllowZoom = true;
  bool AllowRotate = true;
  // Tutorial steps may set these; the orbit itself neither turns nor zooms on its own.
  bool AutoRotate = false;
  bool AutoZoom = false;
  float AutoRotateSpeed = 0.5f;
  float AutoZoomSpeed = 0.5f;

  void SetTarget(engine::Transform* cameraTarget) override;
  void SetOffsetTargetRotation(bool useNewPlayerSpawnOffset) override;
  void AddCameraRotation(float amount) override;
  void SetDistance(float distance);
  float AddHeightOnZoom() const { return _addHeightOnZoom; }
  void SetAddHeightOnZoom(float value) override;
  void UpdateView();
  static float ClampAngle(float angle, float min, float max);

  void UpdateFarClip(float viewDistanceSetting);
  void UpdatePostProcessing(bool enable);
  static float GetCameraFarClip(float viewDistance);
  void SetShadowRenderDistance(float distance);

  float Yaw() const { return _x; }
  float Pitch() const { return _y; }
  engine::Transform* Target() const { return _target ? &_target->transform() : nullptr; }
  // The objects now drawn see-through.
  std::size_t FadedObjectCount() const { return _fadedObjects.size(); }
  bool IsFaded(const engine::SceneObject& object) const {
    return _fadedObjects.contains(object.InstanceId());
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  struct Faded {
    engine::Ref<engine::SceneObject> object;
    std::vector<engine::Ref<engine::Renderer>> renderers;
  };

  void OnDrag(engine::GestureRecognizer* gesture);
  void OnPinch(engine::GestureRecognizer* gesture);
  void ClearView();
  void FadeRayCastedObjects(int count);
  void HideRoofRayCastedObjects(int count);
  void Restore(const Faded& faded);
  static void MakeSeeThrough(engine::Material& material);

  std::shared_ptr<engine::PanGestureRecognizer> _rotateGesture;
  std::shared_ptr<engine::ScaleGestureRecognizer> _zoomGesture;
  engine::Ref<engine::SceneObject> _target;
  float _x = 0;
  float _y = 0;
  bool _firstUpdate = false;
  // Keyed by instance id, so that an object destroyed meanwhile is never mistaken for a new one.
  std::map<int, std::shared_ptr<engine::Material>> _fadedOriginalMats;
  std::map<int, Faded> _fadedObjects;
  std::set<int> _ignoredObjects;
  std::set<int> _recentFadeAdded;
  std::vector<engine::Ref<IRoofSwitch>> _hiddenRoofs;
  std::array<engine::RaycastHit, RayCastResultCount> _rayCastResults{};
  engine::Vector3 _rayStartHeightOffset{};
  float _addHeightOnZoom = 0;
  engine::Ref<engine::ThirdPersonFollow> _camera3rdPersonComponent;
};

}  // namespace varnhold

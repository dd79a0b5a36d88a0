/*
 * Turns drags and pinches into yaw, pitch and distance, and keeps the line between camera and
 * target clear. The gesture handlers change _x, _y and Distance; UpdateView writes the angles to
 * the follow anchor at once, while Update eases the camera distance over several frames. Each
 * FixedUpdate sweeps spheres from the target towards the camera and passes one shared hit buffer
 * first to the scenery fading, then to the roof hiding. Both remember what they changed, so that
 * objects no longer hit can be put back. Without a target, neither the view nor the sweeps run.
 */
#include "entities/input/camera_orbit.h"

#include <algorithm>
#include <cmath>

#include "core/settings/settings_manager.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "entities/input/input_manager.h"
#include "entities/zones/map_collection.h"
#include "ui/framework/menu_manager.h"
#include "world/cameras/camera_manager.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {

namespace {

using GestureHandler = engine::Event<engine::GestureRecognizer*>::Handler;
using engine::GestureRecognizerState;

std::vector<engine::Ref<engine::Renderer>> RenderersIn(const engine::SceneObject* object) {
  std::vector<engine::Ref<engine::Renderer>> out;
  if (!object) return out;
  for (engine::Renderer* r : object->GetComponentsInChildren<engine::Renderer>()) out.emplace_back(r);
  return out;
}

}  // namespace

void CameraOrbit::Awake() {
  _rayStartHeightOffset = {0, TargetCollisionHeightOffset, 0};
  if (StandardVirtualCamera) {
    _camera3rdPersonComponent = StandardVirtualCamera->object().GetComponent<engine::ThirdPersonFollow>();
  }
  AutoRotate = false;
  AllowZoom = true;
  AllowRotate = true;
  AutoRotateSpeed = 0.5f;
  AutoZoom = false;
  AutoZoomSpeed = 0.5f;
  SetShadowRenderDistance(Distance);
  if (FollowTarget) {
    // An anchor without a target is switched off until SetTarget activates it. One that already
    // has a target passes it on to the orbit.
    if (!FollowTarget->Target)
      FollowTarget->object().SetActive(false);
    else
      _target = FollowTarget->Target;
  }
}

void CameraOrbit::OnEnable() {
  _rotateGesture = std::make_shared<engine::PanGestureRecognizer>();
  _rotateGesture->StateUpdated += GestureHandler(this, &CameraOrbit::OnDrag);
  _zoomGesture = std::make_shared<engine::ScaleGestureRecognizer>();
  _zoomGesture->StateUpdated += GestureHandler(this, &CameraOrbit::OnPinch);
  engine().gestures().AddGesture(_rotateGesture);
  engine().gestures().AddGesture(_zoomGesture);
  if (SettingsManager* settings = SettingsManager::Instance()) {
    settings->OnViewDistanceUpdated += FloatEvent::Handler(this, &CameraOrbit::UpdateFarClip);
    settings->OnPostProcessingUpdated += BoolEvent::Handler(this, &CameraOrbit::UpdatePostProcessing);
    // The subscriptions report later changes only, so the current settings are applied once by
    // hand.
    UpdateFarClip(settings->ViewDistance);
    UpdatePostProcessing(settings->PostProcessing);
  }
  if (auto* listener = object().GetComponent<engine::AudioListener>())
    engine().audio().SetActiveListener(listener);
}

void CameraOrbit::OnDisable() {
  if (_rotateGesture) _rotateGesture->StateUpdated -= GestureHandler(this, &CameraOrbit::OnDrag);
  if (_zoomGesture) _zoomGesture->StateUpdated -= GestureHandler(this, &CameraOrbit::OnPinch);
  if (SettingsManager* settings = SettingsManager::Instance()) {
    settings->OnViewDistanceUpdated -= FloatEvent::Handler(this, &CameraOrbit::UpdateFarClip);
    settings->OnPostProcessingUpdated -= BoolEvent::Handler(this, &CameraOrbit::UpdatePostProcessing);
  }
  engine().gestures().RemoveGesture(_rotateGesture);
  engine().gestures().RemoveGesture(_zoomGesture);
}

void CameraOrbit::SetTarget(engine::Transform* cameraTarget) {
  _target = cameraTarget ? &cameraTarget->object() : nullptr;
  if (FollowTarget) {
    FollowTarget->Target = _target;
    FollowTarget->object().SetActive(true);
  }
}

// The argument is ignored. The yaw is set 30 degrees off the target's heading and the pitch to 30,
// so a target facing 90 gives a yaw of 120.
void CameraOrbit::SetOffsetTargetRotation(bool) {
  if (!_target) return;
  _x = _target->transform().rotation().eulerAngles().y + 30;
  _y = 30;
  UpdateView();
}

void CameraOrbit::AddCameraRotation(float amount) {
  _x += amount;
  UpdateView();
}

void CameraOrbit::SetDistance(float distance) {
  Distance = distance;
  SetShadowRenderDistance(distance);
  UpdateView();
}

void CameraOrbit::SetAddHeightOnZoom(float value) {
  _addHeightOnZoom = value;
  UpdateView();
}

// Wraps by one turn at most and then clamps; min must not exceed max. With limits of 10 and 80, an
// angle of 400 becomes 40, 90 becomes 80 and -20 becomes 10.
float CameraOrbit::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void CameraOrbit::UpdateView() {
  if (!_target) return;
  // Only the pitch is limited. The yaw may keep growing, since a rotation repeats after each full
  // turn.
  _y = ClampAngle(_y, YMinLimit, YMaxLimit);
  if (FollowTarget) FollowTarget->transform().SetRotation(engine::Quaternion::Euler(_y, _x, 0));
}

float CameraOrbit::GetCameraFarClip(float viewDistance) {
  float add = 0;
  if (MapCollection* maps = MapCollection::Instance(); maps && maps->ActiveMap)
    add = maps->ActiveMap->CameraFarClipAdd;
  // A view distance of 5 with no map addition gives 60 + 80 / 5 * 5 = 140; a map that adds 20
  // raises this to 160.
  return BaseFarClip + (FarClipPerStep + add) / 5 * viewDistance;
}

void CameraOrbit::UpdateFarClip(float viewDistanceSetting) {
  CameraManager* cameras = CameraManager::Instance();
  VirtualCamera* live = cameras ? cameras->GetActiveCamera() : nullptr;
  engine::VirtualCamera* active = live ? live->RigCamera() : nullptr;
  if (!active) return;
  SettingsManager* settings = SettingsManager::Instance();
  const float cellDistance = settings ? settings->CellDistance : 1.f;
  const float farClip = GetCameraFarClip(viewDistanceSetting);
  active->lens.farClipPlane = farClip * cellDistance;
  engine::RenderSettings& render = engine().render().settings();
  // Fog is complete exactly at the clip plane, so scenery fades out before it is cut off. A far
  // clip of 140 with a cell distance of 1 puts the fog between 98 and 140.
  render.fogStartDistance = farClip * FogStartFraction;
  render.fogEndDistance = farClip * cellDistance;
}

void CameraOrbit::UpdatePostProcessing(bool enable) {
  if (auto* camera = object().GetComponent<engine::Camera>()) camera->renderPostProcessing = enable;
}

void CameraOrbit::SetShadowRenderDistance(float distance) {
  engine::RenderPipeline& pipeline = engine().render().pipeline();
  if (!pipeline.universal) return;
  // Without a zoom range there is no fraction of it to scale by.
  const float range = MaxZoom - MinZoom;
  const float fraction = range == 0 ? 0.f : (distance - MinZoom) / range;
  // Reads the Distance field as well as the argument, so callers store the new distance first.
  // With the default zoom range of 5 to 25, a distance of 10 is a fraction of 0.25 and gives 10 +
  // 10 * 1.25 = 22.5; a distance of 25 gives 60.
  pipeline.shadowDistance = 2 * MinZoom + Distance * (fraction + 1);
}

void CameraOrbit::OnDrag(engine::GestureRecognizer* gesture) {
  auto* pan = dynamic_cast<engine::PanGestureRecognizer*>(gesture);
  if (!AllowRotate || !pan || pan->State() != GestureRecognizerState::Executing) return;
  // The width scales both axes, so the same finger travel turns the view equally far either way:
  // at a speed of 500, half the width is 250 degrees. The minimum of 1 prevents a division by
  // zero.
  const float width = static_cast<float>(std::max(1, engine().platform().screenWidth));
  _x += RotationSpeed * (pan->DeltaX() / width);
  _y -= RotationSpeed * (pan->DeltaY() / width);
  UpdateView();
}

void CameraOrbit::OnPinch(engine::GestureRecognizer* gesture) {
  auto* pinch = dynamic_cast<engine::ScaleGestureRecognizer*>(gesture);
  if (!AllowZoom || !pinch) return;
  if (InputManager* input = InputManager::Instance(); input && !input->InputEnabled()) return;
  if (MenuManager* menus = MenuManager::Instance(); menus && menus->IsScreenOpen()) return;
  if (pinch->State() != GestureRecognizerState::Executing) return;
  // A multiplier of 1 means no change. At a speed of 50, spreading the fingers to 1.1 brings the
  // camera 5 closer, and pinching to 0.9 moves it 5 away, within the zoom limits.
  Distance = std::clamp(Distance - (pinch->ScaleMultiplier() - 1) * ZoomSpeed, MinZoom, MaxZoom);
  SetShadowRenderDistance(Distance);
  UpdateView();
}

void CameraOrbit::Update() {
  if (!_target) return;
  // The starting view is set on the first frame that has a target; later targets keep the current
  // angles.
  if (!_firstUpdate) {
    _firstUpdate = true;
    _x = 30;
    _y = 30;
    UpdateView();
  }
  if (_camera3rdPersonComponent) {
    float& d = _camera3rdPersonComponent->cameraDistance;
    // Closes a share of the remaining gap each frame: 0.02 seconds at a speed of 5 is a share of
    // 0.1, so a gap of 10 shrinks to 9. The clamp keeps a long frame from overshooting.
    d += (Distance - d) * std::clamp(engine().time().deltaTime * ZoomingSpeed, 0.f, 1.f);
  }
}

void CameraOrbit::FixedUpdate() {
  if (_target) ClearView();
}

// Needs a target, which FixedUpdate checks before calling.
void CameraOrbit::ClearView() {
  const engine::Vector3 p = _target->transform().position() + _rayStartHeightOffset;
  const engine::Vector3 forward = transform().forward();
  const engine::Vector3 back = -forward * Distance;
  // A distance of zero has no direction to normalize, so the sweep direction stays zero.
  const engine::Vector3 direction = back.magnitude() > 0.00001f ? back.normalized() : engine::Vector3{};
  const float length = Distance + CollisionDistance;
  using engine::Physics;

  // Subtracting the radius puts the leading edge of both spheres TargetForwardOffset ahead of the
  // target. With an offset of 3, the sphere of radius 1 starts 2 ahead and the one of radius 4
  // starts 1 behind.
  int count = Physics::SphereCastNonAlloc(p + forward * (TargetForwardOffset - CollisionRadius),
                                          CollisionRadius, direction, _rayCastResults, length, FadeLayer);
  // The wide sweep runs only when the narrow one is blocked, and its hits replace the narrow ones.
  // Scenery beside the line of sight thus fades along with a real obstacle, but not on its own.
  if (count > 0) {
    count = Physics::SphereCastNonAlloc(p + forward * (TargetForwardOffset - CollisionLargeRadius),
                                        CollisionLargeRadius, direction, _rayCastResults, length, FadeLayer);
  }
  FadeRayCastedObjects(count);

  // Overwrites the hit buffer, so the fading above must be done with it by now.
  count = Physics::SphereCastNonAlloc(p + forward * TargetForwardOffset, CollisionRadius, direction,
                                      _rayCastResults, length, RoofLayer);
  HideRoofRayCastedObjects(count);
}

// Rewrites the material in place, so it must be given a renderer's own copy and not the shared
// material.
void CameraOrbit::MakeSeeThrough(engine::Material& m) {
  m.renderQueue = 3000;
  m.EnableKeyword("SEETHROUGH_CUTOUT");
  m.SetInt("_SrcBlend", 5);   // source alpha
  m.SetInt("_DstBlend", 10);  // one minus source alpha
  m.SetInt("_Surface", 1);
  m.SetInt("_Blend", 0);
  m.SetShaderPassEnabled("DepthOnly", false);
  m.SetOverrideTag("RenderType", "Transparent");
  m.EnableKeyword("_SURFACE_TYPE_TRANSPARENT");
  m.EnableKeyword("_ALPHAPREMULTIPLY_ON");
}

// Renderers destroyed since the fade are skipped. The recorded originals stay in the map, which is
// emptied only when a sweep hits nothing.
void CameraOrbit::Restore(const Faded& faded) {
  for (const auto& r : faded.renderers) {
    if (!r) continue;
    auto original = _fadedOriginalMats.find(r->object().InstanceId());
    // Putting the shared material back lets the see-through copy go.
    r->SetSharedMaterial(original == _fadedOriginalMats.end() ? nullptr : original->second);
  }
}

// _fadedObjects holds what is see-through now, _ignoredObjects the objects found to have no
// renderers of their own, and _recentFadeAdded what this sweep still touches. Faded objects
// missing from the last set are restored at the end.
void CameraOrbit::FadeRayCastedObjects(int count) {
  _recentFadeAdded.clear();
  if (count <= 0) {
    for (const auto& [id, faded] : _fadedObjects) {
      if (faded.object) Restore(faded);
    }
    _fadedObjects.clear();
    _fadedOriginalMats.clear();
    _ignoredObjects.clear();
    return;
  }

  auto isFaded = [&](const engine::SceneObject* o) { return o && _fadedObjects.contains(o->InstanceId()); };
  auto isIgnored = [&](const engine::SceneObject* o) {
    return o && _ignoredObjects.contains(o->InstanceId());
  };
  for (int i = 0; i < count; ++i) {
    const engine::RaycastHit& hit = _rayCastResults[static_cast<std::size_t>(i)];
    if (!hit.collider || hit.collider->IsDestroyed()) continue;
    engine::SceneObject* o = &hit.collider->object();
    if (isFaded(o) || isIgnored(o)) {
      engine::SceneObject* parent = o->parent();
      // The parent is tried first because a bare collider's renderers were faded under its
      // parent's id. Marking that id keeps the parent see-through while only the collider is hit.
      if (isFaded(parent) && !isIgnored(parent))
        _recentFadeAdded.insert(parent->InstanceId());
      else if (isFaded(o) && !isIgnored(o))
        _recentFadeAdded.insert(o->InstanceId());
      continue;
    }
    std::vector<engine::Ref<engine::Renderer>> renderers = RenderersIn(o);
    if (renderers.empty()) {
      // A bare collider stands for the object it belongs to.
      engine::SceneObject* parent = o->parent();
      renderers = RenderersIn(parent);
      _ignoredObjects.insert(o->InstanceId());
      o = parent;
      if (!o) continue;
      if (renderers.empty()) _ignoredObjects.insert(o->InstanceId());
    }
    // Marked before the test for an existing fade, so another bare collider under the same parent
    // keeps it faded without fading it twice.
    _recentFadeAdded.insert(o->InstanceId());
    if (renderers.empty() || isFaded(o)) continue;
    for (const auto& r : renderers) {
      // The shared material must be recorded before material() gives the renderer its own copy. An
      // existing record is kept, because a renderer reached through two objects may already be
      // see-through.
      _fadedOriginalMats.try_emplace(r->object().InstanceId(), r->sharedMaterial());
      if (const std::shared_ptr<engine::Material>& own = r->material()) MakeSeeThrough(*own);
    }
    _fadedObjects[o->InstanceId()] = Faded{o, std::move(renderers)};
  }

  if (_recentFadeAdded.size() >= _fadedObjects.size()) return;
  for (auto it = _fadedObjects.begin(); it != _fadedObjects.end();) {
    if (it->second.object && _recentFadeAdded.contains(it->first)) {
      ++it;
      continue;
    }
    Restore(it->second);
    if (engine::SceneObject* o = it->second.object.get()) {
      // Bare colliders among the children were ignored in favour of this object. Unless they are
      // forgotten here, a later hit on one would be skipped and the object would not fade again.
      for (engine::SceneObject* child : o->children()) _ignoredObjects.erase(child->InstanceId());
    }
    it = _fadedObjects.erase(it);
  }
}

// Hides each roof that was hit and shows the remembered ones that were not. A roof shown again
// stays in the list until a sweep hits nothing, so ShowRoof is called repeatedly with the same
// value and has to tolerate that.
void CameraOrbit::HideRoofRayCastedObjects(int count) {
  if (count <= 0) {
    for (const auto& roof : _hiddenRoofs) {
      if (roof) roof->ShowRoof(true);
    }
    _hiddenRoofs.clear();
    return;
  }
  std::vector<IRoofSwitch*> hiddenNow;
  for (int i = 0; i < count; ++i) {
    const engine::RaycastHit& hit = _rayCastResults[static_cast<std::size_t>(i)];
    if (!hit.collider || hit.collider->IsDestroyed()) continue;
    auto* roof = hit.collider->object().GetComponent<IRoofSwitch>();
    if (!roof) continue;
    roof->ShowRoof(false);
    hiddenNow.push_back(roof);
    const bool known =
        std::any_of(_hiddenRoofs.begin(), _hiddenRoofs.end(), [&](const auto& r) { return r.get() == roof; });
    if (!known) _hiddenRoofs.emplace_back(roof);
  }
  for (const auto& roof : _hiddenRoofs) {
    if (roof && std::find(hiddenNow.begin(), hiddenNow.end(), roof.get()) == hiddenNow.end())
      roof->ShowRoof(true);
  }
}

}  // namespace varnhold

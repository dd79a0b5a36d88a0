/*
 * Keeps a table of cameras by name and a stack of activated names whose top is the live one. The
 * stack holds names instead of references, so the way down looks each name up again and drops
 * those that no longer resolve. VirtualCamera registers, activates and deregisters itself here,
 * and is switched on and off in return.
 */
#include "world/cameras/camera_manager.h"

#include "shared/util/logger.h"
#include "world/cameras/virtual_camera.h"

namespace varnhold {

void CameraManager::RegisterVirtualCamera(VirtualCamera& camera) {
  auto it = _virtualCameras.find(camera.CameraId());
  // A stale entry of a destroyed camera makes room; a live one keeps its id.
  if (it != _virtualCameras.end() && it->second) return;
  _virtualCameras[camera.CameraId()] = engine::Ref<VirtualCamera>(&camera);
}

void CameraManager::DeRegisterVirtualCamera(VirtualCamera& camera) {
  const std::string id = camera.CameraId();
  auto it = _virtualCameras.find(id);
  // A refused namesake going away leaves the camera that holds the id alone, live or not.
  if (it == _virtualCameras.end() || it->second.RawPointer() != &camera) return;
  // This has to come before the erase: it looks the camera up by id, and after the erase it would
  // find nothing to switch off.
  DeActivateVirtualCamera(id);
  _virtualCameras.erase(id);
}

VirtualCamera* CameraManager::GetVirtualCamera(const std::string& cameraId) const {
  auto it = _virtualCameras.find(cameraId);
  return it == _virtualCameras.end() ? nullptr : it->second.get();
}

bool CameraManager::IsCameraActive(const std::string& cameraId) const {
  return !_cameraStack.empty() && _cameraStack.back() == cameraId;
}

VirtualCamera* CameraManager::GetActiveCamera() const {
  return _cameraStack.empty() ? nullptr : GetVirtualCamera(_cameraStack.back());
}

bool CameraManager::ActivateVirtualCamera(const std::string& cameraId, std::function<void()> onAnimationCompleted) {
  if (cameraId.empty() || IsCameraActive(cameraId)) return false;
  VirtualCamera* camera = GetVirtualCamera(cameraId);
  if (!camera) {
    Logger::Instance().LogInfo("Trying to activate an unregistered Virtual Camera: " + cameraId);
    return false;
  }
  if (!_cameraStack.empty()) {
    if (VirtualCamera* previous = GetVirtualCamera(_cameraStack.back())) {
      previous->DeActivate();
      if (previous->RigCamera() && camera->RigCamera()) camera->RigCamera()->lens = previous->RigCamera()->lens;
    }
  }
  // A name may sit in the stack more than once: activating A, B, A stacks all three, and
  // deactivating A then returns to B.
  _cameraStack.push_back(cameraId);
  // Without an animation no end event would run the callback, so it is dropped here although the
  // result is still true.
  camera->Activate(camera->Animated ? std::move(onAnimationCompleted) : std::function<void()>{});
  return true;
}

void CameraManager::DeActivateVirtualCamera(const std::string& cameraId) {
  if (!IsCameraActive(cameraId)) return;
  _cameraStack.pop_back();
  if (VirtualCamera* camera = GetVirtualCamera(cameraId)) camera->DeActivate();
  ActivateNextCamera();
}

void CameraManager::ActivateNextCamera() {
  while (!_cameraStack.empty()) {
    if (VirtualCamera* camera = GetVirtualCamera(_cameraStack.back())) {
      // The empty function replaces the callback an animated camera stored earlier, so this replay
      // ends without calling it.
      camera->Activate({});
      return;
    }
    _cameraStack.pop_back();
  }
}

}  // namespace varnhold

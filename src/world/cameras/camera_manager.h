#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/object.h"

namespace varnhold {

class VirtualCamera;

// The scene's close-up and gameplay cameras by name, and which of them is live: the top of a stack of
// activations. Activating pushes (the camera below is switched off and lends its lens); deactivating the
// top pops it and switches the next one down back on.
class CameraManager : public SceneSingleton<CameraManager> {
 public:
  void RegisterVirtualCamera(VirtualCamera& camera);
  void DeRegisterVirtualCamera(VirtualCamera& camera);
  VirtualCamera* GetVirtualCamera(const std::string& cameraId) const;
  bool IsCameraActive(const std::string& cameraId) const;
  VirtualCamera* GetActiveCamera() const;
  // False for an empty id, the camera already live, or an id nobody registered.
  bool ActivateVirtualCamera(const std::string& cameraId, std::function<void()> onAnimationCompleted = {});
  // Only the live camera is switched off; a lower one stays where it is in the stack.
  void DeActivateVirtualCamera(const std::string& cameraId);
  void ActivateNextCamera();

  // Bottom first.
  const std::vector<std::string>& CameraStack() const { return _cameraStack; }

 private:
  std::unordered_map<std::string, engine::Ref<VirtualCamera>> _virtualCameras;
  // Ids may outlive their cameras here; they are skipped when they come back to the top.
  std::vector<std::string> _cameraStack;
};

}  // namespace varnhold

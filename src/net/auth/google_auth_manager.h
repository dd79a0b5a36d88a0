#pragma once

#include "core/scenes/scene_singleton.h"
#include "net/auth/provider_auth_manager.h"

namespace varnhold {

// The Google sign-in provider. The network manager's provider table holds it.
class GoogleAuthManager : public SceneSingleton<GoogleAuthManager>, public ProviderAuthManager {
 public:
  static constexpr const char* kNotDeviceBind =
      "Non-connected client trying to bind from Google/Facebook. Only binding from device is currently "
      "allowed";
  static constexpr const char* kInvalidBindResponse = "Invalid GoogleBindResponse Received";

  GoogleAuthManager();
  static GoogleAuthManager* Instance() { return SceneSingleton<GoogleAuthManager>::Instance(); }

  // Captures the app version and makes the platform client.
  void Awake() override;
  // Leaves the network manager's provider table.
  void OnDestroy() override;

 protected:
  engine::Component& Host() override { return *this; }
};

}  // namespace varnhold

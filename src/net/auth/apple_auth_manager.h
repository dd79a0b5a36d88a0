#pragma once

#include "core/scenes/scene_singleton.h"
#include "net/auth/apple_auth_client.h"
#include "net/auth/provider_auth_manager.h"

namespace varnhold {

// The Apple sign-in provider; reached from the login menu and the account panel. Pumps the platform's
// Apple service every frame, which delivers its callbacks there (on the main thread).
class AppleAuthManager : public SceneSingleton<AppleAuthManager>, public ProviderAuthManager {
 public:
  static constexpr const char* kNotDeviceBind =
      "Non-connected client trying to bind from Non Device. Only binding from device is currently allowed "
      "from "
      "the login screen";
  static constexpr const char* kInvalidBindResponse = "Invalid AppleBindResponse Received";

  AppleAuthManager();
  static AppleAuthManager* Instance() { return SceneSingleton<AppleAuthManager>::Instance(); }

  void Awake() override;
  void Update() override;

  AppleAuthClient* AppleClient() const { return _appleClient; }

 protected:
  engine::Component& Host() override { return *this; }

 private:
  AppleAuthClient* _appleClient = nullptr;
};

}  // namespace varnhold

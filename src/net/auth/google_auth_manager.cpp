#include "net/auth/google_auth_manager.h"

#include "net/auth/mobile_google_auth_client.h"
#include "net/network_manager.h"

namespace varnhold {

GoogleAuthManager::GoogleAuthManager()
    : ProviderAuthManager(
          {AuthType::Google, InfoTypes::FailedGoogleLogin, kNotDeviceBind, kInvalidBindResponse}) {}

void GoogleAuthManager::Awake() {
  SceneSingleton<GoogleAuthManager>::Awake();
  ApplicationVersion = engine().platform().appVersion;
  SetClient(std::make_unique<MobileGoogleAuthClient>());
}

void GoogleAuthManager::OnDestroy() {
  auto* network = NetworkManager::Instance();
  IAuthManager* registered = nullptr;
  if (network && network->GetAuthManager(AuthType::Google, registered) && registered == this) {
    network->SetAuthManager(AuthType::Google, nullptr);
  }
}

}  // namespace varnhold

#include "net/auth/apple_auth_manager.h"

namespace varnhold {

AppleAuthManager::AppleAuthManager()
    : ProviderAuthManager(
          {AuthType::Apple, InfoTypes::FailedAppleLogin, kNotDeviceBind, kInvalidBindResponse}) {}

void AppleAuthManager::Awake() {
  SceneSingleton<AppleAuthManager>::Awake();
  ApplicationVersion = engine().platform().appVersion;
  auto client = std::make_unique<AppleAuthClient>(engine().prefs(), engine().platform().protectedStorage);
  _appleClient = client.get();
  SetClient(std::move(client));
}

void AppleAuthManager::Update() {
  if (_appleClient) _appleClient->Update();
}

}  // namespace varnhold

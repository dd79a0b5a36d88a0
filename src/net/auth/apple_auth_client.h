#pragma once

#include <memory>
#include <string>

#include "engine/key_value_store.h"
#include "engine/platform/protected_storage.h"
#include "net/auth/apple_sign_in.h"
#include "net/auth/iauth_client.h"

namespace varnhold {

// Apple sign-in through the platform service. The user identifier of the last successful sign-in is a
// stored setting; its identity token lives only in the protected storage.
class AppleAuthClient : public SignInAuthClient {
 public:
  static constexpr const char* AppleUserIdKey = "AppleUserId";
  static constexpr const char* AppleUserTokenKey = "AppleUserToken";
  static constexpr int kUserCancelledCode = 1001;

  // Without a platform service (no Apple sign-in here) every request answers with no token.
  AppleAuthClient(engine::KeyValueStore& settings, engine::ProtectedStorage& secrets);
  ~AppleAuthClient() override;

  void SignIn(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup, bool silent) override;
  // Removes both stored entries.
  void ClearCachedToken() override;
  // Delivers the platform's callbacks; once per frame.
  void Update();
  bool HasPlatformService() const { return _service != nullptr; }

 private:
  void AttemptQuickLogin(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup);
  void PlatformQuickLogin(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup);
  void SignInWithApple(IdTokenCallback onIdTokenRetrieved);
  // The token of an Apple ID credential, stored with its user; empty for another kind.
  std::string Keep(const AppleCredential& credential);
  void RemoveStored();
  // Runs `f` only while this client lives.
  template <class F>
  auto Guard(F f);

  engine::KeyValueStore& _settings;
  engine::ProtectedStorage& _secrets;
  std::shared_ptr<IAppleSignInService> _service;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace varnhold

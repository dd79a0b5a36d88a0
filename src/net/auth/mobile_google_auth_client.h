#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/auth/google_sign_in.h"
#include "net/auth/iauth_client.h"

namespace varnhold {

// Google sign-in through the platform service. The platform remembers the signed-in account; the client
// keeps nothing itself.
class MobileGoogleAuthClient : public SignInAuthClient {
 public:
  // The OAuth web client identifier of the game's Google sign-in registration (a setting).
  static constexpr const char* kDefaultWebClientId =
      "00000000000-varnholdsandboxwebclient00000000.apps.googleusercontent.com";
  static void SetWebClientId(std::string webClientId);
  static std::string WebClientId();

  // Installs the sign-in configuration once per process (an installed one is kept).
  MobileGoogleAuthClient();
  ~MobileGoogleAuthClient() override;

  void SignIn(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup, bool silent) override;
  void ClearCachedToken() override {}
  // Main thread.
  void OnAuthenticated(const GoogleSignInResult& result, const IdTokenCallback& onIdTokenRetrieved,
                       bool showAccountPopup);

  const std::optional<GoogleSignInConfiguration>& ConfigurationInUse() const { return _configuration; }

 private:
  std::shared_ptr<IGoogleSignInService> _service;
  std::optional<GoogleSignInConfiguration> _configuration;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace varnhold

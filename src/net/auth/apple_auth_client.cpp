/*
 * Signs the player in with Apple and answers each request with an identity token, or with an empty
 * string on failure. A silent request tries the stored token first, then the platform's quick
 * login, and last the full login; a non-silent one goes straight to the full login. Successful
 * logins pass through Keep, which stores the token and user for next time. The platform answers
 * through callbacks, so Update must be called regularly, and each callback is wrapped by Guard
 * against outliving the client.
 */
#include "net/auth/apple_auth_client.h"

#include "shared/packets/info_types.h"
#include "shared/text/base64.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

// The return type is deduced, so this definition has to stand above its first use in the file.
template <class F>
auto AppleAuthClient::Guard(F f) {
  // The wrapper holds only a weak pointer and so does not extend the flag's life. Both tests
  // matter: the lock fails once the client is gone, and the value is already false while its
  // destructor is still running.
  return [alive = std::weak_ptr<bool>(_alive), f = std::move(f)](const auto&... args) {
    auto flag = alive.lock();
    if (flag && *flag) f(args...);
  };
}

AppleAuthClient::AppleAuthClient(engine::KeyValueStore& settings, engine::ProtectedStorage& secrets)
    : _settings(settings), _secrets(secrets), _service(AppleSignInPlatform::Service()) {
  if (!_service) return;
  // Apple can withdraw the authorisation at any time, so the stored entries are dropped at once
  // and the next silent sign-in finds no user to check.
  _service->SetCredentialsRevokedCallback(Guard([this](const std::string& detail) {
    Logger::Instance().LogWarn("Received revoked callback " + detail);
    RemoveStored();
  }));
}

AppleAuthClient::~AppleAuthClient() {
  *_alive = false;
  // The service is shared and may live on after this client, so the callback is taken back here.
  if (_service) _service->SetCredentialsRevokedCallback(nullptr);
}

void AppleAuthClient::Update() {
  if (_service) _service->Update();
}

void AppleAuthClient::ClearCachedToken() { RemoveStored(); }

void AppleAuthClient::RemoveStored() {
  _settings.DeleteKey(AppleUserIdKey);
  _secrets.Remove(AppleUserTokenKey);
}

// Returns the token even if it could not be stored, so the current sign-in succeeds and only the
// next silent one has to ask the platform again.
std::string AppleAuthClient::Keep(const AppleCredential& credential) {
  if (!credential.AppleId) {
    Logger::Instance().LogWarn("AppleAuth: the login returned no Apple ID credential");
    return {};
  }
  const AppleIdCredential& id = *credential.AppleId;
  std::string token = EncodeBase64(id.IdentityToken);
  // With an empty token nothing is written, and entries from an earlier sign-in stay as they are.
  if (token.empty()) return {};
  std::string error;
  if (!_secrets.Set(AppleUserTokenKey, token, error)) {
    // Without the token the stored user would be useless: keep neither.
    Logger::Instance().LogError("AppleAuth: the sign-in could not be kept: " + error, false);
    _settings.DeleteKey(AppleUserIdKey);
    return token;
  }
  // Written only after the token was stored, because the presence of the user ID is what makes a
  // quick login look for a token.
  _settings.SetString(AppleUserIdKey, id.User);
  return token;
}

void AppleAuthClient::SignIn(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup, bool silent) {
  // Only a silent request without the account popup keeps the stored entries. Any other wants a
  // fresh login, and this happens even where no platform service exists.
  if (!silent || showAccountPopup) RemoveStored();
  if (!_service) {
    Logger::Instance().LogWarn("AppleAuth: Apple sign-in is not available on this platform");
    if (onIdTokenRetrieved) onIdTokenRetrieved(std::string());
    return;
  }
  if (silent) {
    AttemptQuickLogin(std::move(onIdTokenRetrieved), showAccountPopup);
  } else {
    SignInWithApple(std::move(onIdTokenRetrieved));
  }
}

void AppleAuthClient::AttemptQuickLogin(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup) {
  // With no stored user there is no credential state to ask for, so the platform's quick login is
  // tried directly.
  if (!_settings.HasKey(AppleUserIdKey)) {
    PlatformQuickLogin(std::move(onIdTokenRetrieved), showAccountPopup);
    return;
  }
  const std::string userId = _settings.GetString(AppleUserIdKey);
  _service->GetCredentialState(
      userId, Guard([this, onIdTokenRetrieved, showAccountPopup](AppleCredentialState state) {
        switch (state) {
          case AppleCredentialState::Authorized: {
            const std::optional<std::string> token = _secrets.Get(AppleUserTokenKey);
            if (token && !token->empty()) {
              // The stored token is handed out without a new login, but only after Apple has
              // confirmed that the user is still authorised.
              if (onIdTokenRetrieved) onIdTokenRetrieved(*token);
              return;
            }
            // The protected entry is gone (storage wiped): sign in again.
            RemoveStored();
            PlatformQuickLogin(onIdTokenRetrieved, showAccountPopup);
            return;
          }
          case AppleCredentialState::Revoked:
          case AppleCredentialState::NotFound:
            // The entries are cleared before the new attempt, so a failed login does not leave a
            // rejected user behind.
            RemoveStored();
            PlatformQuickLogin(onIdTokenRetrieved, showAccountPopup);
            return;
          default:
            // Every request must end with an answer.
            Logger::Instance().LogWarn("AppleAuth: unexpected credential state " +
                                       std::to_string(static_cast<int>(state)));
            if (onIdTokenRetrieved) onIdTokenRetrieved(std::string());
            return;
        }
      }),
      Guard([this, onIdTokenRetrieved, showAccountPopup](const AppleError& error) {
        Logger::Instance().LogWarn(
            DotNetFormat("AppleAuth: Error while trying to get credential state {0} {1}", error.Code,
                         error.LocalizedReason));
        // A failed state query says nothing about the user, so the stored entries are kept and the
        // quick login is still tried.
        PlatformQuickLogin(onIdTokenRetrieved, showAccountPopup);
      }));
}

void AppleAuthClient::PlatformQuickLogin(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup) {
  // The callback is captured by copy in both handlers, since either one may be the one to answer.
  _service->QuickLogin(AppleLoginArgs{}, Guard([this, onIdTokenRetrieved](const AppleCredential& credential) {
                         std::string token = Keep(credential);
                         if (onIdTokenRetrieved) onIdTokenRetrieved(std::move(token));
                       }),
                       Guard([this, onIdTokenRetrieved, showAccountPopup](const AppleError& error) {
                         // The chain ends here if the player cancelled, or if the request already
                         // asked for the account popup. Any other error moves on to the full
                         // login.
                         if (error.Code == kUserCancelledCode || showAccountPopup) {
                           Logger::Instance().LogWarn(DotNetFormat("AppleAuth: Quick Login Failed {0} {1}",
                                                                   error.Code, error.Description));
                           ShowSignInInfo(InfoText(InfoTypes::FailedAppleLogin));
                           if (onIdTokenRetrieved) onIdTokenRetrieved(std::string());
                           return;
                         }
                         Logger::Instance().LogWarn(DotNetFormat(
                             "AppleAuth: Quick Login Failed - Attempting Standard Login: {0}", error.Code));
                         // Passing silent as false leads to SignInWithApple, whose failure answers
                         // directly, so the fallback runs once and cannot loop. It also clears the
                         // stored entries on the way.
                         SignIn(onIdTokenRetrieved, true, false);
                       }));
}

void AppleAuthClient::SignInWithApple(IdTokenCallback onIdTokenRetrieved) {
  AppleLoginArgs args;
  // Only the full login asks for the email address; the quick login uses default arguments.
  args.RequestEmail = true;
  _service->LoginWithAppleId(
      args, Guard([this, onIdTokenRetrieved](const AppleCredential& credential) {
        std::string token = Keep(credential);
        if (onIdTokenRetrieved) onIdTokenRetrieved(std::move(token));
      }),
      Guard([onIdTokenRetrieved](const AppleError& error) {
        // No further fallback follows, so the request is answered with an empty token here.
        Logger::Instance().LogWarn(
            DotNetFormat("AppleAuth: Sign in with Apple failed {0} {1}", error.Code, error.LocalizedReason));
        if (onIdTokenRetrieved) onIdTokenRetrieved(std::string());
      }));
}

}  // namespace varnhold

#pragma once

#include <functional>
#include <string>

namespace varnhold {

// A sign-in provider (Google, Apple) as the network manager drives it.
class IAuthManager {
 public:
  virtual ~IAuthManager() = default;

  // True from the start of a platform request until its result has been handled.
  virtual bool IsAuthenticating() const = 0;
  // Calls onIdTokenRetrieved once on the main thread, with the token or with empty text.
  virtual void GetIdToken(std::function<void(std::string)> onIdTokenRetrieved, bool showAccountPopup,
                          bool silent) = 0;
  virtual void SignInAuth(bool showAccountPopup) = 0;
  virtual void SignInAuthSilent(std::string idToken) = 0;
  virtual void BindAccount(bool showAccountPopup, bool isConnected, std::function<void(bool)> onHttpResponse) = 0;
  virtual void ClearCachedToken() = 0;
};

}  // namespace varnhold

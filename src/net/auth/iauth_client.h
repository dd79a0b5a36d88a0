#pragma once

#include <functional>
#include <string>

namespace varnhold {

using IdTokenCallback = std::function<void(std::string)>;

// A platform sign-in client. Every request ends with exactly one call of onIdTokenRetrieved, with the
// token or with empty text; the one exception is a Google sign-in that fails without a cause the first
// time in a run of the app, which reloads the game instead.
class IAuthClient {
 public:
  virtual ~IAuthClient() = default;
  virtual void BindAccount(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup) = 0;
  virtual void GetIdToken(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup, bool silent) = 0;
  virtual void SignInAuth(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup) = 0;
  virtual void SignInAuthSilent(IdTokenCallback onIdTokenRetrieved) = 0;
  virtual void ClearCachedToken() = 0;
};

// Both clients run every request as one sign-in with two flags.
class SignInAuthClient : public IAuthClient {
 public:
  void BindAccount(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup) override {
    SignIn(std::move(onIdTokenRetrieved), showAccountPopup, false);
  }
  void GetIdToken(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup, bool silent) override {
    SignIn(std::move(onIdTokenRetrieved), showAccountPopup, silent);
  }
  void SignInAuth(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup) override {
    SignIn(std::move(onIdTokenRetrieved), showAccountPopup, false);
  }
  void SignInAuthSilent(IdTokenCallback onIdTokenRetrieved) override {
    SignIn(std::move(onIdTokenRetrieved), false, true);
  }

  virtual void SignIn(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup, bool silent) = 0;
};

// The info popup of the session's dialogs; logged when there is no popup layer.
void ShowSignInInfo(const std::string& text);

}  // namespace varnhold

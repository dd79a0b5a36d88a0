#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene_object.h"
#include "net/auth/iauth_client.h"
#include "net/iauth_manager.h"
#include "shared/account/account_bodies.h"
#include "shared/account/sign_in_records.h"
#include "shared/packets/info_types.h"

namespace varnhold {

// What tells the Google and Apple providers apart.
struct ProviderTexts {
  varnhold::AuthType AuthType = varnhold::AuthType::Device;
  InfoTypes FailedLogin = InfoTypes::UnknownError;
  const char* NotDeviceBind = "";
  const char* InvalidBindResponse = "";
};

// The sign-in provider behaviour both managers share: platform requests through the client, the login
// and bind messages to the game server, and the bind over HTTPS from the login screen. Results reach the
// caller, the popups and the server through the main-thread dispatcher. Main thread.
class ProviderAuthManager : public IAuthManager {
 public:
  explicit ProviderAuthManager(ProviderTexts texts) : _texts(texts) {}
  ~ProviderAuthManager() override;

  bool IsAuthenticating() const override { return _isAuthenticating; }
  void GetIdToken(std::function<void(std::string)> onIdTokenRetrieved, bool showAccountPopup,
                  bool silent) override;
  void SignInAuth(bool showAccountPopup) override;
  void SignInAuthSilent(std::string idToken) override;
  void BindAccount(bool showAccountPopup, bool isConnected,
                   std::function<void(bool)> onHttpResponse) override;
  void ClearCachedToken() override;
  // Asks the game server to remove this provider's login from the account.
  virtual void UnBind();

  void SendAuth(std::string idToken);
  void SendBind(std::string idToken, bool isConnected);
  void BindAccountHttp(const std::string& idToken,
                       std::function<void(std::shared_ptr<PlayerBindResponse>)> resultAction);
  void OnBindHttpResponse(std::shared_ptr<PlayerBindResponse> response);

  varnhold::AuthType ProviderType() const { return _texts.AuthType; }
  std::string FailureText() const { return InfoText(_texts.FailedLogin); }
  IAuthClient* Client() const { return _client.get(); }

  // The app version sent with a login.
  std::string ApplicationVersion;

 protected:
  // The component that owns the manager's routines.
  virtual engine::Component& Host() = 0;
  void SetClient(std::unique_ptr<IAuthClient> client) { _client = std::move(client); }
  void SetAuthenticating(bool value) { _isAuthenticating = value; }

 private:
  // Wraps f so that it runs only while the manager lives.
  template <class F>
  auto Guard(F f);
  // Tells the held bind caller, once per request.
  void AnswerBindCaller(bool success);

  ProviderTexts _texts;
  bool _isAuthenticating = false;
  std::unique_ptr<IAuthClient> _client;
  std::function<void(bool)> _onHttpResponse;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace varnhold

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/startup_services.h"
#include "net/iauth_manager.h"
#include "net/network_ui.h"
#include "engine/scene_object.h"

namespace varnhold {

// The popup layer and the scene manager as the network session asks for them.
class ClientNetworkHost : public engine::Component, public INetworkDialogs, public INetworkSceneHost {
 public:
  void Awake() override;
  void OnDestroy() override;

  void ShowDialog(const std::string& title, const std::string& message, NetworkDialogButton okButton,
                  std::optional<NetworkDialogButton> cancelButton, bool enableContextClose) override;
  void ShowInfoPopup(const std::string& message, bool interrupt) override;
  void SetLoadingText(const std::string& text) override;
  bool IsSceneLoaded(const std::string& sceneName) const override;
  float AssetLoadProgress() const override;
  void ReloadGame() override;
  void QuitApplication() override;
  void OpenUrl(const std::string& url) override;

 private:
  bool _registered = false;
};

// A sign-in provider that stands in for the platform's Google or Apple sign-in: it hands out the token it
// was given (empty: the player cancelled) and answers binds with the given outcome.
class FakeProviderAuthManager : public IAuthManager {
 public:
  std::string Token;
  bool BindSucceeds = true;
  int TokenRequests = 0;
  int BindRequests = 0;

  bool IsAuthenticating() const override { return false; }
  void GetIdToken(std::function<void(std::string)> onIdTokenRetrieved, bool, bool) override;
  void SignInAuth(bool) override {}
  void SignInAuthSilent(std::string) override {}
  void BindAccount(bool, bool, std::function<void(bool)> onHttpResponse) override;
  void ClearCachedToken() override {}
};

// The player manager's start-up part until the entities exist: waits for the local player's spawn
// message, loads the remote configuration and the player's map definition, and reports the map entered.
class StartupPlayerLoader : public IStartupPlayerManager {
 public:
  // Map definition addresses searched for the spawned player's map id.
  std::vector<std::string> MapAddresses;
  std::string EnteredMap;
  std::int32_t EnteredMapId = -1;
  bool Spawned = false;
  std::function<void(const std::string&)> OnEnteredMap;

  engine::Routine LoadAfterPlayerDataReceived() override;
};

// Puts the client's answers to the definitions' questions in place (loading text, atlases, updates,
// shader state, random numbers).
void InstallDefinitionHooks(engine::Engine& engine);

}  // namespace varnhold

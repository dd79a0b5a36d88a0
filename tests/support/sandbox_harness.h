#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "net/iauth_manager.h"
#include "net/network_ui.h"
#include "sandbox/account_service.h"
#include "sandbox/sandbox_crypto.h"

namespace varnhold {
struct GameServerOptions;
}

namespace vhtest {

// Keys made once per test process: the RSA pair of the account bodies (4096 bits, as in production), a
// test CA with a server certificate for 127.0.0.1 signed by it, and a second CA that signed nothing here.
struct TestKeys {
  varnhold::PemKeyPair Rsa;
  std::filesystem::path Folder;
  std::filesystem::path CaFile;
  std::filesystem::path ServerCertificateFile;
  std::filesystem::path ServerKeyFile;
  std::filesystem::path UntrustedCaFile;

  static const TestKeys& Shared();
};

// A fresh folder under the temporary directory, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

struct SandboxOptions {
  bool Http = true;
  bool Https = false;
  // A new device's account is made with a character of this name, as the standalone sandbox does; none
  // when empty (the character creator's road).
  std::string StarterCharacterName{};
};

// The account service on loopback with its own data folder, the test keys and a captured log.
class SandboxService {
 public:
  explicit SandboxService(SandboxOptions options = {});
  ~SandboxService();

  varnhold::AccountService& Service() { return *_service; }
  varnhold::AccountService* operator->() { return _service.get(); }
  const std::filesystem::path& DataFolder() const { return _folder.Path(); }
  std::string HttpBase() const { return _service->HttpBaseUrl(); }
  std::string HttpsBase() const { return _service->HttpsBaseUrl(); }
  std::vector<std::string> LogLines() const;

  // An account with a character, for sign-ins that find one.
  varnhold::SandboxAccount AddAccountWithCharacter(varnhold::AuthType type, const std::string& credential,
                                                   const std::string& name);

 private:
  TempFolder _folder;
  // Before the service: its store may still report while it closes.
  mutable std::mutex _logMutex;
  std::vector<std::string> _log;
  std::unique_ptr<varnhold::AccountService> _service;
};

// Stands in for the popup layer and the scene manager: records every dialog, popup and call.
class RecordingNetworkHost : public engine::Component,
                             public varnhold::INetworkDialogs,
                             public varnhold::INetworkSceneHost {
 public:
  struct Dialog {
    std::string Title;
    std::string Message;
    varnhold::NetworkDialogButton Ok;
    std::optional<varnhold::NetworkDialogButton> Cancel;
    bool EnableContextClose = true;
  };

  // Registers itself under both interfaces.
  void Awake() override;

  void ShowDialog(const std::string& title, const std::string& message,
                  varnhold::NetworkDialogButton okButton,
                  std::optional<varnhold::NetworkDialogButton> cancelButton,
                  bool enableContextClose) override;
  void ShowInfoPopup(const std::string& message, bool interrupt) override;
  void CloseAllPopups() override { ++PopupCloses; }
  void SetLoadingText(const std::string& text) override { LoadingTexts.push_back(text); }
  bool IsSceneLoaded(const std::string& sceneName) const override;
  float AssetLoadProgress() const override { return AssetProgress; }
  void ReloadGame() override { ++Reloads; }
  void QuitApplication() override { ++Quits; }
  void OpenUrl(const std::string& url) override { OpenedUrls.push_back(url); }

  std::vector<Dialog> Dialogs;
  std::vector<std::string> InfoPopups;
  std::vector<std::string> LoadingTexts;
  std::vector<std::string> LoadedScenes;
  std::vector<std::string> OpenedUrls;
  float AssetProgress = 1;
  int Reloads = 0;
  int Quits = 0;
  int PopupCloses = 0;
};

// An identity token of the sandbox's test identity provider (with the test keys) naming the identity.
std::string IdentityToken(varnhold::AuthType type, const std::string& identity,
                          const std::string& email = {});

// A sign-in provider that hands out identity tokens naming the identities it is given, in order (empty
// text, no sign-in, when it runs out or the identity is empty).
class ScriptedAuthManager : public varnhold::IAuthManager {
 public:
  std::vector<std::string> Tokens;
  varnhold::AuthType Type = varnhold::AuthType::Google;
  int Requests = 0;
  int Clears = 0;

  bool IsAuthenticating() const override { return false; }
  void GetIdToken(std::function<void(std::string)> onIdTokenRetrieved, bool showAccountPopup,
                  bool silent) override;
  void SignInAuth(bool) override {}
  void SignInAuthSilent(std::string) override {}
  void BindAccount(bool, bool, std::function<void(bool)>) override {}
  void ClearCachedToken() override { ++Clears; }
  bool LastShowAccountPopup = true;
  bool LastSilent = false;
};

// Runs frames (real time passes between them, as real sockets need) until pred holds; false on time-out.
bool RunFramesUntil(engine::Engine& engine, const std::function<bool()>& pred, double seconds = 10);

// Sets the client up for the test keys: the RSA public key and the test CA as the trusted file.
void TrustTestKeys(engine::Engine& engine);

// For a test that talks to a game server itself: both sides' message kinds known and the client's side of
// the test keys.
void PrepareGameServerTests();
// The options of a game server that a test runs by itself (after PrepareGameServerTests): the test keys,
// the given channel of the given realm and a silent log.
varnhold::GameServerOptions TestGameServerOptions(std::int32_t realm = 1, std::int32_t channel = 1);

}  // namespace vhtest

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "net/network_ui.h"

namespace varnhold {

// The session's dialogs as real popups: the popup manager's dialog view and info popup. Registers itself
// under INetworkDialogs while it lives. A dialog or message asked for before the popup scene has loaded
// waits and is shown, in order, on the first frame the popups are there.
class NetworkDialogs : public engine::Component, public INetworkDialogs {
 public:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // A button without text and action is hidden.
  void ShowDialog(const std::string& title, const std::string& message, NetworkDialogButton okButton,
                  std::optional<NetworkDialogButton> cancelButton, bool enableContextClose) override;
  void ShowInfoPopup(const std::string& message, bool interrupt) override;
  void CloseAllPopups() override;

  std::size_t Waiting() const { return _waiting.size(); }

 private:
  struct Request {
    bool Info = false;
    std::string Title;
    std::string Message;
    NetworkDialogButton Ok;
    std::optional<NetworkDialogButton> Cancel;
    bool EnableContextClose = true;
    bool Interrupt = false;
  };
  // Shows it when the popups are there; false when it has to wait.
  bool Present(const Request& request);

  std::vector<Request> _waiting;
};

// What the session asks of the scene manager, the asset manager and the application. Registers itself
// under INetworkSceneHost while it lives.
class NetworkSceneHost : public engine::Component, public INetworkSceneHost {
 public:
  void Awake() override;
  void OnDestroy() override;

  void SetLoadingText(const std::string& text) override;
  bool IsSceneLoaded(const std::string& sceneName) const override;
  float AssetLoadProgress() const override;
  void ReloadGame() override;
  void QuitApplication() override;
  // A headless client cannot open a browser: the address is logged and kept for the shell.
  void OpenUrl(const std::string& url) override;

  const std::vector<std::string>& OpenedUrls() const { return _openedUrls; }

 private:
  std::vector<std::string> _openedUrls;
};

}  // namespace varnhold

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace varnhold {

// One button of a network dialog: its text and what pressing it does after the dialog has closed.
struct NetworkDialogButton {
  std::string ButtonText;
  std::function<void()> OnPressed;
};

// The popups the network session shows, as the popup layer provides them. The popup manager registers
// itself under this interface (engine singleton slot typeid(INetworkDialogs)), so the session does not
// depend on the UI module.
class INetworkDialogs {
 public:
  virtual ~INetworkDialogs() = default;

  static INetworkDialogs* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<INetworkDialogs>();
  }

  // The dialog popup: a title, a message, a first button and an optional second one; with
  // enableContextClose false a tap outside does not close it.
  virtual void ShowDialog(const std::string& title, const std::string& message, NetworkDialogButton okButton,
                          std::optional<NetworkDialogButton> cancelButton, bool enableContextClose) = 0;
  // The info popup with a text.
  virtual void ShowInfoPopup(const std::string& message, bool interrupt) = 0;
  // Force-closes every open popup.
  virtual void CloseAllPopups() {}
};

// What the session asks of the scene manager and the application. Registered like INetworkDialogs
// (slot typeid(INetworkSceneHost)).
class INetworkSceneHost {
 public:
  virtual ~INetworkSceneHost() = default;

  static INetworkSceneHost* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<INetworkSceneHost>();
  }

  // The loading screen's text, as given.
  virtual void SetLoadingText(const std::string& text) = 0;
  virtual bool IsSceneLoaded(const std::string& sceneName) const = 0;
  // The asset manager's load progress, 0 to 1; below 1 the game's assets are not fully loaded.
  virtual float AssetLoadProgress() const = 0;
  // Restarts the client from its start-up scene.
  virtual void ReloadGame() = 0;
  virtual void QuitApplication() = 0;
  virtual void OpenUrl(const std::string& url) = 0;
};

}  // namespace varnhold

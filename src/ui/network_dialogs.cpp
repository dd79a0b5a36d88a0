/*
 * Two components carry the network code's requests to the screen: NetworkDialogs fills and shows
 * popups through the popup manager, and NetworkSceneHost forwards to the scene and asset managers.
 * Each registers under its interface in Awake and withdraws in OnDestroy. Managers are looked up
 * at each call, so a missing one affects just that call: some requests log an error, others are
 * dropped quietly, and queries answer false or zero.
 */
#include "ui/network_dialogs.h"

#include "core/assets/asset_manager.h"
#include "core/scenes/scene_manager.h"
#include "shared/util/logger.h"
#include "ui/common_dialogs.h"
#include "ui/popup_manager.h"

namespace varnhold {
namespace {

// The key is the interface I, not the component's own class, so a lookup by interface finds it.
template <class I>
void Register(engine::Component& self) {
  self.engine().singletons().Set(typeid(I), engine::Ref<engine::Component>(&self));
}

template <class I>
void Unregister(engine::Component& self) {
  // Clears the entry only while it still points at this component, so a successor that has already
  // registered is kept.
  if (self.engine().singletons().Get(typeid(I)).get() == &self) self.engine().singletons().Set(typeid(I), {});
}

std::optional<PopupDialogViewPopupData::ButtonProperties> Button(const std::optional<NetworkDialogButton>& button) {
  // A button counts as absent only when it has neither a text nor a handler; either one alone is
  // enough to keep it.
  if (!button || (button->ButtonText.empty() && !button->OnPressed)) return std::nullopt;
  return PopupDialogViewPopupData::ButtonProperties{button->ButtonText, button->OnPressed};
}

}  // namespace

void NetworkDialogs::Awake() { Register<INetworkDialogs>(*this); }
void NetworkDialogs::OnDestroy() { Unregister<INetworkDialogs>(*this); }

void NetworkDialogs::ShowDialog(const std::string& title, const std::string& message, NetworkDialogButton okButton,
                                std::optional<NetworkDialogButton> cancelButton, bool enableContextClose) {
  PopupManager* popups = PopupManager::Instance();
  auto* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  // A missing popup manager and a missing dialog both end here.
  if (!dialog) {
    Logger::Instance().LogError("No dialog popup to show \"" + title + "\"");
    return;
  }
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = title;
  data->Message = message;
  data->OkButton = Button(okButton);
  data->CancelButton = Button(cancelButton);
  data->EnableContextClose = enableContextClose;
  // The data goes in before the window is shown; a null result from Initialize means that nothing
  // is shown.
  if (PopupWindow* popup = dialog->Initialize(data)) popup->Show();
}

void NetworkDialogs::ShowInfoPopup(const std::string& message, bool interrupt) {
  if (PopupManager* popups = PopupManager::Instance()) {
    popups->ShowInfoPopup(message, interrupt);
  } else {
    Logger::Instance().LogError("No popup manager for \"" + message + "\"");
  }
}

void NetworkDialogs::CloseAllPopups() {
  if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopups();
}

void NetworkSceneHost::Awake() { Register<INetworkSceneHost>(*this); }
void NetworkSceneHost::OnDestroy() { Unregister<INetworkSceneHost>(*this); }

void NetworkSceneHost::SetLoadingText(const std::string& text) {
  if (SceneManager* scenes = SceneManager::Instance()) scenes->SetText(text);
}

bool NetworkSceneHost::IsSceneLoaded(const std::string& sceneName) const {
  SceneManager* scenes = SceneManager::Instance();
  return scenes && scenes->IsSceneLoaded(sceneName);
}

float NetworkSceneHost::AssetLoadProgress() const {
  AssetManager* assets = AssetManager::Instance();
  // Progress reads 0 when there is no asset manager.
  return assets ? assets->Progress : 0.0f;
}

void NetworkSceneHost::ReloadGame() {
  if (SceneManager* scenes = SceneManager::Instance()) {
    scenes->ReloadGame();
  } else {
    Logger::Instance().LogError("No scene manager to reload the game");
  }
}

void NetworkSceneHost::QuitApplication() {
  if (SceneManager* scenes = SceneManager::Instance()) {
    scenes->Quit();
  } else {
    Logger::Instance().LogError("No scene manager to quit through");
  }
}

void NetworkSceneHost::OpenUrl(const std::string& url) {
  Logger::Instance().LogInfo("Open " + url);
  // Kept in call order, repeats included.
  _openedUrls.push_back(url);
}

}  // namespace varnhold

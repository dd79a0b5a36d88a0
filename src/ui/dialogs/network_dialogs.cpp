#include "ui/dialogs/network_dialogs.h"

#include "core/assets/asset_manager.h"
#include "core/scenes/scene_manager.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

template <class I>
void Register(engine::Component& self) {
  self.engine().singletons().Set(typeid(I), engine::Ref<engine::Component>(&self));
}

template <class I>
void Unregister(engine::Component& self) {
  if (self.engine().singletons().Get(typeid(I)).get() == &self) self.engine().singletons().Set(typeid(I), {});
}

std::optional<PopupDialogViewPopupData::ButtonProperties> Button(const std::optional<NetworkDialogButton>& button) {
  if (!button || (button->ButtonText.empty() && !button->OnPressed)) return std::nullopt;
  return PopupDialogViewPopupData::ButtonProperties{button->ButtonText, button->OnPressed};
}

}  // namespace

void NetworkDialogs::Awake() { Register<INetworkDialogs>(*this); }
void NetworkDialogs::OnDestroy() { Unregister<INetworkDialogs>(*this); }

void NetworkDialogs::ShowDialog(const std::string& title, const std::string& message, NetworkDialogButton okButton,
                                std::optional<NetworkDialogButton> cancelButton, bool enableContextClose) {
  Request request{false, title, message, std::move(okButton), std::move(cancelButton), enableContextClose, false};
  if (!_waiting.empty() || !Present(request)) _waiting.push_back(std::move(request));
}

void NetworkDialogs::ShowInfoPopup(const std::string& message, bool interrupt) {
  Request request;
  request.Info = true;
  request.Message = message;
  request.Interrupt = interrupt;
  if (!_waiting.empty() || !Present(request)) _waiting.push_back(std::move(request));
}

void NetworkDialogs::Update() {
  std::size_t shown = 0;
  while (shown < _waiting.size() && Present(_waiting[shown])) ++shown;
  _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(shown));
}

bool NetworkDialogs::Present(const Request& request) {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return false;
  if (request.Info) {
    popups->ShowInfoPopup(request.Message, request.Interrupt);
    return true;
  }
  if (!popups->IsRegistered(typeid(PopupDialogView))) return false;
  auto* dialog = popups->GetPopup<PopupDialogView>();
  if (!dialog) {
    // Registered, yet its template would not make one: waiting would not change that.
    Logger::Instance().LogError("No dialog popup to show \"" + request.Title + "\"");
    return true;
  }
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = request.Title;
  data->Message = request.Message;
  data->OkButton = Button(request.Ok);
  data->CancelButton = Button(request.Cancel);
  data->EnableContextClose = request.EnableContextClose;
  if (PopupWindow* popup = dialog->Initialize(data)) popup->Show();
  return true;
}

void NetworkDialogs::CloseAllPopups() {
  _waiting.clear();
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
  _openedUrls.push_back(url);
  if (!url.empty()) engine().platform().OpenURL(url);
}

}  // namespace varnhold

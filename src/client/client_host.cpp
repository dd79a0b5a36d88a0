#include "client/client_host.h"

#include "core/asset_manager.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/definition_loader.h"
#include "core/main_thread_dispatcher.h"
#include "core/packet_observer.h"
#include "core/remote_config_manager.h"
#include "core/scene_manager.h"
#include "engine/engine.h"
#include "shared/logger.h"
#include "shared/packets/server/character_packets.h"
#include "ui/common_dialogs.h"
#include "ui/popup_manager.h"

namespace varnhold {

void ClientNetworkHost::Awake() {
  auto& slots = engine().singletons();
  if (slots.Get(typeid(INetworkDialogs)) || slots.Get(typeid(INetworkSceneHost))) return;
  slots.Set(typeid(INetworkDialogs), engine::Ref<engine::Component>(this));
  slots.Set(typeid(INetworkSceneHost), engine::Ref<engine::Component>(this));
  _registered = true;
}

void ClientNetworkHost::OnDestroy() {
  if (!_registered) return;
  auto& slots = engine().singletons();
  if (slots.Get(typeid(INetworkDialogs)).get() == this) slots.Set(typeid(INetworkDialogs), {});
  if (slots.Get(typeid(INetworkSceneHost)).get() == this) slots.Set(typeid(INetworkSceneHost), {});
}

void ClientNetworkHost::ShowDialog(const std::string& title, const std::string& message, NetworkDialogButton okButton,
                                   std::optional<NetworkDialogButton> cancelButton, bool enableContextClose) {
  auto* popups = PopupManager::Instance();
  PopupDialogView* dialog = popups ? popups->GetPopup<PopupDialogView>() : nullptr;
  if (!dialog) {
    Logger::Instance().LogError("No dialog can be shown: " + title);
    return;
  }
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = title;
  data->Message = message;
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{okButton.ButtonText, okButton.OnPressed};
  if (cancelButton) {
    data->CancelButton = PopupDialogViewPopupData::ButtonProperties{cancelButton->ButtonText, cancelButton->OnPressed};
  }
  data->EnableContextClose = enableContextClose;
  if (PopupWindow* p = dialog->Initialize(data)) p->Show();
}

void ClientNetworkHost::ShowInfoPopup(const std::string& message, bool interrupt) {
  if (auto* popups = PopupManager::Instance()) popups->ShowInfoPopup(message, interrupt);
}

void ClientNetworkHost::SetLoadingText(const std::string& text) {
  // Texts of the session are whole texts ("Logging in..", "Contacting Server.."), set as they are.
  if (auto* scenes = SceneManager::Instance()) scenes->SetText(text);
}

bool ClientNetworkHost::IsSceneLoaded(const std::string& sceneName) const {
  if (auto* scenes = SceneManager::Instance(); scenes && scenes->IsSceneLoaded(sceneName)) return true;
  return engine().scenes().IsLoaded(sceneName);
}

float ClientNetworkHost::AssetLoadProgress() const {
  auto* assets = AssetManager::Instance();
  return assets ? assets->Progress : 0.f;
}

void ClientNetworkHost::ReloadGame() {
  if (auto* scenes = SceneManager::Instance()) scenes->ReloadGame();
}

void ClientNetworkHost::QuitApplication() {
  if (auto* scenes = SceneManager::Instance()) scenes->Quit();
  engine().platform().Quit();
}

void ClientNetworkHost::OpenUrl(const std::string& url) { engine().platform().OpenURL(url); }

// ---- Providers ----------------------------------------------------------------------------------

void FakeProviderAuthManager::GetIdToken(std::function<void(std::string)> onIdTokenRetrieved, bool, bool) {
  ++TokenRequests;
  // The platform answers on the main thread, after the request has returned.
  std::string token = Token;
  MainThreadDispatcher::EnqueueOnInstance([callback = std::move(onIdTokenRetrieved), token] {
    if (callback) callback(token);
  });
}

void FakeProviderAuthManager::BindAccount(bool, bool, std::function<void(bool)> onHttpResponse) {
  ++BindRequests;
  const bool success = BindSucceeds;
  MainThreadDispatcher::EnqueueOnInstance([callback = std::move(onHttpResponse), success] {
    if (callback) callback(success);
  });
}

// ---- The player's start-up ----------------------------------------------------------------------

engine::Routine StartupPlayerLoader::LoadAfterPlayerDataReceived() {
  if (auto* scenes = SceneManager::Instance()) scenes->SetText("Loading Player..");
  std::shared_ptr<ServerSpawnPlayerPacket> spawn;
  auto keep = std::make_shared<std::shared_ptr<ServerSpawnPlayerPacket>>();
  PacketAction action = PacketAction::Lambda([keep](const std::shared_ptr<ServerPacket>& packet) {
    if (!*keep) *keep = PacketAs<ServerSpawnPlayerPacket>(packet);
  });
  IPacketInstanceObserver& generic = PacketObserver::Instance().GenericObserver();
  generic.Subscribe<ServerSpawnPlayerPacket>(action);
  auto spawned = engine::WaitUntil{[keep] { return *keep != nullptr; }};
  co_yield spawned;
  if (PacketObserver::Instance().IsInitialized()) {
    PacketObserver::Instance().GenericObserver().Unsubscribe<ServerSpawnPlayerPacket>(action);
  }
  spawn = *keep;
  Spawned = true;
  if (auto* scenes = SceneManager::Instance()) scenes->SetText("Loaded Player..");
  if (auto* remote = RemoteConfigManager::Instance()) {
    auto load = remote->Load();
    co_yield load;
  }
  for (const auto& address : MapAddresses) {
    auto handle = LoadDataAssetAsync(address);
    auto wait = handle->WaitForDone();
    co_yield wait;
    auto map = handle->IsValid() ? std::dynamic_pointer_cast<MapDefinition>(handle->Result()) : nullptr;
    const bool match = map && map->MapId() == spawn->MapId;
    std::string name = map ? map->name : std::string();
    handle->Release();
    if (!match) continue;
    EnteredMapId = spawn->MapId;
    EnteredMap = name;
    if (OnEnteredMap) OnEnteredMap(name);
    co_return;
  }
  Logger::Instance().LogError("No map definition for map id " + std::to_string(spawn->MapId));
}

// ---- Definition hooks ---------------------------------------------------------------------------

void InstallDefinitionHooks(engine::Engine& engine) {
  auto& hooks = DefinitionHooks::Instance();
  hooks.SetLoadingText = [](const std::string& text) {
    if (auto* scenes = SceneManager::Instance()) scenes->SetLoadingText(text);
  };
  hooks.HasUpdate = [] {
    auto* assets = AssetManager::Instance();
    return assets && assets->HasUpdate;
  };
  hooks.FindSpriteAtlas = [](const std::string& atlasName) -> std::shared_ptr<engine::SpriteAtlas> {
    auto* assets = AssetManager::Instance();
    if (!assets || !assets->SpriteAtlases) return nullptr;
    auto it = assets->SpriteAtlases->find(atlasName);
    return it == assets->SpriteAtlases->end() ? nullptr : it->second;
  };
  engine::Engine* e = &engine;
  hooks.SetGlobalFloat = [e](const std::string& property, float value) { e->render().SetGlobalFloat(property, value); };
  hooks.SetShaderKeyword = [e](const std::string& keyword, bool enabled) {
    if (enabled) {
      e->render().EnableKeyword(keyword);
    } else {
      e->render().DisableKeyword(keyword);
    }
  };
  hooks.RandomRange = [e](int minInclusive, int maxExclusive) {
    return e->platform().RandomRange(minInclusive, maxExclusive);
  };
}

}  // namespace varnhold

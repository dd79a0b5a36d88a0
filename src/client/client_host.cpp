#include "client/client_host.h"

#include <utility>

#include "client/ui_loading_streamer.h"
#include "core/assets/asset_manager.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/definition_loader.h"
#include "core/events/packet_observer.h"
#include "core/scenes/scene_manager.h"
#include "core/services/inetwork_manager.h"
#include "core/settings/remote_config_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/util/logger.h"
#include "ui/common_dialogs.h"
#include "ui/popup_manager.h"

namespace varnhold {

// ---- The player's start-up ----------------------------------------------------------------------

engine::Routine StartupPlayerLoader::LoadAfterPlayerDataReceived() {
  if (auto* scenes = SceneManager::Instance()) scenes->SetText("Loading Player..");
  auto spawned = engine::WaitUntil{[this] { return PendingSpawn != nullptr; }};
  co_yield spawned;
  std::shared_ptr<ServerSpawnPlayerPacket> spawn = std::exchange(PendingSpawn, nullptr);
  Spawned = true;
  LocalPlayerGuid = spawn->ServerInstanceId;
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
    // The server holds the world's messages back until the client says it has loaded.
    if (auto* network = INetworkManager::Instance())
      network->SendPacket(std::make_shared<ClientLoadingCompletePacket>());
    // A map change shown over the world ends with the overlay gone.
    if (auto* scenes = SceneManager::Instance()) {
      if (auto* overlay = dynamic_cast<UILoadingStreamer*>(scenes->LoadingStreamer.get());
          overlay && overlay->IsCanvasActive()) {
        auto hide = overlay->Hide();
        co_yield hide;
      }
    }
    if (OnEnteredMap) OnEnteredMap(name);
    co_return;
  }
  Logger::Instance().LogError("No map definition for map id " + std::to_string(spawn->MapId));
}

void StartupSpawnListener::Start() {
  if (!PacketObserver::Instance().IsInitialized()) return;
  _observer = &PacketObserver::Instance().GenericObserver();
  _observer->Subscribe<ServerSpawnPlayerPacket>(PacketAction(this, &StartupSpawnListener::OnSpawn));
}

void StartupSpawnListener::OnDestroy() {
  if (_observer && PacketObserver::Instance().IsInitialized() &&
      &PacketObserver::Instance().GenericObserver() == _observer) {
    _observer->Unsubscribe<ServerSpawnPlayerPacket>(PacketAction(this, &StartupSpawnListener::OnSpawn));
  }
  _observer = nullptr;
}

void StartupSpawnListener::OnSpawn(const std::shared_ptr<ServerPacket>& packet) {
  auto spawn = PacketAs<ServerSpawnPlayerPacket>(packet);
  if (!spawn || !Loader) return;
  // Only the local player's spawn carries its character data.
  if (!spawn->CharacterData) return;
  Loader->PendingSpawn = spawn;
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
  hooks.SetGlobalFloat = [e](const std::string& property, float value) {
    e->render().SetGlobalFloat(property, value);
  };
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

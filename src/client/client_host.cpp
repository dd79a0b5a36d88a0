/*
 * Connects the client's managers to code that knows them only through interfaces and hooks.
 * PlayerManagerStartup runs the player manager's load to its end and then reports the map entered.
 * InstallDefinitionHooks fills the shared DefinitionHooks with functions that mostly look their
 * manager up when called, so they can be installed before it exists and give an empty answer until
 * then.
 */
#include "client/client_host.h"

#include <utility>

#include "core/assets/asset_manager.h"
#include "core/definitions/definition_hooks.h"
#include "core/scenes/scene_manager.h"
#include "engine/engine.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/zones/map_collection.h"
#include "entities/zones/zone_manager.h"
#include "shared/util/logger.h"

namespace varnhold {

// ---- The player's start-up ----------------------------------------------------------------------

engine::Routine PlayerManagerStartup::LoadAfterPlayerDataReceived() {
  PlayerManager* players = PlayerManager::Instance();
  if (!players) {
    Logger::Instance().LogError("No player manager: the player's map is not loaded");
    co_return;
  }
  auto load = players->LoadAfterPlayerDataReceived();
  co_yield load;
  // Asked only after the load has ended; an empty name means that no map was entered or that a
  // change is still running, and nothing is reported.
  const std::string entered = EnteredMap();
  if (!entered.empty() && OnEnteredMap) OnEnteredMap(entered);
}

std::string PlayerManagerStartup::EnteredMap() {
  MapCollection* maps = MapCollection::Instance();
  PlayerManager* players = PlayerManager::Instance();
  // A map counts as entered only when it is active, no change is under way and the player manager
  // is not busy. A missing player manager does not count as busy.
  if (!maps || !maps->ActiveMap || maps->ChangingMap() || (players && players->BusyLoading())) return {};
  return maps->ActiveMap->name;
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
    // An unknown atlas gives null, the same answer as when the asset manager or its atlas table is
    // absent.
    return it == assets->SpriteAtlases->end() ? nullptr : it->second;
  };
  // The shader and random-number hooks keep this pointer, so the engine has to outlive them or the
  // hooks have to be installed again.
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
  PlayerPvpController::InstallLocalPlayerZoneHook();
  hooks.LocalPlayerGuid = []() -> std::optional<Guid> {
    PlayerManager* players = PlayerManager::Instance();
    const PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
    // No value, rather than an empty guid, tells the caller that there is no local player yet.
    if (!local) return std::nullopt;
    return local->PlayerGuid;
  };
  hooks.LocalPlayerCombatLevel = []() -> std::optional<int> {
    PlayerManager* players = PlayerManager::Instance();
    const PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
    StatsController* stats = local ? local->GetController<StatsController>() : nullptr;
    // Each link from manager to player to stats may be absent, and the table may lack the entry.
    // All of these give no value, so a caller can tell an unknown level from a real one.
    if (!stats) return std::nullopt;
    const StatTable& table = stats->Stats();
    const auto it = table.find(StatType::CombatLevel);
    if (it == table.end()) return std::nullopt;
    return it->second;
  };
  hooks.ZoneDisplayName = [](const std::string& zoneName) -> std::optional<std::string> {
    const ZoneManager* zones = ZoneManager::Instance();
    std::string displayName;
    if (!zones || !zones->GetZoneName(zoneName, displayName)) return std::nullopt;
    return displayName;
  };
}

}  // namespace varnhold

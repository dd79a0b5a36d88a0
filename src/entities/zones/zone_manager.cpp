/*
 * Loads the zone definitions with their skies and applies the right music, sky and messages when
 * the player enters a zone. Entry comes from two sides: a trigger collider passes a walking player
 * through GameZoneComponent, and SetCurrentZoneFromPosition finds the zone by box casts after a
 * teleport. Both end in ZoneEntered, which compares against _currentZone before replacing it. Load
 * has to finish first, because ZoneEntered looks names up in the tables it fills.
 */
#include "entities/zones/zone_manager.h"

#include <algorithm>
#include <set>

#include "core/assets/addressable_resources.h"
#include "core/audio/sound_manager.h"
#include "core/events/entity_event_system.h"
#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "core/services/ianalytics.h"
#include "core/services/iplayer_manager.h"
#include "core/threading/routine_utils.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "entities/network/network_entity.h"
#include "entities/zones/imap_pools.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"
#include "world/maps/iactive_map.h"
#include "world/render/skybox_manager.h"

namespace varnhold {
namespace {

const char* const kZoneColliderLayer = "ZoneCollider";
const char* const kLocalPlayerLayer = "LocalPlayer";

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

void ZoneManager::Awake() {
  SceneSingleton<ZoneManager>::Awake();
  const int layer = engine().render().LayerNameToNumber(kZoneColliderLayer);
  // Despite its name the field holds a layer number; PerformBoxCast turns it into a bit mask.
  _zoneColliderMask = layer;
  // Only the singleton reports loading progress, so a duplicate instance cannot take over the
  // entry.
  if (Instance() == this) LoadingProgress::Register(LoadingProgress::Zones, *this, Progress);
}

void ZoneManager::OnDestroy() { ReleaseHandles(); }

void ZoneManager::ReleaseHandles() {
  if (_progress) {
    _progress->Release();
    _progress.reset();
  }
  for (const auto& h : _skyboxHandles) h->Release();
  _skyboxHandles.clear();
  _skyboxes.clear();
}

engine::Routine ZoneManager::Load() {
  if (auto* scenes = SceneManager::Instance()) scenes->SetLoadingText("Zones");
  ReleaseHandles();
  // Both tables hold plain pointers into _zoneData, so they are emptied before the data is
  // dropped.
  _gameZoneAssets.clear();
  _gameZoneAssetsByGameZone.clear();
  _zoneData.reset();
  Progress = 0;
  auto handle = AddressableResources::LoadAssetAsync<ZoneData>(ZoneDataAssetPath);
  _progress = handle;
  handle->OnProgressCallback([this](float p) { Progress = p; });
  auto loaded = handle->WaitForDone();
  co_yield loaded;
  // A newer Load or a ReleaseHandles call replaces or clears _progress during the wait. The older
  // routine then stops here and leaves the tables to its successor.
  if (_progress != handle) co_return;
  _zoneData = handle->Result();
  if (!_zoneData) {
    Logger::Instance().LogError("No zone data at " + std::string(ZoneDataAssetPath));
    co_return;
  }
  for (const GameZoneAsset& zone : _zoneData->GameZones) {
    // The pointers stay valid as long as _zoneData lives and its GameZones list is not changed. A
    // repeated name or game zone overwrites the earlier entry.
    _gameZoneAssets[zone.ZoneName] = &zone;
    _gameZoneAssetsByGameZone[zone.GameZone] = &zone;
  }
  // The zones' skies come with the zones, so that entering one never waits for a load.
  std::vector<std::string> skyboxes;
  std::set<std::string> seen;
  for (const GameZoneAsset& zone : _zoneData->GameZones) {
    // insert reports whether the address is new, so zones that share a sky cause one load: skies
    // A, B, A give the list A, B.
    if (!zone.Skybox.empty() && seen.insert(zone.Skybox).second) skyboxes.push_back(zone.Skybox);
  }
  std::vector<std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<MaterialAsset>>>> handles;
  // All loads are started before the first wait, so they can run side by side instead of one after
  // another.
  for (const auto& address : skyboxes)
    handles.push_back(AddressableResources::LoadAssetAsync<MaterialAsset>(address));
  _skyboxHandles = handles;
  for (const auto& h : handles) {
    auto done = h->WaitForDone();
    co_yield done;
  }
  for (std::size_t i = 0; i < handles.size(); ++i) {
    // Handles and addresses share the same index. A sky that failed to load is left out, and
    // SkyboxOf falls back to the map's sky for it.
    if (handles[i]->Result()) _skyboxes[skyboxes[i]] = handles[i]->Result()->Material();
  }
  Progress = 1;
}

int ZoneManager::PerformBoxCast(engine::Vector3 position, engine::Vector3 direction) {
  // Layer 5 gives the mask 1 << 5 = 32. A negative layer number gives 0, which selects no layer,
  // and avoids a shift by a negative amount.
  const engine::LayerMask mask{_zoneColliderMask >= 0 ? (1 << _zoneColliderMask) : 0};
  // The box is thin in x and z but very tall, so the player's height hardly affects the result.
  // The hits land in _raycastResults, and only the returned number of entries belongs to this
  // cast.
  return engine::Physics::BoxCastNonAlloc(position, {0.1f, 100, 0.1f}, direction, _raycastResults, 1000,
                                          mask);
}

// Casts along +z, -z, -x and +x in turn and takes the first direction whose nearest hit belongs to
// a zone. The nearest hit is compared within one direction, not across all four.
void ZoneManager::SetCurrentZoneFromPosition(engine::Vector3 position) {
  static const engine::Vector3 kDirections[] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
  for (const engine::Vector3& direction : kDirections) {
    const int hits = PerformBoxCast(position, direction);
    if (hits == 0) continue;
    // The hits are not taken to be sorted: distances 40, 12 and 30 make the second entry the
    // nearest.
    const engine::RaycastHit* nearest = &_raycastResults[0];
    for (int i = 1; i < hits; ++i) {
      if (_raycastResults[static_cast<std::size_t>(i)].distance < nearest->distance) {
        nearest = &_raycastResults[static_cast<std::size_t>(i)];
      }
    }
    engine::SceneObject& hitObject = nearest->collider->object();
    // The zone component sits on the parent of the collider object, the same layout that
    // GameZoneCollider relies on.
    engine::SceneObject* parent = hitObject.parent();
    if (auto* zone = parent ? parent->GetComponent<GameZoneComponent>() : nullptr) {
      // Passing true makes ZoneEntered apply music and sky again even when the zone has not
      // changed.
      ZoneEntered(zone->Zone, true);
      return;
    }
    Logger::Instance().LogWarn(hitObject.name +
                               " is on the ZoneCollider layer, but does not have a GameZone component");
  }
  // Reached when no direction yields a zone; the current zone then stays as it was.
  Logger::Instance().LogError("Player is not inside a GameZone");
}

void ZoneManager::ZoneEntered(const std::string& enteredZoneName, bool teleportedToZone) {
  // Walking into another collider of the current zone does nothing, while a teleport always goes
  // on.
  if (!teleportedToZone && enteredZoneName == _currentZone) return;
  auto it = _gameZoneAssets.find(enteredZoneName);
  if (it != _gameZoneAssets.end()) {
    const GameZoneAsset& zone = *it->second;
    if (auto* sound = SoundManager::Instance()) sound->ChangeMusicPlaylist(zone.Playlist);

    auto data = std::make_shared<ZoneEnteredEventData>();
    data->ZoneName = zone.ZoneName;
    data->ZoneDisplayName = zone.DisplayName;
    // _currentZone still names the previous zone here, so the first zone after start is not
    // announced, nor is one without a display name.
    data->ShouldAnnounce = !zone.DisplayName.empty() && !_currentZone.empty();
    data->HasLevelRange = zone.HasLevelRange;
    data->MinLevel = zone.MinLevel;
    data->MaxLevel = zone.MaxLevel;
    IPlayerManager* players = IPlayerManager::Instance();
    EntityEventSystem::SendEvent(EventType::ZoneEntered, players ? players->LocalPlayerEntity() : nullptr,
                                 data);

    // This needs the previous zone, so it must run before _currentZone is replaced below.
    // Teleports never count as walking between two zones.
    if (!teleportedToZone) CheckReviewPrompt(_currentZone, enteredZoneName);
    if (auto* sky = SkyboxManager::Instance())
      sky->SetupFogAndSkybox(SkyboxOf(zone), zone.SkyAmbient, teleportedToZone);
    // A teleport within the same zone refreshes music and sky but sends no packet, because the
    // server's zone has not changed.
    if (enteredZoneName != _currentZone) {
      if (auto* network = NetworkManager::Instance(); network && network->NetworkClient()) {
        auto packet = std::make_shared<ClientEnteredZonePacket>();
        packet->GameZone = zone.GameZone;
        network->SendPacket(packet, nullptr);
      }
    }
  } else {
    Logger::Instance().LogError("Trying to enter zone that is not in Zone Assets");
  }
  // The name is stored even when it is unknown; GetCurrentZoneAsset then returns null until a
  // known zone is entered.
  _currentZone = enteredZoneName;
  IAnalytics::Log("zone_entered", {{"zone_name", enteredZoneName}});
}

std::shared_ptr<engine::Material> ZoneManager::SkyboxOf(const GameZoneAsset& zone) const {
  // A zone with no sky of its own uses the active map's sky without an error; a named sky that is
  // missing is logged first and then falls back the same way.
  if (!zone.Skybox.empty()) {
    auto it = _skyboxes.find(zone.Skybox);
    if (it != _skyboxes.end()) return it->second;
    Logger::Instance().LogError("The sky '" + zone.Skybox + "' of zone " + zone.ZoneName + " is not loaded");
  }
  const IActiveMap* map = IActiveMap::Instance();
  return map ? map->ActiveMapSkyBox() : nullptr;
}

void ZoneManager::CheckReviewPrompt(const std::string& previousZone, const std::string& enteredZone) {
  if (previousZone.empty()) return;
  if (auto it = _reviewZonePairs.find(previousZone); it != _reviewZonePairs.end()) {
    if (it->second == enteredZone) ShowReviewPopup();
    return;
  }
  // Pairs are stored in one direction but work in both: with the single pair A to B, walking from
  // A to B matches above, and walking from B to A matches here.
  if (auto it = _reviewZonePairs.find(enteredZone);
      it != _reviewZonePairs.end() && it->second == previousZone) {
    ShowReviewPopup();
  }
}

void ZoneManager::ShowReviewPopup() {
  if (auto* popups = PopupManager::Instance()) popups->ShowReviewPopup();
}

const GameZoneAsset* ZoneManager::GetCurrentZoneAsset() const {
  if (_currentZone.empty()) return nullptr;
  auto it = _gameZoneAssets.find(_currentZone);
  return it == _gameZoneAssets.end() ? nullptr : it->second;
}

const GameZoneAsset* ZoneManager::GetGameZoneAsset(GameZone gameZone) const {
  auto it = _gameZoneAssetsByGameZone.find(gameZone);
  if (it != _gameZoneAssetsByGameZone.end()) return it->second;
  Logger::Instance().LogError("No zone with the game zone " + EnumName(gameZone));
  return nullptr;
}

bool ZoneManager::GetZoneName(const std::string& zoneId, std::string& zoneName) const {
  // zoneId is the internal zone name used as the key, while the result is the display name. On
  // failure the output is overwritten too.
  auto it = _gameZoneAssets.find(zoneId);
  if (it == _gameZoneAssets.end()) {
    zoneName = "Not Found";
    return false;
  }
  zoneName = it->second->DisplayName;
  return true;
}

void ZoneManager::ValidateZoneData(const ZoneData& zoneData) {
  const std::set<std::string> distinct(zoneData.ZoneNames.begin(), zoneData.ZoneNames.end());
  // A set drops repeats, so names A, B, B give 2 against 3 and are reported. The next check uses
  // the distinct count, so two zones would still match there.
  if (distinct.size() != zoneData.ZoneNames.size())
    Logger::Instance().LogError("Zone Names List contains duplicates");
  if (distinct.size() != zoneData.GameZones.size()) {
    Logger::Instance().LogError("Zone Names count does not equal Game Zone definition count");
  }
  std::vector<std::string> unused;
  for (const auto& name : zoneData.ZoneNames) {
    const bool used = std::any_of(zoneData.GameZones.begin(), zoneData.GameZones.end(),
                                  [&](const GameZoneAsset& z) { return z.ZoneName == name; });
    if (!used) unused.push_back(name);
  }
  if (!unused.empty()) Logger::Instance().LogError("Game Zones not used: " + Join(unused));
  std::vector<std::string> noPlaylist;
  for (const auto& zone : zoneData.GameZones) {
    if (zone.Playlist.empty()) noPlaylist.push_back(zone.ZoneName);
  }
  if (!noPlaylist.empty()) Logger::Instance().LogError("Game Zones with null playlists: " + Join(noPlaylist));
}

// Applies the zone first and then refills the pools around the player. The refill is skipped
// during loading, since a map change fills the pools itself.
void GameZoneComponent::OnZoneEntered() {
  ZoneManager* zones = ZoneManager::Instance();
  if (!zones) return;
  zones->ZoneEntered(Zone, false);
  if (auto* scenes = SceneManager::Instance(); scenes && scenes->IsLoading()) return;
  const IActiveMap* map = IActiveMap::Instance();
  IMapPools* pools = IMapPools::Instance();
  if (!map || !pools) return;
  const std::int32_t mapId = map->ActiveMapId();
  const std::int32_t configId = map->ActiveMapConfigId();
  TilePosition tile;
  if (IPlayerManager* players = IPlayerManager::Instance()) {
    if (auto* local = dynamic_cast<NetworkEntity*>(players->LocalPlayerEntity())) tile = local->Position();
  }
  // The lambda captures nothing and takes its values as parameters, because those are copied into
  // the coroutine. Captures would live in the lambda object, which is gone once this method
  // returns while the refill still runs.
  auto refill = [](IMapPools* pools, std::int32_t mapId, std::int32_t configId,
                   TilePosition tile) -> engine::Routine {
    auto npcs = pools->LoadNpcPool(mapId, configId, true, tile);
    co_yield npcs;
    auto statics = pools->LoadStaticObjectPool(mapId, configId, true, tile);
    co_yield statics;
  };
  RoutineUtils::StartThrowingRoutine(*this, refill(pools, mapId, configId, tile));
}

std::vector<engine::Vector2> GameZoneComponent::GetZonePoints() const {
  std::vector<engine::Vector2> points;
  // The points follow the order of the children, and world z becomes the second coordinate.
  for (engine::SceneObject* child : object().children()) {
    const engine::Vector3 p = child->transform().position();
    points.push_back({p.x, p.z});
  }
  return points;
}

void GameZoneCollider::OnTriggerEnter(engine::Collider& other) {
  const int localPlayer = engine().render().LayerNameToNumber(kLocalPlayerLayer);
  // Other bodies that cross the trigger are ignored. The test for a negative number covers a layer
  // name that is not defined.
  if (localPlayer < 0 || other.object().layer != localPlayer) return;
  engine::SceneObject* parent = object().parent();
  if (auto* zone = parent ? parent->GetComponent<GameZoneComponent>() : nullptr) zone->OnZoneEntered();
}

}  // namespace varnhold

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/settings/settings_manager.h"
#include "engine/sleeper_inputs.h"
#include "engine/ui/markers/marker_framework.h"
#include "hud/minimap/marker_asset_cache.h"
#include "hud/minimap/marker_element.h"
#include "shared/characters/character_data.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/map/tile_position.h"
#include "ui/maps/imap_marker_system.h"
#include "ui/maps/iminimap_system.h"

namespace varnhold {

class MinimapTrackedElement;

// What the spawn code asks of a marker system; its started state under another name, since the system
// keeps that state in a field of the same name.
class MarkerSystemSpawnMarkers : public IMapMarkerSystem {
 public:
  bool Initialized() const final { return Started(); }

 protected:
  virtual bool Started() const = 0;
};

// The marker system of the HUD minimap or of the world map: markers built from the map's entities under
// the game's visibility rules, looked up by the map entity's instance id.
class MarkerSystem : public engine::MarkerFrameworkSystem,
                     public IMinimapSystem,
                     public MarkerSystemSpawnMarkers {
 public:
  // Merchants and the like closer than this (in tiles, squared) to one already shown share its marker.
  static constexpr std::int32_t kDedupeRadiusSquared = 400;
  static constexpr std::int32_t kDedupeRadius = 20;

  bool Initialized = false;

  void Awake() override;
  void OnDestroy() override;

  bool IsStaticMap() const override { return StaticMap; }
  // Loads the profile by its address (empty: none).
  void SetMapProfile(const std::string& profileAddress, float mapScale, float elementScale) override;

  // For the local player's current map and configuration, without filter.
  void StartMarkerSystem();
  void StartMarkerSystem(std::int32_t mapId, std::int32_t configId, const EntityFilter& filter) override;
  void UpdateLocalPlayerIndicator() override;

  // One marker with the given icon, outside the visibility rules; none without entity or before the
  // first start.
  MarkerElement* AddMapEntityToMap(std::shared_ptr<MapEntityDefinition> mapEntity,
                                   engine::MinimapIconElement* icon);
  // A spawned object's marker by its icon's address; nothing when the icon does not load.
  void AddMapEntityToMap(std::shared_ptr<MapEntityDefinition> mapEntity,
                         const std::string& iconAddress) override;
  bool HidesInMiniMap(const std::string& iconAddress) const override;
  bool ContainsMapEntity(const Guid& instanceId) const override;
  bool TryGetMarker(const Guid& instanceId, MarkerElement*& element) const;
  engine::Vector3 GridPositionToElementPosition(TilePosition position, std::int32_t mapId) const;

  void RefreshMarkers(std::int32_t mapId, std::int32_t configId, const EntityFilter& filter);

  // The visibility rule of the map entities for a user level.
  static bool IsVisible(const MapEntityDefinition& entity, UserLevel userLevel, const EntityFilter& filter);

  std::size_t MarkerCount() const { return Elements.size(); }
  bool Started() const override { return Initialized; }

  // The markers that move with their bodies; the HUD minimap places them every frame (never the local
  // player's own, which the player indicator stands for). Refreshes leave them alone.
  void Track(MinimapTrackedElement& element);
  void Untrack(MinimapTrackedElement& element);
  std::size_t TrackedCount() const { return _slots.size(); }
  std::vector<MinimapTrackedElement*> TrackedElements() const;
  void LateUpdate() override;

 private:
  friend class MarkerElement;

  // The icon template of an entity under the definitions' rules, or none to skip it.
  engine::MinimapIconElement* IconFor(const MapEntityDefinition& entity);
  MarkerElement* CreateMarker(std::shared_ptr<MapEntityDefinition> entity, engine::MinimapIconElement* icon);
  void Register(MarkerElement& element);
  void Forget(MarkerElement& element);
  void PlaceOnStaticMap(MarkerElement& element);
  void FitStaticMapRect();
  void ListenToRotateSetting();
  void OnRotateMinimapUpdated(bool rotate);
  void GiveIconTemplates(MinimapTrackedElement& element);

  // A tracked marker as its frame's check reads it: where each thing read lives, so that the reads of one
  // marker do not wait on one another, and what its last placement read and wrote. Placing reads the
  // body's world position, the profile's bounds and size and the scales, makes the icon once, and writes
  // the cached position and the icon's place and scale.
  struct TrackedSlot {
    MinimapTrackedElement* element = nullptr;
    const engine::SceneObject* body = nullptr;
    const engine::Transform* at = nullptr;
    // The icon placed, held so that whether it still lives is read without going through the element.
    engine::Ref<engine::MinimapIconElement> icon;
    const engine::Transform* iconAt = nullptr;
    engine::SceneObject* iconObject = nullptr;
    std::uint64_t stamp = 0;
    // The version of `_inputs` it was placed under; 0: never placed.
    std::uint64_t inputs = 0;
    engine::Vector3 position{};
  };
  // What every placement reads of the system and its profile, read each frame and counted up at each
  // change.
  struct PlacementInputs {
    static constexpr std::size_t kFields = 5;
    const engine::MapProfile* profile;
    engine::Rect bounds;
    std::int32_t textureSize[2];
    float mapScale, elementScale;
  };
  void NoteInputs(const engine::MapProfile& profile);
  // Whether placing the marker again would write only what is already there.
  bool PlacementHolds(const TrackedSlot& slot, engine::Vector3 iconScale) const;
  void KeepPlacement(TrackedSlot& slot) const;
  engine::SceneObject& TemplateHolder() const;

  std::unordered_map<Guid, MarkerElement*> _byInstanceId;
  // Loaded on first use, also by the const lookups.
  mutable MarkerAssetCache _assets;
  mutable engine::Ref<engine::SceneObject> _templateHolder;
  engine::Ref<SettingsManager> _rotateSettings;
  BoolEvent::Handler _rotateHandler;
  // The tracked markers, in the order they came.
  std::vector<TrackedSlot> _slots;
  engine::LastRead<PlacementInputs> _inputs;
  std::uint64_t _inputsVersion = 0;
};

}  // namespace varnhold

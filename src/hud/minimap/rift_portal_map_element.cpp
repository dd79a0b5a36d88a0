/*
 * Builds the info text of a rift portal's marker and shows it in the map's info box. Start
 * resolves the marker's map entity to a game zone once, ShowInfo reads that zone and the spawner
 * at each call, and the two static text functions work from their arguments alone.
 */
#include "hud/minimap/rift_portal_map_element.h"

#include <algorithm>
#include <cmath>

#include "core/definitions/data_assets.h"
#include "core/definitions/static_object.h"
#include "core/services/inetwork_manager.h"
#include "entities/zones/map_collection.h"
#include "entities/zones/zone_manager.h"
#include "hud/minimap/map_view.h"
#include "shared/static_objects/world_object_rules.h"
#include "shared/util/guid.h"
#include "world/authoring/map_entity.h"

namespace varnhold {

// Works in whole minutes, rounded down: 5,400,000 ms is 90 minutes and reads "1 Hour 30 Minutes".
// A negative span counts as zero and so reads "1 Minute".
std::string RiftPortalMapElement::OpensInText(std::int64_t milliseconds) {
  const std::int64_t totalMinutes = std::max<std::int64_t>(0, milliseconds) / 60000;
  const std::int64_t hours = totalMinutes / 60;
  const std::int64_t minutes = totalMinutes % 60;
  std::string text;
  if (hours > 0) text += std::to_string(hours) + (hours == 1 ? " Hour " : " Hours ");
  if (minutes > 0) text += std::to_string(minutes) + (minutes == 1 ? " Minute" : " Minutes");
  if (hours == 0 && minutes == 0) text += "1 Minute";
  return text;
}

std::string RiftPortalMapElement::InfoText(const GameZoneAsset* zone, const EntitySpawnerStaticObjectData* spawner,
                                           DateTime serverNow) {
  std::string text = "Rift Portal";
  if (zone && zone->HasLevelRange) {
    const auto [low, high] = WorldObjectRules::ShownZoneLevelRange(zone->MinLevel, zone->MaxLevel);
    text += "\nLevel " + std::to_string(low) + " - " + std::to_string(high);
  }
  if (spawner && spawner->AutoSpawned) {
    // A spawner without a readable time is logged where the time is read; it shows no timer.
    if (auto ms = spawner->GetTimeUntilNextAutoSpawnInMilliseconds(serverNow)) {
      // Cutting off the fraction gives OpensInText the whole milliseconds it takes.
      text += "\nOpens in: " + OpensInText(static_cast<std::int64_t>(std::trunc(*ms)));
    }
  }
  return text;
}

// Each lookup needs the one before it: component, instance id, definition, zone. Where one fails
// the zone stays null, and InfoText then leaves out the level line.
void RiftPortalMapElement::Start() {
  if (_mapInfoBoxView) _mapInfoBoxView->Disable();
  _mapEntity = object().GetComponent<MapEntity>();
  MapCollection* maps = MapCollection::Instance();
  if (_mapEntity && maps) {
    if (auto id = Guid::TryParse(_mapEntity->InstanceId)) _mapEntityDefinition = maps->GetMapEntity(*id);
  }
  if (_mapEntityDefinition) {
    if (ZoneManager* zones = ZoneManager::Instance()) {
      _gameZoneAsset = zones->GetGameZoneAsset(_mapEntityDefinition->GameZone);
    }
  }
}

void RiftPortalMapElement::ShowInfo() {
  const std::string text =
      InfoText(_gameZoneAsset, _spawner ? &_spawner->EntitySpawnerStaticObjectData : nullptr,
               INetworkManager::ServerUtcNowOrDevice());
  if (!_mapInfoBoxView) return;
  _mapInfoBoxView->Disable();
  _mapInfoBoxView->ShowPopup(text);
}

}  // namespace varnhold

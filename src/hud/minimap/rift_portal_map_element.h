#pragma once

#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "shared/time/date_time.h"

namespace varnhold {

class EntitySpawnerStaticObject;
class MapEntity;
class MapEntityDefinition;
class MapInfoBoxView;
struct EntitySpawnerStaticObjectData;
struct GameZoneAsset;

// On a rift portal's map marker: a tap fills the map's info box with the portal's level range and, for a
// portal that opens on a timer, the time until it opens.
class RiftPortalMapElement : public engine::Component {
 public:
  engine::Ref<MapInfoBoxView> _mapInfoBoxView;
  std::shared_ptr<EntitySpawnerStaticObject> _spawner;

  // The info text for a zone (none: no level line) and a spawner (none or not automatic: no timer).
  static std::string InfoText(const GameZoneAsset* zone, const EntitySpawnerStaticObjectData* spawner,
                              DateTime serverNow);
  // The opening time of a span of whole milliseconds: total hours (a day or more counts in hours too),
  // then minutes; under a minute reads "1 Minute".
  static std::string OpensInText(std::int64_t milliseconds);

  void ShowInfo();
  const GameZoneAsset* GameZone() const { return _gameZoneAsset; }

  void Start() override;

 private:
  engine::Ref<MapEntity> _mapEntity;
  std::shared_ptr<MapEntityDefinition> _mapEntityDefinition;
  const GameZoneAsset* _gameZoneAsset = nullptr;
};

}  // namespace varnhold

/*
 * Builds run-time map entities, either from authored assets or from a few direct values.
 * ToDefinition goes through the asset constructor, which parses the two identifier texts and
 * copies the rest.
 */
#include "shared/map/map_entity_asset.h"

#include <optional>

#include "shared/util/logger.h"

namespace varnhold {

namespace {

// Authored data comes with the downloaded bundles, so a malformed identifier must not stop the load.
Guid ParseAuthoredGuid(const std::string& text, const char* field, std::int32_t serverId) {
  // Empty text means no identifier was given, so it returns before the parse and is not logged.
  if (text.empty()) return Guid::Empty;
  if (const std::optional<Guid> parsed = Guid::TryParse(text)) return *parsed;
  Logger::Instance().LogError(std::string("Map entity ") + std::to_string(serverId) + " has an invalid " +
                              field + " \"" + text + "\"");
  return Guid::Empty;
}

}  // namespace

MapEntityDefinition::MapEntityDefinition(const MapEntityAsset& asset)
    : Position(asset.Position),
      Type(asset.Type),
      ServerId(asset.ServerId),
      GridTypeIndex(asset.GridTypeIndex),
      AccuratePosition(asset.AccuratePosition),
      InstanceId(ParseAuthoredGuid(asset.InstanceIdGuid, "InstanceIdGuid", asset.ServerId)),
      MapId(asset.MapId),
      LinkedMapEntity(ParseAuthoredGuid(asset.LinkedMapEntityGuid, "LinkedMapEntityGuid", asset.ServerId)),
      LinkedMapSetId(asset.LinkedMapSetId),
      AccurateRotationY(asset.AccurateRotationY),
      GameZone(asset.GameZone) {}

// Position keeps its NullValue default here, and the Guids and links keep theirs.
MapEntityDefinition::MapEntityDefinition(EntityType type, std::int32_t serverId, std::int32_t mapId)
    : Type(type), ServerId(serverId), MapId(mapId) {}

// A delegating constructor cannot initialise further members itself, so these two are assigned in
// the body.
MapEntityDefinition::MapEntityDefinition(TilePosition position, EntityType type, Guid instanceId,
                                         std::int32_t serverId, std::int32_t mapId)
    : MapEntityDefinition(type, serverId, mapId) {
  Position = position;
  InstanceId = instanceId;
}

// Each call makes a new object, and since definitions compare by identity, two calls on one asset
// give two different entities.
std::shared_ptr<MapEntityDefinition> MapEntityAsset::ToDefinition() const {
  return std::make_shared<MapEntityDefinition>(*this);
}

}  // namespace varnhold

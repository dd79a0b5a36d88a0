#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "shared/text/enum_traits.h"
#include "shared/map/game_zone.h"
#include "shared/util/guid.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// The kind of a placed map entity.
enum class EntityType : std::int32_t {
  SpawnPosition = 1,
  Npc = 2,
  Entity = 3,
  AdminTeleportPosition = 4,
  StaticEntity = 5,
  TeleportPosition = 6,
  NewPlayerSpawnPosition = 7,
  ArenaSpawnPosition = 8,
  EntitySpawner = 9,
  Label = 10,
};

template <>
struct EnumTraits<EntityType> {
  static std::span<const EnumMember<EntityType>> Members() {
    using enum EntityType;
    static constexpr std::array<EnumMember<EntityType>, 10> kMembers{{
        {SpawnPosition, "SpawnPosition"},
        {Npc, "Npc"},
        {Entity, "Entity"},
        {AdminTeleportPosition, "AdminTeleportPosition"},
        {StaticEntity, "StaticEntity"},
        {TeleportPosition, "TeleportPosition"},
        {NewPlayerSpawnPosition, "NewPlayerSpawnPosition"},
        {ArenaSpawnPosition, "ArenaSpawnPosition"},
        {EntitySpawner, "EntitySpawner"},
        {Label, "Label"},
    }};
    return kMembers;
  }
};

struct MapEntityAsset;

// A placed map entity in run-time form. Compared by identity: held as std::shared_ptr.
class MapEntityDefinition {
 public:
  explicit MapEntityDefinition(const MapEntityAsset& asset);
  MapEntityDefinition(EntityType type, std::int32_t serverId, std::int32_t mapId);
  MapEntityDefinition(TilePosition position, EntityType type, Guid instanceId, std::int32_t serverId,
                      std::int32_t mapId);

  TilePosition Position = TilePosition::NullValue;
  EntityType Type{};
  std::int32_t ServerId = 0;
  std::uint8_t GridTypeIndex = 0;
  TilePositionF AccuratePosition;
  Guid InstanceId;
  std::int32_t MapId = 0;
  Guid LinkedMapEntity;
  std::int32_t LinkedMapSetId = 0;
  std::int32_t AccurateRotationY = 0;
  varnhold::GameZone GameZone = varnhold::GameZone::Intro;
};

// A placed map entity as authored in the map definitions.
struct MapEntityAsset {
  TilePosition Position;
  EntityType Type{};
  std::int32_t ServerId = 0;
  std::int32_t MapId = 0;
  std::uint8_t GridTypeIndex = 0;
  TilePositionF AccuratePosition;
  std::string InstanceIdGuid;
  std::string LinkedMapEntityGuid;
  std::int32_t LinkedMapSetId = 0;
  std::int32_t AccurateRotationY = 0;
  varnhold::GameZone GameZone = varnhold::GameZone::Intro;

  // Every field copied; the two Guid texts parsed (empty text gives the empty Guid; text that is not an
  // identifier is logged and gives the empty Guid too).
  std::shared_ptr<MapEntityDefinition> ToDefinition() const;
};

}  // namespace varnhold

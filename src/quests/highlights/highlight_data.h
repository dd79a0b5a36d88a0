#pragma once

#include <cstdint>
#include <utility>
#include <memory>
#include <optional>
#include <vector>

#include "quests/graph/quest_tip.h"
#include "shared/map/map_entity_asset.h"
#include "shared/npcs/npc_data.h"

namespace engine {
class MinimapIconElement;
}

namespace varnhold {

// The operations of the highlight records that quest nodes carry (the records themselves live with the
// quest graph, which only stores them).
class HighlightRecords {
 public:
  // Npc for an NPC definition, EntitySpawner for a spawner, StaticEntity for any other static object and
  // for none.
  static EntityType GetEntityType(const EntityHighlightData& data);
  static NpcTypes GetNpcType(const EntityHighlightData& data);
  // Whether the placed entity is one of the record's: the first entry's kind stands for the list; an
  // entry without instance id matches every placement of its definition. Entries whose definition was
  // not found match nothing.
  static bool ContainsMapEntity(const HighlightsData& highlights, const MapEntityDefinition& mapEntity);
  static HighlightsData CreateFromEntityIds(const std::vector<std::int32_t>& entityIds, EntityType entityType);
};

class EntityHighlightDataFactory {
 public:
  static varnhold::EntityHighlightData Create(std::int32_t entityId, EntityType entityType);
};

// What one calculator hands to the highlighter: the entities of the shown map and how to draw them.
struct MapEntitiesHighlightData {
  std::optional<std::vector<std::shared_ptr<MapEntityDefinition>>> MapEntities;
  bool ShowPathTo = false;
  bool ShowAllEntities = false;
  bool ShowAnyIndividuals = false;
  std::int32_t Proximity = 0;
  bool DrawArrow = false;
  engine::MinimapIconElement* CircleMinimapIcon = nullptr;
  engine::MinimapIconElement* ArrowMinimapIcon = nullptr;

  // The path flag takes no part: a record that only changes it is not redrawn.
  friend bool operator==(const MapEntitiesHighlightData& a, const MapEntitiesHighlightData& b);
};

using MapEntityList = std::vector<std::shared_ptr<MapEntityDefinition>>;
// Map id to its entities, the maps in the order their first entity was met.
using MapsWithEntities = std::vector<std::pair<std::int32_t, MapEntityList>>;

class MarkerSystemHelpers {
 public:
  // Every placed entity with a server id that one of the records contains, by map id, in walk order.
  static MapsWithEntities GetMapsWithEntities(const std::vector<HighlightsData>& highlights);
};

}  // namespace varnhold

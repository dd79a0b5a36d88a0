#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <map>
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

// The (kind, server id) pairs a set of records can match: a walk asks the records only about the few
// entities that could be theirs.
class HighlightKeys {
 public:
  struct Hash {
    std::size_t operator()(const std::pair<std::int32_t, std::int32_t>& k) const;
  };
  using KeySet = std::unordered_set<std::pair<std::int32_t, std::int32_t>, Hash>;

  explicit HighlightKeys(const std::vector<HighlightsData>& highlights);
  bool MayContain(const MapEntityDefinition& mapEntity) const;
  const KeySet& Keys() const { return _keys; }

 private:
  KeySet _keys;
};

// The registry's map entities indexed once per map-list load, so that a recomputation looks up its
// targets instead of walking every map: each map configuration's entities, and every map's entities with
// a server id by kind and server id, with their place in the walk over all maps.
class HighlightMapIndex {
 public:
  using Placed = std::vector<std::pair<std::size_t, std::shared_ptr<MapEntityDefinition>>>;

  // Rebuilt when the registry loads its map list again; empty without a registry.
  static const HighlightMapIndex& Current();
  // Empty for a map or configuration the registry does not know.
  const MapEntityList& EntitiesForMap(std::int32_t mapId, std::int32_t configId) const;
  // None when no map places the kind with that server id.
  const Placed* WithKey(EntityType type, std::int32_t serverId) const;

 private:
  std::uint64_t _version = 0;
  std::unordered_map<std::pair<std::int32_t, std::int32_t>, Placed, HighlightKeys::Hash> _byKey;
  mutable std::map<std::pair<std::int32_t, std::int32_t>, MapEntityList> _byMap;
};

class MarkerSystemHelpers {
 public:
  // Every placed entity with a server id that one of the records contains, by map id, in walk order.
  static MapsWithEntities GetMapsWithEntities(const std::vector<HighlightsData>& highlights);
};

}  // namespace varnhold

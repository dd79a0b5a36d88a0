/*
 * Decides which placed map entities a set of highlight records refers to, and groups them by map.
 * Records are first reduced to (kind, server id) keys, the keys are looked up in an index over the
 * registry's entities, and the few candidates found are then checked in full against the records.
 * The index is shared by all callers and replaced when the registry's entity version changes, so
 * references obtained from it are for immediate use.
 */
#include "quests/highlights/highlight_data.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <unordered_set>

#include "core/definitions/npc.h"
#include "core/definitions/server_object_finder.h"
#include "core/definitions/static_object.h"
#include "entities/zones/map_collection.h"

namespace varnhold {

// A dynamic_cast of a null pointer gives null, so an entry without a definition falls through both
// tests to the last return.
EntityType HighlightRecords::GetEntityType(const EntityHighlightData& data) {
  if (dynamic_cast<const Npc*>(data.ServerObject.get())) return EntityType::Npc;
  if (dynamic_cast<const EntitySpawnerStaticObject*>(data.ServerObject.get())) return EntityType::EntitySpawner;
  return EntityType::StaticEntity;
}

NpcTypes HighlightRecords::GetNpcType(const EntityHighlightData& data) {
  const auto* npc = dynamic_cast<const Npc*>(data.ServerObject.get());
  return npc ? npc->NpcData().Type : NpcTypes::None;
}

bool HighlightRecords::ContainsMapEntity(const HighlightsData& highlights, const MapEntityDefinition& mapEntity) {
  const auto& entries = highlights.EntityHighlightData;
  if (entries.empty()) return false;
  if (mapEntity.Type != GetEntityType(entries.front())) return false;
  for (const auto& entry : entries) {
    if (!entry.ServerObject || entry.ServerObject->ServerId() != mapEntity.ServerId) continue;
    if (entry.InstanceId.empty()) return true;
    // An instance id that does not parse matches nothing, but the loop goes on, as a later entry
    // may still name this placement.
    const auto instance = Guid::TryParse(entry.InstanceId);
    if (instance && *instance == mapEntity.InstanceId) return true;
  }
  return false;
}

// Keeps one entry per id, in order and with duplicates. An id whose definition is not found still
// gets an entry, which the matching skips.
HighlightsData HighlightRecords::CreateFromEntityIds(const std::vector<std::int32_t>& entityIds,
                                                     EntityType entityType) {
  HighlightsData data;
  data.EntityHighlightData.reserve(entityIds.size());
  for (std::int32_t id : entityIds) data.EntityHighlightData.push_back(EntityHighlightDataFactory::Create(id, entityType));
  return data;
}

EntityHighlightData EntityHighlightDataFactory::Create(std::int32_t entityId, EntityType entityType) {
  EntityHighlightData data;
  data.ServerObject = ServerObjectFinder::Find(entityId, entityType);
  return data;
}

// Entities are compared in order by server id, position and map rather than by pointer, so lists
// rebuilt from the same placements count as equal. An absent list differs from an empty one.
bool operator==(const MapEntitiesHighlightData& a, const MapEntitiesHighlightData& b) {
  if (a.MapEntities.has_value() != b.MapEntities.has_value()) return false;
  if (a.MapEntities) {
    const auto& x = *a.MapEntities;
    const auto& y = *b.MapEntities;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!x[i] || !y[i]) {
        // At least one side is null here, so the pointers are equal only when both are.
        if (x[i] != y[i]) return false;
        continue;
      }
      if (x[i]->ServerId != y[i]->ServerId || !(x[i]->Position == y[i]->Position) || x[i]->MapId != y[i]->MapId)
        return false;
    }
  }
  return a.ShowAllEntities == b.ShowAllEntities && a.ShowAnyIndividuals == b.ShowAnyIndividuals &&
         a.Proximity == b.Proximity && a.DrawArrow == b.DrawArrow && a.CircleMinimapIcon == b.CircleMinimapIcon &&
         a.ArrowMinimapIcon == b.ArrowMinimapIcon;
}

HighlightKeys::HighlightKeys(const std::vector<HighlightsData>& highlights) {
  for (const auto& h : highlights) {
    if (h.EntityHighlightData.empty()) continue;
    // Takes the kind from the first entry, just as ContainsMapEntity does; the two must agree, or
    // the keys would miss entities that the full check accepts.
    const auto type = static_cast<std::int32_t>(HighlightRecords::GetEntityType(h.EntityHighlightData.front()));
    for (const auto& entry : h.EntityHighlightData)
      if (entry.ServerObject) _keys.insert({type, entry.ServerObject->ServerId()});
  }
}

// True is only a maybe, because keys leave out instance ids; false means that no record contains
// the entity.
bool HighlightKeys::MayContain(const MapEntityDefinition& mapEntity) const {
  return _keys.count({static_cast<std::int32_t>(mapEntity.Type), mapEntity.ServerId}) > 0;
}

std::size_t HighlightKeys::Hash::operator()(const std::pair<std::int32_t, std::int32_t>& k) const {
  // The first number fills the upper 32 bits and the second the lower. The cast to unsigned keeps
  // a negative second number from spreading into the upper half: (1, -1) becomes 0x1FFFFFFFF.
  return std::hash<std::int64_t>()((static_cast<std::int64_t>(k.first) << 32) ^ static_cast<std::uint32_t>(k.second));
}

// A rebuild destroys the previous index, so don't keep this reference, or any list obtained
// through it, across a later call. Version 0 counts as not loaded and gives the empty index.
const HighlightMapIndex& HighlightMapIndex::Current() {
  static HighlightMapIndex empty;
  static std::unique_ptr<HighlightMapIndex> index;
  const MapCollection* collection = MapCollection::Instance();
  if (!collection || collection->EntitiesVersion() == 0) return empty;
  if (!index || index->_version != collection->EntitiesVersion()) {
    auto built = std::make_unique<HighlightMapIndex>();
    built->_version = collection->EntitiesVersion();
    const auto all = collection->GetAllMapEntities();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto& entity = all[i];
      if (!entity || entity->ServerId == 0) continue;
      // The stored position i counts skipped entities too, so it is the place in the full walk and
      // can restore that order later.
      built->_byKey[{static_cast<std::int32_t>(entity->Type), entity->ServerId}].push_back({i, entity});
    }
    index = std::move(built);
  }
  return *index;
}

// Fills its cache on first request, hence the mutable map. An unknown map is cached as an empty
// list, so the failing lookup is not repeated while this index lives.
const MapEntityList& HighlightMapIndex::EntitiesForMap(std::int32_t mapId, std::int32_t configId) const {
  static const MapEntityList none;
  if (_version == 0) return none;
  auto it = _byMap.find({mapId, configId});
  if (it != _byMap.end()) return it->second;
  MapEntityList entities;
  if (const MapCollection* collection = MapCollection::Instance()) {
    try {
      entities = collection->GetEntitiesForMap(mapId, configId);
    } catch (const std::out_of_range&) {
      // An unknown map or configuration has nothing to highlight.
    }
  }
  // Inserting into a std::map does not move existing elements, so lists returned earlier stay
  // valid as others are added.
  return _byMap.emplace(std::make_pair(mapId, configId), std::move(entities)).first->second;
}

const HighlightMapIndex::Placed* HighlightMapIndex::WithKey(EntityType type, std::int32_t serverId) const {
  auto it = _byKey.find({static_cast<std::int32_t>(type), serverId});
  return it == _byKey.end() ? nullptr : &it->second;
}

MapsWithEntities MarkerSystemHelpers::GetMapsWithEntities(const std::vector<HighlightsData>& highlights) {
  MapsWithEntities maps;
  const HighlightMapIndex& index = HighlightMapIndex::Current();
  // The candidates of every record's keys, back in the order of the walk over all maps.
  HighlightMapIndex::Placed candidates;
  const HighlightKeys keys(highlights);
  for (const auto& key : keys.Keys()) {
    if (const auto* placed = index.WithKey(static_cast<EntityType>(key.first), key.second))
      candidates.insert(candidates.end(), placed->begin(), placed->end());
  }
  // The keys come out of a hash set in no useful order. Sorting by walk position repairs that:
  // candidates gathered as 7, 9, 2 become 2, 7, 9.
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  candidates.erase(std::unique(candidates.begin(), candidates.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   candidates.end());
  for (const auto& candidate : candidates) {
    const auto& entity = candidate.second;
    // The key lookup ignored instance ids, so each candidate still needs the full check. An entity
    // that several records contain is added once.
    const bool contained = std::any_of(highlights.begin(), highlights.end(),
                                       [&](const HighlightsData& h) { return HighlightRecords::ContainsMapEntity(h, *entity); });
    if (!contained) continue;
    // A linear search over a vector keeps the maps in the order they were first met: entities on
    // maps 5, 3, 5 give map 5 with two entities, then map 3 with one.
    auto it = std::find_if(maps.begin(), maps.end(), [&](const auto& m) { return m.first == entity->MapId; });
    if (it == maps.end()) {
      maps.push_back({entity->MapId, {}});
      // The push_back may have moved the vector's storage, so the iterator is taken afresh.
      it = std::prev(maps.end());
    }
    it->second.push_back(entity);
  }
  return maps;
}

}  // namespace varnhold

#include "quests/highlights/highlight_data.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "core/definitions/npc.h"
#include "core/definitions/server_object_finder.h"
#include "core/definitions/static_object.h"
#include "entities/zones/map_collection.h"

namespace varnhold {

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
    const auto instance = Guid::TryParse(entry.InstanceId);
    if (instance && *instance == mapEntity.InstanceId) return true;
  }
  return false;
}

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

bool operator==(const MapEntitiesHighlightData& a, const MapEntitiesHighlightData& b) {
  if (a.MapEntities.has_value() != b.MapEntities.has_value()) return false;
  if (a.MapEntities) {
    const auto& x = *a.MapEntities;
    const auto& y = *b.MapEntities;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!x[i] || !y[i]) {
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

namespace {

// The (kind, server id) pairs a set of records can match, so that the walk over every map's entities
// asks the records only about the few that could be theirs.
struct HighlightKeyHash {
  std::size_t operator()(const std::pair<std::int32_t, std::int32_t>& k) const {
    return std::hash<std::int64_t>()((static_cast<std::int64_t>(k.first) << 32) ^ static_cast<std::uint32_t>(k.second));
  }
};
using HighlightKeys = std::unordered_set<std::pair<std::int32_t, std::int32_t>, HighlightKeyHash>;

HighlightKeys KeysOf(const std::vector<HighlightsData>& highlights) {
  HighlightKeys keys;
  for (const auto& h : highlights) {
    if (h.EntityHighlightData.empty()) continue;
    const auto type = static_cast<std::int32_t>(HighlightRecords::GetEntityType(h.EntityHighlightData.front()));
    for (const auto& entry : h.EntityHighlightData)
      if (entry.ServerObject) keys.insert({type, entry.ServerObject->ServerId()});
  }
  return keys;
}

}  // namespace

MapsWithEntities MarkerSystemHelpers::GetMapsWithEntities(const std::vector<HighlightsData>& highlights) {
  MapsWithEntities maps;
  const MapCollection* collection = MapCollection::Instance();
  if (!collection) return maps;
  const HighlightKeys keys = KeysOf(highlights);
  if (keys.empty()) return maps;
  for (const auto& entity : collection->GetAllMapEntities()) {
    if (!entity || entity->ServerId == 0) continue;
    if (!keys.count({static_cast<std::int32_t>(entity->Type), entity->ServerId})) continue;
    bool contained = false;
    for (const auto& h : highlights) {
      if (HighlightRecords::ContainsMapEntity(h, *entity)) {
        contained = true;
        break;
      }
    }
    if (!contained) continue;
    auto it = std::find_if(maps.begin(), maps.end(), [&](const auto& m) { return m.first == entity->MapId; });
    if (it == maps.end()) {
      maps.push_back({entity->MapId, {}});
      it = std::prev(maps.end());
    }
    it->second.push_back(entity);
  }
  return maps;
}

}  // namespace varnhold

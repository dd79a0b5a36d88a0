#include <algorithm>

#include "core/definitions/static_object.h"
#include "sandbox/game_world.h"
#include "sandbox/sandbox_maps.h"
#include "shared/static_objects/world_object_rules.h"

namespace varnhold {

const GameWorld::Entity* GameWorld::FindStatic(const Guid& id) const {
  if (id == Guid()) return nullptr;
  for (const Entity& entity : _entities) {
    if (entity.Placed.Type == EntityType::StaticEntity && entity.Placed.InstanceId == id) return &entity;
  }
  return nullptr;
}

const StaticObject* GameWorld::StaticDefinition(std::int32_t staticObjectId) const {
  if (!_maps) return nullptr;
  auto it = _maps->Statics.find(staticObjectId);
  return it == _maps->Statics.end() ? nullptr : it->second.get();
}

const SandboxMaps::Zone* GameWorld::ZoneAt(std::int32_t mapId, TilePosition tile) const {
  if (!_maps) return nullptr;
  for (const SandboxMaps::Zone& zone : _maps->Zones) {
    if (zone.Contains(mapId, static_cast<float>(tile.X) + 0.5f, static_cast<float>(tile.Z) + 0.5f))
      return &zone;
  }
  return nullptr;
}

std::int32_t GameWorld::CombatLevelOf(const ServerSpawnPlayerPacket& player) {
  SkillExperience skills;
  for (const Skill& skill : player.Skills) skills[skill.SkillType] = skill.TotalXp;
  return PlayerStatRules::CombatLevel(skills);
}

bool GameWorld::EnterWorldObject(std::uint32_t peer, const Guid& objectId) {
  const Entity* object = FindStatic(objectId);
  if (!object) return false;
  auto it = _players.find(peer);
  if (it == _players.end()) return true;
  const ServerSpawnPlayerPacket& seen = *it->second.Seen;
  // The client keeps tap-to-move off until it hears back: every refusal is an info message.
  if (object->Placed.MapId != seen.MapId || object->ConfigId != seen.MapConfigId) {
    SendInfo(peer, InfoTypes::EntityDoesntExist);
    return true;
  }
  // A level-restricted entrance asks the level of the zone the player stands in, widened as the client
  // widens it.
  const auto* chargeable =
      dynamic_cast<const ChargeableStaticObject*>(StaticDefinition(object->Placed.ServerId));
  if (chargeable && chargeable->ChargeableStaticObjectData.RestrictToZoneLevel) {
    const std::optional<TilePosition> at = ActingTile(peer);
    const SandboxMaps::Zone* zone = at ? ZoneAt(seen.MapId, *at) : nullptr;
    if (zone && zone->HasLevelRange &&
        WorldObjectRules::OutsideZoneLevel(CombatLevelOf(seen), zone->MinLevel, zone->MaxLevel)) {
      SendInfo(peer, InfoTypes::WrongLevelToUse);
      return true;
    }
  }
  if (!TeleportPlayer(peer, object->Placed.LinkedMapEntity)) SendInfo(peer, InfoTypes::EntityDoesntExist);
  return true;
}

void GameWorld::UseBenefit(std::uint32_t peer, const Guid& objectId) {
  auto it = _players.find(peer);
  if (it == _players.end()) return;
  const ServerSpawnPlayerPacket& seen = *it->second.Seen;
  const Entity* object = FindStatic(objectId);
  // An object of another map or configuration is not there for this player.
  if (!object || object->Placed.MapId != seen.MapId || object->ConfigId != seen.MapConfigId) {
    SendInfo(peer, InfoTypes::EntityDoesntExist);
    return;
  }
  const auto* benefit = dynamic_cast<const BenefitStaticObject*>(StaticDefinition(object->Placed.ServerId));
  if (!benefit) {
    SendInfo(peer, InfoTypes::EntityDoesntExist);
    return;
  }
  const std::optional<TilePosition> at = ActingTile(peer);
  if (!at || !TilePosition::InProximity(*at, object->Placed.Position, benefit->StaticObjectData().InteractDistance)) {
    SendInfo(peer, InfoTypes::OutOfRange);
    return;
  }
  HealPlayer(peer, it->second.MaxHealth);
  SendInfo(peer, InfoTypes::HealthRestored);
}

void GameWorld::NoteTrigger(std::uint32_t peer, const Guid& triggerId) {
  const Entity* trigger = FindStatic(triggerId);
  auto it = _players.find(peer);
  if (!trigger || it == _players.end()) return;
  const ServerSpawnPlayerPacket& seen = *it->second.Seen;
  if (trigger->Placed.MapId != seen.MapId || trigger->ConfigId != seen.MapConfigId) return;
  const auto* definition =
      dynamic_cast<const TriggerStaticObject*>(StaticDefinition(trigger->Placed.ServerId));
  if (!definition) return;
  // The client reports as its body crosses the sphere, while the server's copy of the walk may be a little
  // ahead or behind: every tile the walk passes counts, and a tile's width of slack covers the rounding.
  const TilePositionF centre = trigger->Placed.AccuratePosition;
  const float radius =
      static_cast<float>(std::clamp(definition->StaticObjectData().InteractDistance, 0, 64)) + 1.0f;
  auto inside = [&](TilePosition tile) {
    return WorldObjectRules::InsideTrigger(static_cast<float>(tile.X) + 0.5f - centre.X,
                                           static_cast<float>(tile.Z) + 0.5f - centre.Z, radius);
  };
  bool reached = false;
  if (std::optional<TilePosition> at = PlayerTile(peer)) reached = inside(*at);
  if (it->second.Walking)
    reached =
        reached || std::any_of(it->second.Walking->Path.begin(), it->second.Walking->Path.end(), inside);
  if (!reached) return;
  _activatedTriggers.push_back({peer, triggerId});
  if (_triggerKeeper) _triggerKeeper(peer, triggerId);
  // A bounded record: a client that reports without end costs the server nothing more.
  constexpr std::size_t kKeptTriggerReports = 256;
  if (_activatedTriggers.size() > kKeptTriggerReports) _activatedTriggers.erase(_activatedTriggers.begin());
}

}  // namespace varnhold

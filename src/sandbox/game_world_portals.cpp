#include "sandbox/game_world.h"

#include "core/definitions/static_object.h"
#include "sandbox/sandbox_maps.h"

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

bool GameWorld::EnterWorldObject(std::uint32_t peer, const Guid& objectId) {
  const Entity* object = FindStatic(objectId);
  if (!object) return false;
  auto it = _players.find(peer);
  if (it == _players.end()) return true;
  const ServerSpawnPlayerPacket& seen = *it->second.Seen;
  // The client keeps tap-to-move off until it hears back: every refusal is an info message.
  if (object->Placed.MapId != seen.MapId || object->ConfigId != seen.MapConfigId ||
      !TeleportPlayer(peer, object->Placed.LinkedMapEntity)) {
    SendInfo(peer, InfoTypes::EntityDoesntExist);
  }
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
  // The client acts when its own walk ends; the server's copy of that walk may still be a step behind, so
  // a walking player is measured from where the walk ends.
  std::optional<TilePosition> at = PlayerTile(peer);
  if (it->second.Walking && !it->second.Walking->Path.empty()) at = it->second.Walking->Path.back();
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
  _activatedTriggers.push_back({peer, triggerId});
  // A bounded record: a client that reports without end costs the server nothing more.
  constexpr std::size_t kKeptTriggerReports = 256;
  if (_activatedTriggers.size() > kKeptTriggerReports) _activatedTriggers.erase(_activatedTriggers.begin());
}

}  // namespace varnhold

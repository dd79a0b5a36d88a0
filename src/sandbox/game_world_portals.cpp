#include "sandbox/game_world.h"

namespace varnhold {

const GameWorld::Entity* GameWorld::FindStatic(const Guid& id) const {
  if (id == Guid()) return nullptr;
  for (const Entity& entity : _entities) {
    if (entity.Placed.Type == EntityType::StaticEntity && entity.Placed.InstanceId == id) return &entity;
  }
  return nullptr;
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

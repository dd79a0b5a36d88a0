/*
 * Builds an NPC entity from its spawn message, which it keeps, and on activation replays the base
 * class's step before placing the body.
 */
#include "entities/characters/npc_entity.h"

#include <stdexcept>
#include <utility>

namespace varnhold {
namespace {

const Guid& ServerIdOf(const std::shared_ptr<ServerSpawnNpcPacket>& message) {
  // Runs for the base class initializer, so a null message throws before any member initializer
  // dereferences it.
  if (!message) throw std::invalid_argument("An NPC entity needs its spawn message");
  return message->ServerInstanceId;
}

}  // namespace

NpcEntity::NpcEntity(std::shared_ptr<ServerSpawnNpcPacket> spawnNpcData)
    : CharacterEntity(ServerIdOf(spawnNpcData), typeid(NpcEntity)),
      SpawnNpcData(std::move(spawnNpcData)),
      NpcId(SpawnNpcData->NpcId) {}

void NpcEntity::Activate() {
  NetworkEntity::Activate();
  PlaceBodyForSpawn();
}

}  // namespace varnhold

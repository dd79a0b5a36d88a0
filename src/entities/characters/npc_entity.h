#pragma once

#include <cstdint>
#include <memory>

#include "core/definitions/npc.h"
#include "entities/characters/character_entity.h"
#include "entities/network/iserver_object.h"
#include "shared/packets/server/merchant_packets.h"

namespace varnhold {

class NpcController;

class NpcEntity : public CharacterEntity, public IServerObject {
 public:
  // From the spawn message, which must be given.
  explicit NpcEntity(std::shared_ptr<ServerSpawnNpcPacket> spawnNpcData);

  std::shared_ptr<ServerSpawnNpcPacket> SpawnNpcData;
  // Set by the NPC manager.
  std::shared_ptr<Npc> NpcData;
  // The body's NPC controller, set at spawn and cleared before the body goes back to its pool.
  varnhold::NpcController* NpcController = nullptr;
  std::int32_t NpcId = 0;

  std::shared_ptr<varnhold::ServerObject> ServerObject() const override { return NpcData; }

  // The queued events first, then the body (spawn teleport, action, path).
  void Activate() override;
};

}  // namespace varnhold

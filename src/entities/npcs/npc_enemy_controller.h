#pragma once

#include <memory>

#include "entities/input/world_object_operations.h"
#include "entities/npcs/npc_controller.h"
#include "shared/map/tile_position.h"
#include "shared/util/guid.h"

namespace varnhold {

// An enemy NPC: it fights the players the server names, and offers the local player's attack on it and
// its information.
class NpcEnemyController : public NpcController, public IWorldObjectOperations {
 public:
  void StartAttack(TilePosition attackPosition, const Guid& targetGuid);
  // The target is not looked at: any cancel ends the attack.
  void CancelAttack(const Guid& targetGuid);
  // The local player attacks this NPC, walking into range first.
  void Attack();
  void Info();
  // "Attack" and "Info", for the action row's entries.
  std::function<void()> WorldObjectOperation(std::string_view name) override;
  static void SendAttack(const Guid& targetGuid);

  // A started attack may still begin once the NPC has reached its attack tile.
  bool AttackAllowed() const { return _allowAttack; }

 protected:
  void OnNetworkEntitySet() override;
  void UnSubscribe() override;

 private:
  void OnReceiveNpcEnemyStartAttackPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnReceiveNpcEnemyCancelAttackPacket(const std::shared_ptr<ServerPacket>& packet);

  bool _allowAttack = false;
};

}  // namespace varnhold

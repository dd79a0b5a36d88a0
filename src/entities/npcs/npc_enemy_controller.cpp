/*
 * Adds combat to the NPC body in both directions. Server start and cancel packets, received
 * through the observer the base class took, make the NPC glide to its attack tile and fight a
 * player, or stop. _allowAttack links the two: it is raised when an attack is ordered and read
 * again when the glide ends, so a cancel in between wins. In the other direction, Attack sends the
 * local player into range and then the attack request, and Info opens the enemy popup.
 */
#include "entities/npcs/npc_enemy_controller.h"

#include "core/services/iplayer_manager.h"
#include "entities/characters/attack_range.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_services.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_services.h"
#include "entities/players/player_actions_controller.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

void NpcEnemyController::OnNetworkEntitySet() {
  // The base must run first: it removes the handlers of an earlier binding and sets the observer
  // used below.
  NpcController::OnNetworkEntitySet();
  // A body taken over by another NPC must not begin an attack that was ordered for the one before.
  _allowAttack = false;
  if (!PacketInstanceObserver() || !Entity()) return;
  PacketInstanceObserver()->Subscribe<ServerStartAttackEntityPacket>(
      PacketAction(this, &NpcEnemyController::OnReceiveNpcEnemyStartAttackPacket));
  PacketInstanceObserver()->Subscribe<ServerCancelAttackEntityPacket>(
      PacketAction(this, &NpcEnemyController::OnReceiveNpcEnemyCancelAttackPacket));
}

void NpcEnemyController::UnSubscribe() {
  // The base keeps its observer after unsubscribing, so it can still be asked to drop the two
  // handlers added here.
  NpcController::UnSubscribe();
  if (!PacketInstanceObserver()) return;
  PacketInstanceObserver()->Unsubscribe<ServerStartAttackEntityPacket>(
      PacketAction(this, &NpcEnemyController::OnReceiveNpcEnemyStartAttackPacket));
  PacketInstanceObserver()->Unsubscribe<ServerCancelAttackEntityPacket>(
      PacketAction(this, &NpcEnemyController::OnReceiveNpcEnemyCancelAttackPacket));
}

void NpcEnemyController::OnReceiveNpcEnemyStartAttackPacket(const std::shared_ptr<ServerPacket>& packet) {
  if (auto start = PacketAs<ServerStartAttackEntityPacket>(packet))
    StartAttack(start->AttackPosition, start->TargetGuid);
}

void NpcEnemyController::OnReceiveNpcEnemyCancelAttackPacket(const std::shared_ptr<ServerPacket>& packet) {
  if (auto cancel = PacketAs<ServerCancelAttackEntityPacket>(packet)) CancelAttack(cancel->TargetGuid);
}

void NpcEnemyController::StartAttack(TilePosition attackPosition, const Guid& targetGuid) {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  // With an unknown target or no actions controller the order is dropped before the flag is
  // raised, so an earlier attack's state stays untouched.
  if (!directory || !directory->GetPlayerData(targetGuid) || !NpcPlayerController()) return;
  _allowAttack = true;
  // The callback runs at a later time, when this component may be gone; the reference lets it find
  // that out before touching any member.
  engine::Ref<NpcEnemyController> self(this);
  // The player may go while the NPC glides to its attack tile: it is looked up again at the end.
  NpcPlayerController()->CancelPath(attackPosition, [self, targetGuid] {
    // If a cancel arrives while the NPC is still gliding, _allowAttack is false here and the
    // attack does not begin.
    if (!self || !self->_allowAttack || !self->NpcPlayerController()) return;
    IEntityDirectory* players = IEntityDirectory::Instance();
    if (INetworkEntity* target = players ? players->GetPlayerData(targetGuid) : nullptr)
      self->NpcPlayerController()->StartAttack(target);
  });
}

void NpcEnemyController::CancelAttack(const Guid&) {
  // Both steps are needed: clearing the flag stops an attack still waiting for its glide to end,
  // and CancelAction ends what the body is doing now.
  _allowAttack = false;
  if (NpcPlayerController()) NpcPlayerController()->CancelAction();
}

void NpcEnemyController::Attack() {
  IPlayerManager* players = IPlayerManager::Instance();
  INetworkEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  NpcEntity* entity = Entity();
  if (!local || !entity || entity->IsDestroyed()) return;
  // The NPC's own distance widens the player's reach: a range of 4 and an InteractDistance of 2
  // let the player attack from 6 half tiles. Without a definition, the range alone counts.
  const std::int32_t interactDistance = entity->NpcData ? entity->NpcData->NpcData().InteractDistance : 0;
  RunInteractionTask(entity->ServerGuid(), AttackRangeOf(*local) + interactDistance,
                     &NpcEnemyController::SendAttack);
}

void NpcEnemyController::SendAttack(const Guid& targetGuid) {
  PlayerActionsController::SendAttack(targetGuid);
}

std::function<void()> NpcEnemyController::WorldObjectOperation(std::string_view name) {
  return AttackOrInfoOperation(*this, name);
}

void NpcEnemyController::Info() {
  // An NPC without a definition fails this cast as well and is logged in the same way.
  const auto* enemy = dynamic_cast<const EnemyNpc*>(NpcDefinition());
  if (!enemy) {
    Logger::Instance().LogError("Enemy information asked of an NPC that is no enemy: " + object().name);
    return;
  }
  if (IEnemyInfoPopup* popup = IEnemyInfoPopup::Instance()) {
    popup->ShowEnemyInfo(*enemy);
  } else {
    Logger::Instance().LogError("No enemy information popup");
  }
}

}  // namespace varnhold

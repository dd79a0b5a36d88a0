/*
 * Turns the messages that a player's packet observer delivers into calls on the body's
 * CharacterActionsController, and runs the local player's attack request with its limited retries.
 * The observer comes from the network entity linked to the body, so subscriptions begin when that
 * link reports an entity and end on disable, destroy or a further report. A local attack runs from
 * Attack through InteractionTask to SendAttack, which sends the request and starts a wait on the
 * local player's own component, not on the target's. StopAwaitingAttack ends that wait and clears
 * its target, count, pending retry and info subscription together.
 */
#include "entities/players/player_actions_controller.h"

#include <algorithm>
#include <utility>

#include "core/events/entity_event_data.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "entities/characters/attack_range.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_services.h"
#include "entities/characters/player_entity.h"
#include "entities/input/input_manager.h"
#include "entities/players/player_manager.h"
#include "net/network_manager.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// Null stands both for an unknown id and for a missing directory, so callers need only one test.
INetworkEntity* FindPlayer(const Guid& id) {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  return directory ? directory->GetPlayerData(id) : nullptr;
}

}  // namespace

// ---- lifecycle -------------------------------------------------------------------------------------------

void PlayerActionsController::Awake() {
  // Cached before the link is attached, so that handlers subscribed from the link's callback find
  // the reference in place.
  CharacterActionsController = engine::Ref<varnhold::CharacterActionsController>(
      object().GetComponent<varnhold::CharacterActionsController>());
  _networkEntityComponent.Attach(
      object(), engine::Delegate<void()>(this, &PlayerActionsController::OnNetworkEntitySet));
}

void PlayerActionsController::OnNetworkEntitySet() {
  if (_packetInstanceObserver) {
    Logger::Instance().LogError("EntityNetwork being set multiple times");
    // Still subscribed from the earlier entity: those handlers go first, or the old entity's messages
    // would keep moving this body.
    UnSubscribe();
  }
  INetworkEntity* entity = _networkEntityComponent.Entity();
  // Without an entity the observer becomes null and Subscribe does nothing; the body then receives
  // no messages.
  _packetInstanceObserver = entity ? entity->PacketInstanceObserver() : nullptr;
  Subscribe();
}

// This list and the one in UnSubscribe must match type for type: a handler added only here would
// stay registered after the component has let go of the observer.
void PlayerActionsController::Subscribe() {
  if (!_packetInstanceObserver) return;
  IPacketInstanceObserver& o = *_packetInstanceObserver;
  o.Subscribe<ServerMoveEntityPacket>(PacketAction(this, &PlayerActionsController::OnMove));
  o.Subscribe<ServerTeleportEntityPacket>(PacketAction(this, &PlayerActionsController::OnTeleport));
  o.Subscribe<ServerStartAttackEntityPacket>(PacketAction(this, &PlayerActionsController::OnStartAttack));
  o.Subscribe<ServerCancelAttackEntityPacket>(PacketAction(this, &PlayerActionsController::OnCancelAttack));
  o.Subscribe<ServerStartWorkEntityPacket>(PacketAction(this, &PlayerActionsController::OnStartWork));
  o.Subscribe<ServerCancelWorkEntityPacket>(PacketAction(this, &PlayerActionsController::OnCancelWork));
  o.Subscribe<ServerSetAvatarPacket>(PacketAction(this, &PlayerActionsController::OnSetAvatar));
  o.Subscribe<ServerDebugEnemyNpcPacket>(PacketAction(this, &PlayerActionsController::OnDebugEnemy));
}

// Each PacketAction is built anew from the same object and method as in Subscribe, so that pair
// has to stay identical for the handler to be found.
void PlayerActionsController::UnSubscribe() {
  if (!_packetInstanceObserver) return;
  IPacketInstanceObserver& o = *_packetInstanceObserver;
  o.Unsubscribe<ServerMoveEntityPacket>(PacketAction(this, &PlayerActionsController::OnMove));
  o.Unsubscribe<ServerTeleportEntityPacket>(PacketAction(this, &PlayerActionsController::OnTeleport));
  o.Unsubscribe<ServerStartAttackEntityPacket>(PacketAction(this, &PlayerActionsController::OnStartAttack));
  o.Unsubscribe<ServerCancelAttackEntityPacket>(PacketAction(this, &PlayerActionsController::OnCancelAttack));
  o.Unsubscribe<ServerStartWorkEntityPacket>(PacketAction(this, &PlayerActionsController::OnStartWork));
  o.Unsubscribe<ServerCancelWorkEntityPacket>(PacketAction(this, &PlayerActionsController::OnCancelWork));
  o.Unsubscribe<ServerSetAvatarPacket>(PacketAction(this, &PlayerActionsController::OnSetAvatar));
  o.Unsubscribe<ServerDebugEnemyNpcPacket>(PacketAction(this, &PlayerActionsController::OnDebugEnemy));
  // The reset turns a second call into a no-op, as when OnDestroy follows OnDisable, and keeps the
  // next OnNetworkEntitySet from reporting a double set.
  _packetInstanceObserver.reset();
}

void PlayerActionsController::OnDisable() {
  UnSubscribe();
  StopAwaitingAttack();
}

void PlayerActionsController::OnDestroy() {
  UnSubscribe();
  StopAwaitingAttack();
  // Only destruction detaches the link; OnDisable leaves it attached.
  _networkEntityComponent.Detach();
}

// Null when the body has no entity and also when its entity is not a PlayerEntity.
PlayerEntity* PlayerActionsController::Entity() const {
  return dynamic_cast<PlayerEntity*>(_networkEntityComponent.Entity());
}

// ---- server messages -------------------------------------------------------------------------------------

void PlayerActionsController::OnMove(const std::shared_ptr<ServerPacket>& packet) {
  auto move = PacketAs<ServerMoveEntityPacket>(packet);
  if (move && CharacterActionsController) CharacterActionsController->SetMovePath(move->Path, move->Speed);
}

void PlayerActionsController::OnTeleport(const std::shared_ptr<ServerPacket>& packet) {
  auto teleport = PacketAs<ServerTeleportEntityPacket>(packet);
  if (!teleport || !CharacterActionsController) return;
  CharacterActionsController->Teleport(teleport->Position, teleport->RotationY, teleport->MapId,
                                       teleport->ConfigId, false);
  INetworkEntity* entity = _networkEntityComponent.Entity();
  // This handler runs on other players' bodies too, so the comparison keeps a remote player's
  // teleport from unlocking the local player's movement input.
  if (entity && entity == IPlayerManager::LocalPlayer()) {
    if (InputManager* input = InputManager::Instance()) input->AllowMovement = true;
  }
  EntityEventSystem::SendEvent(EventType::Teleported, entity);
}

void PlayerActionsController::OnStartAttack(const std::shared_ptr<ServerPacket>& packet) {
  auto start = PacketAs<ServerStartAttackEntityPacket>(packet);
  if (!start) return;
  // Only a start against the awaited target answers the request. If the wait is for A and a start
  // against B arrives, B is attacked and the wait for A goes on.
  if (start->TargetGuid == _awaitedAttackTarget) StopAwaitingAttack();
  StartAttack(start->AttackPosition, start->TargetGuid);
}

void PlayerActionsController::OnCancelAttack(const std::shared_ptr<ServerPacket>&) { CancelAttack(); }

void PlayerActionsController::OnStartWork(const std::shared_ptr<ServerPacket>& packet) {
  if (auto start = PacketAs<ServerStartWorkEntityPacket>(packet)) StartWork(start->TargetGuid);
}

void PlayerActionsController::OnCancelWork(const std::shared_ptr<ServerPacket>&) { CancelWork(); }

void PlayerActionsController::OnSetAvatar(const std::shared_ptr<ServerPacket>& packet) {
  auto avatar = PacketAs<ServerSetAvatarPacket>(packet);
  PlayerEntity* player = Entity();
  if (!avatar || !player) return;
  // The new id is stored before the event goes out, so a listener that reads the character data
  // sees the new avatar. Without character data the event is still sent.
  if (const std::shared_ptr<CharacterData> data = player->CharacterData()) data->AvatarId = avatar->AvatarId;
  EntityEventSystem::SendEvent(EventType::AvatarModified, player);
}

void PlayerActionsController::OnDebugEnemy(const std::shared_ptr<ServerPacket>& packet) {
  auto debug = PacketAs<ServerDebugEnemyNpcPacket>(packet);
  // The game's own info channel is silent; this text is sent to be read.
  if (debug && debug->StateDebugInformation) engine().log().Info(debug->StateDebugInformation->ToString());
}

// ---- actions ---------------------------------------------------------------------------------------------

void PlayerActionsController::StartAttack(TilePosition attackPosition, const Guid& targetGuid) {
  // Players are looked up first because only a player can be the local player, who gets an event
  // when attacked. That event goes out even if this body has no character actions to play the
  // attack with.
  INetworkEntity* target = FindPlayer(targetGuid);
  if (target && target == IPlayerManager::LocalPlayer()) {
    auto data = std::make_shared<StartAttackLocalPlayerEventData>();
    // The event is addressed to the victim, so the attacker, the entity this body shows, travels
    // in the data.
    data->SourceEntity = EntityHandle(_networkEntityComponent.Entity());
    EntityEventSystem::SendEvent(EventType::StartAttackLocalPlayer, target, std::move(data));
  }
  if (!target) {
    IEntityDirectory* directory = IEntityDirectory::Instance();
    target = directory ? directory->GetNpc(targetGuid) : nullptr;
  }
  if (!target || !CharacterActionsController) return;
  // Set before CancelPath because the callback reads it. A CancelAttack that arrives during the
  // glide clears it again, and the callback then starts nothing.
  _allowAttack = true;
  engine::Ref<PlayerActionsController> self(this);
  // The target may go while the body glides to its attack tile: it is looked up again at the end.
  CharacterActionsController->CancelPath(attackPosition, [self, targetGuid] {
    // The Ref is tested first because the component may be gone by the time the glide ends; the
    // members may be read only after that.
    if (!self || !self->_allowAttack || !self->CharacterActionsController) return;
    IEntityDirectory* directory = IEntityDirectory::Instance();
    INetworkEntity* found = directory ? directory->GetPlayerData(targetGuid) : nullptr;
    if (!found && directory) found = directory->GetNpc(targetGuid);
    if (found) self->CharacterActionsController->StartAttack(found);
  });
}

void PlayerActionsController::CancelAttack() {
  // Cleared even when there are no character actions, so a callback still pending from StartAttack
  // does nothing.
  _allowAttack = false;
  if (CharacterActionsController) CharacterActionsController->CancelAction();
}

void PlayerActionsController::StartWork(const Guid& targetGuid) {
  IEntityDirectory* directory = IEntityDirectory::Instance();
  // Work looks its target up through GetEntity, not through the player and NPC lookups that
  // attacks use. An unknown id is ignored.
  INetworkEntity* target = directory ? directory->GetEntity(targetGuid) : nullptr;
  if (target && CharacterActionsController) CharacterActionsController->StartWork(target);
}

void PlayerActionsController::CancelWork() {
  if (!CharacterActionsController) return;
  // The target is read before CancelAction ends the action it belongs to, since the input manager
  // needs its body to drop the matching target.
  INetworkEntity* target = CharacterActionsController->Target.Get();
  if (InputManager* input = InputManager::Instance())
    input->RemoveSpecificTarget(target ? target->Body() : nullptr);
  CharacterActionsController->CancelAction();
}

void PlayerActionsController::MoveToTargetPosition(float x, float y, float z) {
  // A walk of the player's own choosing drops the attack it was still asking for.
  StopAwaitingAttack();
  // The arrival callback is a static function, so it holds no reference to this component and can
  // run after the component is gone.
  if (CharacterActionsController)
    CharacterActionsController->MoveToTarget(engine::Vector3{x, y, z},
                                             &PlayerActionsController::SendPositionReachedEvent);
}

void PlayerActionsController::Attack() {
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  INetworkEntity* entity = _networkEntityComponent.Entity();
  if (!local || !entity || entity->IsDestroyed()) return;
  // The two arguments come from different players: the id from the one this body shows, the range
  // from the local player who attacks.
  RunInteractionTask(entity->ServerGuid(), AttackRangeOf(*local), &PlayerActionsController::SendAttack);
}

void PlayerActionsController::Info() {
  PlayerEntity* player = Entity();
  PlayerManager* players = PlayerManager::Instance();
  // Information is requested by PlayerGuid, whereas attacks identify the same player by
  // ServerGuid.
  if (player && players) players->GetPlayerInformation(player->PlayerGuid);
}

std::function<void()> PlayerActionsController::WorldObjectOperation(std::string_view name) {
  // AttackAgain also comes through here: it asks a body for "Attack" by name and treats an empty
  // function as not offered.
  return AttackOrInfoOperation(*this, name);
}

// ---- the local player's interaction with a player -------------------------------------------------------

const InteractionTask::Target& PlayerActionsController::PlayerTarget() {
  // A function-local static, built on the first call, so the returned reference stays valid for an
  // interaction that outlasts the caller.
  static const InteractionTask::Target target{&PlayerActionsController::GetCharacterEntity, {}, true};
  return target;
}

void PlayerActionsController::RunInteractionTask(const Guid& targetGuid, std::int32_t interactionDistance,
                                                 InteractionTask::OnInteractable onInteractable) {
  InteractionTask::Run(PlayerTarget(), targetGuid, interactionDistance, std::move(onInteractable));
}

void PlayerActionsController::OnTargetReached(const Guid& targetGuid, std::int32_t interactionDistance,
                                              InteractionTask::OnInteractable onInteractable) {
  InteractionTask::OnTargetReached(PlayerTarget(), targetGuid, interactionDistance,
                                   std::move(onInteractable));
}

CharacterEntity* PlayerActionsController::GetCharacterEntity(const Guid& serverGuid) {
  auto* player = dynamic_cast<CharacterEntity*>(FindPlayer(serverGuid));
  // A player without character actions counts as not found, so callers can use that member of the
  // result without testing it.
  return player && player->CharacterActionsController ? player : nullptr;
}

bool PlayerActionsController::IsValidForTarget(TilePosition target, std::int32_t interactionDistance) {
  return InteractionTask::IsValidForTarget(target, interactionDistance);
}

// Static, because it runs as the callback of an interaction and not on a particular body. If the
// local player has no body, the request is still sent but nothing waits for its answer.
void PlayerActionsController::SendAttack(const Guid& targetGuid) {
  auto packet = std::make_shared<ClientAttackEntityPacket>();
  packet->TargetGuid = targetGuid;
  INetworkManager::Send(packet);
  if (PlayerActionsController* local = Local()) local->AwaitAttackAnswer(targetGuid);
}

// ---- the local player's attack refused as out of range ---------------------------------------------------

PlayerActionsController* PlayerActionsController::Local() {
  // Each step may be missing: no local player, a destroyed entity, no body, or a body without this
  // component. All of these give null.
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  engine::SceneObject* body = local && !local->IsDestroyed() ? local->Body() : nullptr;
  return body ? body->GetComponent<PlayerActionsController>() : nullptr;
}

void PlayerActionsController::AwaitAttackAnswer(const Guid& targetGuid) {
  // A press of the player's own starts the count afresh; a retry keeps it.
  if (!_retrying || targetGuid != _awaitedAttackTarget) _outOfRangeRetries = 0;
  _awaitedAttackTarget = targetGuid;
  // A press during the retry delay cancels the pending retry, which would otherwise ask for the
  // same target a second time.
  if (!_retrying) _attackAgain.Stop();
  ListenToServerInfo(true);
}

// Can be called with no wait running: the values are already clear and ListenToServerInfo returns
// at once.
void PlayerActionsController::StopAwaitingAttack() {
  _awaitedAttackTarget = Guid();
  _outOfRangeRetries = 0;
  _attackAgain.Stop();
  ListenToServerInfo(false);
}

void PlayerActionsController::ListenToServerInfo(bool listen) {
  // The pointer doubles as the "listening" flag, so a repeated request changes nothing and the
  // handler is subscribed at most once.
  if (listen == (_infoObserver != nullptr)) return;
  if (listen) {
    if (!PacketObserver::Instance().IsInitialized()) return;
    _infoObserver = &PacketObserver::Instance().GenericObserver();
    _infoObserver->Subscribe<ServerInfoPacket>(PacketAction(this, &PlayerActionsController::OnServerInfo));
    return;
  }
  // The stored pointer is only compared here, not followed, until it proves to be the current
  // generic observer. If that observer has been replaced or shut down, the pointer may dangle and
  // is simply dropped.
  if (PacketObserver::Instance().IsInitialized() &&
      &PacketObserver::Instance().GenericObserver() == _infoObserver)
    _infoObserver->Unsubscribe<ServerInfoPacket>(PacketAction(this, &PlayerActionsController::OnServerInfo));
  _infoObserver = nullptr;
}

void PlayerActionsController::OnServerInfo(const std::shared_ptr<ServerPacket>& packet) {
  auto info = PacketAs<ServerInfoPacket>(packet);
  // A set _attackAgain means that a retry is already waiting out its delay. Messages arriving in
  // that time neither raise the count nor end the wait.
  if (!info || _awaitedAttackTarget == Guid() || _attackAgain) return;
  // The reason may come in the single field or anywhere in the list, so both are searched.
  const bool outOfRange = info->Information == InfoTypes::OutOfRange ||
                          std::find(info->Informations.begin(), info->Informations.end(),
                                    InfoTypes::OutOfRange) != info->Informations.end();
  // Any other answer (sight, a target gone, a refusal of the fight) is final.
  if (!outOfRange || _outOfRangeRetries >= kOutOfRangeRetries || !enabled()) {
    StopAwaitingAttack();
    return;
  }
  // With a limit of 3, refusals met at counts 0, 1 and 2 each schedule a retry, and one met at
  // count 3 ends the wait.
  ++_outOfRangeRetries;
  _attackAgain = StartRoutine(AttackAgain(_awaitedAttackTarget));
}

// The id is taken by value because the routine outlives the call that starts it. A reference to
// _awaitedAttackTarget would follow later changes and make the comparison after the delay
// meaningless.
engine::Routine PlayerActionsController::AttackAgain(Guid targetGuid) {
  co_yield engine::WaitSeconds{kOutOfRangeRetrySeconds};
  // Let go of this routine's own handle: what follows may stop the await, which must not stop it.
  _attackAgain = engine::RoutineHandle();
  // The wait now belongs to another target, so the routine leaves without clearing it.
  if (targetGuid != _awaitedAttackTarget) co_return;
  const auto* own = CharacterActionsController.get();
  // Dead meanwhile: the refused attack is no longer wanted. (A fight that ended with its target's death may
  // leave the state on Combat; a fight the server started has ended the wait already.)
  if (!own || own->State == CharacterState::Dead) {
    StopAwaitingAttack();
    co_return;
  }
  IEntityDirectory* directory = IEntityDirectory::Instance();
  // The target is looked up afresh after the delay, as a player first and then as an NPC, since it
  // may have left or lost its body meanwhile.
  INetworkEntity* target = directory ? directory->GetPlayerData(targetGuid) : nullptr;
  if (!target && directory) target = directory->GetNpc(targetGuid);
  engine::SceneObject* body = target && !target->IsDestroyed() ? target->Body() : nullptr;
  std::function<void()> attack;
  if (body) {
    // A body may carry several components that offer operations; the first one that returns a
    // non-empty "Attack" is used.
    for (IWorldObjectOperations* operations : body->GetComponents<IWorldObjectOperations>()) {
      if ((attack = operations->WorldObjectOperation("Attack"))) break;
    }
  }
  if (!attack) {
    StopAwaitingAttack();
    co_return;
  }
  // The same approach as the player's press: a walk into range when the body is short of it, else the
  // request at once.
  _retrying = true;
  // _retrying is up only while this call runs. AwaitAttackAnswer reads it to tell a request sent
  // from here from a fresh press.
  attack();
  _retrying = false;
}

// Reports for the local player whichever body started the walk, as a static function has no body
// of its own.
void PlayerActionsController::SendPositionReachedEvent() {
  EntityEventSystem::SendEvent(EventType::PlayerTargetPositionReached, IPlayerManager::LocalPlayer());
}

}  // namespace varnhold

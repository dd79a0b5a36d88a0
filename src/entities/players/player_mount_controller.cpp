/*
 * Carries out the server's mount messages on a player's body. ToggleMount merely sends a request;
 * the answer reaches OnUpdateMountPacket, which starts either TryMount or TryDismount. Mounting
 * runs TakeMount, which waits for a pooled body and seats the player, while dismounting lets the
 * body play its end and returns it to the pool once it is invisible. The id in _mountId changes
 * ahead of the body, so the two can disagree for a while. Routines and callbacks that may outlive
 * the controller hold a weak copy of _alive and test it before using members.
 */
#include "entities/players/player_mount_controller.h"

#include <string>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_instances.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/character_body_parts.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/mount_body.h"
#include "entities/zones/map_collection.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

// Destroying the controller releases _alive, the sole strong reference, and so expires the weak
// copies held by running routines.
PlayerMountController::~PlayerMountController() = default;

// A missing controller, map or map definition counts as a refusal. ToggleMount applies the same
// test to getting off, so a rider must be idle for that too.
bool PlayerMountController::CanMount() const {
  if (!_characterActionsController || _characterActionsController->InBuilding) return false;
  const MapCollection* maps = MapCollection::Instance();
  const bool mapAllows = maps && maps->ActiveMap && maps->ActiveMap->MapDataDefinition &&
                         maps->ActiveMap->MapDataDefinition->AllowMounting;
  return mapAllows && _characterActionsController->State == CharacterState::Idle;
}

// True means the request was sent, not that the player is mounted; no riding state changes here.
bool PlayerMountController::ToggleMount() {
  if (!CanMount()) return false;
  // The server decides whether this mounts or dismounts and answers with the mount message.
  SendToServer(std::make_shared<ClientToggleMountPacket>());
  return true;
}

// Goes by the body, not the id, so it does nothing while TakeMount still waits on the pool.
// TryDismount has already cleared _mountId when the server answers, so an answer carrying
// InvalidMountId is ignored by OnUpdateMountPacket.
void PlayerMountController::ForceDismount(bool instant) {
  if (!_currentMount.Present()) return;
  const bool local = _playerEntity && _playerEntity->IsLocalPlayer();
  TryDismount(instant);
  if (!local) return;
  auto packet = std::make_shared<ClientToggleMountPacket>();
  packet->ForceDismount = true;
  SendToServer(packet);
}

// Null also while the pool is still delivering, though IsMounted is already true, and from the
// start of a dismount, though the body may still be visible.
IMountBody* PlayerMountController::CurrentMount() const {
  return _currentMount.Present() ? _currentMount.body : nullptr;
}

void PlayerMountController::Activate() {
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Subscribe<ServerUpdateMountPacket>(
        PacketAction(this, &PlayerMountController::OnUpdateMountPacket));
    _packetInstanceObserver->Subscribe<ServerToggleMountCoolDownCompletePacket>(
        PacketAction(this, &PlayerMountController::OnToggleMountCoolDownCompletePacket));
    _packetInstanceObserver->Subscribe<ServerToggleMountCoolDownStartPacket>(
        PacketAction(this, &PlayerMountController::OnToggleMountCoolDownStartPacket));
  }
  _playerEntity = dynamic_cast<PlayerEntity*>(NetworkEntity());
  _characterActionsController =
      _playerEntity ? dynamic_cast<CharacterActionsController*>(_playerEntity->CharacterActionsController)
                    : nullptr;
  // For a player who spawns on foot this leaves no waiting time, so the first mount message is
  // accepted.
  _disableMountUntilTime = DateTime::MinValue;
  // A player who spawns riding sits on the mount at once.
  TryMount(true);
}

// Ends the subscriptions only; a mount still in use is handled by OnPrepareDestroy. The reset
// makes a second call do nothing.
void PlayerMountController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerUpdateMountPacket>(
      PacketAction(this, &PlayerMountController::OnUpdateMountPacket));
  _packetInstanceObserver->Unsubscribe<ServerToggleMountCoolDownCompletePacket>(
      PacketAction(this, &PlayerMountController::OnToggleMountCoolDownCompletePacket));
  _packetInstanceObserver->Unsubscribe<ServerToggleMountCoolDownStartPacket>(
      PacketAction(this, &PlayerMountController::OnToggleMountCoolDownStartPacket));
  _packetInstanceObserver.reset();
}

void PlayerMountController::OnPrepareDestroy() {
  Controller::OnPrepareDestroy();
  if (_dismounting.Present()) {
    const MountBody ending = _dismounting;
    // Cleared before FinishDismount, so whatever that call runs finds no dismount in progress.
    _dismounting = {};
    ending.body->FinishDismount();
  }
  if (!_currentMount.Present() || !_playerEntity) return;
  const MountBody mount = _currentMount;
  _currentMount = {};
  // The callback captures the mount by value and not the controller, so it can run after the
  // controller is gone. It returns the body without waiting for it to fade.
  mount.body->Dismount(
      *_playerEntity, [mount](IMountBody*) { ReturnToPool(mount); }, true, false);
}

void PlayerMountController::OnUpdateMountPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdateMountPacket>(packet);
  if (!message) return;
  // Tested before the id is looked at: a rider on mount 3 who receives id 5 gets off and does not
  // change to 5.
  if (IsMounted()) {
    // Any mount message while riding takes the player off.
    TryDismount(message->Instant);
    return;
  }
  if (message->MountId == InvalidMountId) return;
  // A mount message right after a mount started is a late echo of that one.
  if (_disableMountUntilTime > DateTime::UtcNow()) return;
  // IsMounted is true from here on, before any body has arrived, and TryMount reads the id from
  // this field.
  _mountId = message->MountId;
  TryMount(false);
}

void PlayerMountController::OnToggleMountCoolDownCompletePacket(const std::shared_ptr<ServerPacket>&) {
  EntityEventSystem::SendEvent(EventType::ToggleMountCoolDownComplete, NetworkEntity());
}

void PlayerMountController::OnToggleMountCoolDownStartPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerToggleMountCoolDownStartPacket>(packet);
  if (!message) return;
  auto data = std::make_shared<CooldownEventData>();
  // TryMount and TryDismount send the same event type without this data, so listeners cannot count
  // on having the seconds.
  data->CooldownSeconds = message->CooldownSeconds;
  EntityEventSystem::SendEvent(EventType::ToggleMountCoolDownStart, NetworkEntity(), data);
}

void PlayerMountController::TryMount(bool instant) {
  if (_mountId == InvalidMountId) return;
  EntityEventSystem::SendEvent(EventType::ToggleMountCoolDownStart, NetworkEntity());
  // Opens the window in which OnUpdateMountPacket drops mount messages. Dismounting does not close
  // it, so a new mount message within the window is dropped even if the player is on foot again.
  _disableMountUntilTime =
      DateTime::UtcNow() + TimeSpan::FromSeconds(PlayerConstants::ToggleMountWaitSeconds);
  if (_playerEntity) _playerEntity->StartRoutine(TakeMount(_mountId, instant));
}

engine::Routine PlayerMountController::TakeMount(std::int32_t mountId, bool instant) {
  // The routine runs on the entity's body, which may outlive this controller.
  const std::weak_ptr<bool> alive = _alive;
  MountPool* pool = MountPool::Instance();
  IPooledMount* taken = nullptr;
  if (pool) {
    // The callback writes to a local of this routine, which stays valid because the routine is
    // suspended until the pool's routine ends. If nothing is delivered, taken stays null.
    auto take = pool->TakeFromPool(mountId, [&taken](IPooledMount* value) {
      taken = value;
      return engine::Routine();
    });
    co_yield take;
  }
  // The controller may have gone during the wait, so this comes before any member is touched. The
  // body goes back under the id it was requested with.
  if (alive.expired()) {
    if (MountPool* stillThere = MountPool::Instance(); stillThere && taken) stillThere->ReturnToPool(taken, mountId);
    co_return;
  }
  engine::Component* component = taken ? PoolInstances::AsComponent(taken) : nullptr;
  IMountBody* body = component ? component->object().GetComponent<IMountBody>() : nullptr;
  if (!body) {
    // Without a body the player could never be taken off again; on foot, later mount messages work.
    Logger::Instance().LogError("No mount body for mount " + std::to_string(mountId) +
                                "; the player stays on foot");
    // A pooled object that lacks a mount body still belongs to the pool and is handed back.
    if (component) ReturnToPool({engine::Ref<engine::Component>(component), nullptr, taken, mountId});
    // Clears the id only if it is still the one this routine was started for.
    if (_mountId == mountId) {
      _mountId = InvalidMountId;
      SendMountStateUpdated();
    }
    co_return;
  }
  // Recorded before Mount runs, so that CurrentMount already answers with this body.
  _currentMount = {engine::Ref<engine::Component>(component), body, taken, mountId};
  if (auto* dissolve = component->object().GetComponent<IDissolve>()) dissolve->HideInstant();
  // TryMount starts this routine only when _playerEntity is set, which is why it is used unchecked
  // here.
  body->Mount(*_playerEntity, nullptr, instant);
  SendMountStateUpdated();
}

void PlayerMountController::TryDismount(bool instant) {
  if (!_currentMount.Present()) return;
  EntityEventSystem::SendEvent(EventType::ToggleMountCoolDownStart, NetworkEntity());
  const MountBody mount = _currentMount;
  // Cleared before the body is asked, so that whatever its end runs already sees the player on foot.
  _mountId = InvalidMountId;
  _currentMount = {};
  _dismounting = mount;
  std::weak_ptr<bool> alive = _alive;
  mount.body->Dismount(
      *_playerEntity,
      [this, alive, mount](IMountBody*) {
        // The life check must come first, since _dismounting is a member. Comparing bodies keeps
        // an older dismount from clearing the record of a newer one.
        if (!alive.expired() && _dismounting.body == mount.body) _dismounting = {};
        // The wait runs on the pool, so that a mount whose rider despawns while it fades still returns.
        if (MountPool* pool = MountPool::Instance())
          pool->StartRoutine(ReturnWhenInvisible(mount, alive, this));
      },
      instant, true);
}

// Static, with its arguments copied into the routine, so it can finish without the controller;
// self is used only after the life check. If the mount object disappears, the loop ends and
// ReturnToPool does nothing. Listeners hear of the dismount only after the fade, although _mountId
// was cleared at its start.
engine::Routine PlayerMountController::ReturnWhenInvisible(MountBody mount, std::weak_ptr<bool> alive,
                                                           PlayerMountController* self) {
  while (mount.Present() && mount.body->IsVisible()) co_yield engine::NextFrame{};
  ReturnToPool(mount);
  if (!alive.expired()) self->SendMountStateUpdated();
}

void PlayerMountController::ReturnToPool(const MountBody& mount) {
  MountPool* pool = MountPool::Instance();
  if (pool && mount.Present()) pool->ReturnToPool(mount.pooled, mount.mountId);
}

void PlayerMountController::SendMountStateUpdated() {
  EntityEventSystem::SendEvent(EventType::MountStateUpdated, NetworkEntity());
}

}  // namespace varnhold

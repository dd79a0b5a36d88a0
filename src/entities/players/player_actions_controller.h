#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/events/ipacket_observer.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "entities/characters/interaction_task.h"
#include "entities/characters/iplayer_actions_controller.h"
#include "entities/input/world_object_operations.h"
#include "entities/network/body_entity_link.h"
#include "shared/map/tile_position.h"
#include "shared/util/guid.h"

namespace varnhold {

class CharacterActionsController;
class CharacterEntity;
class PlayerEntity;

// The component on every player body, the local player's and the others'. It turns the server's messages
// for that player (moves, teleports, attacks, work, avatar, enemy debug text) into calls on the body's
// character actions, and offers the local player's walk to a tapped point and its actions on another
// player.
class PlayerActionsController : public IPlayerActionsController, public IWorldObjectOperations {
 public:
  // The body's character actions, cached at creation.
  engine::Ref<varnhold::CharacterActionsController> CharacterActionsController;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void MoveToTargetPosition(float x, float y, float z) override;
  // The local player attacks the player this body shows, walking into range first.
  void Attack();
  // Opens the information of the player this body shows.
  void Info();
  // "Attack" and "Info", for the action row's entries.
  std::function<void()> WorldObjectOperation(std::string_view name) override;
  void StartAttack(TilePosition attackPosition, const Guid& targetGuid);
  void CancelAttack();
  void StartWork(const Guid& targetGuid);
  void CancelWork();

  // The local player's interaction with a player (half tiles).
  static void RunInteractionTask(const Guid& targetGuid, std::int32_t interactionDistance,
                                 InteractionTask::OnInteractable onInteractable);
  static void OnTargetReached(const Guid& targetGuid, std::int32_t interactionDistance,
                              InteractionTask::OnInteractable onInteractable);
  // The spawned player with a body, or none.
  static CharacterEntity* GetCharacterEntity(const Guid& serverGuid);
  static bool IsValidForTarget(TilePosition target, std::int32_t interactionDistance);
  static void SendAttack(const Guid& targetGuid);
  static void SendPositionReachedEvent();

  // An attack start is still wanted once the approach to the attack tile ends.
  bool AttackAllowed() const { return _allowAttack; }
  // The local player's attack request that the server has not answered yet, or an empty id.
  const Guid& AwaitedAttackTarget() const { return _awaitedAttackTarget; }

  // How often an attack the server refuses as out of range is asked again, and after how long: the
  // server's copy of a walk may trail the body, which joins a new path from where it stands.
  static constexpr int kOutOfRangeRetries = 3;
  static constexpr float kOutOfRangeRetrySeconds = 0.5f;

 private:
  void OnNetworkEntitySet();
  void Subscribe();
  void UnSubscribe();
  PlayerEntity* Entity() const;
  static const InteractionTask::Target& PlayerTarget();

  void OnMove(const std::shared_ptr<ServerPacket>& packet);
  void OnTeleport(const std::shared_ptr<ServerPacket>& packet);
  void OnStartAttack(const std::shared_ptr<ServerPacket>& packet);
  void OnCancelAttack(const std::shared_ptr<ServerPacket>& packet);
  void OnStartWork(const std::shared_ptr<ServerPacket>& packet);
  void OnCancelWork(const std::shared_ptr<ServerPacket>& packet);
  void OnSetAvatar(const std::shared_ptr<ServerPacket>& packet);
  void OnDebugEnemy(const std::shared_ptr<ServerPacket>& packet);
  void OnServerInfo(const std::shared_ptr<ServerPacket>& packet);

  static PlayerActionsController* Local();
  void AwaitAttackAnswer(const Guid& targetGuid);
  void StopAwaitingAttack();
  void ListenToServerInfo(bool listen);
  engine::Routine AttackAgain(Guid targetGuid);

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  bool _allowAttack = false;
  Guid _awaitedAttackTarget;
  int _outOfRangeRetries = 0;
  bool _retrying = false;
  IPacketInstanceObserver* _infoObserver = nullptr;
  engine::RoutineHandle _attackAgain;
  BodyEntityLink _networkEntityComponent;
};

}  // namespace varnhold

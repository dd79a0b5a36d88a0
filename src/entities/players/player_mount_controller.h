#pragma once

#include <cstdint>
#include <memory>

#include "core/events/ipacket_observer.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/network/controller.h"
#include "shared/packets/server_packet.h"
#include "shared/time/date_time.h"

namespace varnhold {

class CharacterActionsController;
class IMountBody;
class IPooledMount;
class PlayerEntity;

// A player's riding: the id of the mount ridden (0 on foot), the mount body taken from the mount pool
// and seated on when the server says so, the wish to mount or dismount, and the server's cooldowns as
// events for the mount button. Remote players ride exactly as the server reports.
class PlayerMountController : public Controller {
 public:
  static constexpr std::int32_t InvalidMountId = 0;

  // The riding mount id of the spawn message.
  explicit PlayerMountController(std::int32_t ridingMountId) : _mountId(ridingMountId) {}
  ~PlayerMountController() override;

  bool IsMounted() const { return _mountId != InvalidMountId; }
  std::int32_t MountId() const { return _mountId; }
  // Not in a building, on a map that allows riding, and standing idle.
  bool CanMount() const;
  // Asks the server to mount or dismount; false, and nothing sent, when CanMount refuses.
  bool ToggleMount();
  // Takes the player off at once locally; the local player also tells the server.
  void ForceDismount(bool instant);
  // The mount body ridden or being summoned, null on foot.
  IMountBody* CurrentMount() const;

  void Activate() override;
  void Deactivate() override;
  // Takes the rider off instantly and gives the mount back to its pool.
  void OnPrepareDestroy() override;

  void OnUpdateMountPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnToggleMountCoolDownCompletePacket(const std::shared_ptr<ServerPacket>& packet);
  void OnToggleMountCoolDownStartPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  // A mount body with the pool key it was taken under.
  struct MountBody {
    engine::Ref<engine::Component> component;
    IMountBody* body = nullptr;
    IPooledMount* pooled = nullptr;
    std::int32_t mountId = InvalidMountId;
    bool Present() const { return static_cast<bool>(component); }
  };

  void TryMount(bool instant);
  void TryDismount(bool instant);
  engine::Routine TakeMount(std::int32_t mountId, bool instant);
  static engine::Routine ReturnWhenInvisible(MountBody mount, std::weak_ptr<bool> alive,
                                             PlayerMountController* self);
  static void ReturnToPool(const MountBody& mount);
  void SendMountStateUpdated();

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  // Its own entity, which owns this controller.
  PlayerEntity* _playerEntity = nullptr;
  MountBody _currentMount;
  // The mount being got off, until its sequence ends: a rider who leaves meanwhile ends it at once.
  MountBody _dismounting;
  std::int32_t _mountId;
  // On its entity's body, which the entity keeps linked while its controllers live.
  CharacterActionsController* _characterActionsController = nullptr;
  DateTime _disableMountUntilTime = DateTime::MinValue;
  // Lets a dismount that ends after this controller is gone know it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace varnhold

#pragma once

#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/players/stats_inputs.h"
#include "shared/combat/player_buff_data.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// The local player's running buffs: the server's consumable and stat-drink buffs and the party and
// membership boosts that those controllers add here. At most one buff per type; a newer one of a type
// replaces the older whole, in its place. The server owns the timing: a buff stays until it is removed,
// and only the stat bonuses skip expired entries.
class PlayerBuffController : public Controller, public IPlayerStatBuffs {
 public:
  // The spawn message's list; an empty entry is logged and left out.
  explicit PlayerBuffController(const std::vector<std::shared_ptr<PlayerBuffData>>& playerBuffs = {});

  // Insertion order; a replaced entry keeps its position.
  std::vector<PlayerBuffData> PlayerBuffs;

  // The bonuses of the unexpired stat drinks, tested against the device's UTC clock.
  std::vector<PlayerStatBuff> PlayerStatBuffs() const override;
  // Expiry does not count: a buff is active until it is removed.
  bool IsBuffActive(BuffType buff) const;
  void AddBuff(const PlayerBuffData& newBuffData);
  void RemoveBuff(BuffType buffToRemove);

  void Activate() override;
  void Deactivate() override;

  void OnUpdatePlayerBuffPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnRemovePlayerBuffPacket(const std::shared_ptr<ServerPacket>& packet);

 private:
  static bool IsStatBuff(const PlayerBuffData& data);
  static void WarnUnknownType(BuffType type);
  void SendChanged(bool statsChanged);

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
};

}  // namespace varnhold

#pragma once

#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "shared/combat/effect_definition.h"
#include "shared/combat/player_pvp_data.h"
#include "shared/packets/server_packet.h"

namespace engine {
class SceneObject;
}

namespace varnhold {

class IEffectData;
class PlayerEntity;
class PvpSkullLevelDefinitionObject;

// A player's PvP state as the server reports it (threat, skull expiry, revenge list) and its world skull,
// with the PvP questions the rest of the client asks. The server decides every outcome; the zone type
// follows from the skull level's enter effects, which run on activation and on every update.
class PlayerPvpController : public Controller {
 public:
  // How the local player stands to another player.
  struct FriendlyInfo {
    bool IsInSameFaction = false;
    bool IsInSameParty = false;
    bool IsInSameGuild = false;
  };

  explicit PlayerPvpController(const std::shared_ptr<varnhold::PlayerPvpData>& playerPvpData = nullptr)
      : PlayerPvpData(playerPvpData ? *playerPvpData : varnhold::PlayerPvpData{}) {}

  varnhold::PlayerPvpData PlayerPvpData;
  // Changed only by world-skull effects.
  varnhold::PlayerPvpZoneType PlayerPvpZoneType = varnhold::PlayerPvpZoneType::None;

  bool IsInvader() const { return PlayerPvpZoneType == varnhold::PlayerPvpZoneType::Invader; }
  // The invader level for an invader, else the level of the threat; none without skull levels.
  std::shared_ptr<PvpSkullLevelDefinitionObject> CurrentPvpSkullDefinition() const;

  void Activate() override;
  void Deactivate() override;

  // Applies each effect the client knows to this entity, in list order; other kinds are skipped.
  void RunBenefits(const std::vector<std::shared_ptr<EffectDefinition>>& effects,
                   const IEffectData* effectData);
  void OnUpdatePlayerPvpDataPacket(const std::shared_ptr<ServerPacket>& packet);
  // Stores the zone type and announces it, even when it has not changed.
  void SetWorldSkull(varnhold::PlayerPvpZoneType playerPvpZoneType);

  // False without a local player.
  bool HasLocalPlayerAsRevengeTarget() const;
  bool HasRevengeTarget(const PlayerEntity* target) const;

  // The relation between the local player and the target; all false without a local player.
  static FriendlyInfo IsFriendly(const PlayerEntity& target);
  // Lets the definitions read the local player's zone state (who an NPC serves); none without a local
  // player or its controller.
  static void InstallLocalPlayerZoneHook();
  // The client's PvP target test for the world action menu and targeting: whether the local player may
  // attack the player whose body this is. False for a body without a linked player or character actions.
  // Allocates nothing.
  static bool IsValidPvpTarget(const engine::SceneObject& target);

 private:
  void RunEnterEffects();

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
};

}  // namespace varnhold

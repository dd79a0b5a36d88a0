#pragma once

#include <memory>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/players/player_social_sources.h"
#include "hud/hud_controllers.h"
#include "shared/account/membership_type.h"
#include "shared/account/player_membership_data.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

class PlayerEntity;

// A player's membership as the server reports it: the old-style dated membership or one of the
// subscriptions. The one rule of membership for the whole client, and the keeper of the member boosts on
// the local player.
class PlayerMembershipController : public Controller,
                                   public IPlayerMembershipSource,
                                   public IPlayerMembershipController {
 public:
  // Without a record the player is no member.
  explicit PlayerMembershipController(std::shared_ptr<varnhold::PlayerMembershipData> data);

  std::shared_ptr<varnhold::PlayerMembershipData> PlayerMembershipData() const {
    return _playerMembershipData;
  }
  // Null keeps a fresh record without membership.
  void SetPlayerMembershipData(std::shared_ptr<varnhold::PlayerMembershipData> data);

  // An old-style membership runs until its date, whatever the type says; the server's clock decides, on
  // every call, so an expiry needs no timer.
  bool HasOldMembership() const;
  bool IsMembershipActive() const override;
  // Membership for a running old-style membership, else the subscription; None for an expired or undated
  // old-style record.
  MembershipType GetMembershipType() const override;
  // The member boosts follow the membership, on the local player only.
  void UpdateMembershipBuffStatus();

  void OnMembershipUpdatePacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::shared_ptr<varnhold::PlayerMembershipData> _playerMembershipData;
  // Its own entity, which owns this controller.
  PlayerEntity* _playerEntity = nullptr;
  bool _isLocalPlayer = false;
};

}  // namespace varnhold

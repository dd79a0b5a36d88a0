#pragma once

#include <memory>

#include "core/services/inetwork_manager.h"
#include "entities/network/controller.h"
#include "entities/players/player_social_sources.h"
#include "hud/hud_controllers.h"
#include "shared/account/membership_type.h"
#include "shared/account/player_membership_data.h"

namespace varnhold {

// A player's membership as the server reports it: the old-style membership or one of the subscriptions.
class PlayerMembershipController : public Controller,
                                   public IPlayerMembershipSource,
                                   public IPlayerMembershipController {
 public:
  // Without a record the player is no member.
  explicit PlayerMembershipController(std::shared_ptr<varnhold::PlayerMembershipData> data)
      : _data(data ? std::move(data) : std::make_shared<varnhold::PlayerMembershipData>()) {}

  std::shared_ptr<varnhold::PlayerMembershipData> PlayerMembershipData() const { return _data; }
  // An old-style membership runs until its date, whatever the type says; the server's clock decides, on
  // every call, so an expiry needs no timer.
  bool HasOldMembership() const {
    return _data->MembershipUntilDate &&
           *_data->MembershipUntilDate > INetworkManager::ServerUtcNowOrDevice();
  }
  bool IsMembershipActive() const override {
    return HasOldMembership() || _data->MembershipType == MembershipType::SubscriptionSilver ||
           _data->MembershipType == MembershipType::SubscriptionGold;
  }
  // Membership for a running old-style membership, else the subscription; None for an expired or undated
  // old-style record.
  MembershipType GetMembershipType() const override {
    if (HasOldMembership()) return MembershipType::Membership;
    if (_data->MembershipType == MembershipType::SubscriptionSilver ||
        _data->MembershipType == MembershipType::SubscriptionGold)
      return _data->MembershipType;
    return MembershipType::None;
  }

  void Activate() override {}
  void Deactivate() override {}

 private:
  std::shared_ptr<varnhold::PlayerMembershipData> _data;
};

}  // namespace varnhold

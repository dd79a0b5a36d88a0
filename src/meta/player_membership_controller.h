#pragma once

#include <memory>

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
  explicit PlayerMembershipController(std::shared_ptr<varnhold::PlayerMembershipData> data)
      : _data(std::move(data)) {}

  std::shared_ptr<varnhold::PlayerMembershipData> PlayerMembershipData() const { return _data; }
  // None without membership data.
  MembershipType GetMembershipType() const override { return _data ? _data->MembershipType : MembershipType::None; }
  bool IsMembershipActive() const override { return GetMembershipType() != MembershipType::None; }

  void Activate() override {}
  void Deactivate() override {}

 private:
  std::shared_ptr<varnhold::PlayerMembershipData> _data;
};

}  // namespace varnhold

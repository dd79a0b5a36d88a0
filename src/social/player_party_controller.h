#pragma once

#include <memory>

#include "entities/network/controller.h"
#include "entities/players/player_social_sources.h"
#include "hud/hud_controllers.h"
#include "shared/party/party.h"

namespace varnhold {

// The party a player belongs to or is invited to (none outside a party).
class PlayerPartyController : public Controller, public IPlayerPartySource, public IPlayerPartyController {
 public:
  explicit PlayerPartyController(std::shared_ptr<varnhold::Party> party) : _party(std::move(party)) {}

  std::shared_ptr<varnhold::Party> Party() const { return _party; }

  // Invited players are listed with the members, so both sides must hold a full rank.
  bool IsPlayerInSamePartyAndFullMember(const PlayerEntity& target) const override;
  // The player's own entry in its party has the leader's rank.
  bool IsLocalPartyLeader() const override;

  void Activate() override {}
  void Deactivate() override {}

 private:
  std::shared_ptr<varnhold::Party> _party;
};

}  // namespace varnhold

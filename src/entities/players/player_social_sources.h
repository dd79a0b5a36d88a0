#pragma once

#include <memory>

#include "shared/guilds/guild.h"

namespace varnhold {

class PlayerEntity;

// What the name plates and the PvP rules read of a player's guild, party and membership controllers.
// Those controllers implement these; the readers find them among the entity's controllers
// (NetworkEntity::FindController), whatever key they are stored under.

class IPlayerGuildSource {
 public:
  virtual ~IPlayerGuildSource() = default;
  // The player's guild, or none.
  virtual std::shared_ptr<varnhold::Guild> Guild() const = 0;
};

class IPlayerPartySource {
 public:
  virtual ~IPlayerPartySource() = default;
  // This player is a full (not merely invited) member of a party in which the target is a full member.
  virtual bool IsPlayerInSamePartyAndFullMember(const PlayerEntity& target) const = 0;
};

class IPlayerMembershipSource {
 public:
  virtual ~IPlayerMembershipSource() = default;
  virtual bool IsMembershipActive() const = 0;
};

}  // namespace varnhold

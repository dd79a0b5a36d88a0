#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/guilds/guild.h"
#include "shared/social/player_friend.h"

namespace varnhold {

// The local player's friends and guild members as the channel popup counts and lists them.
struct ChannelSocial {
  // Accepted friends, in the friend list's order.
  static std::vector<const PlayerFriend*> AcceptedFriends();
  // The guild's members (rank R1 and above, sorted); empty without a guild.
  static std::vector<std::shared_ptr<GuildMember>> GuildMembers();
};

}  // namespace varnhold
